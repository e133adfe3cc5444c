// What the file code shares on Windows: a file handle that closes itself, and the C library's
// error number that stands for a Windows file error, so that a reason reaches the operator in
// the same words on every platform ("No such file or directory", "Permission denied").
#pragma once

#include <windows.h>

#include <cerrno>
#include <memory>
#include <type_traits>

namespace tunewise {

struct CloseFileHandle {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
// Empty (null) when CreateFileW failed.
using FileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseFileHandle>;

inline FileHandle TakeFileHandle(HANDLE handle) {
    return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

inline int ErrnoOfWindowsError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

}  // namespace tunewise
