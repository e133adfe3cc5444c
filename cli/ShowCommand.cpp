// show: connect, print the product information and every configuration field, disconnect.
// Text output is one KEY=VALUE line per field, KEY as `set` takes it; --json prints one object.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "cli/JsonText.h"
#include "model/DeviceText.h"

namespace tunewise::cli {

namespace {

// A field's value: a number, or text already in UTF-8.
using Value = std::variant<unsigned long, std::string>;
using Fields = std::vector<std::pair<std::string, Value>>;

std::string Dotted(const Ipv4& address) {
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
           std::to_string(address[2]) + "." + std::to_string(address[3]);
}

std::string MacText(const Mac& mac) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

Fields ProductFields(const ProductDataStruct& r, const DeviceText& text) {
    return {{"company", text.ToUtf8(r.GetCompany())},
            {"model", text.ToUtf8(r.GetModelName())},
            {"mac", MacText(r.GetMac())},
            {"serial", text.ToUtf8(r.GetSerialNo())},
            {"ver", r.GetVer()}};
}

constexpr const char* kMaskedPassword = "********";

// The Ethernet and Etc keys, then the unicast destination port.
Fields GeneralFields(const ProductDataStruct& r, const DeviceText& text) {
    return {{"unicast", static_cast<unsigned long>(r.GetUnicast())},
            {"unicastip", Dotted(r.GetUnicastIp())},
            {"unicycle", r.GetUnicycle()},
            {"dhcp", static_cast<unsigned long>(r.GetDhcp())},
            {"ip", Dotted(r.GetIp())},
            {"submask", Dotted(r.GetSubmask())},
            {"gateway", Dotted(r.GetGateway())},
            {"dlyT", r.ImageU16(layout::kEthDlyT)},
            {"phyconf", r.ImageU16(layout::kPhyConf)},
            {"telnet", static_cast<unsigned long>(r.GetTelnet())},
            // The device password is never printed: a terminal or a log is no place for it.
            {"telnetpw", std::string(r.GetTelnetPw().empty() ? "" : kMaskedPassword)},
            {"description", text.ToUtf8(r.GetDescription())},
            {"unicastport", r.GetUnicastPort()}};
}

Fields SerialFields(const ProductDataStruct& r, std::uint8_t n) {
    return {
        {"bps", r.GetBps(n)},
        {"data", r.GetData(n)},
        {"parity", r.GetParity(n)},
        {"stop", r.ImageU8(layout::kSerialTable + layout::kSerialSize * n + layout::kSerialStop)},
        {"dlyT", r.GetSerialDlyT(n)}};
}

Fields GateFields(const ProductDataStruct& r, std::uint8_t n) {
    Fields fields{{"ethport", r.GetEthPort(n)},        {"timeout", r.GetTimeout(n)},
                  {"socktype", r.GetSockType(n)},      {"multiconn", r.GetMultiConn(n)},
                  {"fetmode", r.GetFetMode(n)},        {"fetdatasize", r.GetFetDataSize(n)},
                  {"fettimewait", r.GetFetTimeWait(n)}};
    const EndDataTexts ends = r.GetFetEndData(n);
    for (std::size_t slot = 0; slot < ends.size(); ++slot)
        fields.emplace_back("fetenddata" + std::to_string(slot), ends[slot]);
    return fields;
}

std::string ValueText(const Value& value, bool json) {
    if (const auto* number = std::get_if<unsigned long>(&value))
        return std::to_string(*number);
    const auto& text = std::get<std::string>(value);
    return json ? JsonString(text) : text;
}

std::string JsonObject(const Fields& fields) {
    std::string out = "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out += (i == 0 ? "" : ", ") + JsonString(fields[i].first) + ": " +
               ValueText(fields[i].second, true);
    }
    return out + "}";
}

void PrintText(const Fields& fields, const std::string& index = "") {
    for (const auto& [key, value] : fields)
        std::cout << key << index << '=' << ValueText(value, false) << '\n';
}

int RunShow(CliContext& context) {
    if (!context.options.args.empty()) {
        std::cerr << "tunewise-cli: usage: show\n";
        return kExitUsage;
    }
    if (const int status = ConnectDevice(context); status != kExitOk)
        return status;
    const ProductDataStruct record = context.record;
    DisconnectDevice(context);

    const DeviceText text(context.options.deviceCodePage);
    const Fields product = ProductFields(record, text);
    const Fields general = GeneralFields(record, text);
    if (context.options.json) {
        std::ostringstream out;
        out << "{\"product\": " << JsonObject(product) << ",\n \"config\": ";
        std::string config = JsonObject(general);
        config.pop_back();
        out << config << ",\n  \"serial\": [";
        for (std::uint8_t n = 0; n < record.GetSerialCount(); ++n)
            out << (n == 0 ? "" : ",") << "\n    " << JsonObject(SerialFields(record, n));
        out << "],\n  \"gates\": [";
        for (std::uint8_t n = 0; n < record.GetGateCount(); ++n)
            out << (n == 0 ? "" : ",") << "\n    " << JsonObject(GateFields(record, n));
        out << "]}}\n";
        std::cout << out.str();
        return kExitOk;
    }
    PrintText(product);
    PrintText(general);
    for (std::uint8_t n = 0; n < record.GetSerialCount(); ++n)
        PrintText(SerialFields(record, n), "[" + std::to_string(n) + "]");
    for (std::uint8_t n = 0; n < record.GetGateCount(); ++n)
        PrintText(GateFields(record, n), "[" + std::to_string(n) + "]");
    return kExitOk;
}

const CommandRegistration kShow{
    "show", "show                    connect, print the product information and every field",
    RunShow};

}  // namespace

}  // namespace tunewise::cli
