// Reading a configuration file on Windows: one handle, opened for reading only, that must be
// a file on a disk (not a pipe, a console or a device); the size is taken from that handle and
// the bytes are read from it.
#include "configfile/ConfigFileSource.h"
#include "platform/SystemError.h"
#include "platform/UniqueHandle.h"

#include <windows.h>

#include <array>
#include <utility>

namespace tunewise {

namespace {

ConfigFileRead Refused(ConfigFileRead result, ConfigFileReadStatus status, int error = 0) {
    result.status = status;
    result.error = error;
    result.bytes.clear();
    return result;
}

}  // namespace

ConfigFileRead ReadConfigFileBytes(const std::filesystem::path& path, std::size_t limit) {
    ConfigFileRead result;
    result.limit = limit;
    result.path = path.string();

    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Refused(std::move(result), ConfigFileReadStatus::NotRegularFile);

    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return Refused(std::move(result), ConfigFileReadStatus::CannotOpen,
                       ErrnoOfWindowsError(GetLastError()));
    if (GetFileType(file.Get()) != FILE_TYPE_DISK)
        return Refused(std::move(result), ConfigFileReadStatus::NotRegularFile);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        return Refused(std::move(result), ConfigFileReadStatus::CannotOpen,
                       ErrnoOfWindowsError(GetLastError()));
    result.size = static_cast<std::uintmax_t>(size.QuadPart);
    if (result.size > limit)
        return Refused(std::move(result), ConfigFileReadStatus::TooLarge);

    // The file may grow while it is read: the limit holds for what is read, too.
    result.bytes.reserve(static_cast<std::size_t>(result.size));
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const std::size_t left = limit - result.bytes.size();
        const std::size_t want = left >= chunk.size() ? chunk.size() : left + 1;
        DWORD got = 0;
        if (!ReadFile(file.Get(), chunk.data(), static_cast<DWORD>(want), &got, nullptr))
            return Refused(std::move(result), ConfigFileReadStatus::ReadFailed,
                           ErrnoOfWindowsError(GetLastError()));
        if (got == 0)
            break;
        result.bytes.append(chunk.data(), got);
        if (result.bytes.size() > limit) {
            result.size = result.bytes.size();
            return Refused(std::move(result), ConfigFileReadStatus::TooLarge);
        }
    }
    result.size = result.bytes.size();
    return result;
}

}  // namespace tunewise
