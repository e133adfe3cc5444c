// Many devices' configurations pulled into the history, up to `jobs` at once: each device is
// connected over Ethernet, its configuration loaded (never saved) and recorded; a device whose
// configuration is the history's latest version makes no new one. The history serialises the
// devices' versions.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "app/history/HistorySave.h"
#include "link/CommTools.h"
#include "model/TextLookup.h"

namespace tunewise {

enum class BackupOutcome { NotDone, Recorded, Unchanged, Failed };

struct BackupReport {
    std::string address;
    std::string mac;  // as the device gave it, once connected
    BackupOutcome outcome = BackupOutcome::NotDone;
    std::string version;  // the new version, when one was recorded
    std::string reason;   // why it failed (one line, in the language of BackupOptions::lookup)
    std::chrono::milliseconds elapsed{0};
};

struct BackupOptions {
    LinkOptions link;  // a transcript path gets ".ADDRESS" added: one transcript per device
    std::string password;
    int jobs = 8;
    HistoryStore* history = nullptr;  // must be given
    Requester requester{"tunewise-cli", "backup", {}, {}};
    // The language the reasons are worded in, the link's messages among them (asked from the
    // worker threads); none: as written.
    TextLookup lookup;
};

// One report per address, in the addresses' order.
std::vector<BackupReport> RunBackup(const BackupOptions& options,
                                    const std::vector<std::string>& addresses,
                                    const std::atomic<bool>& cancel);
// True when every device was recorded or found unchanged.
bool AllBackedUp(const std::vector<BackupReport>& reports);

// "recorded", "unchanged", "failed: reason", "not done", in the language of `lookup`.
std::string BackupStatus(const BackupReport& report, TextLookup lookup = {});
// A header line, then one line per device: address, MAC, status, version.
std::string BackupTable(const std::vector<BackupReport>& reports);
// {"ok": bool, "devices": [{"address", "mac", "status", ["version",] ["reason",] "seconds"}]}.
std::string BackupJson(const std::vector<BackupReport>& reports, bool ok);

}  // namespace tunewise
