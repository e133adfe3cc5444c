/*
 * Turns field values into the text people see and parses their text back, each by the row's kind.
 * Format and Shown go from a FieldValue to text, converting device texts through DeviceText and
 * masking secrets. Parse goes the other way, checking code page, length, form, choices and range.
 * Allowed phrases the rule that each refusal quotes. A number with a scale of 10^k is written and
 * read as a decimal in the row's unit, while the value stays in the record's unit.
 */
#include "model/FieldText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model/ProductDataStruct.h"
#include "model/ValueText.h"

namespace tunewise {

namespace {

// A text value reads as 0.
std::uint32_t Number(const FieldValue& value) {
    const auto* number = std::get_if<std::uint32_t>(&value);
    return number ? *number : 0;
}

// Lower-case hex with at least four digits: 0x1a gives "0x001a".
std::string HexWordText(std::uint32_t word) {
    char text[12];
    std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(word));
    return text;
}

// Decimal places a scale of 10^k allows (1 → 0, 1000 → 3).
int Places(std::uint32_t scale) {
    int places = 0;
    for (; scale > 1; scale /= 10)
        ++places;
    return places;
}

// Whole part first, then the remainder padded to the scale's places with trailing zeros dropped.
// 12050 at scale 1000 gives "12" and "50", padded to "050" and trimmed to "05", so "12.05".
std::string ScaledText(std::uint32_t value, std::uint32_t scale) {
    std::string text = std::to_string(value / scale);
    if (scale <= 1 || value % scale == 0)
        return text;
    std::string fraction = std::to_string(value % scale);
    fraction.insert(0, static_cast<std::size_t>(Places(scale)) - fraction.size(), '0');
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return text + "." + fraction;
}

bool AllHex(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Unsigned number in `base` without sign or blanks; nothing when it does not fit 32 bits.
std::optional<std::uint32_t> Whole(std::string_view text, int base) {
    // Checking the characters first refuses signs, blanks and empty text. from_chars then refuses
    // a value over 32 bits.
    if (base == 16 ? !AllHex(text) : !AllDigits(text))
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "123" or, with a scale of 10^k, "123.45" with up to k places; in the record's unit.
std::optional<std::uint32_t> ScaledNumber(std::string_view text, std::uint32_t scale) {
    const std::size_t dot = text.find('.');
    const auto whole = Whole(text.substr(0, dot), 10);
    if (!whole)
        return std::nullopt;
    // Computed in 64 bits so the total can be checked against 32 bits before it is narrowed.
    std::uint64_t value = std::uint64_t{*whole} * scale;
    if (dot != std::string_view::npos) {
        std::string fraction(text.substr(dot + 1));
        // A fraction is refused when it is empty, longer than the scale's places, or not all
        // digits. At scale 1 there are no places, so any dot is refused.
        if (fraction.empty() || static_cast<int>(fraction.size()) > Places(scale) ||
            !AllDigits(fraction)) {
            return std::nullopt;
        }
        // Padding on the right scales the fraction: "12.05" at scale 1000 adds "050", that is 50,
        // for 12050.
        fraction.resize(static_cast<std::size_t>(Places(scale)), '0');
        value += *Whole(fraction, 10);
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// "*" is 0. "0x" with up to four hex digits is the word as given. Two hex digits set 0x8000 with
// that byte, and a leading "!" sets 0x8100 instead: "0D" is 0x800D and "!0A" is 0x810A.
std::optional<std::uint32_t> EndDataWord(std::string_view text) {
    if (text == "*")
        return 0;
    if (text.starts_with("0x") && text.size() <= 6)
        return Whole(text.substr(2), 16);
    const bool marked = text.starts_with("!");
    const std::string_view digits = text.substr(marked ? 1 : 0);
    if (digits.size() != 2 || !AllHex(digits))
        return std::nullopt;
    return (marked ? 0x8100u : 0x8000u) | *Whole(digits, 16);
}

// One or two hex digits, a dot, then exactly two: "1.05" is 0x0105 and "12.34" is 0x1234.
std::optional<std::uint32_t> VersionWord(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 2 || text.size() != dot + 3)
        return std::nullopt;
    const auto major = Whole(text.substr(0, dot), 16);
    const auto minor = Whole(text.substr(dot + 1), 16);
    if (!major || !minor)
        return std::nullopt;
    return *major << 8 | *minor;
}

std::optional<std::uint32_t> ParseNumberOfKind(const ConfigField& field, std::string_view text) {
    switch (field.kind) {
        case FieldKind::Number:
            return ScaledNumber(text, field.scale);
        case FieldKind::Flag:
            if (text == "0" || text == "1")
                return static_cast<std::uint32_t>(text[0] - '0');
            return std::nullopt;
        case FieldKind::HexWord: {
            // A "0x" prefix reads hexadecimal, otherwise decimal. Either way the value must fit 16
            // bits.
            const auto word = text.starts_with("0x") ? Whole(text.substr(2), 16) : Whole(text, 10);
            return word && *word <= 0xFFFF ? word : std::nullopt;
        }
        case FieldKind::Version:
            return VersionWord(text);
        case FieldKind::Ipv4:
            if (const auto address = ParseDotted(text)) {
                const Ipv4& a = *address;
                // Packed with the first octet highest, as FieldTable packs its Ipv4 rows.
                return static_cast<std::uint32_t>(a[0]) << 24 |
                       static_cast<std::uint32_t>(a[1]) << 16 |
                       static_cast<std::uint32_t>(a[2]) << 8 | a[3];
            }
            return std::nullopt;
        case FieldKind::EndData:
            return EndDataWord(text);
        // Text and MAC are not numbers; Parse handles both kinds before it calls here.
        case FieldKind::Text:
        case FieldKind::Mac:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::string FieldText::Format(const ConfigField& field, const FieldValue& value,
                              const DeviceText& text) {
    if (const auto* device = std::get_if<std::string>(&value)) {
        // Raw bytes show as MAC text only at exactly a Mac's length. Any other string goes through
        // the code page as device text.
        if (field.kind == FieldKind::Mac && device->size() == Mac{}.size()) {
            Mac mac{};
            std::copy(device->begin(), device->end(), mac.begin());
            return MacText(mac);
        }
        return text.ToUtf8(*device);
    }
    const std::uint32_t number = Number(value);
    switch (field.kind) {
        case FieldKind::Number:
            return ScaledText(number, field.scale);
        case FieldKind::Flag:
            return std::to_string(number);
        case FieldKind::HexWord:
            return HexWordText(number);
        case FieldKind::Version:
            // The cast keeps the low 16 bits.
            return VersionText(static_cast<std::uint16_t>(number));
        case FieldKind::Ipv4:
            return DottedText(
                {static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
                 static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)});
        case FieldKind::Mac:
        case FieldKind::Text:
            break;
        case FieldKind::EndData: {
            // The record's text form where it names the word exactly, else the word itself.
            const auto word = static_cast<std::uint16_t>(number);
            const std::string form = ProductDataStruct::EndDataWordToText(word);
            return ProductDataStruct::EndDataTextToWord(form) == word ? form : HexWordText(word);
        }
    }
    // Reached by a Text or MAC row that holds a number.
    return std::to_string(number);
}

std::string FieldText::Shown(const FieldRef& ref, const ProductDataStruct& record,
                             const DeviceText& text) {
    std::string shown = Format(*ref.field, ref.Get(record), text);
    // An empty secret stays empty, so the mask appears only when something is set.
    if (ref.field->secret && !shown.empty())
        return std::string(kMask);
    return shown;
}

FieldText::Parsed FieldText::Parse(const ConfigField& field, std::string_view text,
                                   const DeviceText& deviceText) {
    // Every refusal quotes the input, gives the reason and adds what Allowed says for the row.
    const auto refuse = [&](std::string_view why) {
        return Parsed{std::nullopt, "\"" + std::string(text) + "\" " + std::string(why) +
                                        "; allowed: " + Allowed(field)};
    };
    if (field.kind == FieldKind::Text) {
        // Bytes below 0x20 and 0x7F are refused. Bytes of multibyte UTF-8 characters are 0x80 and
        // above, so they pass.
        if (std::any_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            return refuse("holds a control character");
        }
        std::string device = deviceText.FromUtf8(text);
        // DeviceText turns a character the code page lacks into '?', so the round trip then no
        // longer matches the input.
        if (deviceText.ToUtf8(device) != text)
            return refuse("holds a character the device's code page does not have");
        // Length counts device bytes, not UTF-8 bytes: a letter taking two bytes in UTF-8 is one
        // byte in a single-byte code page.
        if (device.size() > field.max)
            return refuse("is too long");
        return Parsed{FieldValue{std::move(device)}, {}};
    }
    if (field.kind == FieldKind::Mac) {
        const auto mac = ParseMac(text);
        if (!mac)
            return refuse("is not a valid value");
        return Parsed{FieldValue{std::string(mac->begin(), mac->end())}, {}};
    }
    const auto number = ParseNumberOfKind(field, text);
    if (!number)
        return refuse("is not a valid value");
    // Choices replace the range check. The range is in scaled units computed in 64 bits:
    // fettimewait's 10-10000 ms at scale 1000 accepts 10000-10000000, so "10.5" (10500) passes.
    if (!field.choices.empty()) {
        if (std::find(field.choices.begin(), field.choices.end(), *number) == field.choices.end())
            return refuse("is not one of the choices");
    } else if (std::uint64_t{*number} < std::uint64_t{field.min} * field.scale ||
               std::uint64_t{*number} > std::uint64_t{field.max} * field.scale) {
        return refuse("is out of range");
    }
    return Parsed{FieldValue{*number}, {}};
}

std::string FieldText::Allowed(const ConfigField& field) {
    const std::string unit = field.unit.empty() ? "" : " " + std::string(field.unit);
    if (!field.choices.empty()) {
        std::string text = "one of ";
        // For the data bits row this gives "one of 7, 8".
        for (std::size_t i = 0; i < field.choices.size(); ++i)
            text += (i == 0 ? "" : ", ") + std::to_string(field.choices[i]);
        return text + unit;
    }
    switch (field.kind) {
        case FieldKind::Text:
            return "up to " + std::to_string(field.max) + " bytes of text";
        case FieldKind::Flag:
            return "0 or 1";
        case FieldKind::HexWord:
            return "0x0000-0xffff";
        case FieldKind::Version:
            return "a version such as 1.05";
        case FieldKind::Ipv4:
            return "a dotted IPv4 address";
        case FieldKind::EndData:
            return "*, two hex digits (0D), ! and two hex digits (!0A), or a word (0x810a)";
        case FieldKind::Mac:
            return "a MAC address such as 12:34:56:78:90:AB";
        case FieldKind::Number:
            break;
    }
    // For fettimewait this gives "10-10000 ms (up to 3 decimal places)".
    std::string text = std::to_string(field.min) + "-" + std::to_string(field.max) + unit;
    if (field.scale > 1)
        text += " (up to " + std::to_string(Places(field.scale)) + " decimal places)";
    return text;
}

}  // namespace tunewise
