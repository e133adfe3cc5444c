// Every save of every front end goes through here, so that the configuration history holds what
// each device had before a save and what it got: the configuration as loaded is recorded (no new
// version when it is the device's latest), the new one is saved, and once the device took it the
// new configuration is recorded. When the history cannot be written the save does not happen;
// the operator is told why and may choose to go on without it (--no-history).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "app/ChangeList.h"
#include "history/HistoryStore.h"
#include "link/LinkResult.h"
#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"

namespace tunewise {

class DeviceLink;

// Who asks for a save: the program, its command, and where it runs for whom.
struct Requester {
    std::string tool;     // "tunewise-cli", "tunewise"
    std::string command;  // "set", "import", "apply", "restore", "save", "backup"
    std::string host;
    std::string user;

    // The program's own name and command, with this machine's host name and the user's name.
    static Requester Here(std::string tool, std::string command);
};

// What a version records: what the device held before a save, what it got, or what a backup
// found on it.
enum class SaveStage { Before, Saved, Backup };

// A version's message: the subject names tool, command, user and host and the stage
// ("tunewise-cli set by ana@bench-7: saved"); the body the change list, when there is one.
HistoryMessage VersionMessage(const Requester& requester, SaveStage stage,
                              const ChangeList* changes = nullptr);

enum class HistorySaveStatus {
    Saved,              // the device took the new configuration (and the history has it)
    SaveFailed,         // the device did not take it; the history holds what it had before
    HistoryRefused,     // the history could not be written: nothing was sent to the device
    RecordAfterFailed,  // the device took it, but the history could not record it
};

struct HistorySaveResult {
    HistorySaveStatus status = HistorySaveStatus::SaveFailed;
    TransferResult transfer = TransferResult::NotInitialised;
    // The history's reason, one line, for HistoryRefused and RecordAfterFailed.
    std::string why;
    std::string beforeVersion;  // the version made of what the device held (empty: none new)
    std::string afterVersion;   // the version of the saved configuration
};

// Records `loaded` (what the device held), runs `save`, and after a successful save records
// `updated`. `history` may be null: the operator chose to go on without it.
HistorySaveResult SaveWithHistory(HistoryStore* history, const Requester& requester,
                                  const ProductDataStruct& loaded, const ProductDataStruct& updated,
                                  const DeviceText& text,
                                  const std::function<TransferResult()>& save);

// The same over the one link interface: `record` is the link's record; it holds `updated`
// when the save is sent.
HistorySaveResult SaveWithHistory(HistoryStore* history, const Requester& requester,
                                  DeviceLink& link, ProductDataStruct& record,
                                  const ProductDataStruct& loaded, const ProductDataStruct& updated,
                                  const DeviceText& text);

// A version named by its revision (or a unique start of it), with its device file.
HistoryResult<HistoryLoaded> LoadRevision(HistoryStore& history, std::string_view revision);
// One version of a device and what it changed against the version before it.
struct DeviceVersion {
    HistoryVersion version;
    // Nothing for the device's first version, and when either version's file cannot be read.
    std::optional<ChangeList> changes;
};
// The device's versions, newest first, at most `limit` (0: all), each with its changes worked
// out from bytes. Every version's file is read: a thousand take seconds, so a window reads
// them off its UI thread, and may stop the reading through `stop` (an Io error then).
HistoryResult<std::vector<DeviceVersion>> DeviceVersions(HistoryStore& history, const Mac& mac,
                                                         std::size_t limit, const DeviceText& text,
                                                         std::stop_token stop = {});

// A version's configuration as a record of its own, of the model its file names: for
// comparisons (the password's bytes are zero).
ProductDataStruct VersionRecord(const DeviceFileContent& content);

}  // namespace tunewise
