/*
 * Takes a history folder's lock in two stages, each retried with doubling pauses until a deadline:
 * first a mutex kept for each folder path in this process, then a lock on a file inside the
 * folder. The returned FolderLock owns both, and they are released when it goes.
 */
#include "history/FolderLock.h"

#include <algorithm>
#include <map>
#include <memory>
#include <thread>

namespace tunewise {

namespace {

constexpr std::chrono::milliseconds kLongestPause{20};

HistoryError Timeout() {
    return {HistoryError::Kind::LockTimeout, "another recording held it past the deadline"};
}

// Mutexes are never removed from the map, so the returned reference stays valid for the process.
std::mutex& MutexOf(const std::filesystem::path& directory) {
    static std::mutex guard;
    static std::map<std::filesystem::path, std::unique_ptr<std::mutex>> mutexes;
    const std::lock_guard lock(guard);
    auto& mutex = mutexes[directory];
    if (!mutex)
        mutex = std::make_unique<std::mutex>();
    return *mutex;
}

}  // namespace

HistoryResult<FolderLock> FolderLock::Take(const std::filesystem::path& directory,
                                           std::chrono::steady_clock::time_point deadline) {
    // Both locks are tried until the deadline, the pause between tries growing to 20 ms.
    std::unique_lock<std::mutex> held(MutexOf(directory), std::defer_lock);
    for (auto pause = std::chrono::milliseconds(1); !held.try_lock();
         pause = std::min(pause * 2, kLongestPause)) {
        // Gives up rather than begin a pause that would end past the deadline; the pauses run 1,
        // 2, 4, 8, 16, then 20 ms.
        if (std::chrono::steady_clock::now() + pause > deadline)
            return Timeout();
        std::this_thread::sleep_for(pause);
    }
    std::string why;
    NativeFile file = OpenFolderLockFile(directory / kFolderLockFile, why);
    if (!file)
        return HistoryError{HistoryError::Kind::Io, "cannot open its lock file: " + why};
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, kLongestPause)) {
        if (TryLockFolderFile(file))
            break;
        if (std::chrono::steady_clock::now() + pause > deadline)
            return Timeout();
        std::this_thread::sleep_for(pause);
    }
    return FolderLock(std::move(held), std::move(file));
}

}  // namespace tunewise
