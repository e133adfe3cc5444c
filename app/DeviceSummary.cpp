/*
 * Writes the device summary as "name: value" lines: the identity rows the field table marks with a
 * summary line, the link, a blank line, then one line of device settings and one per serial port
 * and per gate. Values come from FieldText::Shown, at index 0 for identity and device fields and
 * at the port or gate index for the others.
 */
#include "app/DeviceSummary.h"

#include <algorithm>
#include <vector>

#include "model/FieldTable.h"
#include "model/FieldText.h"

namespace tunewise {

namespace {

// "key=value key=value ..." for the fields of one scope and index, in the table's order.
std::string FieldLine(const ProductDataStruct& record, const DeviceText& text, FieldScope scope,
                      std::uint8_t index) {
    std::string line;
    for (const ConfigField& field : FieldTable::Fields()) {
        // Only configuration-listed fields of the requested scope appear, joined as "key=value,
        // key=value" in table order.
        if (field.scope != scope || field.listing != FieldListing::Config)
            continue;
        line += (line.empty() ? "" : ", ") + std::string(field.key) + "=" +
                FieldText::Shown({&field, index}, record, text);
    }
    return line;
}

// The rows that say which device it is, in the order of their summary lines.
std::vector<const ConfigField*> IdentityFields() {
    std::vector<const ConfigField*> fields;
    for (const ConfigField& field : FieldTable::Fields()) {
        // A summaryLine of 0 keeps a row out of the identity block; the rest are ordered by that
        // number.
        if (field.summaryLine != 0)
            fields.push_back(&field);
    }
    std::sort(fields.begin(), fields.end(), [](const ConfigField* a, const ConfigField* b) {
        return a->summaryLine < b->summaryLine;
    });
    return fields;
}

}  // namespace

std::string DeviceSummary(const ProductDataStruct& record, const DeviceText& text,
                          const std::string& link) {
    std::string out;
    const auto add = [&out](const std::string& name, const std::string& value) {
        out += name + ": " + value + "\n";
    };
    for (const ConfigField* field : IdentityFields())
        add(std::string(field->caption), FieldText::Shown({field, 0}, record, text));
    add("Connected", link);
    out += "\n";
    add("Device", FieldLine(record, text, FieldScope::Device, 0));
    // Lines are numbered from 1 while the field index stays 0-based; the counts come from the
    // record, so a device with no gates gets no Gate lines.
    for (std::uint8_t n = 0; n < record.GetSerialCount(); ++n)
        add("Serial " + std::to_string(n + 1), FieldLine(record, text, FieldScope::SerialPort, n));
    for (std::uint8_t n = 0; n < record.GetGateCount(); ++n)
        add("Gate " + std::to_string(n + 1), FieldLine(record, text, FieldScope::Gate, n));
    return out;
}

}  // namespace tunewise
