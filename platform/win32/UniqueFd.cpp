/*
 * The same closing through the C runtime's _close; an empty holder (-1) reports Close as success.
 */
#include "platform/UniqueFd.h"

#include <io.h>

namespace tunewise {

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0)
        ::_close(fd_);
    fd_ = fd;
}

bool UniqueFd::Close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::_close(fd) == 0;
}

}  // namespace tunewise
