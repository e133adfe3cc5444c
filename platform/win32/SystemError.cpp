#include "platform/SystemError.h"

// Winsock ahead of the rest of Windows.
#include <winsock2.h>

#include <windows.h>

#include <string.h>

#include <array>
#include <cerrno>
#include <optional>

namespace tunewise {

namespace {

std::string Unknown(long long error) {
    return "Unknown error " + std::to_string(error);
}

// The system's own text; nothing when its message table has none.
std::optional<std::string> MessageTableText(DWORD error) {
    std::array<char, 512> buffer{};
    DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
        nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer.data(),
        static_cast<DWORD>(buffer.size()), nullptr);
    // The message table ends its texts with a period and a line break (or, with the width
    // mask, blanks); the C library's texts have neither.
    while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n' ||
                          buffer[length - 1] == ' ' || buffer[length - 1] == '.'))
        --length;
    if (length == 0)
        return std::nullopt;
    return std::string(buffer.data(), length);
}

// Texts for the socket errors that connects, sends and receives give, for a system whose
// message table lacks them (a trimmed installation, a compatibility layer), worded as the C
// library of other systems words them.
const char* SocketErrorFallback(int error) {
    switch (error) {
        case WSAEACCES:
            return "Permission denied";
        case WSAEINVAL:
            return "Invalid argument";
        case WSAEMFILE:
            return "Too many open files";
        case WSAEWOULDBLOCK:
            return "Resource temporarily unavailable";
        case WSAEINPROGRESS:
            return "Operation now in progress";
        case WSAENOTSOCK:
            return "Socket operation on non-socket";
        case WSAEMSGSIZE:
            return "Message too long";
        case WSAEAFNOSUPPORT:
            return "Address family not supported by protocol";
        case WSAEADDRINUSE:
            return "Address already in use";
        case WSAEADDRNOTAVAIL:
            return "Cannot assign requested address";
        case WSAENETDOWN:
            return "Network is down";
        case WSAENETUNREACH:
            return "Network is unreachable";
        case WSAENETRESET:
            return "Network dropped connection on reset";
        case WSAECONNABORTED:
            return "Software caused connection abort";
        case WSAECONNRESET:
            return "Connection reset by peer";
        case WSAENOBUFS:
            return "No buffer space available";
        case WSAENOTCONN:
            return "Transport endpoint is not connected";
        case WSAETIMEDOUT:
            return "Connection timed out";
        case WSAECONNREFUSED:
            return "Connection refused";
        case WSAEHOSTDOWN:
            return "Host is down";
        case WSAEHOSTUNREACH:
            return "No route to host";
        case WSASYSNOTREADY:
            return "Network subsystem is not ready";
        case WSAVERNOTSUPPORTED:
            return "Winsock version not supported";
        case WSANOTINITIALISED:
            return "Winsock not started";
        default:
            return nullptr;
    }
}

}  // namespace

std::string WindowsErrorText(unsigned long error) {
    return MessageTableText(error).value_or(Unknown(error));
}

std::string SystemErrorText(int error) {
    if (error >= WSABASEERR) {
        if (auto text = MessageTableText(static_cast<DWORD>(error)))
            return *std::move(text);
        const char* fallback = SocketErrorFallback(error);
        return fallback != nullptr ? fallback : Unknown(error);
    }
    std::array<char, 256> buffer{};
    if (::strerror_s(buffer.data(), buffer.size(), error) != 0)
        return Unknown(error);
    // The C library names no number in its text for one it lacks.
    const std::string text(buffer.data());
    return text.empty() || text == "Unknown error" ? Unknown(error) : text;
}

int ErrnoOfWindowsError(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

int LastSocketError() {
    return ::WSAGetLastError();
}

}  // namespace tunewise
