#include "link/os/TranscriptFile.h"
#include "link/os/SystemError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tunewise {

namespace {

std::string Reason(const std::string& path, int error) {
    struct stat link {};
    if (error == ELOOP && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return path + ": a symbolic link, not followed";
    return path + ": " + SystemErrorText(error);
}

}  // namespace

TranscriptFile::TranscriptFile(const std::string& path) {
    // Non-blocking only for the open: a FIFO without a reader must not hold the caller.
    UniqueFd fd(
        ::open(path.c_str(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
               S_IRUSR | S_IWUSR));
    if (!fd) {
        error_ = Reason(path, errno);
        return;
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) {
        error_ = Reason(path, errno);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        error_ = path + ": not a regular file";
        return;
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 &&
        ::fchmod(fd.Get(), status.st_mode & S_IRWXU) != 0) {
        error_ =
            path + ": readable by others and cannot be made private: " + SystemErrorText(errno);
        return;
    }
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error_ = Reason(path, errno);
        return;
    }
    file_ = std::move(fd);
    writer_ = std::thread([this] { Run(); });
}

bool TranscriptFile::WriteAll(const std::string& text) {
    std::size_t done = 0;
    while (!failed_ && done < text.size()) {
        const ssize_t n = ::write(file_.Get(), text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            failed_ = true;  // a full disk or a failing device: the rest is dropped
    }
    return !failed_;
}

}  // namespace tunewise
