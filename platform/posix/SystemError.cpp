#include "platform/SystemError.h"

#include <string.h>

#include <array>
#include <cerrno>

namespace tunewise {

std::string SystemErrorText(int error) {
    std::array<char, 256> buffer{};
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    // The GNU form returns the text, which may or may not be in the buffer.
    return std::string(::strerror_r(error, buffer.data(), buffer.size()));
#else
    if (::strerror_r(error, buffer.data(), buffer.size()) != 0)
        return "Unknown error " + std::to_string(error);
    return std::string(buffer.data());
#endif
}

int LastSocketError() {
    return errno;
}

}  // namespace tunewise
