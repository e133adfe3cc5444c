// search [--seconds S] [--csv]: broadcast one probe and list the answers that arrive within S
// seconds, one line per answer: address, model, description. With --json one array of objects
// (empty when nobody answered); with --csv a targets file for `apply` whose `ip` column keeps
// each device's address.
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/JsonText.h"
#include "app/TerminalText.h"
#include "cli/Command.h"
#include "cli/DeviceSearch.h"
#include "link/codec/DeviceListRow.h"
#include "link/codec/FoundDeviceSet.h"
#include "model/DeviceText.h"

namespace tunewise::cli {

namespace {

struct SearchArgs {
    double seconds = 4.8;
    bool csv = false;
};

// One CSV field as RFC 4180 quotes it: in double quotes when it holds a comma, a quote or a
// line break, with quotes doubled.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

// A wait in seconds: a number from 0.001 to 3600 (not NaN, which every comparison lets by).
const CLI::Validator kSeconds(
    [](std::string& text) -> std::string {
        double seconds = 0;
        if (!CLI::detail::lexical_cast(text, seconds) || std::isnan(seconds) || seconds < 0.001 ||
            seconds > 3600.0)
            return "a number of seconds from 0.001 to 3600, not " + text;
        return {};
    },
    "SECONDS");

int RunSearch(CliContext& context, const SearchArgs& args) {
    const double seconds = args.seconds;
    const DeviceText text(context.options.deviceCodePage);
    SearchHost host(context.host);
    context.comm.StartDiscovery(host);
    if (context.comm.SendProbe() != ProbeResult::Sent) {
        context.host.ShowMessage("tunewise-cli: no probe could be sent: " +
                                 context.comm.ProbeError());
        context.comm.StopDiscovery();
        return kExitFailed;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    if (args.csv && !context.options.json)
        std::cout << "address,ip,model,description\r\n";
    std::string json;
    std::size_t seen = 0;
    FoundDeviceSet listed;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const FoundDevice& device : host.NewAnswers(seen, deadline)) {
            ++seen;
            // One device may answer several probes (the limited broadcast and its network's
            // own): the same address with the same block is listed once.
            if (!listed.Add(device))
                continue;
            const DeviceListRow row = DeviceListRow::From(device);
            const std::string model = text.ToUtf8(row.model);
            const std::string description = text.ToUtf8(row.description);
            if (context.options.json) {
                json += std::string(json.empty() ? "" : ", ") +
                        "{\"address\": " + JsonString(row.address) +
                        ", \"model\": " + JsonString(model) +
                        ", \"description\": " + JsonString(description) + "}";
                continue;
            }
            if (args.csv) {
                // The address twice: where the device is, and (`ip`) the address it keeps.
                std::cout << row.address << ',' << row.address << ','
                          << CsvField(TerminalText(model)) << ','
                          << CsvField(TerminalText(description)) << "\r\n";
            } else {
                std::cout << row.address << '\t' << TerminalText(model) << '\t'
                          << TerminalText(description) << '\n';
            }
            std::cout.flush();
        }
    }
    context.comm.StopDiscovery();
    if (context.options.json) {
        PrintJson(context, "{\"devices\": [" + json + "]}");
    }
    if (seen == 0) {
        std::cerr << "no device answered within " << seconds << " s; the probe went to:\n"
                  << TerminalLines(ProbeReportText(context.comm.ProbeReport()));
    }
    return kExitOk;
}

CommandFunction SetupSearch(CLI::App& command) {
    auto args = std::make_shared<SearchArgs>();
    command.add_option("--seconds", args->seconds, "how long to wait for answers")
        ->check(kSeconds)
        ->capture_default_str();
    command.add_flag("--csv", args->csv, "comma-separated values with a header line");
    return [args](CliContext& context) { return RunSearch(context, *args); };
}

const CommandRegistration kSearch{
    "search", "probe the network, list each device that answers: address, model, description",
    SetupSearch};

}  // namespace

}  // namespace tunewise::cli
