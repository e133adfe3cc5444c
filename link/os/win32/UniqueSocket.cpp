#include "link/os/UniqueSocket.h"

namespace tunewise {

namespace {

// Winsock 2.2 for the life of the process: started before the first socket, cleaned up at
// exit. Its result is the error that WSAStartup gave, 0 once started.
class SocketLayer {
  public:
    SocketLayer() {
        WSADATA data{};
        error_ = ::WSAStartup(MAKEWORD(2, 2), &data);
        if (error_ == 0 && data.wVersion != MAKEWORD(2, 2)) {
            ::WSACleanup();
            error_ = WSAVERNOTSUPPORTED;
        }
    }
    ~SocketLayer() {
        if (error_ == 0)
            ::WSACleanup();
    }
    SocketLayer(const SocketLayer&) = delete;
    SocketLayer& operator=(const SocketLayer&) = delete;

    int Error() const { return error_; }

  private:
    int error_ = 0;
};

int StartSocketLayer() {
    static const SocketLayer layer;
    return layer.Error();
}

}  // namespace

UniqueSocket UniqueSocket::Open(int family, int type, int protocol) {
    if (const int error = StartSocketLayer(); error != 0) {
        ::WSASetLastError(error);
        return UniqueSocket();
    }
    // The overlapped flag is what socket() itself would give; the other keeps the socket out
    // of child processes.
    return UniqueSocket(::WSASocketW(family, type, protocol, nullptr, 0,
                                     WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
}

void UniqueSocket::Reset(NativeSocket socket) {
    if (socket_ != kNoSocket)
        ::closesocket(socket_);
    socket_ = socket;
}

}  // namespace tunewise
