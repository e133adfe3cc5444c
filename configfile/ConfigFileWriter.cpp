// Export: the record as an XML document, written so that a failure never leaves a
// truncated file or destroys the one that was there.
#include <pugixml.hpp>

#include <sstream>

#include "configfile/AtomicFile.h"
#include "configfile/ConfigFile.h"
#include "configfile/ConfigValue.h"
#include "model/DeviceText.h"

namespace tunewise {

namespace {

using config_value::Dec;
using config_value::Hex;
using config_value::Ip8;

class Element {
  public:
    explicit Element(pugi::xml_node node) : node_(node) {}

    Element& Set(const char* name, const std::string& value) {
        node_.append_attribute(name).set_value(value.c_str());
        return *this;
    }
    Element Child(const std::string& name) { return Element(node_.append_child(name.c_str())); }

  private:
    pugi::xml_node node_;
};

std::string Text(std::string_view value) {
    return std::string(value);
}

void WriteEthernet(const ProductDataStruct& record, Element config) {
    Element ethernet = config.Child("Ethernet");
    ethernet.Set("unicast", Dec(record.GetUnicast()))
        .Set("unicastip", Ip8(record.GetUnicastIp()))
        .Set("unicycle", Dec(record.GetUnicycle()));
    ethernet.Child("Device0")
        .Set("dhcp", Dec(record.GetDhcp()))
        .Set("ip", Ip8(record.GetIp()))
        .Set("submask", Ip8(record.GetSubmask()))
        .Set("gateway", Ip8(record.GetGateway()))
        .Set("dlyT", Dec(record.ImageU16(layout::kEthDlyT)))
        .Set("phyconf", Hex(record.ImageU16(layout::kPhyConf)));
}

void WriteSerial(const ProductDataStruct& record, Element config) {
    Element serial = config.Child("Serial");
    for (std::uint8_t d = 0; d < record.GetSerialCount(); ++d) {
        serial.Child("Device" + std::to_string(d))
            .Set("bps", Dec(record.GetBps(d)))
            .Set("data", Dec(record.GetData(d)))
            .Set("parity", Dec(record.GetParity(d)))
            .Set("stop", "0")
            .Set("dlyT", Dec(record.GetSerialDlyT(d)));
    }
}

void WriteGates(const ProductDataStruct& record, Element config) {
    Element gates = config.Child("Gate");
    for (std::uint8_t g = 0; g < record.GetGateCount(); ++g) {
        Element gate = gates.Child("Gate" + std::to_string(g));
        gate.Set("enable", "1")
            .Set("ethport", Dec(record.GetEthPort(g)))
            .Set("timeout", Dec(record.GetTimeout(g)))
            .Set("socktype", Dec(record.GetSockType(g)))
            .Set("multiconn", Dec(record.GetMultiConn(g)))
            .Set("fetmode", Dec(record.GetFetMode(g)))
            .Set("fetdatasize", Dec(record.GetFetDataSize(g)))
            .Set("fettimewait", Dec(record.GetFetTimeWait(g)));
        for (std::uint8_t slot = 0; slot < 4; ++slot) {
            const std::string name = "fetenddata" + std::to_string(slot);
            gate.Set(name.c_str(), Hex(record.GetFetEndWord(g, slot)));
        }
    }
}

void BuildDocument(const ProductDataStruct& record, const DeviceText& text,
                   pugi::xml_document& document) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");

    Element root(document.append_child("Quorvel"));
    root.Set("version", "1.00")
        .Set("MadeBy", Text(settings::kFileMadeBy))
        .Set("e-mail", Text(settings::kFileEmail))
        .Set("tel", Text(settings::kFileTel))
        .Set("web", Text(settings::kFileWeb));
    root.Child("Product")
        .Set("name", text.ToUtf8(record.GetModelName()))
        .Set("paraID", Hex(record.ImageU16(layout::kParaId)))
        .Set("ver", Hex(record.GetVer()));
    Element config = root.Child("Config");
    WriteEthernet(record, config);
    WriteSerial(record, config);
    WriteGates(record, config);
    config.Child("Etc")
        .Set("telnet", Dec(record.GetTelnet()))
        .Set("telnetpw", text.ToUtf8(record.GetTelnetPw()))
        .Set("description", text.ToUtf8(record.GetDescription()));
}

}  // namespace

std::string ConfigFileText(const ProductDataStruct& record, std::string_view deviceCodePage) {
    if (!record.IsSupportedModel())
        return {};
    pugi::xml_document document;
    BuildDocument(record, DeviceText(std::string(deviceCodePage)), document);
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

int SaveConfigFile(const ProductDataStruct& record, const std::filesystem::path& path,
                   std::string_view deviceCodePage, std::string* why) {
    if (!record.IsSupportedModel())
        return -1;
    std::string reason;
    try {
        if (WriteFileAtomically(path, ConfigFileText(record, deviceCodePage), reason))
            return 0;
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (why)
        *why = reason;
    return CFG_SAVE_FAILED;
}

}  // namespace tunewise
