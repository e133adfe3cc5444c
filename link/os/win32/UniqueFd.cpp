/*
 * Reset closes any held C runtime descriptor before taking another.
 */
#include "link/os/UniqueFd.h"

#include <io.h>

namespace tunewise {

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0)
        ::_close(fd_);
    fd_ = fd;
}

}  // namespace tunewise
