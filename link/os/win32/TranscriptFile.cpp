#include "link/os/TranscriptFile.h"
#include "link/os/SystemError.h"
#include "model/win32/OwnerOnlySecurity.h"

#include <windows.h>

#include <filesystem>

namespace tunewise {

TranscriptFile::TranscriptFile(const std::string& path) {
    const std::filesystem::path name(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        error_ = path + ": a symbolic link, not followed";
        return;
    }
    OwnerOnlySecurity security;
    // Appending only; a name that turned into a link in the meantime is opened as the link
    // itself and refused below as no file on a disk.
    UniqueHandle file(CreateFileW(name.c_str(), FILE_APPEND_DATA | READ_CONTROL | WRITE_DAC,
                                  FILE_SHARE_READ, security.Attributes(), OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        error_ = path + ": " + WindowsErrorText(GetLastError());
        return;
    }
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        error_ = path + ": not a regular file";
        return;
    }
    if (existed && !security.ApplyTo(file.Get())) {
        error_ = path + ": readable by others and cannot be made private: " +
                 WindowsErrorText(GetLastError());
        return;
    }
    file_ = std::move(file);
    writer_ = std::thread([this] { Run(); });
}

bool TranscriptFile::WriteAll(const std::string& text) {
    std::size_t done = 0;
    while (!failed_ && done < text.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
        DWORD written = 0;
        if (WriteFile(file_.Get(), text.data() + done, want, &written, nullptr) && written > 0)
            done += written;
        else
            failed_ = true;  // a full disk or a failing device: the rest is dropped
    }
    return !failed_;
}

}  // namespace tunewise
