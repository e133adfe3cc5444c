/*
 * Sockets open close-on-exec; Reset closes any held socket before taking the new one.
 */
#include "link/os/UniqueSocket.h"

#include <sys/socket.h>
#include <unistd.h>

namespace tunewise {

UniqueSocket UniqueSocket::Open(int family, int type, int protocol) {
    return UniqueSocket(::socket(family, type | SOCK_CLOEXEC, protocol));
}

void UniqueSocket::Reset(NativeSocket socket) {
    if (socket_ != kNoSocket)
        ::close(socket_);
    socket_ = socket;
}

}  // namespace tunewise
