/*
 * POSIX side of Terminal.h: terminal tests through isatty, an unechoed read by clearing ECHO in
 * termios around one getline, and the report file, checked with lstat and an open that follows no
 * link, and written through OpenOwnerOnly with its mode then set to 0600.
 */
#include "cli/Terminal.h"
#include "platform/OwnerOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string_view>
#include <system_error>

namespace tunewise::cli {

bool StdinIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

std::optional<std::string> ReadLineUnechoed() {
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string line;
    const bool ok = static_cast<bool>(std::getline(std::cin, line));
    // Echo is put back before the result is looked at, so a failed read or the end of input also
    // leaves the terminal echoing.
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (!ok)
        return std::nullopt;
    return line;
}

namespace {
std::string Why(const std::string& path, int error) {
    return path + ": " + std::error_code(error, std::generic_category()).message();
}
}  // namespace

bool CheckPrivateFile(const std::string& path, std::string& why) {
    struct stat named {};
    // lstat looks at the name itself, so a symbolic link there fails the regular-file test below
    // instead of its target being checked.
    if (::lstat(path.c_str(), &named) != 0) {
        if (errno != ENOENT) {
            why = Why(path, errno);
            return false;
        }
        // Nothing there: one can be made.
        OwnerOnlyFile made = OpenOwnerOnly(path, OwnerOnlyOpen::CreateNew);
        if (!made.file) {
            why = Why(path, made.error);
            return false;
        }
        // The test file is closed and then removed, so a check leaves nothing behind where there
        // was nothing.
        made.file.Reset();
        ::unlink(path.c_str());
        return true;
    }
    if (!S_ISREG(named.st_mode)) {
        why = path + ": not a regular file";
        return false;
    }
    // Opened for writing without cutting it: what it holds stays until the report is there.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = Why(path, errno);
        return false;
    }
    ::close(fd);
    return true;
}

bool WritePrivateFile(const std::string& path, const std::string& text, std::string& why) {
    // A FIFO put there meanwhile does not hold the open.
    OwnerOnlyFile opened = OpenOwnerOnly(path, OwnerOnlyOpen::Truncate);
    if (!opened.file) {
        why = Why(path, opened.error);
        return false;
    }
    const int fd = opened.file.Get();
    // Exactly 0600, also for a file that was there with other bits.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    std::string_view rest = text;
    // A partial write goes on from where it stopped and an interrupted one is tried again; a write
    // of zero bytes ends the loop as a failure.
    while (ok && !rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (!ok)
        why = Why(path, errno);
    return ok;
}

}  // namespace tunewise::cli
