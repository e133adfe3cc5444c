// One configuration field of the device: what it is called, where its bytes are, how it is
// read and stored through the record, how people write it and how the configuration file
// carries it. The rows themselves are in FieldTable.cpp; nothing else lists the fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tunewise {

class ProductDataStruct;

// A field's value: a number (addresses as a<<24|b<<16|c<<8|d, end-data and hex words as
// their 16 bits, scaled fields in the record's unit), or device text (8-bit, device code page).
using FieldValue = std::variant<std::uint32_t, std::string>;

enum class FieldKind : std::uint8_t {
    Number,   // unsigned decimal; with a scale, the record keeps finer units ("100.5" ms)
    Flag,     // 0 or 1
    HexWord,  // a 16-bit word the tool only carries ("0x0001")
    Version,  // firmware version word, each byte two hex digits ("1.05")
    Ipv4,     // dotted quad
    Text,     // device text up to a byte limit
    EndData,  // end-data word: "*", "0D", "!0A" (or "0x0041" for a word no text form holds)
    Mac,      // six bytes, "12:34:56:78:90:AB" (the value is the six bytes as a string)
};

// How many of the field there are: one per device, per serial port or per gate. An indexed
// field's key carries the index: "bps[0]", "ethport[3]".
enum class FieldScope : std::uint8_t { Device, SerialPort, Gate };

// Which block of the record holds the field's bytes.
enum class FieldBlock : std::uint8_t { None, ConfigImage, ProductInfo };

// Where `show` lists the field: among the product lines that come first, among the
// configuration, or not at all (the field is then only in the file).
enum class FieldListing : std::uint8_t { Config, Product, Hidden };

// The page of the window that edits the field; None: no page does.
enum class FieldPage : std::uint8_t { None, Product, Ethernet, Serial, Gate };

// Where a field of the configuration image is edited unless its row says otherwise: a port's
// on the serial page, a gate's on the gate page, the device's on the Ethernet page.
constexpr FieldPage PageOfScope(FieldBlock block, FieldScope scope) {
    if (block != FieldBlock::ConfigImage)
        return FieldPage::None;
    switch (scope) {
        case FieldScope::SerialPort:
            return FieldPage::Serial;
        case FieldScope::Gate:
            return FieldPage::Gate;
        case FieldScope::Device:
            break;
    }
    return FieldPage::Ethernet;
}

// The element of the configuration file that carries the field (None: not in the file).
enum class FileElement : std::uint8_t {
    None,
    Product,         // <Product>
    Ethernet,        // <Config><Ethernet>
    EthernetDevice,  // <Config><Ethernet><Device0>
    SerialDevice,    // <Config><Serial><Device%d>
    Gate,            // <Config><Gate><Gate%d>
    Etc,             // <Config><Etc>
};

// How the file writes the field's value.
enum class FileWrite : std::uint8_t {
    Dec,        // unsigned decimal of the value in people's units (scale applied)
    Hex,        // lower-case hex, no prefix
    Bin,        // "0" or "1"
    Ip8,        // "%02X%02X%02X%02X", first octet first
    Text,       // the text in UTF-8
    FixedZero,  // always "0", whatever the record holds
    FixedOne,   // always "1"
};

// How the reader takes the attribute back.
enum class FileRead : std::uint8_t {
    Ignored,   // read but never applied
    Flag,      // base 2, 1 when greater than 0
    Base10,    // cut to `fileBits`, then scaled into the record's unit
    Base16,    // cut to `fileBits`
    IpPairs,   // four pairs of hex digits, one octet each
    IpHalves,  // two groups of four hex digits, high half first
    Text,      // UTF-8 text converted to the device code page
};

struct ConfigField {
    std::string_view key;  // the file's attribute name, without index
    // The key `show` prints and `set` takes where it is not the file's ("model" for the
    // file's "name"); empty: the same.
    std::string_view shownKey = {};
    FieldScope scope = FieldScope::Device;
    FieldKind kind = FieldKind::Number;
    FieldBlock block = FieldBlock::ConfigImage;
    std::size_t offset = 0;  // in the block; for indexed fields, in the port's or gate's entry
    std::size_t size = 0;    // bytes the field owns (a text: its whole field, NUL included)
    std::uint32_t min = 0;   // range in people's units; a text's `max` is its byte limit
    std::uint32_t max = 0;
    std::uint32_t scale = 1;     // record units per people's unit (fettimewait: µs per ms)
    std::string_view unit = {};  // shown after values in change lists
    std::span<const std::uint32_t> choices = {};  // when not empty, the only values `set` takes
    bool settable = true;  // changed by `set`; the others are shown and carried only
    bool secret = false;   // never shown: masked in `show`, "changed" in change lists
    FieldPage page = PageOfScope(block, scope);
    FieldListing listing = FieldListing::Config;
    // The device's identity in the INFO summary: its caption there and its place among those
    // lines (1 first); 0: not among them.
    std::string_view caption = {};
    std::uint8_t summaryLine = 0;

    // The record's accessors for the field, where it has its own (a flag it reads as 0 or 1,
    // an address it holds as octets). Without them the row's own bytes are read and stored:
    // a number little-endian over `size` bytes, clamped to the range; a text up to its NUL.
    FieldValue (*get)(const ProductDataStruct& record, std::uint8_t index) = nullptr;
    // Stores through the record's accessor, with its clamps; false when the record refused
    // the value (a text too long) and kept the old one.
    bool (*set)(ProductDataStruct& record, std::uint8_t index, const FieldValue& value) = nullptr;

    FileElement element = FileElement::None;
    FileWrite fileWrite = FileWrite::Dec;
    FileRead fileRead = FileRead::Ignored;
    std::uint8_t fileBits = 0;  // width a number is cut to when read from the file

    bool Indexed() const { return scope != FieldScope::Device; }
    // How many of the field the record holds (1, or the count of ports or gates).
    std::uint8_t Count() const;
    // Start of entry `index` in the field's block.
    std::size_t EntryOffset(std::uint8_t index) const;
    // The key people write, without index.
    std::string_view PeopleKey() const { return shownKey.empty() ? key : shownKey; }
    // "ethport[1]", or the bare key for a field of the device.
    std::string KeyAt(std::uint8_t index) const;
};

// One field of one port or gate.
struct FieldRef {
    const ConfigField* field = nullptr;
    std::uint8_t index = 0;

    std::string Key() const { return field->KeyAt(index); }
    // The bytes of the field in the record's block.
    std::span<const std::uint8_t> Bytes(const ProductDataStruct& record) const;
    FieldValue Get(const ProductDataStruct& record) const;
    // False when the value was refused (a text too long) and the old one kept. The product
    // information is the device's own and never stored.
    bool Set(ProductDataStruct& record, const FieldValue& value) const;
};

}  // namespace tunewise
