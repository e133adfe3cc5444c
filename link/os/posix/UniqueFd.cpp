/*
 * Resetting closes any held descriptor before taking the new one.
 */
#include "link/os/UniqueFd.h"

#include <unistd.h>

namespace tunewise {

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

}  // namespace tunewise
