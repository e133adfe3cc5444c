// Import: walks the document element by element and applies every known attribute to a
// copy of the record; the copy replaces the record only when the whole file was taken.
#include <pugixml.hpp>

#include <cstring>
#include <iterator>

#include "configfile/ConfigFile.h"
#include "configfile/ConfigValue.h"
#include "model/DeviceText.h"

namespace tunewise {

namespace {

using namespace config_value;

constexpr const char* kCompatibilityModels[] = {"QVL-PH-RB582", "QVL-PH-RB584"};
constexpr const char* kCompatibilityWarning =
    "Warrning!! Configuration data file is different model(Product name).\n"
    "Apply the settings to match this model.(Compatibility mode)";

bool Named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}
bool Named(const pugi::xml_attribute& attribute, const char* name) {
    return std::strcmp(attribute.name(), name) == 0;
}

class Reader {
  public:
    Reader(ProductDataStruct& record, LinkHost& host, const DeviceText& text)
        : record_(record), host_(host), text_(text) {}

    // Visits the root's children; 0 or the code that ends the walk.
    int Walk(const pugi::xml_node& root) {
        for (const pugi::xml_node& child : root.children()) {
            if (Named(child, "Product")) {
                const int result = CheckProduct(child);
                if (result != 0)
                    return result;
            } else if (Named(child, "Config")) {
                ApplyConfig(child);
            }
        }
        return 0;
    }

  private:
    // The attribute's value as device text, the form every field is parsed and stored in.
    std::string Value(const pugi::xml_attribute& attribute) const {
        return text_.FromUtf8(attribute.value());
    }

    int CheckProduct(const pugi::xml_node& product) {
        const auto attributes = product.attributes();
        if (std::distance(attributes.begin(), attributes.end()) < 3)
            return CFG_LOAD_BROKEN;
        const std::string connected = record_.GetModelName();
        for (const pugi::xml_attribute& attribute : attributes) {
            if (!Named(attribute, "name"))
                continue;
            const std::string model = Value(attribute);
            if (model == connected)
                continue;
            if (model == kCompatibilityModels[0] || model == kCompatibilityModels[1]) {
                host_.ShowMessage(kCompatibilityWarning);
                continue;
            }
            return CFG_LOAD_WRONG_MODEL;
        }
        return 0;
    }

    void ApplyConfig(const pugi::xml_node& config) {
        for (const pugi::xml_node& child : config.children()) {
            if (Named(child, "Ethernet")) {
                ApplyEthernet(child);
            } else if (Named(child, "Serial")) {
                ApplyInSequence(child, "Device", record_.GetSerialCount(),
                                [this](const pugi::xml_node& node, std::uint8_t d) {
                                    ApplySerialDevice(node, d);
                                });
            } else if (Named(child, "Gate") || Named(child, "Gateway")) {
                // Files from this tool name the element Gate; older readers looked for
                // Gateway. Both are taken.
                ApplyInSequence(
                    child, "Gate", record_.GetGateCount(),
                    [this](const pugi::xml_node& node, std::uint8_t g) { ApplyGate(node, g); });
            } else if (Named(child, "Etc")) {
                ApplyEtc(child);
            }
        }
    }

    // Children named prefix0, prefix1, ... are taken in this sequence up to `count`; any
    // other child is skipped.
    template <typename Apply>
    void ApplyInSequence(const pugi::xml_node& parent, const std::string& prefix,
                         std::uint8_t count, Apply apply) {
        std::uint8_t index = 0;
        for (const pugi::xml_node& child : parent.children()) {
            if (index >= count)
                break;
            if (child.name() == prefix + std::to_string(index)) {
                apply(child, index);
                ++index;
            }
        }
    }

    void ApplyEthernet(const pugi::xml_node& ethernet) {
        for (const pugi::xml_attribute& attribute : ethernet.attributes()) {
            if (Named(attribute, "unicast"))
                record_.SetUnicast(ParseFlag(Value(attribute)));
            else if (Named(attribute, "unicastip"))
                record_.SetUnicastIp(ParseIpv4Halves(Value(attribute)));
            else if (Named(attribute, "unicycle"))
                record_.SetUnicycle(ParseU16(Value(attribute), 10));
        }
        for (const pugi::xml_node& device : ethernet.children("Device0"))
            ApplyEthernetDevice(device);
    }

    void ApplyEthernetDevice(const pugi::xml_node& device) {
        for (const pugi::xml_attribute& attribute : device.attributes()) {
            if (Named(attribute, "dhcp"))
                record_.SetDhcp(ParseFlag(Value(attribute)));
            else if (Named(attribute, "ip"))
                record_.SetIp(ParseIpv4Pairs(Value(attribute)));
            else if (Named(attribute, "submask"))
                record_.SetSubmask(ParseIpv4Pairs(Value(attribute)));
            else if (Named(attribute, "gateway"))
                record_.SetGateway(ParseIpv4Pairs(Value(attribute)));
            else if (Named(attribute, "dlyT"))
                record_.SetImageU16(layout::kEthDlyT, ParseU16(Value(attribute), 10));
            else if (Named(attribute, "phyconf"))
                record_.SetImageU16(layout::kPhyConf, ParseU16(Value(attribute), 16));
        }
    }

    void ApplySerialDevice(const pugi::xml_node& device, std::uint8_t d) {
        for (const pugi::xml_attribute& attribute : device.attributes()) {
            if (Named(attribute, "bps"))
                record_.SetBps(d, ParseU32(Value(attribute), 10));
            else if (Named(attribute, "data"))
                record_.SetData(d, ParseU8(Value(attribute), 10));
            else if (Named(attribute, "parity"))
                record_.SetParity(d, ParseU8(Value(attribute), 10));
            else if (Named(attribute, "dlyT"))
                record_.SetSerialDlyT(d, ParseU16(Value(attribute), 10));
            // "stop" is read but never applied.
        }
    }

    void ApplyGate(const pugi::xml_node& gate, std::uint8_t g) {
        const std::size_t base = layout::kGateTable + layout::kGateSize * g;
        for (const pugi::xml_attribute& attribute : gate.attributes()) {
            const std::string_view name = attribute.name();
            if (name == "ethport") {
                record_.SetEthPort(g, ParseU16(Value(attribute), 10));
            } else if (name == "timeout") {
                record_.SetTimeout(g, ParseU32(Value(attribute), 10));
            } else if (name == "socktype") {
                record_.SetSockType(g, ParseU8(Value(attribute), 10));
            } else if (name == "multiconn") {
                record_.SetMultiConn(g, ParseU8(Value(attribute), 10));
            } else if (name == "fetmode") {
                record_.SetFetMode(g, ParseU8(Value(attribute), 10));
            } else if (name == "fetdatasize") {
                record_.SetFetDataSize(g, ParseU16(Value(attribute), 10));
            } else if (name == "fettimewait") {
                record_.SetFetTimeWait(g, ParseU32(Value(attribute), 10));
            } else if (name.size() == 11 && name.starts_with("fetenddata") && name[10] >= '0' &&
                       name[10] <= '3') {
                const std::size_t slot = static_cast<std::size_t>(name[10] - '0');
                record_.SetImageU16(base + layout::kGateFetEndData + 2 * slot,
                                    ParseU16(Value(attribute), 16));
            }
            // "enable" is read but never applied.
        }
    }

    void ApplyEtc(const pugi::xml_node& etc) {
        for (const pugi::xml_attribute& attribute : etc.attributes()) {
            // A text too long for its field leaves the field as it was, silently.
            if (Named(attribute, "telnet"))
                record_.SetTelnet(ParseFlag(Value(attribute)));
            else if (Named(attribute, "telnetpw"))
                record_.SetTelnetPw(Value(attribute));
            else if (Named(attribute, "description"))
                record_.SetDescription(Value(attribute));
        }
    }

    ProductDataStruct& record_;
    LinkHost& host_;
    const DeviceText& text_;
};

}  // namespace

int LoadConfigFile(ProductDataStruct& record, const std::filesystem::path& path, LinkHost& host,
                   std::string_view deviceCodePage, std::string* why) {
    if (!record.IsSupportedModel())
        return -1;
    try {
        // The file is UTF-8, as its declaration says. A file that cannot be read or parsed
        // counts as a document without elements, as if nothing had been loaded.
        pugi::xml_document document;
        const pugi::xml_parse_result parsed =
            document.load_file(path.c_str(), pugi::parse_default, pugi::encoding_utf8);
        if (parsed.status == pugi::status_out_of_memory ||
            parsed.status == pugi::status_internal_error) {
            return CFG_LOAD_NO_LIST;
        }
        if (!parsed) {
            if (why) {
                *why = path.string() + ": " + parsed.description() + " at offset " +
                       std::to_string(parsed.offset);
            }
            document.reset();
        }
        const pugi::xpath_node first = document.select_node("//Quorvel");
        if (!first) {
            host.ShowMessage("No Quorvel Product");
            return 0;
        }
        const pugi::xml_node root = first.node();
        if (!root.first_child()) {
            host.ShowMessage("bloken config data");
            return 0;
        }
        ProductDataStruct work = record;
        const DeviceText text{std::string(deviceCodePage)};
        const int result = Reader(work, host, text).Walk(root);
        if (result == 0)
            record = work;
        return result;
    } catch (const std::exception& error) {
        if (why)
            *why = error.what();
        return CFG_LOAD_NO_LIST;
    }
}

}  // namespace tunewise
