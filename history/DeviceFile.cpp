/*
 * Turns a device record's configuration image into a text file with one line per field, and reads
 * such a file back into an image while checking every line. The writer zeroes the secret fields,
 * prints each image field in its text form, and adds a "bytes." line for each field whose text
 * does not give back its bytes. It finds those fields by storing the shown text into a copy, and
 * then by reading the whole file back up to two times. The reader refuses input that is too large
 * or not UTF-8, sorts the lines into maps by kind, rebuilds the image from the values, lays the
 * unowned and raw bytes over it, zeroes the secrets and checks each bytes line against its shown
 * value. ApplyVersion puts a read image onto a device but keeps the device's own secret bytes. The
 * image field list and the unowned offsets are computed on first use and kept in function-local
 * statics.
 */
#include "history/DeviceFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "model/FieldTable.h"
#include "model/FieldText.h"
#include "model/ValueText.h"

namespace tunewise {

namespace {

// The first line of every written file; the reader skips it as an ordinary comment, since no
// product key comes before an '=' in it.
constexpr std::string_view kHeading =
    "# Tunewise configuration history: one device's configuration";
constexpr std::string_view kCodePageKey = "codepage";
constexpr std::string_view kUnownedKey = "unowned";
// A key that starts with this prefix carries a field's raw bytes in hex; what follows the prefix
// is the field's own key.
constexpr std::string_view kBytesPrefix = "bytes.";
constexpr std::string_view kSuffix = ".conf";

bool InImage(const FieldRef& ref) {
    return ref.field->block == FieldBlock::ConfigImage;
}

// Where a field entry's first byte sits in the image: the offset of the entry for ref.index plus
// the field's own offset.
std::size_t StartOf(const FieldRef& ref) {
    return ref.field->EntryOffset(ref.index) + ref.field->offset;
}

// The image's fields, in the table's order.
const std::vector<FieldRef>& ImageRefs() {
    // Built once, keeping the order of FieldTable::Refs(). The indexes into this vector are what
    // WriteDeviceFile and Compose keep in withBytes, so both must see the same vector.
    static const std::vector<FieldRef> refs = [] {
        std::vector<FieldRef> all = FieldTable::Refs();
        std::erase_if(all, [](const FieldRef& ref) { return !InImage(ref); });
        return all;
    }();
    return refs;
}

// The offsets of the image that no field owns, ascending.
const std::vector<std::size_t>& UnownedOffsets() {
    static const std::vector<std::size_t> offsets = [] {
        // at() throws when a table field reaches past CONFIG_IMAGE_SIZE, so such a field fails on
        // first use instead of writing outside the array; overlapping fields only mark the same
        // offset twice.
        std::array<bool, CONFIG_IMAGE_SIZE> owned{};
        for (const FieldRef& ref : ImageRefs()) {
            for (std::size_t i = 0; i < ref.field->size; ++i)
                owned.at(StartOf(ref) + i) = true;
        }
        // Ascending by construction; the writer's unowned line and the reader's overlay both walk
        // this order, so byte i of that line belongs at offsets[i].
        std::vector<std::size_t> free;
        for (std::size_t i = 0; i < owned.size(); ++i) {
            if (!owned[i])
                free.push_back(i);
        }
        return free;
    }();
    return offsets;
}

// Zeroes each secret field's bytes in place; both the writer and the reader call it, so neither
// the file nor a read image holds the password.
void ZeroSecrets(ConfigImage& image) {
    for (const FieldRef& ref : ImageRefs()) {
        if (ref.field->secret)
            std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(StartOf(ref)), ref.field->size,
                        std::uint8_t{0});
    }
}

// Lower-case, two digits per byte, high nibble first: {0x00, 0xE1} gives "00e1", and an empty span
// gives an empty string.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// Either case is taken; any other character gives -1, which callers test for.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An odd length or any non-hex character refuses the whole text: "0A1b" gives {0x0A, 0x1B}, and an
// empty text gives an empty vector.
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

// A value as one line of the file: control characters (C0, DEL and the C1 range) as \xHH.
// Such a value is not what `set` takes, so its bytes are written beside it.
std::string OneLine(std::string_view text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        unsigned code = byte;
        // C0 controls and DEL are single bytes escaped with their own value, so a tab becomes
        // \x09.
        bool control = byte < 0x20 || byte == 0x7F;
        // A C1 control in UTF-8 is the pair C2 80..C2 9F; both bytes are consumed and written as
        // the second byte's code, so C2 85 becomes \x85.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                control = true;
                code = next;
                ++i;
            }
        }
        if (control) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            line += escaped;
        } else {
            // Every other byte is copied as it is, including the bytes of other multi-byte
            // characters.
            line += static_cast<char>(byte);
        }
    }
    return line;
}

// A row that stores its value as its bytes: the fields the tool only carries (the version, the
// parameter id) have no setter of their own.
ConfigField StoredRow(const ConfigField& field) {
    // The copy exists only for the one Set call in StoreValue; the table's own entry is left
    // unchanged.
    ConfigField row = field;
    if (!row.settable)
        row.set = nullptr;
    return row;
}

// Stores a value given in people's form; the reason when it is refused.
std::optional<std::string> StoreValue(const FieldRef& ref, std::string_view value,
                                      const DeviceText& text, ProductDataStruct& record) {
    // A parse failure returns the parser's own reason after the field key; a parsed value that Set
    // rejects returns a reason quoting the text. nullopt means the value was stored.
    const FieldText::Parsed parsed = FieldText::Parse(*ref.field, value, text);
    if (!parsed.value)
        return ref.Key() + ": " + parsed.error;
    const ConfigField row = StoredRow(*ref.field);
    if (!FieldRef{&row, ref.index}.Set(record, *parsed.value))
        return ref.Key() + ": \"" + std::string(value) + "\" cannot be stored";
    return std::nullopt;
}

std::string ShownValue(const FieldRef& ref, const ProductDataStruct& record,
                       const DeviceText& text) {
    // The same form the file's lines carry: formatted in the code page of text, then with control
    // characters escaped by OneLine.
    return OneLine(FieldText::Format(*ref.field, ref.Get(record), text));
}

bool SameBytes(const FieldRef& ref, const ProductDataStruct& a, const ProductDataStruct& b) {
    const auto x = ref.Bytes(a);
    const auto y = ref.Bytes(b);
    // Compares the lengths too, so fields of different sizes never compare equal.
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

// Whether the field's line alone gives back its bytes, stored as the reader stores it.
bool LineCarriesBytes(const FieldRef& ref, const ProductDataStruct& record,
                      const DeviceText& text) {
    // Works on a copy whose field bytes are zeroed first, so bytes left from the real value cannot
    // make a lossy line look exact. The shown text is then stored back and compared with the
    // original bytes, and a refused store also counts as not carrying them.
    ProductDataStruct copy = record;
    ConfigImage image = copy.GetConfigImage();
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(StartOf(ref)), ref.field->size,
                std::uint8_t{0});
    copy.SetConfigImage(image);
    if (StoreValue(ref, ShownValue(ref, record, text), text, copy))
        return false;
    return SameBytes(ref, copy, record);
}

std::string Compose(const ProductDataStruct& record, const DeviceText& text,
                    const std::set<std::size_t>& withBytes) {
    // File order: the heading, the product comment lines, codepage, one line per image field with
    // its bytes line right after it when there is one, and the unowned line last.
    std::string file(kHeading);
    file += '\n';
    for (const FieldRef& ref : FieldTable::Refs()) {
        // Product information goes out as '#' lines, so the reader never stores it into the image;
        // among them is the mac line the reader requires.
        if (ref.field->block == FieldBlock::ProductInfo)
            file += "# " + ref.Key() + "=" + ShownValue(ref, record, text) + "\n";
    }
    file += std::string(kCodePageKey) + "=" + text.CodePage() + "\n";
    const auto& refs = ImageRefs();
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const FieldRef& ref = refs[i];
        // A secret field always gets the mask and never a bytes line, whatever withBytes holds.
        if (ref.field->secret) {
            file += ref.Key() + "=" + std::string(FieldText::kMask) + "\n";
            continue;
        }
        file += ref.Key() + "=" + ShownValue(ref, record, text) + "\n";
        if (withBytes.contains(i))
            file += std::string(kBytesPrefix) + ref.Key() + "=" + Hex(ref.Bytes(record)) + "\n";
    }
    // The bytes at every offset that no field owns, in ascending offset order.
    std::vector<std::uint8_t> unowned;
    for (const std::size_t offset : UnownedOffsets())
        unowned.push_back(record.GetConfigImage()[offset]);
    file += std::string(kUnownedKey) + "=" + Hex(unowned) + "\n";
    return file;
}

// Refuses lead bytes C0, C1 and F5..FF, stray continuation bytes, sequences cut off at the end,
// overlong three- and four-byte forms, surrogates D800..DFFF and code points above 10FFFF. E2 82
// AC decodes to 0x20AC and passes; E0 80 80 decodes to 0, below 0x800, and fails.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t code = byte;
        if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            code = byte & 0x07;
        } else if (byte >= 0xE0) {
            // E0..EF start a three-byte sequence; F5..FF get length 0 and are refused below.
            length = byte <= 0xEF ? 3 : 0;
            code = byte & 0x0F;
        } else if (byte >= 0xC2) {
            length = 2;
            code = byte & 0x1F;
        } else if (byte >= 0x80) {
            length = 0;
        }
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
            return false;
        }
        i += length;
    }
    return true;
}

// A raw value together with the number of the file line it came from, so later checks can name
// that line.
struct Line {
    std::size_t number = 0;
    std::string value;
};

DeviceFileRead Refuse(std::size_t line, std::string reason) {
    return {std::nullopt, {line, std::move(reason)}};
}

// The product lines' keys as the file's comments carry them.
const FieldRef* ProductRef(std::string_view key) {
    // The product fields in table order, built once. The returned pointer points into this static
    // vector, so it stays valid for the rest of the process.
    static const std::vector<FieldRef> refs = [] {
        std::vector<FieldRef> all = FieldTable::Refs();
        std::erase_if(
            all, [](const FieldRef& ref) { return ref.field->block != FieldBlock::ProductInfo; });
        return all;
    }();
    for (const FieldRef& ref : refs) {
        if (ref.Key() == key)
            return &ref;
    }
    return nullptr;
}

}  // namespace

std::string DeviceFileError::Text() const {
    return line == 0 ? reason : "line " + std::to_string(line) + ": " + reason;
}

// Six lower-case hex pairs joined by '-' make 17 characters; 32 bytes hold them and the
// terminator, and the suffix is added after.
std::string DeviceFileName(const Mac& mac) {
    char name[32];
    std::snprintf(name, sizeof name, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return std::string(name) + std::string(kSuffix);
}

// Takes only the exact shape DeviceFileName writes: 17 characters plus the suffix, lower-case hex
// pairs at positions 0, 3, … 15, and '-' after each of the first five. Upper-case digits are
// refused, so each MAC has one name.
std::optional<Mac> MacOfDeviceFileName(std::string_view name) {
    if (name.size() != 17 + kSuffix.size() || !name.ends_with(kSuffix))
        return std::nullopt;
    Mac mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const char high = name[3 * i];
        const char low = name[3 * i + 1];
        const bool lower = HexDigit(high) >= 0 && HexDigit(low) >= 0 &&
                           !(high >= 'A' && high <= 'F') && !(low >= 'A' && low <= 'F');
        if (!lower || (i < 5 && name[3 * i + 2] != '-'))
            return std::nullopt;
        mac[i] = static_cast<std::uint8_t>(HexDigit(high) << 4 | HexDigit(low));
    }
    return mac;
}

// All work uses a copy whose secret bytes are zero, so the password never reaches ShownValue or
// Hex, and the image compared below has them zero, as the reader's image does.
std::string WriteDeviceFile(const ProductDataStruct& record, const DeviceText& text) {
    ProductDataStruct masked = record;
    ConfigImage image = masked.GetConfigImage();
    ZeroSecrets(image);
    masked.SetConfigImage(image);

    // First guess: each non-secret field whose own line, taken alone, does not give back its
    // bytes.
    std::set<std::size_t> withBytes;
    const auto& refs = ImageRefs();
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (!refs[i].field->secret && !LineCarriesBytes(refs[i], masked, text))
            withBytes.insert(i);
    }
    // A field's setter may reach beyond its own bytes; read the file back and write the bytes of
    // whatever it did not give back.
    for (int round = 0; round < 2; ++round) {
        // The file is accepted once reading it back gives exactly the masked image.
        const std::string file = Compose(masked, text, withBytes);
        const DeviceFileRead back = ReadDeviceFile(file);
        if (back.content && back.content->image == image)
            return file;
        // When the read is refused, every non-secret field gets a bytes line; otherwise only the
        // fields whose bytes came back different do. withBytes only grows.
        ProductDataStruct read = masked;
        if (back.content)
            read.SetConfigImage(back.content->image);
        for (std::size_t i = 0; i < refs.size(); ++i) {
            if (!refs[i].field->secret && (!back.content || !SameBytes(refs[i], read, masked)))
                withBytes.insert(i);
        }
    }
    // After two rounds the last set is composed and returned without a further read-back.
    return Compose(masked, text, withBytes);
}

// Goes through the full write and read, so the content is exactly what a stored file gives; a file
// the reader refuses gives a default content.
DeviceFileContent ContentOfRecord(const ProductDataStruct& record, const DeviceText& text) {
    DeviceFileRead read = ReadDeviceFile(WriteDeviceFile(record, text));
    return read.content ? std::move(*read.content) : DeviceFileContent{};
}

DeviceFileRead ReadDeviceFile(std::string_view file) {
    // The size is checked before anything else reads the text.
    if (file.size() > kDeviceFileMaxSize) {
        return Refuse(0,
                      "the file is larger than " + std::to_string(kDeviceFileMaxSize) + " bytes");
    }
    if (!IsUtf8(file))
        return Refuse(0, "the file is not UTF-8 text");

    DeviceFileContent content;
    bool haveMac = false;
    std::optional<Line> codePage;
    std::optional<Line> unowned;
    std::map<std::string, Line, std::less<>> values;
    std::map<std::string, Line, std::less<>> bytes;
    std::set<std::string, std::less<>> productKeys;

    std::size_t number = 0;
    // Lines are split on '\n'. A last line without '\n' still counts, and a final '\n' adds no
    // empty line. '\r' is a control character, so CRLF files are refused.
    for (std::size_t start = 0; start < file.size();) {
        const std::size_t end = std::min(file.find('\n', start), file.size());
        const std::string_view line = file.substr(start, end - start);
        start = end + 1;
        ++number;
        if (const auto bad = std::find_if(
                line.begin(), line.end(),
                [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
            bad != line.end()) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(*bad));
            return Refuse(number, std::string("holds the control character ") + code);
        }
        if (line.empty())
            continue;
        // Only '#' lines whose key before the first '=' names a product field are read. One space
        // after '#' is dropped, so "# mac=..." and "#mac=..." are the same line.
        if (line.front() == '#') {
            // A product line ("# mac=..."); any other comment is for people.
            const std::string_view comment = line.substr(line.starts_with("# ") ? 2 : 1);
            const std::size_t equals = comment.find('=');
            const FieldRef* ref =
                equals == std::string_view::npos ? nullptr : ProductRef(comment.substr(0, equals));
            if (!ref)
                continue;
            const std::string key = ref->Key();
            if (!productKeys.insert(key).second)
                return Refuse(number, "\"" + key + "\" is given twice");
            const std::string_view value = comment.substr(equals + 1);
            // The MAC is the only product value that is checked and kept apart; the other product
            // values are kept as text for people.
            if (ref->field->kind == FieldKind::Mac) {
                const auto mac = ParseMac(value);
                if (!mac)
                    return Refuse(number, "\"" + std::string(value) + "\" is not a MAC address");
                content.mac = *mac;
                haveMac = true;
            }
            content.product.emplace_back(key, value);
            continue;
        }
        // A key needs at least one character. The value is everything after the first '=', which
        // may itself hold '=' or be empty.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0)
            return Refuse(number, "is not a KEY=VALUE line");
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        // Fills a slot that may be used once, returning false when the key was already seen.
        const auto once = [&](std::optional<Line>& slot) -> bool {
            if (slot)
                return false;
            slot = Line{number, std::string(value)};
            return true;
        };
        std::map<std::string, Line, std::less<>>* table = &values;
        std::string_view fieldKey = key;
        if (key == kCodePageKey) {
            if (!once(codePage))
                return Refuse(number, "\"" + std::string(key) + "\" is given twice");
            continue;
        }
        if (key == kUnownedKey) {
            if (!once(unowned))
                return Refuse(number, "\"" + std::string(key) + "\" is given twice");
            continue;
        }
        // A bytes key is looked up by the key after the prefix and goes to its own map, so a field
        // may have one value line and one bytes line.
        if (key.starts_with(kBytesPrefix)) {
            table = &bytes;
            fieldKey = key.substr(kBytesPrefix.size());
        }
        const auto ref = FieldTable::FindKey(fieldKey);
        // The key must name an image field; a product key gets its own reason, since it belongs on
        // a comment line.
        if (!ref || !InImage(*ref)) {
            if (ProductRef(fieldKey))
                return Refuse(number, "\"" + std::string(key) +
                                          "\" is product information, which only a comment "
                                          "line carries");
            return Refuse(number, "unknown key \"" + std::string(key) + "\"");
        }
        // The key must also equal the found field's Key() exactly, so only the spelling the writer
        // uses is taken.
        if (ref->Key() != fieldKey)
            return Refuse(number, "unknown key \"" + std::string(key) + "\"");
        if (table == &bytes && ref->field->secret)
            return Refuse(number, "the password's bytes are never in the file");
        if (!table->emplace(std::string(fieldKey), Line{number, std::string(value)}).second)
            return Refuse(number, "\"" + std::string(key) + "\" is given twice");
    }

    if (!haveMac)
        return Refuse(0, "the file has no \"# mac=\" line");
    if (!codePage)
        return Refuse(0, "the file has no \"codepage=\" line");
    // Only a single-byte code page is taken, before it builds the DeviceText that the values are
    // parsed with.
    if (!DeviceText::IsSingleByteCodePage(codePage->value)) {
        return Refuse(codePage->number,
                      "\"" + codePage->value + "\" is not a code page of the device's texts");
    }
    if (!unowned)
        return Refuse(0, "the file has no \"unowned=\" line");
    const auto unownedBytes = FromHex(unowned->value);
    if (!unownedBytes)
        return Refuse(unowned->number, "the unowned bytes are not pairs of hex digits");
    // The count must match the table's unowned offsets exactly, since byte i goes to offset i of
    // that list.
    if (unownedBytes->size() != UnownedOffsets().size()) {
        return Refuse(unowned->number, "the unowned bytes are " +
                                           std::to_string(unownedBytes->size()) + " bytes, not " +
                                           std::to_string(UnownedOffsets().size()));
    }
    content.codePage = codePage->value;
    content.product.shrink_to_fit();

    // Values are stored, in table order, into a record whose image starts all zero.
    const DeviceText text(codePage->value);
    ProductDataStruct record;
    record.SetConfigImage(ConfigImage{});
    for (const FieldRef& ref : ImageRefs()) {
        // Every image field needs a value line, even one given as bytes, because that value is
        // checked against the bytes below.
        const auto value = values.find(ref.Key());
        if (value == values.end())
            return Refuse(0, "the file has no \"" + ref.Key() + "=\" line");
        const Line& line = value->second;
        // The secret's line must be exactly the mask; its bytes stay zero.
        if (ref.field->secret) {
            if (line.value != FieldText::kMask) {
                return Refuse(line.number,
                              "the password is never written in the file: its line "
                              "reads " +
                                  ref.Key() + "=" + std::string(FieldText::kMask));
            }
            continue;
        }
        // A field with a bytes line is not parsed here; its bytes are copied in below.
        if (bytes.contains(ref.Key()))
            continue;
        if (const auto refused = StoreValue(ref, line.value, text, record))
            return Refuse(line.number, *refused);
    }

    // Overlay order: stored values, then the unowned bytes, then the bytes lines, then the secrets
    // zeroed. A later step wins wherever a setter wrote into bytes that a later step also covers.
    ConfigImage image = record.GetConfigImage();
    for (std::size_t i = 0; i < UnownedOffsets().size(); ++i)
        image[UnownedOffsets()[i]] = (*unownedBytes)[i];
    for (const auto& [key, line] : bytes) {
        // The key passed the FindKey and Key() checks in the scan, so a field is found.
        const FieldRef ref = *FieldTable::FindKey(key);
        const auto given = FromHex(line.value);
        if (!given)
            return Refuse(line.number, "the bytes of " + key + " are not pairs of hex digits");
        // The length must equal the field's size: a two-byte field takes four hex digits.
        if (given->size() != ref.field->size) {
            return Refuse(line.number, key + " has " + std::to_string(ref.field->size) +
                                           " bytes, not " + std::to_string(given->size()));
        }
        std::copy(given->begin(), given->end(),
                  image.begin() + static_cast<std::ptrdiff_t>(StartOf(ref)));
    }
    ZeroSecrets(image);
    record.SetConfigImage(image);
    // A field written as bytes also says its value, for people: the two must agree, so that
    // an edit of one alone is not taken silently.
    for (const auto& [key, line] : bytes) {
        const FieldRef ref = *FieldTable::FindKey(key);
        const Line& shown = values.at(key);
        // The value is formatted from the final image, so this compares what the bytes mean with
        // what the line says.
        if (ShownValue(ref, record, text) != shown.value) {
            return Refuse(shown.number, "\"" + key + "=" + shown.value +
                                            "\" does not agree with its bytes (" + line.value +
                                            ")");
        }
    }
    content.image = image;
    return {std::move(content), {}};
}

// Copies the device's current secret bytes into the version's image before setting the whole
// image, so the zeros the file carries for the password never reach the device.
void ApplyVersion(const DeviceFileContent& version, ProductDataStruct& device) {
    ConfigImage image = version.image;
    const ConfigImage& held = device.GetConfigImage();
    for (const FieldRef& ref : ImageRefs()) {
        if (!ref.field->secret)
            continue;
        const auto start = static_cast<std::ptrdiff_t>(StartOf(ref));
        std::copy_n(held.begin() + start, ref.field->size, image.begin() + start);
    }
    device.SetConfigImage(image);
}

}  // namespace tunewise
