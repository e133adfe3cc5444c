/*
 * Makes text from outside safe to print on a terminal. TerminalText walks the input one
 * well-formed UTF-8 character at a time, using CharacterLength to decode each. It copies printable
 * characters as they are and writes C0 and C1 controls and stray bytes as \xNN. TerminalLines
 * splits on '\n' and passes each line through TerminalText, so line breaks survive.
 * FirstNonUtf8Byte uses the same decoder to find where valid UTF-8 stops.
 */
#include "app/TerminalText.h"

#include <cstdio>

namespace tunewise {

namespace {

void Escape(std::string& out, unsigned value) {
    char text[8];
    // Masking to one byte keeps the output to "\x" plus two hex digits, which fits the 8-byte
    // buffer with its terminator.
    std::snprintf(text, sizeof text, "\\x%02x", value & 0xFF);
    out += text;
}

// Length of the well-formed UTF-8 character at the start of `text`, or 0 for a byte that
// begins none (overlong forms, surrogates and values past U+10FFFF included).
std::size_t CharacterLength(std::string_view text, unsigned& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and leads from 0xF5 up would
    // pass U+10FFFF, so they fall to the final branch and return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A character cut short by the end of the text counts as malformed, and its lead byte gets
    // escaped.
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = codePoint << 6 | (byte(i) & 0x3F);
    }
    // Two-byte overlongs were already shut out by the lead check. Here E0 80 80 decodes to 0,
    // which is below 0x800, so it is rejected.
    const bool overlong =
        (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF)
        return 0;
    return length;
}

}  // namespace

std::string TerminalText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        unsigned codePoint = 0;
        const std::size_t length = CharacterLength(utf8, codePoint);
        if (length == 0) {
            // Only the offending byte is escaped and the scan resumes at the next byte, so a valid
            // character right after it is still kept.
            Escape(out, static_cast<unsigned char>(utf8.front()));
            utf8.remove_prefix(1);
            continue;
        }
        // C1 controls arrive as two-byte characters (C2 80 to C2 9F) but are escaped by code
        // point: U+009B becomes the single escape \x9b.
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F))
            Escape(out, codePoint);
        else
            out.append(utf8.substr(0, length));
        utf8.remove_prefix(length);
    }
    return out;
}

std::size_t FirstNonUtf8Byte(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        unsigned codePoint = 0;
        const std::size_t length = CharacterLength(text.substr(at), codePoint);
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

std::string TerminalLines(std::string_view utf8) {
    std::string out;
    while (true) {
        // On the last line `end` is npos, and substr(0, npos) takes the rest. A trailing '\n'
        // therefore leaves an empty final line that adds nothing.
        const std::size_t end = utf8.find('\n');
        out += TerminalText(utf8.substr(0, end));
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        utf8.remove_prefix(end + 1);
    }
}

}  // namespace tunewise
