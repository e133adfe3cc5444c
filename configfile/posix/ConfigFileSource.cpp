#include "configfile/ConfigFileSource.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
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

    // What is plainly not a regular file is not even opened: opening a device can have
    // effects of its own (a serial line raises its modem lines).
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
        return Refused(std::move(result), ConfigFileReadStatus::NotRegularFile);

    // O_NONBLOCK: should the name have become a FIFO in the meantime, open does not wait for
    // a writer. The descriptor is what gets checked and read from here on.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return Refused(std::move(result), ConfigFileReadStatus::CannotOpen, errno);
    struct stat opened {};
    if (::fstat(fd.Get(), &opened) != 0)
        return Refused(std::move(result), ConfigFileReadStatus::CannotOpen, errno);
    if (!S_ISREG(opened.st_mode))
        return Refused(std::move(result), ConfigFileReadStatus::NotRegularFile);
    result.size = static_cast<std::uintmax_t>(opened.st_size);
    if (result.size > limit)
        return Refused(std::move(result), ConfigFileReadStatus::TooLarge);

    // A regular file: reads never block. It may still grow while it is read, so the limit
    // holds for what is read, too: one byte past it is enough to refuse.
    result.bytes.reserve(static_cast<std::size_t>(result.size));
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const std::size_t left = limit - result.bytes.size();
        const std::size_t want = left >= chunk.size() ? chunk.size() : left + 1;
        const ssize_t got = ::read(fd.Get(), chunk.data(), want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Refused(std::move(result), ConfigFileReadStatus::ReadFailed, errno);
        }
        if (got == 0)
            break;
        result.bytes.append(chunk.data(), static_cast<std::size_t>(got));
        if (result.bytes.size() > limit) {
            result.size = result.bytes.size();
            return Refused(std::move(result), ConfigFileReadStatus::TooLarge);
        }
    }
    result.size = result.bytes.size();
    return result;
}

}  // namespace tunewise
