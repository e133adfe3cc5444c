// Text for a terminal. Texts that come from a device or the network (descriptions, model
// names, port names) could carry escape sequences that move the cursor, retitle the window or
// worse; they never reach a terminal raw.
#pragma once

#include <string>
#include <string_view>

namespace tunewise {

// `utf8` with every control character (U+0000-U+001F, U+007F-U+009F) written as \xNN and
// every byte that is not part of a whole UTF-8 character written as \xNN; everything else,
// backslashes included, as it is.
std::string TerminalText(std::string_view utf8);
// The same for text of several lines: its line breaks stay.
std::string TerminalLines(std::string_view utf8);
// Where `text` stops being well-formed UTF-8 (its first byte that begins no whole
// character), or npos when all of it is.
std::size_t FirstNonUtf8Byte(std::string_view text);

}  // namespace tunewise
