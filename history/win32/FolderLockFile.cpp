/*
 * Opens or creates a folder's lock file, sharing it for reading, writing and deletion, then tries
 * an exclusive byte-range lock that fails at once instead of waiting.
 */
#include <windows.h>

#include "history/FolderLock.h"
#include "platform/SystemError.h"

namespace tunewise {

// Shared for writing: every recording process opens it.
NativeFile OpenFolderLockFile(const std::filesystem::path& path, std::string& why) {
    NativeFile file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        why = WindowsErrorText(::GetLastError());
    return file;
}

bool TryLockFolderFile(const NativeFile& file) {
    OVERLAPPED whole{};
    // A zero offset and the largest length in both halves cover every byte, whatever the file's
    // size.
    return LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                      MAXDWORD, &whole) != 0;
}

}  // namespace tunewise
