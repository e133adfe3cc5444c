#include "configfile/ConfigFileSource.h"
#include "configfile/LimitedRead.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tunewise {

ConfigFileRead ReadConfigFileBytes(const std::filesystem::path& path, std::size_t limit) {
    ConfigFileRead result;
    result.limit = limit;
    result.path = path.string();

    // What is plainly not a regular file is not even opened: opening a device can have
    // effects of its own (a serial line raises its modem lines).
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
        return RefusedRead(std::move(result), ConfigFileReadStatus::NotRegularFile);

    // O_NONBLOCK: should the name have become a FIFO in the meantime, open does not wait for
    // a writer. The descriptor is what gets checked and read from here on.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return RefusedRead(std::move(result), ConfigFileReadStatus::CannotOpen, errno);
    struct stat opened {};
    if (::fstat(fd.Get(), &opened) != 0)
        return RefusedRead(std::move(result), ConfigFileReadStatus::CannotOpen, errno);
    if (!S_ISREG(opened.st_mode))
        return RefusedRead(std::move(result), ConfigFileReadStatus::NotRegularFile);
    result.size = static_cast<std::uintmax_t>(opened.st_size);

    // A regular file: reads never block. It may still grow while it is read.
    return ReadUpToLimit(std::move(result), [&fd](std::span<char> into, int& error) {
        for (;;) {
            const ssize_t got = ::read(fd.Get(), into.data(), into.size());
            if (got >= 0)
                return static_cast<long long>(got);
            if (errno != EINTR) {
                error = errno;
                return -1LL;
            }
        }
    });
}

}  // namespace tunewise
