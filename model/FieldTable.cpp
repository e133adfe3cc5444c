/*
 * Holds the one table of configuration rows and the code that reads and writes each row against a
 * ProductDataStruct record. Each row names its scope, kind, offset, width, range and file form,
 * plus adapters that go through the record's typed getters and setters. FieldRef pairs a row with
 * one port or gate index. Its Get and Set call the row's adapters when present, and otherwise work
 * on the raw bytes found through Count, EntryOffset and the row's offset. FieldTable's lookups
 * turn a bare key, a key as people write it, or a file element and attribute into a row or a
 * reference.
 */
#include "model/FieldTable.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <type_traits>

#include "model/ProductDataStruct.h"

namespace tunewise {

namespace {

// A text value yields 0, so a number adapter handed text passes zero to the record's setter
// instead of failing.
std::uint32_t Number(const FieldValue& value) {
    const auto* number = std::get_if<std::uint32_t>(&value);
    return number ? *number : 0;
}

// A number value yields an empty view, so a text setter handed a number receives empty text.
std::string_view Text(const FieldValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? std::string_view(*text) : std::string_view();
}

std::uint32_t IpNumber(const Ipv4& a) {
    return static_cast<std::uint32_t>(a[0]) << 24 | static_cast<std::uint32_t>(a[1]) << 16 |
           static_cast<std::uint32_t>(a[2]) << 8 | a[3];
}

// Inverse of IpNumber: 0xC0A80102 gives 192, 168, 1, 2. Each cast keeps only the low eight bits of
// its shift.
Ipv4 IpOctets(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// The value type a setter takes, so that the adapters below cut a number to it.
template <typename>
struct SetterArg;
// Matches a setter that takes the value alone, as the device-wide rows use.
template <typename A>
struct SetterArg<void (ProductDataStruct::*)(A)> {
    using type = std::remove_cvref_t<A>;
};
// Matches an indexed setter whose first parameter is the serial port or gate index.
template <typename A>
struct SetterArg<void (ProductDataStruct::*)(std::uint8_t, A)> {
    using type = std::remove_cvref_t<A>;
};
// A setter of any other shape fails to compile, because the primary SetterArg template is declared
// but never defined.
template <auto Setter>
using ArgOf = typename SetterArg<decltype(Setter)>::type;

// Adapters from the record's typed accessors to the table's value type.
template <auto Getter>
FieldValue GetOne(const ProductDataStruct& r, std::uint8_t) {
    // The index is ignored, since rows using GetOne have a single entry.
    return static_cast<std::uint32_t>((r.*Getter)());
}
// A flag as the device stores it: any non-zero byte means on, and is shown as it is so that
// a change list never calls two different bytes the same.
template <std::size_t Offset>
FieldValue GetByte(const ProductDataStruct& r, std::uint8_t) {
    return std::uint32_t{r.ImageU8(Offset)};
}
// The cast to the setter's parameter type truncates: 0x10001 reaches a uint16_t setter as 1.
// Limits on the value are left to the setter, and the adapter always reports success.
template <auto Setter>
bool SetOne(ProductDataStruct& r, std::uint8_t, const FieldValue& v) {
    (r.*Setter)(static_cast<ArgOf<Setter>>(Number(v)));
    return true;
}
template <auto Getter>
FieldValue GetAt(const ProductDataStruct& r, std::uint8_t n) {
    // n selects the serial port or gate whose value the getter returns.
    return static_cast<std::uint32_t>((r.*Getter)(n));
}
template <auto Setter>
bool SetAt(ProductDataStruct& r, std::uint8_t n, const FieldValue& v) {
    (r.*Setter)(n, static_cast<ArgOf<Setter>>(Number(v)));
    return true;
}
template <auto Getter>
FieldValue GetIp(const ProductDataStruct& r, std::uint8_t) {
    // Returns the address as one number packed by IpNumber; FieldText::Format unpacks it to dotted
    // form.
    return IpNumber((r.*Getter)());
}
template <auto Setter>
bool SetIp(ProductDataStruct& r, std::uint8_t, const FieldValue& v) {
    (r.*Setter)(IpOctets(Number(v)));
    return true;
}
template <auto Getter>
FieldValue GetText(const ProductDataStruct& r, std::uint8_t) {
    return (r.*Getter)();
}
template <auto Setter>
bool SetText(ProductDataStruct& r, std::uint8_t, const FieldValue& v) {
    // Succeeds only when the record's setter returns 0. Any other result makes FieldRef::Set
    // report failure, so the caller can treat the text as refused.
    return (r.*Setter)(Text(v)) == 0;
}
FieldValue GetMac(const ProductDataStruct& r, std::uint8_t) {
    const Mac mac = r.GetMac();
    // The MAC travels as raw bytes in a string. FieldText::Format shows it as MAC text when the
    // length matches.
    return std::string(mac.begin(), mac.end());
}
template <std::uint8_t Slot>
FieldValue GetEndWord(const ProductDataStruct& r, std::uint8_t n) {
    // Slot picks which end-data word of gate n to read.
    return static_cast<std::uint32_t>(r.GetFetEndWord(n, Slot));
}
template <std::uint8_t Slot>
bool SetEndWord(ProductDataStruct& r, std::uint8_t n, const FieldValue& v) {
    // The cast keeps the low 16 bits of the number.
    r.SetFetEndWord(n, Slot, static_cast<std::uint16_t>(Number(v)));
    return true;
}
FieldValue GetEnabled(const ProductDataStruct&, std::uint8_t) {
    // Reports 1 for any gate: the enable row has no bytes in the record and is written to the file
    // as a fixed one.
    return std::uint32_t{1};
}
bool SetNothing(ProductDataStruct&, std::uint8_t, const FieldValue&) {
    // Accepts and drops the value. A set on a read-only row therefore never fails.
    return true;
}

using P = ProductDataStruct;
using S = FieldScope;
using K = FieldKind;
using E = FileElement;
using W = FileWrite;
using R = FileRead;

// Choice lists let Parse refuse a value not listed and let Allowed print the list, e.g. "one of 7,
// 8".
constexpr std::array<std::uint32_t, 2> kDataBits = {7, 8};
constexpr std::array<std::uint32_t, 3> kParities = {0, 1, 2};  // None, Even, Odd
constexpr std::array<std::uint32_t, 2> kSockTypes = {0, 1};    // TCP, UDP
constexpr std::array<std::uint32_t, 2> kOffOn = {0, 1};
constexpr std::array<std::uint32_t, 4> kFetModes = {0, 1, 2,
                                                    3};  // Normal, DataSize, TimeWait, EndData

template <std::uint8_t Slot>
constexpr ConfigField EndDataRow(std::string_view key) {
    // Each slot is a 16-bit word placed two bytes after the previous one, so slot 3 sits at
    // kGateFetEndData + 6 within the gate entry. The four end-data rows share this shape and
    // differ only in slot and key.
    return {.key = key,
            .scope = S::Gate,
            .kind = K::EndData,
            .offset = layout::kGateFetEndData + 2 * Slot,
            .size = 2,
            .max = 0xFFFF,
            .get = GetEndWord<Slot>,
            .set = SetEndWord<Slot>,
            .element = E::Gate,
            .fileWrite = W::Hex,
            .fileRead = R::Base16,
            .fileBits = 16};
}

// The rows, in the order of the configuration file. Offsets and text widths are the record's
// layout (ProductDataStruct.h); offsets of port and gate fields are within their entry. The
// ranges are stated here only: `set`, the pages and the record's clamping setters read them.
constexpr std::array kFields = std::to_array<ConfigField>({
    // The product lines: who made the device, what it is and which one. The model, the
    // parameter id and the version are also what the file's <Product> says.
    {.key = "company",
     .kind = K::Text,
     .block = FieldBlock::ProductInfo,
     .offset = layout::kCompany,
     .size = layout::kCompanyLen,
     .max = layout::kCompanyLen,
     .settable = false,
     .listing = FieldListing::Product,
     .caption = "Company",
     .summaryLine = 2,
     .get = GetText<&P::GetCompany>,
     .set = SetNothing},
    {.key = "name",
     .shownKey = "model",
     .kind = K::Text,
     .block = FieldBlock::ProductInfo,
     .offset = layout::kModel,
     .size = layout::kModelLen,
     .max = layout::kModelLen - 1,
     .settable = false,
     .listing = FieldListing::Product,
     .caption = "Model",
     .summaryLine = 1,
     .get = GetText<&P::GetModelName>,
     .set = SetNothing,
     .element = E::Product,
     .fileWrite = W::Text},
    {.key = "mac",
     .kind = K::Mac,
     .block = FieldBlock::ProductInfo,
     .offset = layout::kMac,
     .size = std::tuple_size_v<Mac>,
     .max = std::tuple_size_v<Mac>,
     .settable = false,
     .listing = FieldListing::Product,
     .caption = "MAC",
     .summaryLine = 4,
     .get = GetMac,
     .set = SetNothing},
    {.key = "serial",
     .kind = K::Text,
     .block = FieldBlock::ProductInfo,
     .offset = layout::kSerialNo,
     .size = layout::kSerialNoLen,
     .max = layout::kSerialNoLen,
     .settable = false,
     .listing = FieldListing::Product,
     .caption = "Serial number",
     .summaryLine = 3,
     .get = GetText<&P::GetSerialNo>,
     .set = SetNothing},
    {.key = "paraID",
     .kind = K::HexWord,
     .offset = layout::kParaId,
     .size = 2,
     .max = 0xFFFF,
     .settable = false,
     .listing = FieldListing::Hidden,
     .get = GetOne<&P::GetParaId>,
     .set = SetNothing,
     .element = E::Product,
     .fileWrite = W::Hex},
    {.key = "ver",
     .kind = K::Version,
     .offset = layout::kVer,
     .size = 2,
     .max = 0xFFFF,
     .settable = false,
     .listing = FieldListing::Product,
     .caption = "Firmware",
     .summaryLine = 5,
     .get = GetOne<&P::GetVer>,
     .set = SetNothing,
     .element = E::Product,
     .fileWrite = W::Hex},

    // <Ethernet> and its <Device0>.
    {.key = "unicast",
     .kind = K::Flag,
     .offset = layout::kUnicast,
     .size = 1,
     .max = 1,
     .get = GetByte<layout::kUnicast>,
     .set = SetOne<&P::SetUnicast>,
     .element = E::Ethernet,
     .fileWrite = W::Bin,
     .fileRead = R::Flag},
    {.key = "unicastip",
     .kind = K::Ipv4,
     .offset = layout::kUnicastIp,
     .size = 4,
     .max = 0xFFFFFFFF,
     .get = GetIp<&P::GetUnicastIp>,
     .set = SetIp<&P::SetUnicastIp>,
     .element = E::Ethernet,
     .fileWrite = W::Ip8,
     .fileRead = R::IpHalves},
    {.key = "unicycle",
     .offset = layout::kUnicycle,
     .size = 2,
     .min = 1,
     .max = 3600,
     .unit = "s",
     .get = GetOne<&P::GetUnicycle>,
     .set = SetOne<&P::SetUnicycle>,
     .element = E::Ethernet,
     .fileRead = R::Base10,
     .fileBits = 16},
    {.key = "dhcp",
     .kind = K::Flag,
     .offset = layout::kDhcp,
     .size = 1,
     .max = 1,
     .get = GetByte<layout::kDhcp>,
     .set = SetOne<&P::SetDhcp>,
     .element = E::EthernetDevice,
     .fileWrite = W::Bin,
     .fileRead = R::Flag},
    {.key = "ip",
     .kind = K::Ipv4,
     .offset = layout::kIp,
     .size = 4,
     .max = 0xFFFFFFFF,
     .get = GetIp<&P::GetIp>,
     .set = SetIp<&P::SetIp>,
     .element = E::EthernetDevice,
     .fileWrite = W::Ip8,
     .fileRead = R::IpPairs},
    {.key = "submask",
     .kind = K::Ipv4,
     .offset = layout::kSubmask,
     .size = 4,
     .max = 0xFFFFFFFF,
     .get = GetIp<&P::GetSubmask>,
     .set = SetIp<&P::SetSubmask>,
     .element = E::EthernetDevice,
     .fileWrite = W::Ip8,
     .fileRead = R::IpPairs},
    {.key = "gateway",
     .kind = K::Ipv4,
     .offset = layout::kGateway,
     .size = 4,
     .max = 0xFFFFFFFF,
     .get = GetIp<&P::GetGateway>,
     .set = SetIp<&P::SetGateway>,
     .element = E::EthernetDevice,
     .fileWrite = W::Ip8,
     .fileRead = R::IpPairs},
    {.key = "dlyT",
     .offset = layout::kEthDlyT,
     .size = 2,
     .max = 0xFFFF,
     .get = GetOne<&P::GetEthDlyT>,
     .set = SetOne<&P::SetEthDlyT>,
     .element = E::EthernetDevice,
     .fileRead = R::Base10,
     .fileBits = 16},
    {.key = "phyconf",
     .kind = K::HexWord,
     .offset = layout::kPhyConf,
     .size = 2,
     .max = 0xFFFF,
     .get = GetOne<&P::GetPhyConf>,
     .set = SetOne<&P::SetPhyConf>,
     .element = E::EthernetDevice,
     .fileWrite = W::Hex,
     .fileRead = R::Base16,
     .fileBits = 16},

    // <Serial><Device%d>: one entry per serial port.
    {.key = "bps",
     .scope = S::SerialPort,
     .offset = layout::kSerialBps,
     .size = 4,
     .min = BaudRateTable.front(),
     .max = BaudRateTable.back(),
     .unit = "bit/s",
     .choices = BaudRateTable,
     .get = GetAt<&P::GetBps>,
     .set = SetAt<&P::SetBps>,
     .element = E::SerialDevice,
     .fileRead = R::Base10,
     .fileBits = 32},
    {.key = "data",
     .scope = S::SerialPort,
     .offset = layout::kSerialData,
     .size = 1,
     .min = 7,
     .max = 8,
     .choices = kDataBits,
     .get = GetAt<&P::GetData>,
     .set = SetAt<&P::SetData>,
     .element = E::SerialDevice,
     .fileRead = R::Base10,
     .fileBits = 8},
    {.key = "parity",
     .scope = S::SerialPort,
     .offset = layout::kSerialParity,
     .size = 1,
     .max = 2,
     .choices = kParities,
     .get = GetAt<&P::GetParity>,
     .set = SetAt<&P::SetParity>,
     .element = E::SerialDevice,
     .fileRead = R::Base10,
     .fileBits = 8},
    {.key = "stop",
     .scope = S::SerialPort,
     .offset = layout::kSerialStop,
     .size = 1,
     .max = 0xFF,
     .settable = false,
     .get = GetAt<&P::GetStop>,
     .set = SetAt<&P::SetStop>,
     .element = E::SerialDevice,
     .fileWrite = W::FixedZero},
    {.key = "dlyT",
     .scope = S::SerialPort,
     .offset = layout::kSerialDlyT,
     .size = 2,
     .max = 2000,
     .unit = "ms",
     .get = GetAt<&P::GetSerialDlyT>,
     .set = SetAt<&P::SetSerialDlyT>,
     .element = E::SerialDevice,
     .fileRead = R::Base10,
     .fileBits = 16},

    // <Gate><Gate%d>: one entry per gate.
    {.key = "enable",
     .scope = S::Gate,
     .kind = K::Flag,
     .block = FieldBlock::None,
     .max = 1,
     .settable = false,
     .listing = FieldListing::Hidden,
     .get = GetEnabled,
     .set = SetNothing,
     .element = E::Gate,
     .fileWrite = W::FixedOne},
    {.key = "ethport",
     .scope = S::Gate,
     .offset = layout::kGateEthPort,
     .size = 2,
     .min = 1,
     .max = 65000,
     .get = GetAt<&P::GetEthPort>,
     .set = SetAt<&P::SetEthPort>,
     .element = E::Gate,
     .fileRead = R::Base10,
     .fileBits = 16},
    {.key = "timeout",
     .scope = S::Gate,
     .offset = layout::kGateTimeout,
     .size = 4,
     .min = 100,
     .max = 3000,
     .unit = "ms",
     .get = GetAt<&P::GetTimeout>,
     .set = SetAt<&P::SetTimeout>,
     .element = E::Gate,
     .fileRead = R::Base10,
     .fileBits = 32},
    {.key = "socktype",
     .scope = S::Gate,
     .offset = layout::kGateSockType,
     .size = 1,
     .max = 1,
     .choices = kSockTypes,
     .get = GetAt<&P::GetSockType>,
     .set = SetAt<&P::SetSockType>,
     .element = E::Gate,
     .fileRead = R::Base10,
     .fileBits = 8},
    {.key = "multiconn",
     .scope = S::Gate,
     .offset = layout::kGateMultiConn,
     .size = 1,
     .max = 1,
     .choices = kOffOn,
     .get = GetAt<&P::GetMultiConn>,
     .set = SetAt<&P::SetMultiConn>,
     .element = E::Gate,
     .fileRead = R::Base10,
     .fileBits = 8},
    {.key = "fetmode",
     .scope = S::Gate,
     .offset = layout::kGateFetMode,
     .size = 1,
     .max = 3,
     .choices = kFetModes,
     .get = GetAt<&P::GetFetMode>,
     .set = SetAt<&P::SetFetMode>,
     .element = E::Gate,
     .fileRead = R::Base10,
     .fileBits = 8},
    {.key = "fetdatasize",
     .scope = S::Gate,
     .offset = layout::kGateFetDataSize,
     .size = 2,
     .min = 10,
     .max = 256,
     .unit = "bytes",
     .get = GetAt<&P::GetFetDataSize>,
     .set = SetAt<&P::SetFetDataSize>,
     .element = E::Gate,
     .fileRead = R::Base10,
     .fileBits = 16},
    {.key = "fettimewait",
     .scope = S::Gate,
     .offset = layout::kGateFetTimeWait,
     .size = 4,
     .min = 10,
     .max = 10000,
     .scale = 1000,
     .unit = "ms",
     .get = GetAt<&P::GetFetTimeWaitMicros>,
     .set = SetAt<&P::SetFetTimeWaitMicros>,
     .element = E::Gate,
     .fileRead = R::Base10,
     .fileBits = 32},
    EndDataRow<0>("fetenddata0"),
    EndDataRow<1>("fetenddata1"),
    EndDataRow<2>("fetenddata2"),
    EndDataRow<3>("fetenddata3"),

    // <Etc>.
    {.key = "telnet",
     .kind = K::Flag,
     .offset = layout::kTelnet,
     .size = 1,
     .max = 1,
     .get = GetByte<layout::kTelnet>,
     .set = SetOne<&P::SetTelnet>,
     .element = E::Etc,
     .fileWrite = W::Bin,
     .fileRead = R::Flag},
    {.key = "telnetpw",
     .kind = K::Text,
     .offset = layout::kTelnetPw,
     .size = layout::kTelnetPwLen,
     .max = layout::kTelnetPwLen - 1,
     .settable = false,
     .secret = true,
     .page = FieldPage::Product,
     .get = GetText<&P::GetTelnetPw>,
     .set = SetText<&P::SetTelnetPw>,
     .element = E::Etc,
     .fileWrite = W::Text,
     .fileRead = R::Text},
    {.key = "description",
     .kind = K::Text,
     .offset = layout::kDescription,
     .size = layout::kDescriptionLen,
     .max = layout::kDescriptionLen - 1,
     .page = FieldPage::Product,
     .caption = "Description",
     .summaryLine = 6,
     .get = GetText<&P::GetDescription>,
     .set = SetText<&P::SetDescription>,
     .element = E::Etc,
     .fileWrite = W::Text,
     .fileRead = R::Text},

    // Not in the file: the unicast destination port.
    {.key = "unicastport",
     .offset = layout::kUnicastPort,
     .size = 2,
     .min = 1,
     .max = 65000,
     .get = GetOne<&P::GetUnicastPort>,
     .set = SetOne<&P::SetUnicastPort>},
});

}  // namespace

// Number of entries a row has: one per serial port, one per gate, otherwise one. Refs and FindKey
// use it to bound an index.
std::uint8_t ConfigField::Count() const {
    switch (scope) {
        case FieldScope::SerialPort:
            return SERIAL_DEVICE_COUNT;
        case FieldScope::Gate:
            return GATE_COUNT;
        case FieldScope::Device:
            break;
    }
    return 1;
}

// Start of entry index within its block, e.g. gate 2 starts at kGateTable + 2 * kGateSize. A
// device row's offset is already absolute, so 0 is added.
std::size_t ConfigField::EntryOffset(std::uint8_t index) const {
    switch (scope) {
        case FieldScope::SerialPort:
            return layout::kSerialTable + layout::kSerialSize * index;
        case FieldScope::Gate:
            return layout::kGateTable + layout::kGateSize * index;
        case FieldScope::Device:
            break;
    }
    return 0;
}

// Appends the index for an indexed row, giving keys such as "bps[1]"; a device row's key stays
// bare.
std::string ConfigField::KeyAt(std::uint8_t index) const {
    std::string text(PeopleKey());
    if (Indexed())
        text += "[" + std::to_string(index) + "]";
    return text;
}

// A window of the row's width at its place in the block the row names. A row with block None has
// no bytes and yields an empty span.
std::span<const std::uint8_t> FieldRef::Bytes(const ProductDataStruct& record) const {
    const std::size_t start = field->EntryOffset(index) + field->offset;
    switch (field->block) {
        case FieldBlock::ConfigImage:
            return std::span<const std::uint8_t>(record.GetConfigImage())
                .subspan(start, field->size);
        case FieldBlock::ProductInfo:
            return std::span<const std::uint8_t>(record.GetProductInfo())
                .subspan(start, field->size);
        case FieldBlock::None:
            break;
    }
    return {};
}

// The adapter wins when present; the byte reading below serves a row without one.
FieldValue FieldRef::Get(const ProductDataStruct& record) const {
    if (field->get)
        return field->get(record, index);
    const auto bytes = Bytes(record);
    // A MAC keeps every byte, zeros included.
    if (field->kind == FieldKind::Mac)
        return std::string(bytes.begin(), bytes.end());
    if (field->kind == FieldKind::Text)
        return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
    std::uint32_t number = 0;
    // Bytes are little-endian. Reading {0x34, 0x12} from the last byte down gives 0x12, then
    // 0x1234. An empty span gives 0.
    for (std::size_t i = bytes.size(); i-- > 0;)
        number = number << 8 | bytes[i];
    return number;
}

bool FieldRef::Set(ProductDataStruct& record, const FieldValue& value) const {
    if (field->set)
        return field->set(record, index, value);
    // A row outside the config image is not written but still counts as set.
    if (field->block != FieldBlock::ConfigImage)
        return true;
    const std::size_t start = field->EntryOffset(index) + field->offset;
    if (const auto* given = std::get_if<std::string>(&value)) {
        // Cuts the text at its first NUL. find returns npos when there is none, and min then keeps
        // the whole string.
        const std::string_view text(given->data(), std::min(given->size(), given->find('\0')));
        // The text must fit max and also leave a byte for the terminating zero: with a size of 16,
        // at most 15 bytes pass.
        if (text.size() > field->max || text.size() >= field->size)
            return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            record.SetImageU8(start + i, static_cast<std::uint8_t>(text[i]));
        record.SetImageU8(start + text.size(), 0);
        return true;
    }
    // A number out of range is clamped, not refused. The bounds are multiplied in 64 bits so that
    // min or max times scale cannot wrap. With min 100, max 3000 and scale 1, an input of 5000 is
    // stored as 3000.
    const std::uint64_t number =
        std::clamp<std::uint64_t>(Number(value), std::uint64_t{field->min} * field->scale,
                                  std::uint64_t{field->max} * field->scale);
    // Writes the low size bytes, least significant first, matching Get: 3000 in four bytes is B8
    // 0B 00 00. Higher bytes of a wider number are dropped.
    for (std::size_t i = 0; i < field->size; ++i)
        record.SetImageU8(start + i, static_cast<std::uint8_t>(number >> (8 * i)));
    return true;
}

std::span<const ConfigField> FieldTable::Fields() {
    return kFields;
}

// A device row gives one reference and a port or gate row gives one per entry. All entries of a
// row come together before the next row, so all bps ports precede all data ports.
std::vector<FieldRef> FieldTable::Refs() {
    std::vector<FieldRef> refs;
    for (const ConfigField& field : kFields) {
        for (std::uint8_t n = 0; n < field.Count(); ++n)
            refs.push_back({&field, n});
    }
    return refs;
}

// First match wins. The comparison uses the bare key, so the model row is found as "name".
const ConfigField* FieldTable::Find(std::string_view key, FieldScope scope) {
    for (const ConfigField& field : kFields) {
        if (field.key == key && field.scope == scope)
            return &field;
    }
    return nullptr;
}

const ConfigField& FieldTable::Get(std::string_view key, FieldScope scope) {
    if (const ConfigField* field = Find(key, scope))
        return *field;
    throw std::logic_error("no field " + std::string(key) + " in the field table");
}

// Without an index, only device rows match, and they match by the key people see, not the bare
// key.
std::optional<FieldRef> FieldTable::FindKey(std::string_view key) {
    const std::size_t open = key.find('[');
    if (open == std::string_view::npos) {
        for (const ConfigField& field : kFields) {
            if (field.scope == FieldScope::Device && field.PeopleKey() == key)
                return FieldRef{&field, 0};
        }
        return std::nullopt;
    }
    const std::string_view name = key.substr(0, open);
    const std::string_view digits = key.substr(open + 1);
    // The index must be exactly one digit followed by ']', so indexes run 0-9. "bps[10]",
    // "bps[1]x" and "bps[" all fail.
    if (digits.size() != 2 || digits[1] != ']' || digits[0] < '0' || digits[0] > '9')
        return std::nullopt;
    const auto index = static_cast<std::uint8_t>(digits[0] - '0');
    // Serial ports are tried before gates, and the name is matched as a bare key. An index at or
    // past the row's Count falls through to the next scope and then to nothing.
    for (const FieldScope scope : {FieldScope::SerialPort, FieldScope::Gate}) {
        const ConfigField* field = Find(name, scope);
        if (field && index < field->Count())
            return FieldRef{field, index};
    }
    return std::nullopt;
}

// Element and attribute name together pick the row: "dlyT" under EthernetDevice and "dlyT" under
// SerialDevice are different rows.
const ConfigField* FieldTable::FindInFile(FileElement element, std::string_view name) {
    for (const ConfigField& field : kFields) {
        if (field.element == element && field.key == name)
            return &field;
    }
    return nullptr;
}

}  // namespace tunewise
