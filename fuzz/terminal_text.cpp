// Text on its way to a terminal or into JSON. Whatever the input, the terminal forms hold no
// control character (line breaks only where lines are kept) and only whole UTF-8 characters,
// and the JSON form is one quoted string with no raw control character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "app/JsonText.h"
#include "app/TerminalText.h"

namespace {

// Whole UTF-8 characters only (shortest forms, no surrogates, at most U+10FFFF), and no
// control character: C0, DEL, C1; '\n' only when `lineBreaks`.
bool SafeForTerminal(std::string_view text, bool lineBreaks) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (control && !(lineBreaks && code == '\n'))
            return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tunewise;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    fuzz::Check(SafeForTerminal(TerminalText(input), false),
                "terminal text holds whole characters and no control character");
    fuzz::Check(SafeForTerminal(TerminalLines(input), true),
                "terminal lines hold whole characters and no control character but line breaks");

    const std::string json = JsonString(input);
    fuzz::Check(json.size() >= 2 && json.front() == '"' && json.back() == '"',
                "a JSON string is quoted");
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        const auto c = static_cast<unsigned char>(json[i]);
        fuzz::Check(c >= 0x20 && c != 0x7F, "a JSON string holds no raw control byte");
        if (json[i] == '\\') {
            ++i;  // the escaped character
            continue;
        }
        fuzz::Check(json[i] != '"', "a quote inside a JSON string is escaped");
        const auto next = static_cast<unsigned char>(json[i + 1]);
        fuzz::Check(!(c == 0xC2 && next >= 0x80 && next <= 0x9F),
                    "a JSON string holds no raw C1 control");
    }
    return 0;
}
