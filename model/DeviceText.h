// Conversion between the 8-bit texts held in the device (description, password, product
// texts) and UTF-8, the encoding of the configuration file and of the window.
// A character that has no form in the target encoding becomes '?'; nothing is ever
// written beyond the limit a caller gives.
//
// A byte 0x80-0x9F that the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90 and 0x9D of
// CP1252) is the character of the same number, U+0080-U+009F, and that character is the byte
// again, as on the systems the devices' own software runs on: every byte a device holds
// survives the way to UTF-8 and back.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tunewise {

class DeviceText {
  public:
    // codePage names a code page as iconv does, such as "CP1252" (on Windows: CPnnn, windows-nnnn,
    // ISO-8859-n or UTF-8). An unknown name leaves the converter
    // working on ASCII only (every other byte or character becomes '?'); IsKnown tells.
    explicit DeviceText(std::string codePage);

    const std::string& CodePage() const { return codePage_; }
    bool IsKnown() const { return known_; }
    static bool IsKnownCodePage(const std::string& codePage);
    // A known code page whose every character is one byte, as a device's texts are: no
    // byte-order mark, no byte that starts a longer character, no shift state. Only such a
    // code page can be the device's.
    static bool IsSingleByteCodePage(const std::string& codePage);

    // Device text to UTF-8.
    std::string ToUtf8(std::string_view deviceText) const;
    // UTF-8 to device text. With a limit, the result holds at most that many bytes and
    // ends on a whole character.
    std::string FromUtf8(std::string_view utf8, std::size_t limit = std::string::npos) const;

    // Bytes 0x80-0x9F (index: byte - 0x80) that stand for U+0080-U+009F in this code page.
    using C1Bytes = std::array<bool, 32>;

  private:
    std::string codePage_;
    bool known_;
    C1Bytes c1Bytes_{};
};

}  // namespace tunewise
