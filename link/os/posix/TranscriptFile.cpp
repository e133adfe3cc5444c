/*
 * Opens a transcript for appending with owner-only permissions, rejecting anything not a regular
 * file, then starts a writer thread; any failure leaves error_ set and starts no thread. WriteAll
 * pushes a string through partial writes and drops everything once a write fails.
 */
#include "link/os/TranscriptFile.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/SystemError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tunewise {

namespace {

std::string Reason(const std::string& path, int error) {
    struct stat link {};
    // ELOOP on a path that lstat shows is a symlink gets a plainer message.
    if (error == ELOOP && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return path + ": a symbolic link, not followed";
    return path + ": " + SystemErrorText(error);
}

}  // namespace

TranscriptFile::TranscriptFile(const std::string& path) {
    OwnerOnlyFile opened = OpenOwnerOnly(path, OwnerOnlyOpen::Append);
    if (!opened.file) {
        error_ = Reason(path, opened.error);
        return;
    }
    struct stat status {};
    // fstat checks the descriptor actually opened, not whatever the path names afterwards.
    if (::fstat(opened.file.Get(), &status) != 0) {
        error_ = Reason(path, errno);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        error_ = path + ": not a regular file";
        return;
    }
    if (!MakeOwnerOnly(opened.file)) {
        error_ =
            path + ": readable by others and cannot be made private: " + SystemErrorText(errno);
        return;
    }
    file_ = std::move(opened.file);
    // The thread starts only after file_ is set, so Run sees the open descriptor.
    writer_ = std::thread([this] { Run(); });
}

bool TranscriptFile::WriteAll(const std::string& text) {
    std::size_t done = 0;
    // failed_ is sticky: a zero-byte or failed write stops this and every later call.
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
