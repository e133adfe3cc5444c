#include "app/DeviceSummary.h"

#include "model/FieldTable.h"
#include "model/FieldText.h"
#include "model/ValueText.h"

namespace tunewise {

namespace {

// "key=value key=value ..." for the fields of one scope and index, in the table's order.
std::string FieldLine(const ProductDataStruct& record, const DeviceText& text, FieldScope scope,
                      std::uint8_t index) {
    std::string line;
    for (const ConfigField& field : FieldTable::Fields()) {
        if (field.scope != scope || field.block != FieldBlock::ConfigImage ||
            field.element == FileElement::Product)
            continue;
        line += (line.empty() ? "" : ", ") + std::string(field.key) + "=" +
                FieldText::Shown({&field, index}, record, text);
    }
    return line;
}

}  // namespace

std::string DeviceSummary(const ProductDataStruct& record, const DeviceText& text,
                          const std::string& link) {
    std::string out;
    const auto add = [&out](const std::string& name, const std::string& value) {
        out += name + ": " + value + "\n";
    };
    add("Model", text.ToUtf8(record.GetModelName()));
    add("Company", text.ToUtf8(record.GetCompany()));
    add("Serial number", text.ToUtf8(record.GetSerialNo()));
    add("MAC", MacText(record.GetMac()));
    add("Firmware", VersionText(record.GetVer()));
    add("Description", text.ToUtf8(record.GetDescription()));
    add("Connected", link);
    out += "\n";
    add("Device", FieldLine(record, text, FieldScope::Device, 0));
    for (std::uint8_t n = 0; n < record.GetSerialCount(); ++n)
        add("Serial " + std::to_string(n + 1), FieldLine(record, text, FieldScope::SerialPort, n));
    for (std::uint8_t n = 0; n < record.GetGateCount(); ++n)
        add("Gate " + std::to_string(n + 1), FieldLine(record, text, FieldScope::Gate, n));
    return out;
}

}  // namespace tunewise
