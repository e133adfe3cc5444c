// Import: walks the document element by element and applies every attribute that the field
// table knows for that element to a copy of the record; the copy replaces the record only
// when the whole file was taken.
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "configfile/ConfigDocument.h"
#include "configfile/ConfigFile.h"
#include "configfile/ConfigValue.h"
#include "model/DeviceText.h"
#include "model/FieldTable.h"

namespace tunewise {

namespace {

using namespace config_value;

// A file naming one of these models is taken for the connected one, with compatibilityMode set
// instead of a WrongModel status.
constexpr std::string_view kCompatibilityModels[] = {"QVL-PH-RB582", "QVL-PH-RB584"};

bool Named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// True when `text` is well-formed UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes 0xC0 and 0xC1 fall through to the refusal, since they could only begin an
        // overlong two-byte form.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused rather than read past the end.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3Fu);
        }
        // Indexed by sequence length: E0 80 80 decodes to 0, below 0x800, so that overlong form is
        // refused.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A number cut to `bits` (low bits kept), as the file's fields are.
std::uint32_t Cut(std::int64_t value, std::uint8_t bits) {
    const auto raw = static_cast<std::uint32_t>(value);
    // A shift by 32 would be undefined, so 32 bits or more keep the whole value. With 8 bits, 300
    // becomes 44 and -1 becomes 255.
    return bits >= 32 ? raw : raw & ((std::uint32_t{1} << bits) - 1);
}

class Reader {
  public:
    Reader(ProductDataStruct& record, const DeviceText& text, ConfigLoadResult& result)
        : record_(record), text_(text), result_(result) {}

    // Visits the root's children; the status that ends the walk, or Loaded.
    ConfigLoadStatus Walk(const pugi::xml_node& root) {
        // Product and Config are handled in document order, and any other child of the root is
        // passed over.
        for (const pugi::xml_node& child : root.children()) {
            if (Named(child, "Product")) {
                const ConfigLoadStatus status = CheckProduct(child);
                if (status != ConfigLoadStatus::Loaded)
                    return status;
            } else if (Named(child, "Config")) {
                ApplyConfig(child);
                // A refused text stops the walk at this Config, so no later element is visited.
                if (result_.fault != ConfigDocumentFault::None)
                    return ConfigLoadStatus::TextRefused;
            }
        }
        return ConfigLoadStatus::Loaded;
    }

  private:
    // The attribute's value as device text, the form every field is parsed and stored in.
    std::string Value(const pugi::xml_attribute& attribute) const {
        return text_.FromUtf8(attribute.value());
    }

    ConfigLoadStatus CheckProduct(const pugi::xml_node& product) {
        const auto attributes = product.attributes();
        // Counted before any name is looked at: fewer than three attributes is Broken, whatever
        // they are called.
        if (std::distance(attributes.begin(), attributes.end()) < 3)
            return ConfigLoadStatus::Broken;
        const std::string connected = record_.GetModelName();
        // Only attributes called name are compared. A Product with no name attribute passes, and
        // each name attribute present must match.
        for (const pugi::xml_attribute& attribute : attributes) {
            if (std::strcmp(attribute.name(), "name") != 0)
                continue;
            const std::string model = Value(attribute);
            // Compared in device text, the form GetModelName gives the connected model in.
            if (model == connected)
                continue;
            if (std::find(std::begin(kCompatibilityModels), std::end(kCompatibilityModels),
                          model) != std::end(kCompatibilityModels)) {
                result_.compatibilityMode = true;
                continue;
            }
            return ConfigLoadStatus::WrongModel;
        }
        return ConfigLoadStatus::Loaded;
    }

    void ApplyConfig(const pugi::xml_node& config) {
        for (const pugi::xml_node& child : config.children()) {
            if (Named(child, "Ethernet")) {
                Apply(child, FileElement::Ethernet, 0);
                // Every child named Device0 is applied to index 0, so with several, the last one's
                // values win.
                for (const pugi::xml_node& device : child.children("Device0"))
                    Apply(device, FileElement::EthernetDevice, 0);
            } else if (Named(child, "Serial")) {
                ApplyInSequence(child, "Device", record_.GetSerialCount(),
                                FileElement::SerialDevice);
            } else if (Named(child, "Gate") || Named(child, "Gateway")) {
                // Files from this tool name the element Gate; older readers looked for
                // Gateway. Both are taken.
                ApplyInSequence(child, "Gate", record_.GetGateCount(), FileElement::Gate);
            } else if (Named(child, "Etc")) {
                Apply(child, FileElement::Etc, 0);
            }
        }
    }

    // Children named prefix0, prefix1, ... are taken in this sequence up to `count`; any
    // other child is skipped.
    void ApplyInSequence(const pugi::xml_node& parent, const std::string& prefix,
                         std::uint8_t count, FileElement element) {
        std::uint8_t index = 0;
        for (const pugi::xml_node& child : parent.children()) {
            // Children must appear in order. With count 2 and children Device0, Device2, Device1,
            // Device0 is applied as index 0, Device2 is skipped because index 1 is expected, and
            // Device1 is applied as index 1. The loop then stops.
            if (index >= count)
                break;
            if (child.name() == prefix + std::to_string(index)) {
                Apply(child, element, index);
                ++index;
            }
        }
    }

    // Every attribute of the element that the table knows for it, in document order.
    void Apply(const pugi::xml_node& node, FileElement element, std::uint8_t index) {
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            // Attributes the table has no field for under this element are skipped without any
            // note.
            const ConfigField* field = FieldTable::FindInFile(element, attribute.name());
            if (field != nullptr && field->fileRead != FileRead::Ignored)
                ApplyValue(FieldRef{field, index}, attribute);
        }
    }

    void ApplyValue(const FieldRef& ref, const pugi::xml_attribute& attribute) {
        const ConfigField& field = *ref.field;
        // Converted once for every kind of field; the Text case also checks the raw UTF-8 against
        // this conversion.
        const std::string value = Value(attribute);
        // What the file asks for in the record's unit, to tell when the record stores less.
        std::uint64_t asked = 0;
        FieldValue stored;
        switch (field.fileRead) {
            case FileRead::Flag:
                stored = std::uint32_t{ParseFlag(value)};
                break;
            case FileRead::Base10:
            case FileRead::Base16: {
                const std::int64_t number =
                    ParseWideNumber(value, field.fileRead == FileRead::Base10 ? 10 : 16);
                const std::uint64_t scaled =
                    std::uint64_t{Cut(number, field.fileBits)} * field.scale;
                // For a negative number, what was asked is the cut value itself, so a wrap such as
                // -1 to 255 gives no note. For a positive one, the full number is kept: with 8
                // bits and scale 1, "300" is asked as 300 but stored as 44, and a note follows.
                asked = number < 0 ? scaled : std::uint64_t(number) * field.scale;
                // Anything beyond 32 bits is clamped to 0xFFFFFFFF. The asked value then differs
                // from what is held, and the value is noted.
                stored = static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled, 0xFFFFFFFFu));
                break;
            }
            case FileRead::IpPairs:
            case FileRead::IpHalves: {
                const Ipv4 a = field.fileRead == FileRead::IpPairs ? ParseIpv4Pairs(value)
                                                                   : ParseIpv4Halves(value);
                stored = static_cast<std::uint32_t>(a[0]) << 24 |
                         static_cast<std::uint32_t>(a[1]) << 16 |
                         static_cast<std::uint32_t>(a[2]) << 8 | a[3];
                break;
            }
            case FileRead::Text:
                // The text must reach the device exactly as the file gives it.
                if (!IsUtf8(attribute.value()))
                    return Refuse(ref, ConfigDocumentFault::TextNotInEncoding);
                // Converting back to UTF-8 must give the file's bytes exactly; any difference
                // means a character the code page cannot hold.
                if (text_.ToUtf8(value) != attribute.value())
                    return Refuse(ref, ConfigDocumentFault::TextNotHeld);
                stored = value;
                break;
            case FileRead::Ignored:
                return;
        }
        // Recorded before Set, so a text the field refuses for length still counts as given.
        result_.given.push_back(ref);
        // A text too long for its field leaves the field as it was.
        const bool taken = ref.Set(record_, stored);
        const bool numeric =
            field.fileRead == FileRead::Base10 || field.fileRead == FileRead::Base16;
        const auto* kept = std::get_if<std::uint32_t>(&stored);
        const FieldValue now = ref.Get(record_);
        const auto* held = std::get_if<std::uint32_t>(&now);
        // A note is made when Set refused the value, or when a numeric field holds less than the
        // file asked. Flag, IP and text values are noted only when Set refuses them.
        if (!taken || (numeric && kept && held && asked != *held))
            result_.notes.push_back({ref, attribute.value()});
    }

    // The first text refused ends the reading (the walk stops at its element).
    void Refuse(const FieldRef& ref, ConfigDocumentFault fault) {
        // Only the first refusal is kept; later ones leave fault and subject as they are.
        if (result_.fault != ConfigDocumentFault::None)
            return;
        result_.fault = fault;
        result_.faultSubject = ref.Key();
    }

    ProductDataStruct& record_;
    const DeviceText& text_;
    ConfigLoadResult& result_;
};

}  // namespace

std::string ConfigDocumentModelName(std::string_view bytes) {
    pugi::xml_document document;
    try {
        // Any parse fault or exception gives an empty name instead of an error.
        if (!ParseConfigDocument(bytes, document).Ok())
            return {};
    } catch (const std::exception&) {
        return {};
    }
    // The first Quorvel at any depth is used. The name is returned as the file's UTF-8, without
    // conversion to device text.
    const pugi::xpath_node root = document.select_node("//Quorvel");
    return root ? root.node().child("Product").attribute("name").value() : std::string();
}

std::string ConfigFileModelName(const std::filesystem::path& path) {
    const ConfigFileRead file = ReadConfigFileBytes(path);
    return file.Ok() ? ConfigDocumentModelName(file.bytes) : std::string();
}

ConfigLoadResult LoadConfigDocument(ProductDataStruct& record, std::string_view bytes,
                                    std::string_view deviceCodePage) {
    ConfigLoadResult result;
    // Checked before the bytes are parsed, so an unsupported model costs no parsing.
    if (!record.IsSupportedModel()) {
        result.status = ConfigLoadStatus::UnsupportedModel;
        return result;
    }
    try {
        // A document that cannot be read counts as a document without elements, as if
        // nothing had been loaded.
        pugi::xml_document document;
        const ConfigDocumentParse parse = ParseConfigDocument(bytes, document);
        result.encoding = parse.encoding;
        if (!parse.Ok()) {
            // Only a reference to character 0 counts as a refused text; every other parse fault is
            // reported as a file without a Quorvel element.
            result.status = parse.fault == ConfigDocumentFault::NulCharacter
                                ? ConfigLoadStatus::TextRefused
                                : ConfigLoadStatus::NoProduct;
            result.fault = parse.fault;
            result.faultSubject = parse.subject;
            result.detail = parse.detail;
            return result;
        }
        // As in ConfigDocumentModelName, the first Quorvel in document order, at any depth, is the
        // root.
        const pugi::xpath_node first = document.select_node("//Quorvel");
        if (!first) {
            result.status = ConfigLoadStatus::NoProduct;
            return result;
        }
        const pugi::xml_node root = first.node();
        // Any child node satisfies this, so a Quorvel without Product or Config still goes on to
        // the walk and loads nothing.
        if (!root.first_child()) {
            result.status = ConfigLoadStatus::EmptyRoot;
            return result;
        }
        // The walk writes to a copy, so a status that ends the walk part way leaves the record
        // untouched.
        ProductDataStruct work = record;
        const DeviceText text{std::string(deviceCodePage)};
        result.status = Reader(work, text, result).Walk(root);
        if (result.Ok()) {
            record = work;
        } else {
            // Notes and given fields are dropped because none of their values reached the record.
            // Fault, subject and encoding stay for the message.
            result.notes.clear();
            result.given.clear();
        }
        return result;
    } catch (const std::exception& error) {
        result.detail = error.what();
        result.status = ConfigLoadStatus::NoList;
        return result;
    }
}

ConfigLoadResult LoadConfigFile(ProductDataStruct& record, const ConfigFileRead& file,
                                std::string_view deviceCodePage) {
    ConfigLoadResult result;
    if (!record.IsSupportedModel()) {
        result.status = ConfigLoadStatus::UnsupportedModel;
    } else if (!file.Ok()) {
        result.status = ConfigLoadStatus::NoProduct;
        result.fault = ConfigDocumentFault::FileRefused;
    } else {
        result = LoadConfigDocument(record, file.bytes, deviceCodePage);
        // The path is put before the parser's account only for an unreadable document, not for
        // other faults that carry detail.
        if (!result.detail.empty() && result.fault == ConfigDocumentFault::NotXml)
            result.detail = file.path + ": " + result.detail;
    }
    // The file's name, status, error and size are copied on every branch, but never its bytes.
    result.file.status = file.status;
    result.file.path = file.path;
    result.file.error = file.error;
    result.file.size = file.size;
    return result;
}

ConfigLoadResult LoadConfigFile(ProductDataStruct& record, const std::filesystem::path& path,
                                std::string_view deviceCodePage) {
    // Checked before ReadConfigFileBytes, so an unsupported model never reads the file; only the
    // path is reported.
    if (!record.IsSupportedModel()) {
        ConfigLoadResult result;
        result.status = ConfigLoadStatus::UnsupportedModel;
        result.file.path = path.string();
        return result;
    }
    return LoadConfigFile(record, ReadConfigFileBytes(path), deviceCodePage);
}

}  // namespace tunewise
