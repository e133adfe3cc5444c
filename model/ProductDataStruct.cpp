/*
 * Reads and writes the record's named fields at fixed offsets in the product information block and
 * the configuration image, with multi-byte numbers stored little-endian. Construction runs
 * CheckModel, which, for a model name not in the catalogue, writes a set of defaults and marks the
 * record unsupported. Per-gate and per-serial fields sit in tables of fixed-size entries reached
 * through GateOffset and SerialOffset. Several setters clamp through a row of FieldTable. Texts
 * are kept NUL-terminated inside their fixed fields, and end-data words convert to and from a
 * short text form.
 */
#include "model/ProductDataStruct.h"

#include <algorithm>
#include <cstring>

#include "model/FieldTable.h"
#include "model/ToolSettings.h"

namespace tunewise {

namespace {

using namespace layout;

// Start of gate n's entry plus the field's offset inside it; for example gate 2's port is at 216 +
// 100 * 2 + 8 = 424.
std::size_t GateOffset(std::uint8_t n, std::size_t field) {
    return kGateTable + kGateSize * n + field;
}

// Same scheme for the serial table; serial 3's delay is at 616 + 60 * 3 + 8 = 804, and its two
// bytes still end inside the 856-byte image.
std::size_t SerialOffset(std::uint8_t n, std::size_t field) {
    return kSerialTable + kSerialSize * n + field;
}

// Text of a fixed field up to its first NUL (or the whole field if it holds none).
template <std::size_t N>
std::string FieldText(const std::array<std::uint8_t, N>& bytes, std::size_t offset,
                      std::size_t length) {
    const auto* begin = bytes.data() + offset;
    // A field with no NUL, such as one filled with 0xFF by ClearProductInfo, yields all `length`
    // bytes.
    const auto* end = std::find(begin, begin + length, std::uint8_t{0});
    return std::string(begin, end);
}

// Stores the text and its NUL; the caller has checked that both fit into the field.
template <std::size_t N>
void PutFieldText(std::array<std::uint8_t, N>& bytes, std::size_t offset, std::string_view text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    // Only the text and one NUL are written, so bytes after the NUL keep their old values; readers
    // stop at the NUL and never see them.
    bytes[offset + text.size()] = 0;
}

// Text as a C caller would measure it: up to an embedded NUL, if any.
std::string_view CText(std::string_view text) {
    // find returns npos when there is no NUL, and the min then keeps the whole text.
    return text.substr(0, std::min(text.size(), text.find('\0')));
}

int HexVal(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Any character that is not a hex digit reads as 0, so "G1" gives 0x01.
    return 0;
}

char HexDigit(unsigned value) {
    // Only the low four bits are used, and the digit is upper case.
    return "0123456789ABCDEF"[value & 0xF];
}

// `value`, in the record's unit, brought into the range of the field's row.
template <typename T>
T InRange(std::string_view key, FieldScope scope, std::uint64_t value) {
    // The bounds are widened to 64 bits before being multiplied by the row's scale, and the clamp
    // happens in the stored unit; for a row with min 10, max 100 and scale 1, a value of 5 is
    // stored as 10 and 250 as 100.
    const ConfigField& row = FieldTable::Get(key, scope);
    return static_cast<T>(std::clamp<std::uint64_t>(value, std::uint64_t{row.min} * row.scale,
                                                    std::uint64_t{row.max} * row.scale));
}

}  // namespace

ProductDataStruct::ProductDataStruct() {
    // Members are zeroed before the body runs, so the model name reads as empty, the defaults are
    // written, and "unknown" becomes the model name.
    CheckModel();
}

int ProductDataStruct::SetProductInfo(std::span<const std::uint8_t> bytes) {
    // A shorter span overwrites only a prefix and leaves the rest of the block unchanged.
    // supported_ is not touched here; it changes only when CheckModel runs again.
    std::copy_n(bytes.begin(), std::min(bytes.size(), info_.size()), info_.begin());
    return 0;
}

int ProductDataStruct::ClearProductInfo() {
    // With 0xFF in every byte, the model name reads as twenty 0xFF bytes with no NUL, which
    // matches no catalogue entry.
    info_.fill(0xFF);
    return 0;
}

int ProductDataStruct::SetConfigImage(std::span<const std::uint8_t> bytes) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), image_.size()), image_.begin());
    return 0;
}

int ProductDataStruct::CheckModel() {
    const std::string model = GetModelName();
    // The whole model text, up to its NUL, must equal an entry exactly.
    if (std::find(ModelCatalogue.begin(), ModelCatalogue.end(), model) != ModelCatalogue.end()) {
        supported_ = 1;
        return 0;
    }
    supported_ = 0;

    // The defaults go through the normal setters, so the range clamps also apply to them. Only
    // serial 0 receives serial settings.
    SetDhcp(1);
    SetUnicast(0);
    SetTelnet(1);
    SetIp({192, 168, 0, 100});
    SetGateway({192, 168, 0, 1});
    SetSubmask({255, 255, 255, 0});
    SetUnicastIp({192, 168, 0, 1});
    SetUnicastPort(10000);
    SetUnicycle(60);
    SetBps(0, 9600);
    SetData(0, 8);
    SetParity(0, 0);
    SetStop(0, 1);
    SetSerialDlyT(0, 5);
    const Mac mac = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB};
    // The MAC is written straight into the product information block, because the block has no
    // setter of its own.
    std::copy(mac.begin(), mac.end(), info_.begin() + kMac);
    for (std::uint8_t gate = 0; gate < GATE_COUNT; ++gate) {
        // Gates get ports 1000, 1001, 1002 and 1003 before the gate row's range is applied.
        SetEthPort(gate, static_cast<std::uint16_t>(1000 + gate));
    }
    PutFieldText(info_, kCompany, "unknown");
    PutFieldText(info_, kModel, "unknown");
    PutFieldText(info_, kSerialNo, "unknown");
    SetDescription("unknown");
    SetTelnetPw(settings::kDefaultDevicePassword);
    // -1 reports that defaults were written, while the record itself is fully filled in.
    return -1;
}

std::uint16_t ProductDataStruct::GetVer() const {
    return ImageU16(kVer);
}

std::uint16_t ProductDataStruct::GetParaId() const {
    return ImageU16(kParaId);
}

int ProductDataStruct::CheckFirmwareVersion() const {
    // The low four bits are ignored before the comparison: 0x0105 becomes 0x0100 and passes, while
    // 0x0110 returns -1.
    return (GetVer() & 0xFFF0) > 0x0100 ? -1 : 0;
}

std::string ProductDataStruct::GetCompany() const {
    return FieldText(info_, kCompany, kCompanyLen);
}
std::string ProductDataStruct::GetModelName() const {
    return FieldText(info_, kModel, kModelLen);
}
std::string ProductDataStruct::GetSerialNo() const {
    return FieldText(info_, kSerialNo, kSerialNoLen);
}

Mac ProductDataStruct::GetMac() const {
    Mac mac{};
    std::copy_n(info_.begin() + kMac, mac.size(), mac.begin());
    return mac;
}

int ProductDataStruct::GetDhcp() const {
    // Any nonzero byte reads as 1, so a stored 2 reads as 1.
    return ImageU8(kDhcp) != 0 ? 1 : 0;
}
void ProductDataStruct::SetDhcp(std::uint8_t value) {
    // Only exactly 1 stores 1; any other value, such as 2 or 0xFF, stores 0. The same rule holds
    // for SetUnicast and SetTelnet.
    SetImageU8(kDhcp, value == 1 ? 1 : 0);
}
int ProductDataStruct::GetUnicast() const {
    return ImageU8(kUnicast) != 0 ? 1 : 0;
}
void ProductDataStruct::SetUnicast(std::uint8_t value) {
    SetImageU8(kUnicast, value == 1 ? 1 : 0);
}
int ProductDataStruct::GetTelnet() const {
    return ImageU8(kTelnet) != 0 ? 1 : 0;
}
void ProductDataStruct::SetTelnet(std::uint8_t value) {
    SetImageU8(kTelnet, value == 1 ? 1 : 0);
}

namespace {
// The top byte of the number is the first octet, so 0xC0A80064 becomes {192, 168, 0, 100}.
Ipv4 ToDotted(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}
std::uint32_t FromDotted(const Ipv4& a) {
    return static_cast<std::uint32_t>(a[0]) << 24 | static_cast<std::uint32_t>(a[1]) << 16 |
           static_cast<std::uint32_t>(a[2]) << 8 | a[3];
}
}  // namespace

Ipv4 ProductDataStruct::GetIp() const {
    return ToDotted(ImageU32(kIp));
}
void ProductDataStruct::SetIp(const Ipv4& a) {
    SetImageU32(kIp, FromDotted(a));
}
Ipv4 ProductDataStruct::GetSubmask() const {
    return ToDotted(ImageU32(kSubmask));
}
void ProductDataStruct::SetSubmask(const Ipv4& a) {
    SetImageU32(kSubmask, FromDotted(a));
}
Ipv4 ProductDataStruct::GetGateway() const {
    return ToDotted(ImageU32(kGateway));
}
void ProductDataStruct::SetGateway(const Ipv4& a) {
    SetImageU32(kGateway, FromDotted(a));
}
Ipv4 ProductDataStruct::GetUnicastIp() const {
    return ToDotted(ImageU32(kUnicastIp));
}
void ProductDataStruct::SetUnicastIp(const Ipv4& a) {
    SetImageU32(kUnicastIp, FromDotted(a));
}

std::uint16_t ProductDataStruct::GetUnicastPort() const {
    return ImageU16(kUnicastPort);
}
void ProductDataStruct::SetUnicastPort(std::uint16_t port) {
    // Only the top of the range: a port of 0 is stored as it is given.
    const ConfigField& row = FieldTable::Get("unicastport", FieldScope::Device);
    // The comparison is done in 32 bits, and the result fits in 16 bits as long as the row's max
    // does.
    SetImageU16(kUnicastPort, static_cast<std::uint16_t>(std::min<std::uint32_t>(port, row.max)));
}

std::uint16_t ProductDataStruct::GetUnicycle() const {
    return ImageU16(kUnicycle);
}
void ProductDataStruct::SetUnicycle(std::uint16_t seconds) {
    // The value is clamped at both ends of the unicycle row.
    SetImageU16(kUnicycle, InRange<std::uint16_t>("unicycle", FieldScope::Device, seconds));
}

std::string ProductDataStruct::GetTelnetPw() const {
    return FieldText(image_, kTelnetPw, kTelnetPwLen);
}
int ProductDataStruct::SetTelnetPw(std::string_view text) {
    // The text is cut at an embedded NUL first, so only the part before it is stored and measured.
    text = CText(text);
    // One byte is kept for the NUL, which leaves 8 bytes of text. A longer text returns -1 and
    // leaves the old password in place.
    if (text.size() > kTelnetPwLen - 1)
        return -1;
    PutFieldText(image_, kTelnetPw, text);
    return 0;
}

std::string ProductDataStruct::GetDescription() const {
    return FieldText(image_, kDescription, kDescriptionLen);
}
int ProductDataStruct::SetDescription(std::string_view text) {
    text = CText(text);
    // Up to 30 bytes plus the NUL; a longer text returns -1 with nothing written.
    if (text.size() > kDescriptionLen - 1)
        return -1;
    PutFieldText(image_, kDescription, text);
    return 0;
}

std::uint16_t ProductDataStruct::GetPhyConf() const {
    return ImageU16(kPhyConf);
}
void ProductDataStruct::SetPhyConf(std::uint16_t word) {
    // The word is stored without any range check, as the header's note on these two fields says.
    SetImageU16(kPhyConf, word);
}
std::uint16_t ProductDataStruct::GetEthDlyT() const {
    return ImageU16(kEthDlyT);
}
void ProductDataStruct::SetEthDlyT(std::uint16_t value) {
    SetImageU16(kEthDlyT, value);
}

std::uint32_t ProductDataStruct::GetBps(std::uint8_t n) const {
    return n < SERIAL_DEVICE_COUNT ? ImageU32(SerialOffset(n, kSerialBps)) : 0;
}
void ProductDataStruct::SetBps(std::uint8_t n, std::uint32_t bps) {
    if (n < SERIAL_DEVICE_COUNT)
        SetImageU32(SerialOffset(n, kSerialBps), bps);
}

std::uint8_t ProductDataStruct::GetBpsIndex(std::uint8_t n) const {
    const std::uint32_t bps = GetBps(n);
    const auto it = std::find(BaudRateTable.begin(), BaudRateTable.end(), bps);
    // A speed not in the table reads as index 0, the same index as 1200.
    return it == BaudRateTable.end() ? 0 : static_cast<std::uint8_t>(it - BaudRateTable.begin());
}
void ProductDataStruct::SetBpsIndex(std::uint8_t n, std::uint8_t index) {
    // An index of 12 or more stores nothing; SetBps then checks n.
    if (index < BaudRateTable.size())
        SetBps(n, BaudRateTable[index]);
}

std::uint8_t ProductDataStruct::GetData(std::uint8_t n) const {
    return n < SERIAL_DEVICE_COUNT ? ImageU8(SerialOffset(n, kSerialData)) : 0;
}
void ProductDataStruct::SetData(std::uint8_t n, std::uint8_t bits) {
    if (n < SERIAL_DEVICE_COUNT)
        SetImageU8(SerialOffset(n, kSerialData), bits);
}
std::uint8_t ProductDataStruct::GetParity(std::uint8_t n) const {
    return n < SERIAL_DEVICE_COUNT ? ImageU8(SerialOffset(n, kSerialParity)) : 0;
}
void ProductDataStruct::SetParity(std::uint8_t n, std::uint8_t parity) {
    if (n < SERIAL_DEVICE_COUNT)
        SetImageU8(SerialOffset(n, kSerialParity), parity);
}
std::uint16_t ProductDataStruct::GetSerialDlyT(std::uint8_t n) const {
    return n < SERIAL_DEVICE_COUNT ? ImageU16(SerialOffset(n, kSerialDlyT)) : 0;
}
void ProductDataStruct::SetSerialDlyT(std::uint8_t n, std::uint16_t ms) {
    if (n < SERIAL_DEVICE_COUNT)
        SetImageU16(SerialOffset(n, kSerialDlyT), ms);
}

std::uint8_t ProductDataStruct::GetStop(std::uint8_t n) const {
    return n < SERIAL_DEVICE_COUNT ? ImageU8(SerialOffset(n, kSerialStop)) : 0;
}
void ProductDataStruct::SetStop(std::uint8_t n, std::uint8_t value) {
    if (n < SERIAL_DEVICE_COUNT)
        SetImageU8(SerialOffset(n, kSerialStop), value);
}

std::uint16_t ProductDataStruct::GetEthPort(std::uint8_t n) const {
    return n < GATE_COUNT ? ImageU16(GateOffset(n, kGateEthPort)) : 0;
}
void ProductDataStruct::SetEthPort(std::uint8_t n, std::uint16_t port) {
    if (n < GATE_COUNT) {
        // Besides the index check, the port is clamped to the gate ethport row.
        SetImageU16(GateOffset(n, kGateEthPort),
                    InRange<std::uint16_t>("ethport", FieldScope::Gate, port));
    }
}
std::uint32_t ProductDataStruct::GetTimeout(std::uint8_t n) const {
    return n < GATE_COUNT ? ImageU32(GateOffset(n, kGateTimeout)) : 0;
}
void ProductDataStruct::SetTimeout(std::uint8_t n, std::uint32_t ms) {
    if (n < GATE_COUNT) {
        SetImageU32(GateOffset(n, kGateTimeout),
                    InRange<std::uint32_t>("timeout", FieldScope::Gate, ms));
    }
}
std::uint8_t ProductDataStruct::GetSockType(std::uint8_t n) const {
    return n < GATE_COUNT ? ImageU8(GateOffset(n, kGateSockType)) : 0;
}
void ProductDataStruct::SetSockType(std::uint8_t n, std::uint8_t type) {
    if (n < GATE_COUNT)
        SetImageU8(GateOffset(n, kGateSockType), type);
}
std::uint8_t ProductDataStruct::GetMultiConn(std::uint8_t n) const {
    return n < GATE_COUNT ? ImageU8(GateOffset(n, kGateMultiConn)) : 0;
}
void ProductDataStruct::SetMultiConn(std::uint8_t n, std::uint8_t value) {
    if (n < GATE_COUNT)
        SetImageU8(GateOffset(n, kGateMultiConn), value);
}
std::uint8_t ProductDataStruct::GetFetMode(std::uint8_t n) const {
    return n < GATE_COUNT ? ImageU8(GateOffset(n, kGateFetMode)) : 0;
}
void ProductDataStruct::SetFetMode(std::uint8_t n, std::uint8_t mode) {
    if (n < GATE_COUNT)
        SetImageU8(GateOffset(n, kGateFetMode), mode);
}
std::uint16_t ProductDataStruct::GetFetDataSize(std::uint8_t n) const {
    return n < GATE_COUNT ? ImageU16(GateOffset(n, kGateFetDataSize)) : 0;
}
void ProductDataStruct::SetFetDataSize(std::uint8_t n, std::uint16_t size) {
    if (n < GATE_COUNT) {
        SetImageU16(GateOffset(n, kGateFetDataSize),
                    InRange<std::uint16_t>("fetdatasize", FieldScope::Gate, size));
    }
}
std::uint32_t ProductDataStruct::GetFetTimeWait(std::uint8_t n) const {
    const ConfigField& row = FieldTable::Get("fettimewait", FieldScope::Gate);
    // The device value is divided by the row's scale, and the integer division drops any
    // remainder.
    return n < GATE_COUNT ? ImageU32(GateOffset(n, kGateFetTimeWait)) / row.scale : 0;
}
void ProductDataStruct::SetFetTimeWait(std::uint8_t n, std::uint32_t ms) {
    if (n < GATE_COUNT) {
        const ConfigField& row = FieldTable::Get("fettimewait", FieldScope::Gate);
        // ms is widened to 64 bits before being multiplied by the scale, so a large value reaches
        // the clamp without wrapping.
        SetImageU32(
            GateOffset(n, kGateFetTimeWait),
            InRange<std::uint32_t>("fettimewait", FieldScope::Gate, std::uint64_t{ms} * row.scale));
    }
}

std::uint32_t ProductDataStruct::GetFetTimeWaitMicros(std::uint8_t n) const {
    // Returns the raw stored value with no scaling, the unit that SetFetTimeWaitMicros takes.
    return n < GATE_COUNT ? ImageU32(GateOffset(n, kGateFetTimeWait)) : 0;
}
void ProductDataStruct::SetFetTimeWaitMicros(std::uint8_t n, std::uint32_t us) {
    if (n < GATE_COUNT) {
        // The value is already in the stored unit, so it goes straight to the clamp without being
        // multiplied.
        SetImageU32(GateOffset(n, kGateFetTimeWait),
                    InRange<std::uint32_t>("fettimewait", FieldScope::Gate, us));
    }
}

std::uint16_t ProductDataStruct::GetFetEndWord(std::uint8_t n, std::uint8_t slot) const {
    // The four words follow one another; gate 0 slot 3 is at 216 + 20 + 2 * 3 = 242. A slot of 4
    // or more reads 0.
    return n < GATE_COUNT && slot < 4 ? ImageU16(GateOffset(n, kGateFetEndData) + 2 * slot) : 0;
}
void ProductDataStruct::SetFetEndWord(std::uint8_t n, std::uint8_t slot, std::uint16_t word) {
    if (n < GATE_COUNT && slot < 4)
        SetImageU16(GateOffset(n, kGateFetEndData) + 2 * slot, word);
}

EndDataTexts ProductDataStruct::GetFetEndData(std::uint8_t n) const {
    EndDataTexts texts;
    for (std::uint8_t slot = 0; slot < 4; ++slot) {
        texts[slot] = EndDataWordToText(GetFetEndWord(n, slot));
    }
    return texts;
}

void ProductDataStruct::SetFetEndData(std::uint8_t n, const EndDataTexts& texts) {
    // A gate out of range returns before any text is converted.
    if (n >= GATE_COUNT)
        return;
    for (std::uint8_t slot = 0; slot < 4; ++slot)
        SetFetEndWord(n, slot, EndDataTextToWord(texts[slot]));
}

std::string ProductDataStruct::EndDataWordToText(std::uint16_t word) {
    // The high byte selects the form and the low byte becomes two hex digits; 0x810A gives "!0A",
    // 0x800D gives "0D", and 0x0141 gives "*41".
    const unsigned flag = word >> 8;
    const unsigned byte = word & 0xFF;
    const std::string digits{HexDigit(byte >> 4), HexDigit(byte)};
    switch (flag) {
        // A zero high byte shows only "*" and drops the low byte.
        case 0x00:
            return "*";
        case 0x80:
            return digits;
        case 0x81:
            return "!" + digits;
        default:
            return "*" + digits;
    }
}

std::uint16_t ProductDataStruct::EndDataTextToWord(std::string_view text) {
    text = CText(text);
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    const char first = at(0);
    // A leading '*' gives word 0.
    if (first == '*')
        return 0;
    // The characters '!' through ')' all mark a flagged form: "!0A" gives 0x810A, and any other
    // character in that range gives high byte 0x80.
    if (first >= '!' && first <= ')') {
        const unsigned flag = first == '!' ? 0x8100 : 0x8000;
        return static_cast<std::uint16_t>(flag | (HexVal(at(1)) * 16 + HexVal(at(2))));
    }
    // A text without a marker gives high byte 0x80, so "0D" becomes 0x800D. An empty text reads as
    // NUL digits and gives 0x8000.
    return static_cast<std::uint16_t>(0x8000 | (HexVal(at(0)) * 16 + HexVal(at(1))));
}

std::uint8_t ProductDataStruct::ImageU8(std::size_t offset) const {
    // An offset past the image reads 0, and the wider readers below do the same.
    return offset < image_.size() ? image_[offset] : 0;
}
std::uint16_t ProductDataStruct::ImageU16(std::size_t offset) const {
    if (offset + 2 > image_.size())
        return 0;
    // The first byte is the low one, so the bytes 0x34, 0x12 read as 0x1234.
    return static_cast<std::uint16_t>(image_[offset] | image_[offset + 1] << 8);
}
std::uint32_t ProductDataStruct::ImageU32(std::size_t offset) const {
    if (offset + 4 > image_.size())
        return 0;
    return static_cast<std::uint32_t>(image_[offset]) |
           static_cast<std::uint32_t>(image_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(image_[offset + 2]) << 16 |
           static_cast<std::uint32_t>(image_[offset + 3]) << 24;
}
void ProductDataStruct::SetImageU8(std::size_t offset, std::uint8_t value) {
    if (offset < image_.size())
        image_[offset] = value;
}
void ProductDataStruct::SetImageU16(std::size_t offset, std::uint16_t value) {
    // A write that would cross the end of the image is dropped whole, never partly stored.
    if (offset + 2 > image_.size())
        return;
    image_[offset] = static_cast<std::uint8_t>(value);
    image_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
void ProductDataStruct::SetImageU32(std::size_t offset, std::uint32_t value) {
    if (offset + 4 > image_.size())
        return;
    for (std::size_t i = 0; i < 4; ++i)
        image_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace tunewise
