#include "link/os/TranscriptFile.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/SystemError.h"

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
    // Appending only; a name that turned into a link in the meantime is opened as the link
    // itself and refused below as no file on a disk.
    OwnerOnlyFile opened = OpenOwnerOnly(name, OwnerOnlyOpen::Append);
    if (!opened.file) {
        error_ = path + ": " + WindowsErrorText(static_cast<unsigned long>(opened.error));
        return;
    }
    UniqueHandle file = std::move(opened.file);
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        error_ = path + ": not a regular file";
        return;
    }
    if (opened.existed && !MakeOwnerOnly(file)) {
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
