/*
 * Checks ProductDataStruct, a record that pairs a product information block with a configuration
 * image. The tests cover the unknown-model defaults and which bytes they spare, exact catalogue
 * matching, the firmware version gate, clamping and flag rules in setters, end-data text
 * conversion, baud-rate indices, address byte order, text limits, whole-image round trips and
 * out-of-range indices. Most tests change one thing through a setter or a raw image write. They
 * then read it back through a getter or the raw bytes.
 */
#include "model/ProductDataStruct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>

namespace tunewise {
namespace {

// Builds a record whose zero-filled information block holds a company text at 0, the given model
// at 16 and a serial number at 42; the zero fill supplies each text's terminator. The tests call
// CheckModel before relying on the supported flag.
ProductDataStruct SupportedRecord(const char* model = "QVL-VKT-A2704") {
    ProductDataStruct record;
    ProductInfoBlock block{};
    std::memcpy(block.data(), "Quorvel", 7);
    std::memcpy(block.data() + 16, model, std::strlen(model));
    std::memcpy(block.data() + 42, "SN0001", 6);
    record.SetProductInfo(block);
    return record;
}

// A fresh record reports unsupported and carries the unknown-model defaults. These are placeholder
// texts, a fixed address set, serial device 0 at 9600 baud with 8 data bits and parity 0, and one
// ethernet port per gate.
TEST(ProductDataStruct, NewRecordHoldsUnknownModelDefaults) {
    ProductDataStruct record;
    EXPECT_EQ(record.IsSupportedModel(), 0);
    EXPECT_EQ(record.GetModelName(), "unknown");
    EXPECT_EQ(record.GetCompany(), "unknown");
    EXPECT_EQ(record.GetSerialNo(), "unknown");
    EXPECT_EQ(record.GetDescription(), "unknown");
    EXPECT_EQ(record.GetTelnetPw(), "9417");
    EXPECT_EQ(record.GetIp(), (Ipv4{192, 168, 0, 100}));
    EXPECT_EQ(record.GetGateway(), (Ipv4{192, 168, 0, 1}));
    EXPECT_EQ(record.GetSubmask(), (Ipv4{255, 255, 255, 0}));
    EXPECT_EQ(record.GetUnicastIp(), (Ipv4{192, 168, 0, 1}));
    EXPECT_EQ(record.GetUnicastPort(), 10000);
    EXPECT_EQ(record.GetUnicycle(), 60);
    EXPECT_EQ(record.GetDhcp(), 1);
    EXPECT_EQ(record.GetUnicast(), 0);
    EXPECT_EQ(record.GetTelnet(), 1);
    EXPECT_EQ(record.GetBps(0), 9600u);
    EXPECT_EQ(record.GetData(0), 8);
    EXPECT_EQ(record.GetParity(0), 0);
    EXPECT_EQ(record.ImageU8(616 + 6), 1);  // stop bits of serial device 0
    EXPECT_EQ(record.GetSerialDlyT(0), 5);
    EXPECT_EQ(record.GetMac(), (Mac{0x12, 0x34, 0x56, 0x78, 0x90, 0xAB}));
    // Each gate's port is 1000 plus its index, so gate 3 expects 1003.
    for (std::uint8_t gate = 0; gate < 4; ++gate)
        EXPECT_EQ(record.GetEthPort(gate), 1000 + gate);
}

// The model here differs from a catalogue name only in letter case, so CheckModel fails and the
// model name then reads unknown. The loops below pin which image bytes must still hold their
// filled values afterwards.
TEST(ProductDataStruct, UnknownModelDefaultsLeaveOtherFieldsAlone) {
    ProductDataStruct record;
    ConfigImage image;
    // iota on bytes wraps after 255, so offset k holds k mod 256, for example offset 300 holds 44,
    // and a byte rewritten by the defaults is likely to show a different value.
    std::iota(image.begin(), image.end(), std::uint8_t{0});
    record.SetConfigImage(image);
    ProductInfoBlock block{};
    std::memcpy(block.data() + 16, "qvl-vkt-a2704", 13);  // differs only in letter case
    record.SetProductInfo(block);

    EXPECT_EQ(record.CheckModel(), -1);
    EXPECT_EQ(record.IsSupportedModel(), 0);
    EXPECT_EQ(record.GetModelName(), "unknown");
    const ConfigImage& after = record.GetConfigImage();
    // paraID, ver, phyconf, Ethernet dlyT, serial devices 1-3 and the non-port gate fields.
    for (std::size_t offset : {0u, 1u, 2u, 3u, 102u, 103u, 176u, 177u}) {
        EXPECT_EQ(after[offset], image[offset]) << "offset " << offset;
    }
    // Everything from serial device 1 (616 + 60 = 676) up to offset 856 must survive, so only
    // serial device 0's entry in that region may change.
    for (std::size_t offset = 616 + 60; offset < 856; ++offset) {
        ASSERT_EQ(after[offset], image[offset]) << "offset " << offset;
    }
    for (std::size_t gate = 0; gate < 4; ++gate) {
        for (std::size_t field = 0; field < 100; ++field) {
            // Gate entries are 100 bytes apart from 216; gate 2's field 8 is 216 + 200 + 8 = 424.
            const std::size_t offset = 216 + 100 * gate + field;
            if (field == 8 || field == 9)
                continue;  // ethport
            ASSERT_EQ(after[offset], image[offset]) << "offset " << offset;
        }
    }
}

// Only exact names pass: a trailing space, a name one character short and a lower-case name all
// return -1 and leave the record unsupported.
TEST(ProductDataStruct, CatalogueMatchIsExact) {
    struct Case {
        const char* model;
        int result;
    };
    for (const Case& c :
         {Case{"QVL-VKT-A2704", 0}, Case{"QVL-VKT-A2304", 0}, Case{"QVL-TD-318", 0},
          Case{"QVL-TD-318 ", -1}, Case{"QVL-VKT-A270", -1}, Case{"qvl-td-318", -1}}) {
        ProductDataStruct record = SupportedRecord(c.model);
        const ConfigImage before = record.GetConfigImage();
        EXPECT_EQ(record.CheckModel(), c.result) << c.model;
        EXPECT_EQ(record.IsSupportedModel(), c.result == 0 ? 1 : 0) << c.model;
        if (c.result == 0) {
            // A catalogue model must leave the image byte-for-byte as it was and report four
            // serial devices and four gates.
            EXPECT_EQ(record.GetConfigImage(), before) << "a catalogue model changes nothing";
            EXPECT_EQ(record.GetSerialCount(), 4);
            EXPECT_EQ(record.GetGateCount(), 4);
        }
    }
}

// The cases put the boundary between 0x010F, which passes, and 0x0110, which fails; 0x0099 and
// 0x0200 sit on either side.
TEST(ProductDataStruct, FirmwareVersionGate) {
    struct Case {
        std::uint16_t ver;
        int result;
    };
    for (const Case& c :
         {Case{0x0099, 0}, Case{0x0100, 0}, Case{0x010F, 0}, Case{0x0110, -1}, Case{0x0200, -1}}) {
        ProductDataStruct record;
        // The version is written raw as a 16-bit value at image offset 2, and GetVer must read the
        // same value back.
        record.SetImageU16(2, c.ver);
        EXPECT_EQ(record.GetVer(), c.ver);
        EXPECT_EQ(record.CheckFirmwareVersion(), c.result) << std::hex << c.ver;
    }
}

// Each case passes a value outside its field's range and expects the nearest bound. The bounds are
// unicycle 1 to 3600, unicast port at most 65000 with 0 allowed, ethernet port 1 to 65000, fetch
// data size 10 to 256, timeout 100 to 3000, and fetch wait 10 to 10000.
TEST(ProductDataStruct, ClampingSetters) {
    ProductDataStruct record;
    struct Case {
        const char* what;
        std::uint32_t given;
        std::uint32_t stored;
        // Captureless lambdas, including the generic ones, convert to these pointers, so one table
        // can hold setters with different parameter types.
        void (*set)(ProductDataStruct&, std::uint32_t);
        std::uint32_t (*get)(const ProductDataStruct&);
    };
    const Case cases[] = {
        {"unicycle", 0, 1, [](auto& r, auto v) { r.SetUnicycle(static_cast<std::uint16_t>(v)); },
         [](const auto& r) -> std::uint32_t { return r.GetUnicycle(); }},
        {"unicycle", 5000, 3600,
         [](auto& r, auto v) { r.SetUnicycle(static_cast<std::uint16_t>(v)); },
         [](const auto& r) -> std::uint32_t { return r.GetUnicycle(); }},
        {"unicastport", 0, 0,
         [](auto& r, auto v) { r.SetUnicastPort(static_cast<std::uint16_t>(v)); },
         [](const auto& r) -> std::uint32_t { return r.GetUnicastPort(); }},
        {"unicastport", 65535, 65000,
         [](auto& r, auto v) { r.SetUnicastPort(static_cast<std::uint16_t>(v)); },
         [](const auto& r) -> std::uint32_t { return r.GetUnicastPort(); }},
        {"ethport", 0, 1, [](auto& r, auto v) { r.SetEthPort(2, static_cast<std::uint16_t>(v)); },
         [](const auto& r) -> std::uint32_t { return r.GetEthPort(2); }},
        {"ethport", 65001, 65000,
         [](auto& r, auto v) { r.SetEthPort(2, static_cast<std::uint16_t>(v)); },
         [](const auto& r) -> std::uint32_t { return r.GetEthPort(2); }},
        {"fetdatasize", 300, 256,
         [](auto& r, auto v) { r.SetFetDataSize(1, static_cast<std::uint16_t>(v)); },
         [](const auto& r) -> std::uint32_t { return r.GetFetDataSize(1); }},
        {"fetdatasize", 9, 10,
         [](auto& r, auto v) { r.SetFetDataSize(1, static_cast<std::uint16_t>(v)); },
         [](const auto& r) -> std::uint32_t { return r.GetFetDataSize(1); }},
        {"timeout", 99, 100, [](auto& r, auto v) { r.SetTimeout(3, v); },
         [](const auto& r) -> std::uint32_t { return r.GetTimeout(3); }},
        {"timeout", static_cast<std::uint32_t>(-5), 3000,
         [](auto& r, auto v) { r.SetTimeout(3, v); },
         [](const auto& r) -> std::uint32_t { return r.GetTimeout(3); }},
        {"fettimewait", 5, 10, [](auto& r, auto v) { r.SetFetTimeWait(0, v); },
         [](const auto& r) -> std::uint32_t { return r.GetFetTimeWait(0); }},
        {"fettimewait", 20000, 10000, [](auto& r, auto v) { r.SetFetTimeWait(0, v); },
         [](const auto& r) -> std::uint32_t { return r.GetFetTimeWait(0); }},
    };
    // All cases share one record and run in order, so each case overwrites the previous one's
    // field before reading it.
    for (const Case& c : cases) {
        c.set(record, c.given);
        EXPECT_EQ(c.get(record), c.stored) << c.what << " given " << c.given;
    }
    // The given 5 clamps to 10 and is stored as 10000 at gate 0's offset 216 + 16 = 232, 1000
    // times the setter's value.
    record.SetFetTimeWait(0, 5);
    EXPECT_EQ(record.ImageU32(216 + 16), 10000u) << "stored in microseconds";
}

// SetDhcp(2) reads back 0, so the setter does not keep arbitrary non-zero values. The getter,
// though, counts any non-zero stored byte at 116 as set.
TEST(ProductDataStruct, FlagRule) {
    ProductDataStruct record;
    record.SetDhcp(2);
    EXPECT_EQ(record.GetDhcp(), 0);
    record.SetDhcp(1);
    EXPECT_EQ(record.GetDhcp(), 1);
    record.SetImageU8(116, 7);  // a device may store any non-zero byte
    EXPECT_EQ(record.GetDhcp(), 1);
}

// The end-data texts become words in several ways. "*" gives 0. Two hex digits give 0x8000 plus
// the byte, in either letter case. A leading "!" adds 0x0100 and survives the round trip. A
// leading "#" is dropped when read back.
TEST(ProductDataStruct, EndDataTextForms) {
    ProductDataStruct record;
    record.SetFetEndData(1, {"*", "0d", "!0A", "#1F"});
    EXPECT_EQ(record.GetFetEndWord(1, 0), 0x0000);
    EXPECT_EQ(record.GetFetEndWord(1, 1), 0x800D);
    EXPECT_EQ(record.GetFetEndWord(1, 2), 0x810A);
    EXPECT_EQ(record.GetFetEndWord(1, 3), 0x801F);
    EXPECT_EQ(record.GetFetEndData(1), (EndDataTexts{"*", "0D", "!0A", "1F"}));

    // "G1" counts the invalid digit as 0, giving 0x8001. An empty text gives 0x8000. A single
    // digit "7" becomes the high nibble, giving 0x8070. The leading ")" is ignored. Read back, all
    // four are plain two-digit forms.
    record.SetFetEndData(2, {"G1", "", "7", ")FF"});
    EXPECT_EQ(record.GetFetEndWord(2, 0), 0x8001);
    EXPECT_EQ(record.GetFetEndWord(2, 1), 0x8000);
    EXPECT_EQ(record.GetFetEndWord(2, 2), 0x8070);
    EXPECT_EQ(record.GetFetEndWord(2, 3), 0x80FF);
    EXPECT_EQ(record.GetFetEndData(2), (EndDataTexts{"01", "00", "70", "FF"}));

    // A word without 0x8000 set reads as "*" followed by its low byte, here 41.
    EXPECT_EQ(ProductDataStruct::EndDataWordToText(0x4141), "*41");
}

// Rates not in the table, 300 and 0, map to index 0, while index 8 sets 115200.
TEST(ProductDataStruct, BpsIndex) {
    ProductDataStruct record;
    for (std::uint32_t bps : {300u, 0u}) {
        record.SetBps(1, bps);
        EXPECT_EQ(record.GetBpsIndex(1), 0) << bps;
    }
    record.SetBpsIndex(1, 8);
    EXPECT_EQ(record.GetBps(1), 115200u);
    EXPECT_EQ(record.GetBpsIndex(1), 8);
    record.SetBpsIndex(1, 12);  // out of the table: nothing changes
    EXPECT_EQ(record.GetBps(1), 115200u);
}

TEST(ProductDataStruct, IpByteOrder) {
    ProductDataStruct record;
    record.SetIp({10, 1, 2, 3});
    const ConfigImage& image = record.GetConfigImage();
    EXPECT_EQ(image[128], 0x03);
    EXPECT_EQ(image[129], 0x02);
    EXPECT_EQ(image[130], 0x01);
    EXPECT_EQ(image[131], 0x0A);
    EXPECT_EQ(record.GetIp(), (Ipv4{10, 1, 2, 3}));
}

// A text one character over its limit returns -1 and keeps the previous text. The limit is 30
// characters for the description and 8 for the telnet password.
TEST(ProductDataStruct, TextLimits) {
    ProductDataStruct record;
    EXPECT_EQ(record.SetDescription(std::string(30, 'd')), 0);
    EXPECT_EQ(record.GetDescription(), std::string(30, 'd'));
    EXPECT_EQ(record.SetDescription(std::string(31, 'x')), -1);
    EXPECT_EQ(record.GetDescription(), std::string(30, 'd'));
    EXPECT_EQ(record.SetTelnetPw("12345678"), 0);
    EXPECT_EQ(record.SetTelnetPw("123456789"), -1);
    EXPECT_EQ(record.GetTelnetPw(), "12345678");
    // Offsets 42 + 30 and 16 + 8 hold the NULs written after the longest accepted texts.
    EXPECT_EQ(record.GetConfigImage()[42 + 30], 0) << "terminator stays inside the field";
    EXPECT_EQ(record.GetConfigImage()[16 + 8], 0);
}

// An oversized 896-byte input filled with i*7 mod 256 is loaded, two fields are set, and the image
// is copied into a second record.
TEST(ProductDataStruct, ImageRoundTripKeepsUnnamedBytes) {
    ProductDataStruct record;
    std::array<std::uint8_t, 896> frames{};  // seven frames as they arrive
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<std::uint8_t>(i * 7);
    record.SetConfigImage(frames);
    record.SetEthPort(0, 5001);
    record.SetDescription("line 4");
    ProductDataStruct copy;
    copy.SetConfigImage(record.GetConfigImage());
    EXPECT_EQ(copy.GetConfigImage(), record.GetConfigImage());
    // Offsets 3, 200 and 855 are not written by either setter and must keep their frame bytes.
    EXPECT_EQ(record.GetConfigImage()[3], frames[3]);
    EXPECT_EQ(record.GetConfigImage()[855], frames[855]);
    EXPECT_EQ(record.GetConfigImage()[200], frames[200]);
}

// ClearProductInfo fills the information block with 0xFF but keeps the image and the supported
// flag from the earlier check.
TEST(ProductDataStruct, ClearProductInfoLeavesImageAndFlag) {
    ProductDataStruct record = SupportedRecord();
    ASSERT_EQ(record.CheckModel(), 0);
    const ConfigImage image = record.GetConfigImage();
    record.ClearProductInfo();
    EXPECT_EQ(record.IsSupportedModel(), 1);
    EXPECT_EQ(record.GetConfigImage(), image);
    for (std::uint8_t byte : record.GetProductInfo())
        ASSERT_EQ(byte, 0xFF);
    // With no NUL in the 16-byte company field, reading stops at the field's end and returns
    // exactly 16 bytes.
    EXPECT_EQ(record.GetCompany().size(), 16u) << "no terminator: reading stops at the field";
}

// Indices 4, 200 and 255 all lie past the four entries: every setter must ignore them and both
// getters must return 0.
TEST(ProductDataStruct, IndicesOutOfRangeTouchNothing) {
    ProductDataStruct record;
    const ConfigImage before = record.GetConfigImage();
    for (std::uint8_t n : {4, 200, 255}) {
        record.SetEthPort(n, 80);
        record.SetBps(n, 1);
        record.SetBpsIndex(n, 3);
        record.SetFetEndData(n, {"0D", "0A", "*", "*"});
        record.SetFetTimeWait(n, 100);
        EXPECT_EQ(record.GetEthPort(n), 0);
        EXPECT_EQ(record.GetBps(n), 0u);
    }
    EXPECT_EQ(record.GetConfigImage(), before);
}

// Loaders copy at most their own size, and a longer input is cut off. The model name then reads
// all 20 bytes of its field, having no NUL.
TEST(ProductDataStruct, SettersStoreAtMostTheirSize) {
    ProductDataStruct record;
    std::array<std::uint8_t, 4096> big{};
    big.fill(0x5A);
    record.SetProductInfo(big);
    record.SetConfigImage(big);
    EXPECT_EQ(record.GetModelName().size(), 20u);
    EXPECT_EQ(record.GetConfigImage().back(), 0x5A);
    std::array<std::uint8_t, 10> small{};
    // A 10-byte input overwrites only bytes 0 to 9 and leaves byte 10 at 0x5A from the earlier
    // load.
    record.SetConfigImage(small);
    EXPECT_EQ(record.GetConfigImage()[9], 0);
    EXPECT_EQ(record.GetConfigImage()[10], 0x5A);
}

}  // namespace
}  // namespace tunewise
