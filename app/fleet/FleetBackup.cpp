/*
 * Backs up many devices into the history. RunBackup first fills one report per address with that
 * address, then hands each index to RunEachAtOnce, which calls BackUpDevice for it with up to
 * `jobs` running at once. Each call uses its own record, host and link, connects (which loads the
 * configuration), disconnects at once, and records the result in the shared history store.
 * Afterwards AllBackedUp judges the reports and BackupStatus, BackupTable and BackupJson word
 * them. The table passes its statuses through TerminalText; the JSON gives the status word without
 * any lookup.
 */
#include "app/fleet/FleetBackup.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "app/fleet/DeviceHost.h"
#include "app/fleet/WorkerPool.h"
#include "model/ValueText.h"

namespace tunewise {

namespace {

using Clock = std::chrono::steady_clock;

BackupReport BackUpDevice(const BackupOptions& options, const std::string& address) {
    const auto start = Clock::now();
    BackupReport report;
    report.address = address;
    // Every exit path goes through finish: it stamps the outcome, the reason and the time since
    // start (the connect included) into report and returns a copy of it.
    const auto finish = [&](BackupOutcome outcome, std::string reason = {}) {
        report.outcome = outcome;
        report.reason = std::move(reason);
        report.elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        return report;
    };
    ProductDataStruct record;
    DeviceHost host(options.password, options.lookup);
    LinkOptions link = options.link;
    // Each device that runs at the same time gets its own transcript: "run.log" becomes
    // "run.log.10.0.0.5".
    if (!link.transcriptPath.empty())
        link.transcriptPath += "." + address;
    CommTools comm(record, link);
    comm.InitSerial(host);
    // The connect loads the configuration; nothing is ever sent back.
    const EthernetConnectResult connected = comm.EthernetConnect(address);
    // The link is closed before the result is checked, so it closes on success and on failure
    // alike; the steps below read only the loaded `record`.
    comm.EthernetDisconnect();
    if (connected != EthernetConnectResult::Connected) {
        // When the connect result has no operator text of its own, the reason falls back to the
        // result's name; either way it passes through host.Reason.
        const std::string_view extra = texts::EthernetConnectFailure(connected);
        return finish(BackupOutcome::Failed,
                      host.Reason(extra.empty() ? std::string(ResultName(connected))
                                                : options.lookup(extra)));
    }
    // A nonzero CheckModel result means an unsupported model, and the device is not recorded.
    if (record.CheckModel() != 0)
        return finish(BackupOutcome::Failed, options.lookup(texts::kModelNotSupported));
    report.mac = MacText(record.GetMac());
    // A missing history store fails each device one by one, as a history refusal, rather than
    // stopping the whole run.
    if (options.history == nullptr)
        return finish(BackupOutcome::Failed, texts::HistoryRefusal("no history", options.lookup));
    const HistoryResult<HistoryRecorded> recorded =
        options.history->Record(record, VersionMessage(options.requester, SaveStage::Backup));
    if (!recorded.Ok())
        return finish(BackupOutcome::Failed,
                      texts::HistoryRefusal(recorded.Error().reason, options.lookup));
    // An unchanged device leaves report.version empty, and BackupTable and BackupJson then leave
    // the version out.
    if (recorded->Unchanged())
        return finish(BackupOutcome::Unchanged);
    report.version = recorded->version->id;
    return finish(BackupOutcome::Recorded);
}

// Failed breaks out to the final return, so any value outside the listed enumerators also reads as
// failed.
std::string_view StatusWord(BackupOutcome outcome) {
    switch (outcome) {
        case BackupOutcome::NotDone:
            return texts::kDeviceNotDone;
        case BackupOutcome::Recorded:
            return texts::kDeviceRecorded;
        case BackupOutcome::Unchanged:
            return texts::kDeviceUnchanged;
        case BackupOutcome::Failed:
            break;
    }
    return texts::kDeviceFailed;
}

std::string Seconds(std::chrono::milliseconds elapsed) {
    std::array<char, 32> text{};
    // Milliseconds are shown as seconds with three decimals: 1234 ms gives "1.234".
    std::snprintf(text.data(), text.size(), "%.3f", static_cast<double>(elapsed.count()) / 1000.0);
    return text.data();
}

std::string Padded(std::string text, std::size_t width) {
    // A text at or over the width is returned whole, so a long value pushes the later columns
    // right instead of being cut.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

std::vector<BackupReport> RunBackup(const BackupOptions& options,
                                    const std::vector<std::string>& addresses,
                                    const std::atomic<bool>& cancel) {
    // Addresses are filled in before any work starts, so a device that is never worked on still
    // reports its address with the NotDone outcome.
    std::vector<BackupReport> reports(addresses.size());
    for (std::size_t n = 0; n < addresses.size(); ++n)
        reports[n].address = addresses[n];
    RunEachAtOnce(addresses.size(), options.jobs, cancel, [&](std::size_t n) {
        reports[n] = BackUpDevice(options, addresses[n]);  // each slot has one writer
    });
    return reports;
}

bool AllBackedUp(const std::vector<BackupReport>& reports) {
    return std::all_of(reports.begin(), reports.end(), [](const BackupReport& report) {
        // NotDone and Failed both count against the run; an empty list gives true.
        return report.outcome == BackupOutcome::Recorded ||
               report.outcome == BackupOutcome::Unchanged;
    });
}

std::string BackupStatus(const BackupReport& report, TextLookup lookup) {
    if (report.outcome == BackupOutcome::Failed)
        return texts::DeviceFailedStatus(report.reason, lookup);
    return lookup(StatusWord(report.outcome));
}

std::string BackupTable(const std::vector<BackupReport>& reports) {
    constexpr std::size_t kAddressWidth = 15;
    constexpr std::size_t kMacWidth = 17;
    std::string table =
        Padded("address", kAddressWidth) + "  " + Padded("mac", kMacWidth) + "  status\n";
    for (const BackupReport& report : reports) {
        // The default lookup leaves the table's words as written; the version is cut to its first
        // 12 characters.
        std::string status = TerminalText(BackupStatus(report));
        if (!report.version.empty())
            status += " " + report.version.substr(0, 12);
        table += Padded(report.address, kAddressWidth) + "  " + Padded(report.mac, kMacWidth) +
                 "  " + status + "\n";
    }
    return table;
}

std::string BackupJson(const std::vector<BackupReport>& reports, bool ok) {
    std::string json = std::string("{\"ok\": ") + (ok ? "true" : "false") + ", \"devices\": [";
    for (std::size_t n = 0; n < reports.size(); ++n) {
        const BackupReport& report = reports[n];
        json += n == 0 ? "\n  " : ",\n  ";
        json += "{\"address\": " + JsonString(report.address) +
                ", \"mac\": " + JsonString(report.mac) +
                ", \"status\": " + JsonString(StatusWord(report.outcome));
        if (!report.version.empty())
            json += ", \"version\": " + JsonString(report.version);
        if (report.outcome == BackupOutcome::Failed)
            json += ", \"reason\": " + JsonString(report.reason);
        json += ", \"seconds\": " + Seconds(report.elapsed) + "}";
    }
    // An empty list closes as "]}" on the same line; otherwise each device sits on its own
    // indented line.
    return json + (reports.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace tunewise
