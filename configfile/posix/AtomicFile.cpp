/*
 * Replaces a file in one step. The bytes go into a new, uniquely named file beside the target,
 * which is synced, closed and renamed over the target, and then the folder is synced. Any failure
 * removes the temporary file, leaves the target as it was and puts a message with the system's
 * error text into `why`.
 */
#include "configfile/AtomicFile.h"
#include "configfile/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace tunewise {

namespace {

std::string ErrorText(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

// Creates a new file with a name no one else uses, in the target's folder.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    std::random_device seed;
    std::mt19937 generator(seed());
    // Up to 16 names are tried, each made of the target plus ".tmp", the process id, a dash and a
    // random number below 1000000; O_EXCL makes open fail rather than reuse an existing name.
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target;
        temporary +=
            ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(generator() % 1000000);
        // Readable by the owner only: the file may hold a password. A replaced file gets
        // its own permissions back below.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only a name clash is retried. Any other error returns -1 with errno left for the caller,
        // and after 16 clashes errno is EEXIST.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked, so the loop resends the remainder and retries
        // when a signal interrupts it.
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
    // An empty parent, as for a bare file name, means the current folder. Syncing the folder makes
    // the rename itself durable; a failure here is ignored because the file is already in place.
    FileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string& why) {
    std::filesystem::path temporary;
    FileDescriptor fd(CreateTemporary(target, temporary));
    if (fd.Get() < 0) {
        why = ErrorText("cannot create a file beside", target, errno);
        return false;
    }
    // A replaced file keeps its permissions.
    struct stat existing {};
    // Only an existing regular file's mode is copied, including its set-id and sticky bits
    // (07777).
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd.Get(), existing.st_mode & 07777);

    bool ok = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    // errno is taken straight after the write or fsync, so the later calls cannot overwrite the
    // reason.
    int error = errno;
    // A failed close can still report a write error, and in that case the rename is skipped.
    if (!fd.Close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        why = ErrorText("cannot write", target, error);
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

}  // namespace tunewise
