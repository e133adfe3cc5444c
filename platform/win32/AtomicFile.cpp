// Replacing a file on Windows: the bytes go to a fresh file beside the target, are flushed,
// and the fresh file then takes the target's place (ReplaceFileW keeps the replaced file's
// permissions and attributes; a new name is moved into place with MoveFileExW). A new file
// admits only its writer, as mode 0600 does on Linux.
#include "platform/AtomicFile.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/SystemError.h"

#include <windows.h>

#include <algorithm>
#include <random>

namespace tunewise {

namespace {

std::string ErrorText(const std::string& what, const std::filesystem::path& path, DWORD error) {
    return what + " " + path.string() + ": " + SystemErrorText(ErrnoOfWindowsError(error));
}

// Creates a new file with a name no one else uses, in the target's folder.
UniqueHandle CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary,
                             DWORD& error) {
    std::random_device seed;
    std::mt19937 generator(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target;
        temporary += ".tmp" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(generator() % 1000000);
        OwnerOnlyFile created = OpenOwnerOnly(temporary, OwnerOnlyOpen::CreateNew);
        error = static_cast<DWORD>(created.error);
        if (created.file || error != ERROR_FILE_EXISTS)
            return std::move(created.file);
    }
    return UniqueHandle();
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), want, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string& why) {
    std::filesystem::path temporary;
    DWORD error = 0;
    UniqueHandle file = CreateTemporary(target, temporary, error);
    if (!file) {
        why = ErrorText("cannot create a file beside", target, error);
        return false;
    }
    bool ok = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    error = ok ? 0 : GetLastError();
    file.Reset();
    if (ok) {
        const DWORD attributes = GetFileAttributesW(target.c_str());
        const bool replaces =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        // A replaced file keeps its permissions: ReplaceFileW carries them over.
        ok = replaces ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                      : MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
        if (!ok)
            error = GetLastError();
    }
    if (!ok) {
        DeleteFileW(temporary.c_str());
        why = ErrorText("cannot write", target, error);
        return false;
    }
    return true;
}

}  // namespace tunewise
