// Export: the record as an XML document, written so that a failure never leaves a
// truncated file or destroys the one that was there.
#include <pugixml.hpp>

#include <sstream>

#include "configfile/ConfigFile.h"
#include "configfile/ConfigValue.h"
#include "model/DeviceText.h"
#include "model/FieldTable.h"
#include "platform/AtomicFile.h"

namespace tunewise {

namespace {

using config_value::Dec;
using config_value::Hex;
using config_value::Ip8;

// A handle on one XML element that appends to it: Set adds an attribute and returns the same
// Element so that calls chain, and Child appends a new child element and wraps it. Copying an
// Element copies the pugixml handle, so every copy writes into the same node of the document.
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

// Copies a settings string_view into a std::string, because Set takes its value as a std::string.
std::string Text(std::string_view value) {
    return std::string(value);
}

// The field's value as an unsigned number; a value held as any other alternative, such as text,
// reads as 0.
std::uint32_t Number(const FieldValue& value) {
    const auto* number = std::get_if<std::uint32_t>(&value);
    return number ? *number : 0;
}

// The attribute text of one field of port or gate `index`, as its row says to write it.
std::string FileText(const ConfigField& field, std::uint8_t index, const ProductDataStruct& record,
                     const DeviceText& text) {
    // The row's fileWrite picks the form. For example, Dec with a stored 1500 and a scale of 10
    // writes "150", since integer division drops any remainder.
    const FieldValue value = FieldRef{&field, index}.Get(record);
    switch (field.fileWrite) {
        case FileWrite::Dec:
            return Dec(Number(value) / field.scale);
        case FileWrite::Hex:
            return Hex(Number(value));
        case FileWrite::Bin:
            return Number(value) != 0 ? "1" : "0";
        // The 32-bit value's bytes are taken from the highest down, so 0xC0A8010A is written as
        // "C0A8010A".
        case FileWrite::Ip8: {
            const std::uint32_t a = Number(value);
            return Ip8({static_cast<std::uint8_t>(a >> 24), static_cast<std::uint8_t>(a >> 16),
                        static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)});
        }
        // Text held in the device's code page is turned into UTF-8 by DeviceText; a value that is
        // not text writes an empty attribute.
        case FileWrite::Text: {
            const auto* device = std::get_if<std::string>(&value);
            return device ? text.ToUtf8(*device) : std::string();
        }
        case FileWrite::FixedZero:
            return "0";
        case FileWrite::FixedOne:
            return "1";
    }
    // Reached only for a fileWrite value outside the listed cases; the attribute is then written
    // empty.
    return {};
}

// Every field the file carries in `element`, in the table's order.
void WriteFields(Element node, FileElement element, std::uint8_t index,
                 const ProductDataStruct& record, const DeviceText& text) {
    // The whole table is scanned once per element, so attributes come out in table order and
    // fields of other elements are skipped.
    for (const ConfigField& field : FieldTable::Fields()) {
        if (field.element == element)
            node.Set(std::string(field.key).c_str(), FileText(field, index, record, text));
    }
}

// Appends count children named prefix plus their index ("Device0", "Device1", ...) and writes each
// with that index; with a count of 0 the parent element stays empty.
void WriteIndexed(Element parent, const std::string& prefix, std::uint8_t count,
                  FileElement element, const ProductDataStruct& record, const DeviceText& text) {
    for (std::uint8_t n = 0; n < count; ++n)
        WriteFields(parent.Child(prefix + std::to_string(n)), element, n, record, text);
}

void BuildDocument(const ProductDataStruct& record, const DeviceText& text,
                   pugi::xml_document& document) {
    // The declaration node is appended first so that the saved text begins with the XML
    // declaration.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");

    Element root(document.append_child("Quorvel"));
    root.Set("version", "1.00")
        .Set("MadeBy", Text(settings::kFileMadeBy))
        .Set("e-mail", Text(settings::kFileEmail))
        .Set("tel", Text(settings::kFileTel))
        .Set("web", Text(settings::kFileWeb));
    // Product, Ethernet and its Device0 are single elements, so they are written with index 0.
    WriteFields(root.Child("Product"), FileElement::Product, 0, record, text);
    Element config = root.Child("Config");
    Element ethernet = config.Child("Ethernet");
    WriteFields(ethernet, FileElement::Ethernet, 0, record, text);
    WriteFields(ethernet.Child("Device0"), FileElement::EthernetDevice, 0, record, text);
    // Serial devices and gates are counted from the record, so the file holds as many indexed
    // elements as the record reports.
    WriteIndexed(config.Child("Serial"), "Device", record.GetSerialCount(),
                 FileElement::SerialDevice, record, text);
    WriteIndexed(config.Child("Gate"), "Gate", record.GetGateCount(), FileElement::Gate, record,
                 text);
    WriteFields(config.Child("Etc"), FileElement::Etc, 0, record, text);
}

}  // namespace

// An unsupported model gives an empty string instead of a document.
std::string ConfigFileText(const ProductDataStruct& record, std::string_view deviceCodePage) {
    if (!record.IsSupportedModel())
        return {};
    pugi::xml_document document;
    BuildDocument(record, DeviceText(std::string(deviceCodePage)), document);
    std::ostringstream out;
    // Saved with tab indentation and encoded as UTF-8.
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

ConfigSaveResult SaveConfigFile(const ProductDataStruct& record, const std::filesystem::path& path,
                                std::string_view deviceCodePage) {
    // The model is checked here as well, so an unsupported model is reported as such rather than
    // written out as an empty file.
    if (!record.IsSupportedModel())
        return {ConfigSaveStatus::UnsupportedModel, {}};
    std::string reason;
    // An exception from building the text or writing it becomes WriteFailed with the exception's
    // message; a false return keeps the reason WriteFileAtomically gave.
    try {
        if (WriteFileAtomically(path, ConfigFileText(record, deviceCodePage), reason))
            return {};
    } catch (const std::exception& error) {
        reason = error.what();
    }
    return {ConfigSaveStatus::WriteFailed, reason};
}

}  // namespace tunewise
