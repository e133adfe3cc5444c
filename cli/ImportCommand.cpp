// import FILE [--dry-run]: connect, apply the file to a copy of the record, print every field
// that changes, then save the copy to the device (unless --dry-run).
#include <cstdio>
#include <functional>
#include <iostream>
#include <vector>

#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "configfile/ConfigFile.h"
#include "model/DeviceText.h"

namespace tunewise::cli {

namespace {

constexpr const char* kCompatibilityWarningStart = "Warrning!! Configuration data file";

// Passes everything to the terminal host and remembers the messages shown.
class WatchingHost : public LinkHost {
  public:
    explicit WatchingHost(LinkHost& inner) : inner_(inner) {}
    void Post(LinkMessage message, LinkPayload payload) override {
        inner_.Post(message, std::move(payload));
    }
    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        inner_.ShowMessage(text);
    }
    std::optional<std::string> AskPassword() override { return inner_.AskPassword(); }
    void Pause(int milliseconds) override { inner_.Pause(milliseconds); }

    std::vector<std::string> messages;

  private:
    LinkHost& inner_;
};

using Show = std::function<std::string(const ProductDataStruct&)>;

struct FieldView {
    std::string key;
    Show show;
};

std::string Dotted(const Ipv4& address) {
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
           std::to_string(address[2]) + "." + std::to_string(address[3]);
}

std::string HexWord(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

// The fields an import can change, in the order of the file.
std::vector<FieldView> ImportedFields(const DeviceText& text) {
    using R = const ProductDataStruct&;
    auto number = [](auto get) { return [get](R r) { return std::to_string(get(r)); }; };
    std::vector<FieldView> fields = {
        {"unicast", number([](R r) { return r.GetUnicast(); })},
        {"unicastip", [](R r) { return Dotted(r.GetUnicastIp()); }},
        {"unicycle", number([](R r) { return r.GetUnicycle(); })},
        {"dhcp", number([](R r) { return r.GetDhcp(); })},
        {"ip", [](R r) { return Dotted(r.GetIp()); }},
        {"submask", [](R r) { return Dotted(r.GetSubmask()); }},
        {"gateway", [](R r) { return Dotted(r.GetGateway()); }},
        {"dlyT", number([](R r) { return r.ImageU16(layout::kEthDlyT); })},
        {"phyconf", [](R r) { return HexWord(r.ImageU16(layout::kPhyConf)); }},
    };
    for (std::uint8_t d = 0; d < SERIAL_DEVICE_COUNT; ++d) {
        const std::string index = "[" + std::to_string(d) + "]";
        fields.push_back({"bps" + index, number([d](R r) { return r.GetBps(d); })});
        fields.push_back({"data" + index, number([d](R r) { return r.GetData(d); })});
        fields.push_back({"parity" + index, number([d](R r) { return r.GetParity(d); })});
        fields.push_back({"dlyT" + index, number([d](R r) { return r.GetSerialDlyT(d); })});
    }
    for (std::uint8_t g = 0; g < GATE_COUNT; ++g) {
        const std::string index = "[" + std::to_string(g) + "]";
        fields.push_back({"ethport" + index, number([g](R r) { return r.GetEthPort(g); })});
        fields.push_back({"timeout" + index, number([g](R r) { return r.GetTimeout(g); })});
        fields.push_back({"socktype" + index, number([g](R r) { return r.GetSockType(g); })});
        fields.push_back({"multiconn" + index, number([g](R r) { return r.GetMultiConn(g); })});
        fields.push_back({"fetmode" + index, number([g](R r) { return r.GetFetMode(g); })});
        fields.push_back({"fetdatasize" + index, number([g](R r) { return r.GetFetDataSize(g); })});
        fields.push_back({"fettimewait" + index, number([g](R r) { return r.GetFetTimeWait(g); })});
        for (std::uint8_t slot = 0; slot < 4; ++slot) {
            fields.push_back({"fetenddata" + std::to_string(slot) + index, [g, slot](R r) {
                                  return ProductDataStruct::EndDataWordToText(
                                      r.GetFetEndWord(g, slot));
                              }});
        }
    }
    fields.push_back({"telnet", number([](R r) { return r.GetTelnet(); })});
    fields.push_back({"telnetpw", [](R r) { return r.GetTelnetPw(); }});
    fields.push_back(
        {"description", [text](R r) { return "\"" + text.ToUtf8(r.GetDescription()) + "\""; }});
    return fields;
}

// Prints "key: old -> new" for every field that differs; the password only as changed.
int PrintChanges(const ProductDataStruct& before, const ProductDataStruct& after,
                 const DeviceText& text) {
    int changes = 0;
    for (const auto& field : ImportedFields(text)) {
        const std::string old = field.show(before);
        const std::string now = field.show(after);
        if (old == now)
            continue;
        ++changes;
        if (field.key == "telnetpw") {
            std::cout << "telnetpw: changed\n";
        } else {
            std::cout << field.key << ": " << old << " -> " << now << '\n';
        }
    }
    return changes;
}

std::string LoadFailureMessage(int result) {
    if (result == CFG_LOAD_BROKEN)
        return "Error!!!\nBroken data";
    if (result == CFG_LOAD_WRONG_MODEL)
        return "do not support this model.\nPlease execute a utility program that fits in this "
               "model.";
    return "Error!!!\nConfig Data Load Failed!";
}

int RunImport(CliContext& context) {
    std::string file;
    bool dryRun = false;
    bool usageError = false;
    for (const auto& arg : context.options.args) {
        if (arg == "--dry-run") {
            dryRun = true;
        } else if (arg.rfind("--", 0) == 0 || !file.empty() || arg.empty()) {
            usageError = true;
        } else {
            file = arg;
        }
    }
    if (usageError || file.empty()) {
        std::cerr << "tunewise-cli: usage: import FILE [--dry-run]\n";
        return kExitUsage;
    }
    if (const int status = ConnectDevice(context); status != kExitOk)
        return status;

    ProductDataStruct updated = context.record;
    WatchingHost host(context.host);
    std::string why;
    const int result = LoadConfigFile(updated, file, host, context.options.deviceCodePage, &why);
    if (result != 0) {
        context.host.ShowMessage(LoadFailureMessage(result));
        DisconnectDevice(context);
        return kExitFailed;
    }
    // The reader reports a file it could not take ("No Quorvel Product", "bloken config
    // data") with result 0; only its compatibility warning lets the import go on.
    for (const auto& message : host.messages) {
        if (message.rfind(kCompatibilityWarningStart, 0) != 0) {
            if (!why.empty())
                context.host.ShowMessage(why);
            DisconnectDevice(context);
            return kExitFailed;
        }
    }

    const DeviceText text(context.options.deviceCodePage);
    const int changes = PrintChanges(context.record, updated, text);
    if (dryRun || changes == 0) {
        if (changes == 0)
            std::cout << "no changes\n";
        DisconnectDevice(context);
        return kExitOk;
    }
    context.record = updated;
    return SaveToDevice(context);
}

const CommandRegistration kImport{"import",
                                  "import FILE [--dry-run] connect, apply the file to the record, "
                                  "print what changes, save to the device",
                                  RunImport};

}  // namespace

}  // namespace tunewise::cli
