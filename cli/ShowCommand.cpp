// show: connect, print the product information and every configuration field, disconnect.
// Text output is one KEY=VALUE line per field, in the form `set` takes; --json prints one
// object with the configuration's ports and gates as arrays.
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/JsonText.h"
#include "app/TerminalText.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "model/DeviceText.h"
#include "model/FieldTable.h"
#include "model/FieldText.h"

namespace tunewise::cli {

namespace {

// One field as show prints it, kept in both output forms so that the text and the JSON output come
// from the same lines.
struct Shown {
    std::string key;    // bare key: the JSON member name
    std::string value;  // people's form, UTF-8
    std::string json;   // the JSON value: numbers as numbers, everything else as a string
};

// The JSON value starts as the quoted text; FieldLines replaces it for the kinds that are numbers
// in JSON.
Shown TextLine(std::string key, std::string value) {
    std::string json = JsonString(value);
    return {std::move(key), std::move(value), std::move(json)};
}
using Lines = std::vector<Shown>;

// The fields `show` lists among `listing` for this scope and index, in the table's order.
Lines FieldLines(const ProductDataStruct& r, const DeviceText& text, FieldListing listing,
                 FieldScope scope, std::uint8_t index) {
    Lines lines;
    for (const ConfigField& field : FieldTable::Fields()) {
        // Only fields of the asked scope and listing are taken, so one call yields the product
        // block, the general block, or one port's or gate's fields.
        if (field.scope != scope || field.listing != listing)
            continue;
        Shown line =
            TextLine(std::string(field.PeopleKey()), FieldText::Shown({&field, index}, r, text));
        // For these two kinds the shown text goes into the JSON as it stands, without quotes.
        if (field.kind == FieldKind::Number || field.kind == FieldKind::Flag) {
            line.json = line.value;
        } else if (field.kind == FieldKind::HexWord) {
            line.json = std::to_string(std::get<std::uint32_t>(FieldRef{&field, index}.Get(r)));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

Lines ConfigLines(const ProductDataStruct& r, const DeviceText& text, FieldScope scope,
                  std::uint8_t index) {
    return FieldLines(r, text, FieldListing::Config, scope, index);
}

std::string JsonObject(const Lines& lines) {
    std::string out = "{";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += (i == 0 ? "" : ", ") + JsonString(lines[i].key) + ": " + lines[i].json;
    }
    return out + "}";
}

// One object per index from 0 to count - 1, each on its own line indented by four spaces; a count
// of 0 gives "[]".
std::string JsonArray(const ProductDataStruct& r, const DeviceText& text, FieldScope scope,
                      std::uint8_t count) {
    std::string out = "[";
    for (std::uint8_t n = 0; n < count; ++n)
        out += (n == 0 ? "\n    " : ",\n    ") + JsonObject(ConfigLines(r, text, scope, n));
    return out + "]";
}

// `index` follows the key, so the lines of port 1 read KEY[1]=VALUE.
void PrintText(const Lines& lines, const std::string& index = "") {
    for (const Shown& line : lines)
        std::cout << line.key << index << '=' << TerminalText(line.value) << '\n';
}

int RunShow(CliContext& context) {
    if (const int status = ConnectDevice(context); status != kExitOk)
        return status;
    // A copy taken while connected; everything printed below is built from it after the device is
    // disconnected.
    const ProductDataStruct record = context.record;
    DisconnectDevice(context);

    const DeviceText text(context.options.deviceCodePage);
    const Lines product = FieldLines(record, text, FieldListing::Product, FieldScope::Device, 0);
    const Lines general = ConfigLines(record, text, FieldScope::Device, 0);
    if (context.options.json) {
        std::string config = JsonObject(general);
        // Drops the general object's closing brace, so "serial" and "gates" become members of
        // "config"; the closing "}}" ends config and then the whole object.
        config.pop_back();
        PrintJson(context,
                  "{\"product\": " + JsonObject(product) + ",\n \"config\": " + config +
                      ",\n  \"serial\": " +
                      JsonArray(record, text, FieldScope::SerialPort, record.GetSerialCount()) +
                      ",\n  \"gates\": " +
                      JsonArray(record, text, FieldScope::Gate, record.GetGateCount()) + "}}");
        return kExitOk;
    }
    // Text order: product, general fields, then every serial port and every gate, each with its
    // index in brackets.
    PrintText(product);
    PrintText(general);
    for (std::uint8_t n = 0; n < record.GetSerialCount(); ++n)
        PrintText(ConfigLines(record, text, FieldScope::SerialPort, n),
                  "[" + std::to_string(n) + "]");
    for (std::uint8_t n = 0; n < record.GetGateCount(); ++n)
        PrintText(ConfigLines(record, text, FieldScope::Gate, n), "[" + std::to_string(n) + "]");
    return kExitOk;
}

// The command takes no options of its own: its setup hands back RunShow as it is.
const CommandRegistration kShow{
    "show", "connect, print the product information and every field (KEY=VALUE, as set takes them)",
    [](CLI::App&) -> CommandFunction { return RunShow; }};

}  // namespace

}  // namespace tunewise::cli
