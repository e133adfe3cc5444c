// The device's texts on Windows: the system's own code-page tables (MultiByteToWideChar,
// WideCharToMultiByte), one character at a time so that a character without a form becomes
// exactly one '?' and a limit ends on a whole character. The system's tables already give the
// bytes that a code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D of CP1252) the
// character of the same number, both ways.
#include "model/DeviceText.h"

#include <windows.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace tunewise {

namespace {

constexpr char kReplacement = '?';

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

std::optional<unsigned> Number(std::string_view digits) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// The system's number of a code page named as on Linux: CP1252, windows-1252, ISO-8859-1,
// UTF-8. Nothing for a name it does not know or a code page the system lacks.
std::optional<UINT> CodePageNumber(std::string_view name) {
    std::optional<unsigned> number;
    if (StartsWithNoCase(name, "windows-"))
        number = Number(name.substr(8));
    else if (StartsWithNoCase(name, "CP"))
        number = Number(name.substr(2));
    else if (StartsWithNoCase(name, "ISO-8859-")) {
        if (const std::optional<unsigned> part = Number(name.substr(9)); part && *part <= 16)
            number = 28590 + *part;
    } else if (name.size() == 5 && StartsWithNoCase(name, "UTF-8"))
        number = CP_UTF8;
    else if (name.size() == 4 && StartsWithNoCase(name, "UTF8"))
        number = CP_UTF8;
    if (!number || *number == 0 || *number > 65535 || !IsValidCodePage(*number))
        return std::nullopt;
    return static_cast<UINT>(*number);
}

// Length of the UTF-8 sequence that starts `text` and the character it stands for; nothing
// (with the length to skip) for a byte that starts no well-formed sequence.
std::pair<std::size_t, std::optional<char32_t>> NextUtf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80)
        return {1, lead};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return {1, std::nullopt};
    }
    std::size_t taken = 1;
    while (taken < length && taken < text.size() &&
           (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80) {
        value = (value << 6) | (static_cast<unsigned char>(text[taken]) & 0x3F);
        ++taken;
    }
    if (taken < length || value < least || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
        return {taken, std::nullopt};
    return {taken, value};
}

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// One device character (one or two bytes) as UTF-8, or nothing when it has no character.
std::optional<std::string> DeviceCharToUtf8(UINT codePage, std::string_view bytes) {
    std::array<wchar_t, 4> wide{};
    const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                          static_cast<int>(bytes.size()), wide.data(),
                                          static_cast<int>(wide.size()));
    if (units <= 0)
        return std::nullopt;
    std::string out;
    for (int i = 0; i < units; ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        out += Utf8Of(c);
    }
    return out;
}

// The device bytes of one character, or nothing when the code page has no form for it.
std::optional<std::string> CharToDevice(UINT codePage, char32_t c) {
    std::array<wchar_t, 2> wide{};
    int units = 1;
    if (c >= 0x10000) {
        wide[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        wide[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        units = 2;
    } else {
        wide[0] = static_cast<wchar_t>(c);
    }
    std::array<char, 8> bytes{};
    BOOL usedDefault = FALSE;
    int length =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), units, bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, &usedDefault);
    if (length <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        // Code pages that take no flags (the stateful ones) convert without the check.
        usedDefault = FALSE;
        length = WideCharToMultiByte(codePage, 0, wide.data(), units, bytes.data(),
                                     static_cast<int>(bytes.size()), nullptr, nullptr);
    }
    if (length <= 0 || usedDefault)
        return std::nullopt;
    return std::string(bytes.data(), static_cast<std::size_t>(length));
}

bool IsLeadByte(UINT codePage, unsigned char byte) {
    return codePage != CP_UTF8 && IsDBCSLeadByteEx(codePage, byte);
}

}  // namespace

DeviceText::DeviceText(std::string codePage)
    : codePage_(std::move(codePage)), known_(IsKnownCodePage(codePage_)) {}

bool DeviceText::IsKnownCodePage(const std::string& codePage) {
    return CodePageNumber(codePage).has_value();
}

bool DeviceText::IsSingleByteCodePage(const std::string& codePage) {
    const std::optional<UINT> number = CodePageNumber(codePage);
    CPINFO info{};
    return number && *number != CP_UTF8 && GetCPInfo(*number, &info) && info.MaxCharSize == 1;
}

std::string DeviceText::ToUtf8(std::string_view deviceText) const {
    const std::optional<UINT> codePage = CodePageNumber(codePage_);
    std::string out;
    while (!deviceText.empty()) {
        const auto first = static_cast<unsigned char>(deviceText.front());
        std::size_t length = 1;
        if (codePage == CP_UTF8)
            length = NextUtf8(deviceText).first;
        else if (codePage && IsLeadByte(*codePage, first))
            length = std::min<std::size_t>(2, deviceText.size());
        std::optional<std::string> character;
        if (first < 0x80)
            character = std::string(1, static_cast<char>(first));
        else if (codePage)
            character = DeviceCharToUtf8(*codePage, deviceText.substr(0, length));
        out += character.value_or(std::string(1, kReplacement));
        deviceText.remove_prefix(length);
    }
    return out;
}

std::string DeviceText::FromUtf8(std::string_view utf8, std::size_t limit) const {
    const std::optional<UINT> codePage = CodePageNumber(codePage_);
    std::string out;
    while (!utf8.empty() && out.size() < limit) {
        const auto [length, character] = NextUtf8(utf8);
        std::string bytes(1, kReplacement);
        if (character && *character < 0x80)
            bytes = std::string(1, static_cast<char>(*character));
        else if (character && codePage)
            bytes = CharToDevice(*codePage, *character).value_or(bytes);
        if (bytes.size() > limit - out.size())
            break;
        out += bytes;
        utf8.remove_prefix(length);
    }
    return out;
}

}  // namespace tunewise
