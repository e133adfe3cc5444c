/*
 * Turns the raw bytes of a configuration XML document into a pugixml document, or into a fault
 * with its subject or detail. The encoding comes from a byte-order mark, else from how "<?" is
 * written, else from the XML declaration's name; Latin-1 and windows-1252 are converted to UTF-8
 * here, the Unicode encodings by pugixml. The bytes are parsed twice: first with references left
 * as written, so a tree walker can reject a document type, a reference to an entity other than
 * XML's own, or a NUL character reference in an attribute; only then with unescaping into the
 * caller's document.
 */
#include "configfile/ConfigDocument.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <new>
#include <optional>

#include "model/DeviceText.h"

namespace tunewise {

namespace {

// How the bytes are to be read.
enum class Encoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Latin1, Windows1252 };

// bomLength is the number of mark bytes skipped before parsing: 4, 3 or 2, or 0 without a mark.
struct Detected {
    Encoding encoding = Encoding::Utf8;
    std::size_t bomLength = 0;
};

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// Bytes go through unsigned char so that those above 0x7F reach std::tolower as non-negative
// values.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding name of an XML declaration at the start of an ASCII-compatible document;
// nothing when there is no declaration or it names no encoding.
std::optional<std::string> DeclaredEncoding(std::string_view bytes) {
    // "<?xml" must be followed by white space, so a processing instruction such as
    // "<?xml-stylesheet" is not a declaration; the size test guards bytes[5].
    if (!StartsWith(bytes, "<?xml") || bytes.size() < 6 || !IsXmlSpace(bytes[5]))
        return std::nullopt;
    const std::size_t end = bytes.find("?>");
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view declaration = bytes.substr(5, end - 5);
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return std::nullopt;
    at += std::string_view("encoding").size();
    while (at < declaration.size() && IsXmlSpace(declaration[at]))
        ++at;
    // From here on a malformed encoding part yields an empty name rather than nothing;
    // DetectEncoding then matches no known name and reports an unknown encoding.
    if (at >= declaration.size() || declaration[at] != '=')
        return std::string();
    ++at;
    while (at < declaration.size() && IsXmlSpace(declaration[at]))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return std::string();
    // The closing quote must be the same as the opening one: encoding = 'latin1' gives latin1.
    const char quote = declaration[at++];
    const std::size_t close = declaration.find(quote, at);
    if (close == std::string_view::npos)
        return std::string();
    return std::string(declaration.substr(at, close - at));
}

// The encoding of a document: a byte-order mark decides, then the way "<?" is written (a
// UTF-16 declaration without a mark), then the declaration's name; UTF-8 when none says.
// Nothing for a declared encoding the reader does not read.
std::optional<Detected> DetectEncoding(std::string_view bytes, std::string& declared) {
    struct Mark {
        std::string_view bytes;
        Encoding encoding;
    };
    // UTF-32 first: its little-endian mark begins with UTF-16's.
    static constexpr std::array<Mark, 5> kMarks = {{
        {std::string_view("\xFF\xFE\x00\x00", 4), Encoding::Utf32Le},
        {std::string_view("\x00\x00\xFE\xFF", 4), Encoding::Utf32Be},
        {"\xEF\xBB\xBF", Encoding::Utf8},
        {"\xFF\xFE", Encoding::Utf16Le},
        {"\xFE\xFF", Encoding::Utf16Be},
    }};
    // A mark alone decides: the declaration after it is not read, so `declared` stays empty.
    for (const Mark& mark : kMarks) {
        if (StartsWith(bytes, mark.bytes))
            return Detected{mark.encoding, mark.bytes.size()};
    }
    // "<?" written in 16-bit units without a mark, low byte first or high byte first.
    if (StartsWith(bytes, std::string_view("<\0?\0", 4)))
        return Detected{Encoding::Utf16Le, 0};
    if (StartsWith(bytes, std::string_view("\0<\0?", 4)))
        return Detected{Encoding::Utf16Be, 0};

    const std::optional<std::string> name = DeclaredEncoding(bytes);
    if (!name)
        return Detected{Encoding::Utf8, 0};
    // `declared` keeps the name as written, for the fault's subject and for EncodingName.
    declared = *name;
    struct Name {
        std::string_view name;
        Encoding encoding;
    };
    // US-ASCII is read as the UTF-8 it is a part of.
    static constexpr std::array<Name, 12> kNames = {{
        {"utf-8", Encoding::Utf8},
        {"utf8", Encoding::Utf8},
        {"us-ascii", Encoding::Utf8},
        {"ascii", Encoding::Utf8},
        {"iso-8859-1", Encoding::Latin1},
        {"iso8859-1", Encoding::Latin1},
        {"iso_8859-1", Encoding::Latin1},
        {"latin1", Encoding::Latin1},
        {"latin-1", Encoding::Latin1},
        {"l1", Encoding::Latin1},
        {"windows-1252", Encoding::Windows1252},
        {"cp1252", Encoding::Windows1252},
    }};
    // Names are compared without regard to case, so "UTF-8" and "Latin1" match; any other name,
    // among them "UTF-16" in a document without a mark, gives nothing.
    const std::string lower = Lower(*name);
    for (const Name& known : kNames) {
        if (lower == known.name)
            return Detected{known.encoding, 0};
    }
    return std::nullopt;
}

// Each Latin-1 byte is its own code point: bytes below 0x80 stay, the rest take two UTF-8 bytes,
// e.g. 0xE9 becomes 0xC3 0xA9; the reserve is the longest the result can be.
std::string Latin1ToUtf8(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

// Latin-1 and windows-1252 map to UTF-8 because ParseConfigDocument has already converted their
// bytes.
pugi::xml_encoding PugiEncoding(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf16Le:
            return pugi::encoding_utf16_le;
        case Encoding::Utf16Be:
            return pugi::encoding_utf16_be;
        case Encoding::Utf32Le:
            return pugi::encoding_utf32_le;
        case Encoding::Utf32Be:
            return pugi::encoding_utf32_be;
        default:
            break;
    }
    return pugi::encoding_utf8;
}

bool IsNameChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count, so a UTF-8 character inside a name does not cut the name short.
    return std::isalnum(byte) || c == '_' || c == ':' || c == '-' || c == '.' || byte >= 0x80;
}

// The first reference in unescaped text that is not one of XML's five entities or a
// character reference (with the "&" and up to the ";"); empty when there is none.
std::string ForeignReference(std::string_view text) {
    static constexpr std::array<std::string_view, 5> kOwn = {"lt", "gt", "amp", "apos", "quot"};
    for (std::size_t at = text.find('&'); at != std::string_view::npos;
         at = text.find('&', at + 1)) {
        std::size_t end = at + 1;
        // The name runs over name characters and "#", so "&#x41;" is read as the name "#x41".
        while (end < text.size() && (IsNameChar(text[end]) || text[end] == '#'))
            ++end;
        const std::string_view name = text.substr(at + 1, end - at - 1);
        const bool closed = end < text.size() && text[end] == ';';
        bool own = false;
        if (closed && !name.empty() && name[0] == '#') {
            // Only a lowercase "x" marks a hex reference, so "&#X41;" is not taken as one of XML's
            // own.
            const bool hex = name.size() > 1 && name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            own = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
                return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                           : std::isdigit(static_cast<unsigned char>(c)) != 0;
            });
        } else if (closed) {
            own = std::find(kOwn.begin(), kOwn.end(), name) != kOwn.end();
        }
        // The subject runs from "&" through ";" when closed, else to the end of the name: "&nbsp;"
        // gives "&nbsp;", "a &b c" gives "&b", a lone "&" gives "&".
        if (!own)
            return std::string(text.substr(at, std::min(end + (closed ? 1 : 0), text.size()) - at));
    }
    return {};
}

// True when unescaped text holds a character reference to character 0 ("&#0;", "&#x00;"),
// which unescaped would end the value there.
bool HasNulReference(std::string_view text) {
    // Only references made of zeros count: "&#0;" and "&#x000;" do, "&#10;" and "&#;" do not; the
    // search goes on two bytes past each "&#".
    for (std::size_t at = text.find("&#"); at != std::string_view::npos;
         at = text.find("&#", at + 2)) {
        std::size_t digits = at + 2;
        if (digits < text.size() && text[digits] == 'x')
            ++digits;
        std::size_t end = digits;
        while (end < text.size() && text[end] == '0')
            ++end;
        if (end > digits && end < text.size() && text[end] == ';')
            return true;
    }
    return false;
}

// The name of the encoding the bytes are read in: the declaration's own words, else the mark's.
std::string EncodingName(const Detected& detected, const std::string& declared) {
    // A declared name is returned as written, e.g. "Latin1" stays "Latin1"; detection by a mark or
    // by the form of "<?" gets the encoding's usual name.
    if (!declared.empty() && detected.bomLength == 0)
        return declared;
    switch (detected.encoding) {
        case Encoding::Utf16Le:
            return "UTF-16LE";
        case Encoding::Utf16Be:
            return "UTF-16BE";
        case Encoding::Utf32Le:
            return "UTF-32LE";
        case Encoding::Utf32Be:
            return "UTF-32BE";
        case Encoding::Latin1:
            return "ISO-8859-1";
        case Encoding::Windows1252:
            return "windows-1252";
        case Encoding::Utf8:
            break;
    }
    return "UTF-8";
}

// Walks a document parsed without unescaping: a document type, or a reference to an entity
// that only a document type could declare, is a fault.
class Inspector : public pugi::xml_tree_walker {
  public:
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_doctype) {
            fault_ = ConfigDocumentFault::DocumentType;
            // Returning false ends the walk at the first fault, so only one fault and its subject
            // are kept.
            return false;
        }
        if (node.type() == pugi::node_pcdata && Check(node.value()))
            return false;
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            if (Check(attribute.value()))
                return false;
            if (HasNulReference(attribute.value())) {
                fault_ = ConfigDocumentFault::NulCharacter;
                // For a NUL reference the subject is the attribute's name, not the reference.
                subject_ = attribute.name();
                return false;
            }
        }
        return true;
    }

    ConfigDocumentFault Fault() const { return fault_; }
    const std::string& Subject() const { return subject_; }

  private:
    bool Check(std::string_view text) {
        subject_ = ForeignReference(text);
        if (subject_.empty())
            return false;
        fault_ = ConfigDocumentFault::UndeclaredEntity;
        return true;
    }

    ConfigDocumentFault fault_ = ConfigDocumentFault::None;
    std::string subject_;
};

}  // namespace

ConfigDocumentParse ParseConfigDocument(std::string_view bytes, pugi::xml_document& document) {
    ConfigDocumentParse parse;
    // Reset first, so every early return leaves the caller's document empty.
    document.reset();
    std::string declared;
    const std::optional<Detected> detected = DetectEncoding(bytes, declared);
    if (!detected) {
        parse.fault = ConfigDocumentFault::UnknownEncoding;
        // The subject is the name as the declaration writes it, empty when its encoding part was
        // malformed.
        parse.subject = declared;
        return parse;
    }
    parse.encoding = EncodingName(*detected, declared);
    // Single-byte encodings become UTF-8 here; pugixml converts the Unicode ones itself.
    std::string converted;
    std::string_view text = bytes.substr(detected->bomLength);
    pugi::xml_encoding encoding = PugiEncoding(detected->encoding);
    if (detected->encoding == Encoding::Latin1) {
        converted = Latin1ToUtf8(text);
        text = converted;
    } else if (detected->encoding == Encoding::Windows1252) {
        converted = DeviceText("CP1252").ToUtf8(text);
        text = converted;
    }

    // First without unescaping, to see every reference as the file writes it.
    pugi::xml_document raw;
    // Escapes off keeps "&amp;" and every other reference as written, so Inspector sees them;
    // parse_doctype keeps a document type as a node it can find.
    const unsigned rawOptions = (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_escapes;
    const pugi::xml_parse_result rawParse =
        raw.load_buffer(text.data(), text.size(), rawOptions, encoding);
    // Running out of memory is thrown as std::bad_alloc rather than reported as a document that is
    // not XML.
    if (rawParse.status == pugi::status_out_of_memory ||
        rawParse.status == pugi::status_internal_error) {
        throw std::bad_alloc();
    }
    if (!rawParse) {
        parse.fault = ConfigDocumentFault::NotXml;
        // The offset counts in the bytes given to pugixml: after the mark, and for Latin-1 or
        // windows-1252 in the converted UTF-8.
        parse.detail =
            std::string(rawParse.description()) + " at offset " + std::to_string(rawParse.offset);
        return parse;
    }
    Inspector inspector;
    raw.traverse(inspector);
    if (inspector.Fault() != ConfigDocumentFault::None) {
        parse.fault = inspector.Fault();
        parse.subject = inspector.Subject();
        return parse;
    }

    // Only a document that passed the inspection is parsed again, now with references unescaped,
    // into the caller's document.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, encoding);
    if (!parsed) {
        parse.fault = ConfigDocumentFault::NotXml;
        parse.detail =
            std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        // Cleared again so that a failure leaves the caller no partial tree.
        document.reset();
    }
    return parse;
}

}  // namespace tunewise
