// Reading a configuration file on Windows: one handle, opened for reading only, that must be
// a file on a disk (not a pipe, a console or a device); the size is taken from that handle and
// the bytes are read from it.
#include "configfile/ConfigFileSource.h"
#include "configfile/LimitedRead.h"
#include "platform/SystemError.h"
#include "platform/UniqueHandle.h"

#include <windows.h>

#include <utility>

namespace tunewise {

ConfigFileRead ReadConfigFileBytes(const std::filesystem::path& path, std::size_t limit) {
    ConfigFileRead result;
    result.limit = limit;
    result.path = path.string();

    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return RefusedRead(std::move(result), ConfigFileReadStatus::NotRegularFile);

    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return RefusedRead(std::move(result), ConfigFileReadStatus::CannotOpen,
                           ErrnoOfWindowsError(GetLastError()));
    if (GetFileType(file.Get()) != FILE_TYPE_DISK)
        return RefusedRead(std::move(result), ConfigFileReadStatus::NotRegularFile);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        return RefusedRead(std::move(result), ConfigFileReadStatus::CannotOpen,
                           ErrnoOfWindowsError(GetLastError()));
    result.size = static_cast<std::uintmax_t>(size.QuadPart);

    // The file may grow while it is read.
    return ReadUpToLimit(std::move(result), [&file](std::span<char> into, int& error) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), into.data(), static_cast<DWORD>(into.size()), &got, nullptr)) {
            error = ErrnoOfWindowsError(GetLastError());
            return -1LL;
        }
        return static_cast<long long>(got);
    });
}

}  // namespace tunewise
