// One configuration file applied to many devices over Ethernet, up to `jobs` at once, each
// device in a session of its own (its own record, link manager and host; nothing shared but
// the read-only plan and the progress counters). For each device: connect, log in, load,
// check its identity against the row, build its new image (the file, then the row's cells),
// list what changes from the bytes, save when anything differs, and with `verify` wait for it
// to come back after its reboot and compare every byte with what was saved.
//
// A cancel request starts no new device and ends every wait at once; a save already under
// way finishes (a device is never left half written), and devices not started end `not done`.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/ChangeList.h"
#include "app/fleet/TargetsFile.h"
#include "app/history/HistorySave.h"
#include "configfile/ConfigFileSource.h"
#include "link/CommTools.h"
#include "model/ProductDataStruct.h"
#include "model/TextLookup.h"

namespace tunewise {

enum class DeviceOutcome { NotDone, Unchanged, DryRun, Saved, Verified, Failed };

struct DeviceReport {
    std::string address;  // the row's address, dotted
    DeviceOutcome outcome = DeviceOutcome::NotDone;
    std::string reason;  // why it failed (one line, in the language of FleetOptions::lookup)
    ChangeList changes;
    std::vector<std::string> differing;  // after a verify: the keys that came back different
    std::chrono::milliseconds elapsed{0};

    // "unchanged", "saved", "failed: reason", ... in the language of `lookup`.
    std::string Status(TextLookup lookup = {}) const;
};

struct FleetOptions {
    LinkOptions link;  // a transcript path gets ".ADDRESS" added: one transcript per device
    std::string deviceCodePage = std::string(settings::kDefaultDeviceCodePage);
    ConfigFileRead configFile;  // read once, before any device: every device gets the same bytes
    std::string password;       // the same for every device
    int jobs = 8;
    bool dryRun = false;
    bool verify = false;
    std::chrono::milliseconds verifyTimeout{60'000};
    // Between a save and the first try to reach the rebooting device, and between tries.
    std::chrono::milliseconds verifyFirstWait{1'000};
    std::chrono::milliseconds verifyRetry{500};
    // Where each save records what the device held and what it got (app/history); none: saves
    // go unrecorded. Shared by every device of the run.
    HistoryStore* history = nullptr;
    Requester requester{"tunewise-cli", "apply", {}, {}};
    // Told of each device as it ends (its row's index and its report), on the worker thread
    // that worked on it, before Run returns; devices a cancel kept from starting are not
    // told. It must return quickly: a front end posts the report on to where it shows it.
    std::function<void(std::size_t, const DeviceReport&)> deviceDone;
    // The language the reasons are worded in, the link's messages among them (asked from the
    // worker threads); none: as written.
    TextLookup lookup;
};

// What has happened so far, for a progress line.
struct FleetProgress {
    std::size_t total = 0;
    std::size_t done = 0;
    std::vector<std::string> inFlight;  // addresses, in the order they started
};

class FleetApply {
  public:
    FleetApply(FleetOptions options, std::vector<TargetRow> rows);

    // Works through every row (blocking) and returns one report per row, in the rows'
    // order. Every thread it starts has ended when it returns.
    std::vector<DeviceReport> Run(const std::atomic<bool>& cancel);
    FleetProgress Progress() const;

    // True when every device ended well: unchanged, saved (verified under `verify`) or, in a
    // dry run, listed.
    static bool AllWell(const std::vector<DeviceReport>& reports, bool verify);

  private:
    DeviceReport RunDevice(const TargetRow& row, const std::atomic<bool>& cancel);
    // Waits for the saved device to come back at `target` and compares what it holds.
    void Verify(const std::string& target, const ProductDataStruct& saved, DeviceReport& report,
                const std::atomic<bool>& cancel);
    LinkOptions LinkFor(const std::string& address) const;

    FleetOptions options_;
    std::vector<TargetRow> rows_;
    mutable std::mutex progressMutex_;
    FleetProgress progress_;
};

// The configuration file checked once before any device is touched: read, with the reader's
// all-or-nothing rules, into a record of the model the file names. `messages` says why not.
struct ConfigFileCheck {
    bool ok = false;
    ConfigLoadStatus status = ConfigLoadStatus::Loaded;
    std::vector<std::string> messages;
    ProductDataStruct record;  // the file's values (its `ip` decides clashes of new addresses)
    std::vector<FileValueNote> notes;  // values the record would not store as the file gives them
    std::vector<FieldRef> given;       // the fields the file gives values for
};
// `messages` in the language of `lookup`.
ConfigFileCheck CheckConfigFile(const ConfigFileRead& file, const std::string& codePage,
                                TextLookup lookup = {});

// The file's values that a device would not store as the file gives them (cut to the field,
// clamped, a text too long), each as an import's change list notes it ("ethport[0]: file
// 70000, stored 4464"); a field that every row gives its own value for is left out.
std::vector<std::string> FileValueProblems(const ConfigFileCheck& file,
                                           const std::vector<TargetRow>& rows,
                                           const std::string& codePage);

// The settings of the file and of each row that would cut a device off (app/CutOffCheck.h),
// each worded once (in the language `lookup` looks the texts up in): a row's own value after
// the row's address.
std::vector<std::string> CutOffProblems(const ConfigFileCheck& file,
                                        const std::vector<TargetRow>& rows, TextLookup lookup = {});

// Everything both front ends check of a run before any device is touched, each problem after
// the name of what it is in: the file's own problems, the targets' (`targetsName`: the CSV
// file, or the window's table), two rows that would give two devices one new address, and
// values of the file a device would not store as given. Any of these: nothing may be sent.
// When there is none, `cutOffs` lists the settings that would cut devices off, which the
// operator must allow first. Worded in the language of `lookup` (as `targets` were read).
struct FleetRunCheck {
    std::vector<std::string> problems;
    std::vector<std::string> cutOffs;
};
FleetRunCheck CheckFleetRun(const ConfigFileCheck& file, const std::string& fileName,
                            const TargetsFile& targets, const std::string& targetsName,
                            const std::string& codePage, TextLookup lookup = {});

}  // namespace tunewise
