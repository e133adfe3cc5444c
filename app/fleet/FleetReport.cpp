/*
 * Turns the per-device reports of an apply run into a terminal table and a JSON document, both in
 * the reports' order. FleetTable words every status first (DeviceReport::Status, then
 * TerminalText) so it can size the status column to the widest one, then writes one aligned row
 * per report. FleetJson gives the status word without lookup, a reason only for failures, the
 * change list's own JSON and, after a verify, the keys that differed.
 */
#include "app/fleet/FleetReport.h"

#include <algorithm>
#include <cstdio>

#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"

namespace tunewise {

namespace {

std::string Seconds(std::chrono::milliseconds elapsed, int places) {
    std::array<char, 32> text{};
    // "%.*f" takes the number of decimals as an argument: the table asks for 1 (1234 ms gives
    // "1.2") and the JSON for 3 ("1.234").
    std::snprintf(text.data(), text.size(), "%.*f", places,
                  static_cast<double>(elapsed.count()) / 1000.0);
    return text.data();
}

std::string Padded(std::string text, std::size_t width, bool right = false) {
    // Widths count bytes; the escaped texts are ASCII apart from a reason's device text.
    if (text.size() >= width)
        return text;
    const std::string fill(width - text.size(), ' ');
    // Right alignment is used only for the change count, so the numbers line up under the
    // 7-character "changes" header.
    return right ? fill + text : text + fill;
}

// The status word alone, as JSON gives it.
std::string_view StatusWord(DeviceOutcome outcome) {
    switch (outcome) {
        case DeviceOutcome::NotDone:
            return texts::kDeviceNotDone;
        case DeviceOutcome::Unchanged:
            return texts::kDeviceUnchanged;
        case DeviceOutcome::DryRun:
            return texts::kDeviceDryRun;
        case DeviceOutcome::Saved:
            return texts::kDeviceSaved;
        case DeviceOutcome::Verified:
            return texts::kDeviceVerified;
        case DeviceOutcome::Failed:
            break;
    }
    return texts::kDeviceFailed;
}

}  // namespace

std::string FleetTable(const std::vector<DeviceReport>& reports) {
    std::vector<std::string> statuses;
    // Starting from the header's width keeps the column at least as wide as "status" when every
    // status is shorter or there are no reports.
    std::size_t statusWidth = std::string_view("status").size();
    for (const DeviceReport& report : reports) {
        statuses.push_back(TerminalText(report.Status()));
        statusWidth = std::max(statusWidth, statuses.back().size());
    }
    constexpr std::size_t kAddressWidth = 15;
    std::string table = Padded("address", kAddressWidth) + "  " + Padded("status", statusWidth) +
                        "  changes  time\n";
    for (std::size_t n = 0; n < reports.size(); ++n) {
        const DeviceReport& report = reports[n];
        table += Padded(report.address, kAddressWidth) + "  " + Padded(statuses[n], statusWidth) +
                 "  " + Padded(std::to_string(report.changes.Changes().size()), 7, true) + "  " +
                 Seconds(report.elapsed, 1) + " s\n";
    }
    return table;
}

std::string FleetJson(const std::vector<DeviceReport>& reports, bool ok) {
    std::string json = std::string("{\"ok\": ") + (ok ? "true" : "false") + ", \"devices\": [";
    for (std::size_t n = 0; n < reports.size(); ++n) {
        const DeviceReport& report = reports[n];
        json += n == 0 ? "\n  " : ",\n  ";
        json += "{\"address\": " + JsonString(report.address) +
                ", \"status\": " + JsonString(StatusWord(report.outcome));
        // A reason is written only for a failed device; other outcomes may still carry an empty
        // reason.
        if (report.outcome == DeviceOutcome::Failed)
            json += ", \"reason\": " + JsonString(report.reason);
        json += ", \"changedFields\": " + std::to_string(report.changes.Changes().size()) +
                ", \"seconds\": " + Seconds(report.elapsed, 3) +
                ", \"changes\": " + report.changes.Json();
        // The "differing" key appears only when something came back different, so it is absent
        // both after a clean verify and without any verify.
        if (!report.differing.empty()) {
            json += ", \"differing\": [";
            for (std::size_t k = 0; k < report.differing.size(); ++k)
                json += (k == 0 ? "" : ", ") + JsonString(report.differing[k]);
            json += "]";
        }
        json += "}";
    }
    // An empty list closes as "]}" on the same line, giving {"ok": ..., "devices": []}.
    return json + (reports.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace tunewise
