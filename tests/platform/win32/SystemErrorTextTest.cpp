// Error texts on Windows: the C library's numbers and the socket layer's both read like
// the system's own sentences, without a closing period or line break.
#include <gtest/gtest.h>

// Winsock ahead of the rest of Windows.
#include <winsock2.h>

#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/SystemError.h"

namespace tunewise {
namespace {

bool EndsCleanly(const std::string& text) {
    return !text.empty() && text.back() != '.' && text.back() != '\n' && text.back() != '\r' &&
           text.back() != ' ';
}

TEST(SystemErrorTextOnWindows, SocketAndLibraryNumbersBothHaveTexts) {
    // Winsock numbers come from the system's message table, the others from the C library.
    for (const int error : {WSAECONNREFUSED, WSAECONNRESET, WSAETIMEDOUT, WSAEWOULDBLOCK,
                            WSAEHOSTUNREACH, EACCES, ENOENT}) {
        const std::string text = SystemErrorText(error);
        EXPECT_TRUE(EndsCleanly(text)) << error << ": [" << text << "]";
        EXPECT_EQ(text.find("Unknown error"), std::string::npos) << error << ": " << text;
    }
    // Distinct numbers, distinct texts (a socket number is not read as a library one).
    EXPECT_NE(SystemErrorText(WSAECONNREFUSED), SystemErrorText(WSAECONNRESET));
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
}

TEST(SystemErrorTextOnWindows, NumbersWithoutATextAreNamed) {
    EXPECT_EQ(SystemErrorText(-5), "Unknown error -5");
    EXPECT_EQ(SystemErrorText(9999), "Unknown error 9999");
    EXPECT_EQ(SystemErrorText(10999), "Unknown error 10999");
}

TEST(SystemErrorTextOnWindows, WindowsCodesHaveTheirOwnTexts) {
    const std::string denied = WindowsErrorText(ERROR_ACCESS_DENIED);
    EXPECT_TRUE(EndsCleanly(denied)) << "[" << denied << "]";
    // Not the C library's text for the same number (EIO).
    EXPECT_NE(denied, SystemErrorText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(WindowsErrorText(0xE0001234), "Unknown error 3758101044");
}

}  // namespace
}  // namespace tunewise
