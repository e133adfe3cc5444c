// The history folder's lock: one mutex per folder in the process, and a lock file in the
// folder between processes (released by the system when a process ends, however it ends).
#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>

#include "history/HistoryStore.h"
#include "platform/OwnerOnlyFile.h"

namespace tunewise {

// The lock file's name in the folder.
inline constexpr const char* kFolderLockFile = "tunewise.lock";

class FolderLock {
  public:
    // Takes both locks, trying until `deadline`. An error's reason says what failed, without
    // the folder (the caller names it).
    static HistoryResult<FolderLock> Take(const std::filesystem::path& directory,
                                          std::chrono::steady_clock::time_point deadline);

  private:
    FolderLock(std::unique_lock<std::mutex> held, NativeFile file)
        : held_(std::move(held)), file_(std::move(file)) {}

    std::unique_lock<std::mutex> held_;
    NativeFile file_;  // closing it releases the lock
};

// The lock file's system calls (posix/, win32/). Every process that records opens the same
// file; trying the lock never waits.
NativeFile OpenFolderLockFile(const std::filesystem::path& path, std::string& why);
bool TryLockFolderFile(const NativeFile& file);

}  // namespace tunewise
