#include "platform/AtomicFile.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/SystemError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace tunewise {

namespace {

std::string ErrorText(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + SystemErrorText(error);
}

// Creates a new file with a name no one else uses, in the target's folder.
UniqueFd CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    std::random_device seed;
    std::mt19937 generator(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target;
        temporary +=
            ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(generator() % 1000000);
        // Readable by the owner only: the file may hold a password. A replaced file gets
        // its own permissions back below.
        OwnerOnlyFile created = OpenOwnerOnly(temporary, OwnerOnlyOpen::CreateNew);
        if (created.file || created.error != EEXIST) {
            errno = created.error;
            return std::move(created.file);
        }
    }
    return UniqueFd();
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    const UniqueFd fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        ::fsync(fd.Get());
}

// Where a write to `target` goes: the file at the end of its chain of symbolic links (a link
// stays a link and the file it names gets the bytes), or `target` itself. False, with errno
// set, for a chain that does not end.
bool FollowLinks(const std::filesystem::path& target, std::filesystem::path& file) {
    constexpr int kMaxLinks = 40;  // as the system's own path lookup allows
    file = target;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat named {};
        if (::lstat(file.c_str(), &named) != 0 || !S_ISLNK(named.st_mode))
            return true;
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(file, error);
        if (error) {
            errno = error.value();
            return false;
        }
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    errno = ELOOP;
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string& why) {
    std::filesystem::path file;
    if (!FollowLinks(target, file)) {
        why = ErrorText("cannot write", target, errno);
        return false;
    }
    // Only a regular file is replaced: a FIFO, a device or a folder there is refused, not
    // swapped for a file.
    struct stat existing {};
    const bool replacing = ::lstat(file.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
        why = "cannot write " + target.string() + ": not a regular file";
        return false;
    }
    std::filesystem::path temporary;
    UniqueFd fd = CreateTemporary(file, temporary);
    if (!fd) {
        why = ErrorText("cannot create a file beside", file, errno);
        return false;
    }
    // A replaced file keeps its permissions; a new one stays 0600.
    if (replacing)
        ::fchmod(fd.Get(), existing.st_mode & 07777);

    bool ok = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    int error = errno;
    if (!fd.Close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        why = ErrorText("cannot write", target, error);
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

}  // namespace tunewise
