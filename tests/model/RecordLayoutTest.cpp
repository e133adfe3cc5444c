// Where every field of the record lives, written out once from the device's byte layout with
// literal numbers (nothing here comes from the record's own constants), and checked against
// hand-made images: the field table's rows, the record's getters and its setters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/FieldTable.h"
#include "model/ProductDataStruct.h"

namespace tunewise {
namespace {

enum class Block { Info, Image };

// A field at `offset` (for a serial port or gate: of entry 0) owning `width` bytes. `value`
// is a number in the field's range whose little-endian bytes go into the image (an address
// is stored little-endian too, so 0xC0A80064 is 192.168.0.100); 0 marks a text, which fills
// its field but for the NUL (the MAC: its bytes as they are). `written`: the field table
// writes the field.
struct Pin {
    const char* key;
    FieldScope scope;
    Block block;
    std::size_t offset;
    std::size_t width;
    std::uint32_t value;
    bool written;
};

constexpr std::size_t kGateStride = 100;   // gate n at 216 + 100 n
constexpr std::size_t kSerialStride = 60;  // serial port n at 616 + 60 n

using S = FieldScope;
const Pin kPins[] = {
    {"company", S::Device, Block::Info, 0, 16, 0, false},
    {"model", S::Device, Block::Info, 16, 20, 0, false},
    {"mac", S::Device, Block::Info, 36, 6, 0, false},
    {"serial", S::Device, Block::Info, 42, 86, 0, false},
    {"paraID", S::Device, Block::Image, 0, 2, 0xA1B2, false},
    {"ver", S::Device, Block::Image, 2, 2, 0x0105, false},
    {"telnetpw", S::Device, Block::Image, 16, 9, 0, true},
    {"description", S::Device, Block::Image, 42, 31, 0, true},
    {"telnet", S::Device, Block::Image, 90, 1, 1, true},
    {"phyconf", S::Device, Block::Image, 102, 2, 0xC3D4, true},
    {"dhcp", S::Device, Block::Image, 116, 1, 1, true},
    {"ip", S::Device, Block::Image, 128, 4, 0xC0A80064, true},
    {"submask", S::Device, Block::Image, 132, 4, 0xFFFFFE00, true},
    {"gateway", S::Device, Block::Image, 136, 4, 0x0A0B0C0D, true},
    {"unicast", S::Device, Block::Image, 152, 1, 1, true},
    {"unicastip", S::Device, Block::Image, 156, 4, 0xAC100506, true},
    {"unicastport", S::Device, Block::Image, 160, 2, 12345, true},
    {"unicycle", S::Device, Block::Image, 162, 2, 3599, true},
    {"dlyT", S::Device, Block::Image, 176, 2, 0x0141, true},
    {"multiconn", S::Gate, Block::Image, 217, 1, 1, true},
    {"socktype", S::Gate, Block::Image, 218, 1, 1, true},
    {"timeout", S::Gate, Block::Image, 220, 4, 3000, true},
    {"ethport", S::Gate, Block::Image, 224, 2, 65000, true},
    {"fetmode", S::Gate, Block::Image, 228, 1, 3, true},
    {"fetdatasize", S::Gate, Block::Image, 230, 2, 256, true},
    {"fettimewait", S::Gate, Block::Image, 232, 4, 10000000, true},  // µs
    {"fetenddata0", S::Gate, Block::Image, 236, 2, 0x810A, true},
    {"fetenddata1", S::Gate, Block::Image, 238, 2, 0x800D, true},
    {"fetenddata2", S::Gate, Block::Image, 240, 2, 0x8041, true},
    {"fetenddata3", S::Gate, Block::Image, 242, 2, 0x807E, true},
    {"bps", S::SerialPort, Block::Image, 616, 4, 921600, true},
    {"data", S::SerialPort, Block::Image, 620, 1, 7, true},
    {"parity", S::SerialPort, Block::Image, 621, 1, 2, true},
    {"stop", S::SerialPort, Block::Image, 622, 1, 2, true},
    {"dlyT", S::SerialPort, Block::Image, 624, 2, 0x012C, true},
};

std::size_t Entries(S scope) {
    return scope == S::Device ? 1 : 4;
}

std::size_t OffsetOf(const Pin& pin, std::size_t index) {
    const std::size_t stride = pin.scope == S::Gate         ? kGateStride
                               : pin.scope == S::SerialPort ? kSerialStride
                                                            : 0;
    return pin.offset + stride * index;
}

std::string KeyOf(const Pin& pin, std::size_t index) {
    std::string key = pin.key;
    if (pin.scope != S::Device)
        key += "[" + std::to_string(index) + "]";
    return key;
}

// A supported record whose blocks hold nothing but `background` (the model name aside).
ProductDataStruct Background(std::uint8_t background) {
    ProductInfoBlock info;
    info.fill(background);
    std::memcpy(info.data() + 16, "QVL-VKT-A2704", 14);  // with its NUL
    ConfigImage image;
    image.fill(background);
    ProductDataStruct record;
    record.SetProductInfo(info);
    record.SetConfigImage(image);
    EXPECT_EQ(record.CheckModel(), 0);
    return record;
}

// The field's bytes: the value little-endian, or a text that fills all but the NUL.
std::vector<std::uint8_t> FieldBytes(const Pin& pin) {
    std::vector<std::uint8_t> bytes(pin.width);
    if (pin.value == 0) {
        for (std::size_t i = 0; i + 1 < pin.width; ++i)
            bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
        bytes.back() = 0;
    } else {
        for (std::size_t i = 0; i < pin.width; ++i)
            bytes[i] = static_cast<std::uint8_t>(pin.value >> (8 * i));
    }
    return bytes;
}

FieldValue ValueOf(const Pin& pin) {
    if (pin.value != 0)
        return pin.value;
    const std::vector<std::uint8_t> bytes = FieldBytes(pin);
    if (std::string_view(pin.key) == "mac")
        return std::string(bytes.begin(), bytes.end());
    return std::string(bytes.begin(), bytes.end() - 1);
}

// `record` with the pin's bytes at entry `index`.
ProductDataStruct WithField(ProductDataStruct record, const Pin& pin, std::size_t index) {
    const std::vector<std::uint8_t> bytes = FieldBytes(pin);
    if (pin.block == Block::Info) {
        ProductInfoBlock info = record.GetProductInfo();
        std::copy(bytes.begin(), bytes.end(), info.begin() + OffsetOf(pin, index));
        record.SetProductInfo(info);
    } else {
        ConfigImage image = record.GetConfigImage();
        std::copy(bytes.begin(), bytes.end(), image.begin() + OffsetOf(pin, index));
        record.SetConfigImage(image);
    }
    return record;
}

// Every row of the field table that owns bytes owns exactly the ones the layout gives it.
TEST(RecordLayout, FieldTableRowsOwnTheLayoutsBytes) {
    const ProductDataStruct record = Background(0);
    std::size_t pinned = 0;
    for (const Pin& pin : kPins) {
        for (std::size_t n = 0; n < Entries(pin.scope); ++n) {
            const std::optional<FieldRef> ref = FieldTable::FindKey(KeyOf(pin, n));
            ASSERT_TRUE(ref) << KeyOf(pin, n);
            const std::span<const std::uint8_t> bytes = ref->Bytes(record);
            const std::uint8_t* base = pin.block == Block::Info ? record.GetProductInfo().data()
                                                                : record.GetConfigImage().data();
            EXPECT_EQ(bytes.data() - base, static_cast<std::ptrdiff_t>(OffsetOf(pin, n)))
                << KeyOf(pin, n);
            EXPECT_EQ(bytes.size(), pin.width) << KeyOf(pin, n);
            ++pinned;
        }
    }
    // No row owns bytes that the list above does not pin.
    std::size_t owning = 0;
    for (const FieldRef& ref : FieldTable::Refs())
        owning += ref.field->block != FieldBlock::None ? 1 : 0;
    EXPECT_EQ(owning, pinned);
}

// Each field read from a hand-made image that holds it and nothing else, once among zero
// bytes and once among 0xFF bytes: a getter reading beside its field, or wider or narrower,
// or another entry's copy, reads the wrong value.
TEST(RecordLayout, GettersReadTheirOwnBytes) {
    for (const std::uint8_t background : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        for (const Pin& pin : kPins) {
            for (std::size_t n = 0; n < Entries(pin.scope); ++n) {
                const ProductDataStruct record = WithField(Background(background), pin, n);
                const FieldRef ref = *FieldTable::FindKey(KeyOf(pin, n));
                EXPECT_EQ(ref.Get(record), ValueOf(pin))
                    << KeyOf(pin, n) << " among 0x" << std::hex << int{background};
            }
        }
    }
}

// Each setter changes its field's bytes and no other byte of the record.
TEST(RecordLayout, SettersWriteTheirOwnBytes) {
    for (const std::uint8_t background : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        for (const Pin& pin : kPins) {
            if (!pin.written)
                continue;
            for (std::size_t n = 0; n < Entries(pin.scope); ++n) {
                ProductDataStruct record = Background(background);
                const FieldRef ref = *FieldTable::FindKey(KeyOf(pin, n));
                ASSERT_TRUE(ref.Set(record, ValueOf(pin))) << KeyOf(pin, n);
                EXPECT_EQ(record, WithField(Background(background), pin, n))
                    << KeyOf(pin, n) << " among 0x" << std::hex << int{background};
            }
        }
    }
}

// A text one byte longer than its field leaves room for no NUL: refused, nothing written.
TEST(RecordLayout, TextsFillTheirWidthButForTheNul) {
    for (const Pin& pin : kPins) {
        if (pin.value != 0 || !pin.written)
            continue;
        ProductDataStruct record = Background(0xFF);
        const FieldRef ref = *FieldTable::FindKey(pin.key);
        EXPECT_FALSE(ref.Set(record, std::string(pin.width, 'x'))) << pin.key;
        EXPECT_EQ(record, Background(0xFF)) << pin.key;
    }
}

// The product information block through the record's own accessors.
TEST(RecordLayout, ProductInformationBlock) {
    ProductInfoBlock info;
    info.fill(0xEE);
    const char company[16] = "ABCDEFGHIJKLMNO";  // 15 characters and the NUL
    const char model[20] = "QVL-VKT-A2704";
    const std::uint8_t mac[6] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
    std::string serial(85, 's');
    serial[0] = 'S';
    serial[84] = 'z';
    std::memcpy(info.data() + 0, company, 16);
    std::memcpy(info.data() + 16, model, 20);
    std::memcpy(info.data() + 36, mac, 6);
    std::memcpy(info.data() + 42, serial.c_str(), 86);
    ProductDataStruct record;
    record.SetProductInfo(info);
    ASSERT_EQ(record.CheckModel(), 0);
    EXPECT_EQ(record.GetCompany(), company);
    EXPECT_EQ(record.GetModelName(), model);
    EXPECT_EQ(record.GetMac(), (Mac{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}));
    EXPECT_EQ(record.GetSerialNo(), serial);
}

}  // namespace
}  // namespace tunewise
