/*
 * Opens a folder's lock file for appending, with owner-only access, and tries a non-blocking
 * exclusive flock on it; while another open file description holds the lock, TryLockFolderFile
 * returns false at once.
 */
#include <sys/file.h>

#include "history/FolderLock.h"
#include "platform/SystemError.h"

namespace tunewise {

NativeFile OpenFolderLockFile(const std::filesystem::path& path, std::string& why) {
    OwnerOnlyFile opened = OpenOwnerOnly(path, OwnerOnlyOpen::Append);
    if (!opened.file)
        why = SystemErrorText(opened.error);
    return std::move(opened.file);
}

bool TryLockFolderFile(const NativeFile& file) {
    return flock(file.Get(), LOCK_EX | LOCK_NB) == 0;
}

}  // namespace tunewise
