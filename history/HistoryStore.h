// The configuration history: one device file per device (DeviceFile.h) in a git repository,
// a new commit on the one branch each time a device's file changes. The repository is bare
// (no working tree that could fall out of step with the branch): `git log`, `git diff`,
// `git show` and `git push` work in its folder, and `git clone` gives the files.
//
// One HistoryStore may be used from many threads; many stores, in one process or several, may
// record into the same folder at once: each operation holds the folder's lock (a mutex in the
// process and a lock file between processes) and gives up after the lock deadline.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "history/DeviceFile.h"
#include "model/ProductDataStruct.h"
#include "model/ToolSettings.h"

namespace tunewise {

struct HistoryError {
    enum class Kind {
        NotFound,     // no such version, or no such device in the history
        Ambiguous,    // a revision prefix that names more than one version
        Refused,      // the folder is not one the history may use (owner, access, contents)
        Broken,       // the repository or a file in it is damaged
        DiskFull,     // no space left to write
        LockTimeout,  // another recording held the lock past the deadline
        Io,           // any other failure of the system or of git
    };
    Kind kind = Kind::Io;
    std::string reason;  // one line, for the operator
};

// A value or the reason there is none.
template <typename T>
class HistoryResult {
  public:
    HistoryResult(T value) : state_(std::move(value)) {}
    HistoryResult(HistoryError error) : state_(std::move(error)) {}

    bool Ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return Ok(); }
    T& Value() { return std::get<T>(state_); }
    const T& Value() const { return std::get<T>(state_); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    const HistoryError& Error() const { return std::get<HistoryError>(state_); }

  private:
    std::variant<T, HistoryError> state_;
};

// The commit message of a recording, made by the caller. Text() gives
//   <subject>
//
//   Tool: <tool>
//   Command: <command>
//   Host: <host>
//   User: <user>
//
//   <one change per line>
// leaving out the lines that are empty. Control characters become spaces.
struct HistoryMessage {
    std::string subject = {};  // one line: "save 00:11:22:33:44:55 over TCP"
    std::string tool = {};     // "tunewise-cli 0.91"
    std::string command = {};  // "set ip=10.0.0.5"
    std::string host = {};
    std::string user = {};
    std::vector<std::string> changes = {};  // "ip: 10.0.0.4 -> 10.0.0.5"

    std::string Text() const;
};

// One version of one device.
struct HistoryVersion {
    std::string id;  // the commit's full id, 40 hex digits
    std::chrono::system_clock::time_point time;
    Mac mac{};
    std::string subject = {};
    std::string body;  // the message after the subject and its blank line

    bool operator==(const HistoryVersion&) const = default;
};

// What Record did: a new version, or nothing because the file was already the latest.
struct HistoryRecorded {
    std::optional<HistoryVersion> version;  // nothing: unchanged

    bool Unchanged() const { return !version.has_value(); }
};

// A version's file: its content and its text as stored.
struct HistoryLoaded {
    HistoryVersion version;
    DeviceFileContent content;
    std::string text;
};

struct HistoryOptions {
    // The longest an operation waits for the folder's lock.
    std::chrono::milliseconds lockDeadline{10000};
    // The code page the device's texts are written in.
    std::string codePage{settings::kDefaultDeviceCodePage};
};

class HistoryStore {
  public:
    // TUNEWISE_HISTORY if set, else $XDG_DATA_HOME/tunewise/history (~/.local/share/...);
    // on Windows %LOCALAPPDATA%\Tunewise\history.
    static std::filesystem::path DefaultDirectory();

    // Opens the history in `directory`, making it (mode 0700) when it is missing or empty.
    // Refuses a folder owned by someone else or open to the group or others, one that holds
    // anything but a history, and a damaged repository.
    static HistoryResult<HistoryStore> Open(const std::filesystem::path& directory,
                                            HistoryOptions options = {});

    HistoryStore(HistoryStore&&) noexcept;
    HistoryStore& operator=(HistoryStore&&) noexcept;
    ~HistoryStore();

    const std::filesystem::path& Directory() const;

    // Writes the device's file and commits it when it differs from the device's latest version.
    HistoryResult<HistoryRecorded> Record(const ProductDataStruct& record,
                                          const HistoryMessage& message);

    // Versions, newest first: of one device or of all; at most `limit` (0: all).
    HistoryResult<std::vector<HistoryVersion>> Log(std::optional<Mac> mac = std::nullopt,
                                                   std::size_t limit = 0);
    // Each device's latest version, newest first.
    HistoryResult<std::vector<HistoryVersion>> Devices();
    // A version by its full id or a unique prefix of it (at least 4 hex digits).
    HistoryResult<HistoryVersion> Resolve(std::string_view revision);
    // The device file of a version.
    HistoryResult<HistoryLoaded> Load(const HistoryVersion& version);

  private:
    struct State;
    explicit HistoryStore(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace tunewise
