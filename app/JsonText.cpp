/*
 * Builds JSON text: JsonString escapes a UTF-8 byte string into a quoted literal, and JsonDocument
 * puts the format member at the front of an existing object's text.
 */
#include "app/JsonText.h"

#include <cstdio>

namespace tunewise {

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    const auto escape = [&](unsigned value) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", value);
        out += escaped;
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // The byte after the current one, or 0 at the end, so a trailing 0xC2 is copied unchanged.
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0u;
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    escape(byte);
                } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
                    escape(next);  // U+0080-U+009F, the C1 controls
                    ++i;
                } else {
                    // Every other byte, including the rest of any multi-byte sequence, is copied
                    // unchanged.
                    out += static_cast<char>(byte);
                }
        }
    }
    return out + "\"";
}

std::string JsonDocument(std::string_view object) {
    std::string out = "{\"format\": " + std::to_string(kJsonFormat);
    // Empty text or text that is not an object gives just {"format": 1}.
    if (object.empty() || object.front() != '{')
        return out + "}";
    object.remove_prefix(1);
    // After the brace the object counts as empty when its next character other than space or
    // newline is '}', or when none follows, so "{}" gives {"format": 1} without a comma.
    const std::size_t first = object.find_first_not_of(" \n");
    if (first != std::string_view::npos && object[first] != '}')
        out += ", ";
    out += object;
    return out;
}

}  // namespace tunewise
