// The field table: where each field's bytes are, that every row reads and stores exactly its
// own bytes, and that people's text form of every field goes back to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "model/FieldTable.h"
#include "model/FieldText.h"
#include "model/ProductDataStruct.h"

namespace tunewise {
namespace {

// Every conversion in these tests uses CP1252.
const DeviceText kText("CP1252");

// A record of a supported model with a different byte everywhere.
ProductDataStruct Patterned() {
    // Image byte i is (i*7+3) mod 256; for example byte 0 is 3, byte 1 is 10 and byte 37 is 262
    // mod 256, which is 6. Neighbours differ by 7, so no two adjacent bytes are equal and a stray
    // write shows.
    ProductDataStruct record;
    ConfigImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    record.SetConfigImage(image);
    ProductInfoBlock info{};
    // The model name goes at offset 16 of the product information, and CheckModel runs only after
    // both blocks are set.
    const std::string model = "QVL-VKT-A2704";
    std::copy(model.begin(), model.end(), info.begin() + 16);
    record.SetProductInfo(info);
    record.CheckModel();
    return record;
}

std::size_t ImageOffset(const std::string& key) {
    // The image offset is the entry offset for the index plus the field's offset within the entry.
    // A missing key fails the expectation and yields 0.
    const auto ref = FieldTable::FindKey(key);
    EXPECT_TRUE(ref) << key;
    return ref ? ref->field->EntryOffset(ref->index) + ref->field->offset : 0;
}

TEST(FieldTable, FieldsSitWhereTheDeviceKeepsThem) {
    const struct {
        const char* key;
        std::size_t offset;
        std::size_t size;
    } cases[] = {
        {"telnetpw", 16, 9},        {"description", 42, 31},    {"telnet", 90, 1},
        {"phyconf", 102, 2},        {"dhcp", 116, 1},           {"ip", 128, 4},
        {"submask", 132, 4},        {"gateway", 136, 4},        {"unicast", 152, 1},
        {"unicastip", 156, 4},      {"unicastport", 160, 2},    {"unicycle", 162, 2},
        {"dlyT", 176, 2},           {"multiconn[0]", 217, 1},   {"socktype[1]", 318, 1},
        {"timeout[2]", 420, 4},     {"ethport[3]", 524, 2},     {"fetmode[0]", 228, 1},
        {"fetdatasize[0]", 230, 2}, {"fettimewait[3]", 532, 4}, {"fetenddata0[0]", 236, 2},
        {"fetenddata3[1]", 342, 2}, {"bps[0]", 616, 4},         {"data[1]", 680, 1},
        {"parity[2]", 741, 1},      {"stop[3]", 802, 1},        {"dlyT[3]", 804, 2},
    };
    // For each key, both the image offset and the byte count must match the table; the index in
    // brackets selects the entry.
    for (const auto& c : cases) {
        EXPECT_EQ(ImageOffset(c.key), c.offset) << c.key;
        const auto ref = FieldTable::FindKey(c.key);
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->field->size, c.size) << c.key;
    }
}

TEST(FieldTable, KeysAreFoundOnlyAsPeopleWriteThem) {
    // Refused forms: an indexed field without its index, index 4 or a negative one, an index on an
    // unindexed field, an unknown key, a broken bracket, trailing text, a leading zero, the empty
    // key, and the file's own name for the model.
    for (const char* key : {"ethport", "ethport[4]", "bps[-1]", "ip[0]", "bogus", "dlyT[",
                            "ethport[1]x", "ethport[01]", "", "name"}) {
        EXPECT_FALSE(FieldTable::FindKey(key)) << key;
    }
    // The model is "model" to people and "name" in the file.
    const auto model = FieldTable::FindKey("model");
    ASSERT_TRUE(model);
    // The people's key and the file's name resolve to the same row, and Key() gives back the
    // people's form.
    EXPECT_EQ(model->field, FieldTable::FindInFile(FileElement::Product, "name"));
    EXPECT_EQ(model->Key(), "model");
    const auto ethernet = FieldTable::FindKey("dlyT");
    const auto serial = FieldTable::FindKey("dlyT[2]");
    ASSERT_TRUE(ethernet && serial);
    EXPECT_NE(ethernet->field, serial->field) << "the Ethernet and the serial dlyT are two fields";
}

TEST(FieldTable, NoTwoFieldsShareAByte) {
    // Each byte a row owns is inserted once; a second insert of the same byte fails and names the
    // second key.
    std::set<std::size_t> owned;
    for (const FieldRef& ref : FieldTable::Refs()) {
        if (ref.field->block != FieldBlock::ConfigImage)
            continue;
        const std::size_t start = ref.field->EntryOffset(ref.index) + ref.field->offset;
        // The bounds check comes first, so the byte loop never runs past the image.
        ASSERT_LE(start + ref.field->size, CONFIG_IMAGE_SIZE) << ref.Key();
        for (std::size_t i = start; i < start + ref.field->size; ++i)
            EXPECT_TRUE(owned.insert(i).second) << ref.Key() << " byte " << i;
    }
}

// Storing a field changes its own bytes and no other byte of the record.
TEST(FieldTable, EveryFieldStoresOnlyItsOwnBytes) {
    for (const FieldRef& ref : FieldTable::Refs()) {
        // Product-information rows are skipped here; the last test shows they are never stored.
        if (ref.field->block != FieldBlock::ConfigImage)
            continue;
        const ProductDataStruct before = Patterned();
        ProductDataStruct after = before;
        // The value given is the smallest the row allows: min times scale for a plain number, the
        // first listed choice otherwise, and "x" for a text. Only bytes outside the row are
        // checked, because the row's own bytes may or may not change.
        const FieldValue value =
            ref.field->kind == FieldKind::Text
                ? FieldValue{std::string("x")}
                : FieldValue{ref.field->choices.empty() ? ref.field->min * ref.field->scale
                                                        : ref.field->choices.front()};
        ref.Set(after, value);
        const std::size_t start = ref.field->EntryOffset(ref.index) + ref.field->offset;
        // Each byte outside start to start+size must equal the patterned original; ASSERT ends the
        // whole test at the first stray byte.
        for (std::size_t i = 0; i < CONFIG_IMAGE_SIZE; ++i) {
            if (i < start || i >= start + ref.field->size) {
                ASSERT_EQ(after.GetConfigImage()[i], before.GetConfigImage()[i])
                    << ref.Key() << " changed byte " << i;
            }
        }
        // Storing an image field never touches the product information.
        EXPECT_EQ(after.GetProductInfo(), before.GetProductInfo()) << ref.Key();
    }
}

// What `show` prints for any field, given back to `set`, stores the same bytes.
TEST(FieldText, ShownFormGoesBackToTheSameBytes) {
    const ProductDataStruct record = Patterned();
    for (const FieldRef& ref : FieldTable::Refs()) {
        // Secret rows and texts are skipped, so only numbers read from the patterned record are
        // shown and then parsed back.
        if (ref.field->block != FieldBlock::ConfigImage || ref.field->secret ||
            ref.field->kind == FieldKind::Text) {
            continue;
        }
        const std::string shown = FieldText::Shown(ref, record, kText);
        ProductDataStruct copy = record;
        // A value outside what `set` takes (a flag byte of 0x29, a speed of no table entry)
        // is refused; never taken as different bytes.
        const auto parsed = FieldText::Parse(*ref.field, shown, kText);
        if (!parsed.value)
            continue;
        ref.Set(copy, *parsed.value);
        // The raw bytes of the original and of the copy set from the shown text must be identical.
        const auto a = ref.Bytes(record);
        const auto b = ref.Bytes(copy);
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()))
            << ref.Key() << "=" << shown;
    }
}

TEST(FieldText, FormsOfEachKind) {
    // Worked forms: fettimewait is in thousandths, so 100500 is 100.5, 100000 is 100 with no
    // point, and 10001 keeps its zeros as 10.001. For fetenddata0, 0 is "*", 0x800D is "0D",
    // 0x810A is "!0A", and any other value stays as four-digit hex. ver splits 0x0105 into 1.05.
    const struct {
        const char* key;
        std::uint32_t value;
        const char* text;
    } cases[] = {
        {"fettimewait[0]", 100500, "100.5"},
        {"fettimewait[0]", 100000, "100"},
        {"fettimewait[0]", 10001, "10.001"},
        {"fetenddata0[0]", 0x0000, "*"},
        {"fetenddata0[0]", 0x800D, "0D"},
        {"fetenddata0[0]", 0x810A, "!0A"},
        {"fetenddata0[0]", 0x0041, "0x0041"},  // no text form holds it: "*" would drop the byte
        {"fetenddata0[0]", 0x4141, "0x4141"},
        {"ip", 0xC0A80001, "192.168.0.1"},
        {"phyconf", 0x0105, "0x0105"},
        {"ver", 0x0105, "1.05"},
        {"dhcp", 1, "1"},
        {"ethport[1]", 6002, "6002"},
    };
    for (const auto& c : cases) {
        const auto ref = FieldTable::FindKey(c.key);
        ASSERT_TRUE(ref) << c.key;
        EXPECT_EQ(FieldText::Format(*ref->field, c.value, kText), c.text) << c.key;
    }
}

TEST(FieldText, ValuesAreCheckedAgainstTheTable) {
    // ethport refuses 0, 65001, a sign, letters, the empty text and overflow. fettimewait takes at
    // most three decimals within a range that excludes 9.999 and 10000.001. fetenddata0 reads hex
    // in either case after "!" or bare, and takes "*" or a full 0x form.
    const struct {
        const char* key;
        const char* text;
        std::optional<std::uint32_t> value;  // nothing: refused
    } cases[] = {
        {"ethport[1]", "6002", 6002},
        {"ethport[1]", "0", {}},
        {"ethport[1]", "65001", {}},
        {"ethport[1]", "-1", {}},
        {"ethport[1]", "12ab", {}},
        {"ethport[1]", "", {}},
        {"ethport[1]", "99999999999", {}},
        {"fettimewait[2]", "100.5", 100500},
        {"fettimewait[2]", "9.999", {}},
        {"fettimewait[2]", "10000.001", {}},
        {"fettimewait[2]", "1.0001", {}},
        {"fetenddata0[3]", "!41", 0x8141},
        {"fetenddata0[3]", "0d", 0x800D},
        {"fetenddata0[3]", "*", 0},
        {"fetenddata0[3]", "0x0041", 0x41},
        {"fetenddata0[3]", "G1", {}},
        {"fetenddata0[3]", "#1F", {}},
        {"bps[0]", "115200", 115200},
        {"bps[0]", "300", {}},
        {"data[0]", "6", {}},
        {"parity[0]", "3", {}},
        {"dhcp", "2", {}},
        {"ip", "10.0.0.5", 0x0A000005},
        {"ip", "10.0.0.256", {}},
        {"ip", "10.0.0", {}},
        {"phyconf", "0x10000", {}},
        {"phyconf", "0x1f", 0x1F},
        {"unicycle", "0", {}},
    };
    for (const auto& c : cases) {
        const auto ref = FieldTable::FindKey(c.key);
        ASSERT_TRUE(ref) << c.key;
        const auto parsed = FieldText::Parse(*ref->field, c.text, kText);
        if (c.value) {
            ASSERT_TRUE(parsed.value) << c.key << "=" << c.text << ": " << parsed.error;
            EXPECT_EQ(std::get<std::uint32_t>(*parsed.value), *c.value) << c.key << "=" << c.text;
        } else {
            EXPECT_FALSE(parsed.value) << c.key << "=" << c.text;
            // A refusal's error quotes the text given and contains "allowed".
            EXPECT_NE(parsed.error.find(c.text), std::string::npos) << parsed.error;
            EXPECT_NE(parsed.error.find("allowed"), std::string::npos) << parsed.error;
        }
    }
}

TEST(FieldText, TextsMustFitTheFieldAndTheCodePage) {
    // description has 31 bytes and takes at most 30 characters, and é counts as one CP1252 byte.
    const ConfigField& description = *FieldTable::Find("description", FieldScope::Device);
    EXPECT_TRUE(FieldText::Parse(description, std::string(30, 'a'), kText).value);
    EXPECT_FALSE(FieldText::Parse(description, std::string(31, 'a'), kText).value);
    EXPECT_TRUE(FieldText::Parse(description, "Caf\xC3\xA9", kText).value) << "é is in CP1252";
    EXPECT_FALSE(FieldText::Parse(description, "\xE2\x86\x94", kText).value) << "no ↔ in CP1252";
    EXPECT_FALSE(FieldText::Parse(description, "a\x1b[2Jb", kText).value) << "control bytes";
}

// A row that names no accessor of the record (a field added by its row alone) reads and
// stores its own bytes: a number little-endian, clamped to the row's range; a text with its NUL.
TEST(FieldTable, ARowAloneReadsAndStoresItsBytes) {
    // Bytes no field owns: 200-201 of the device block, 44-47 of each gate.
    constexpr ConfigField word{.key = "spare", .offset = 200, .size = 2, .min = 5, .max = 1000};
    // Gate scope with index 2 and offset 44 lands on image byte 460, so gate 2's entry starts at
    // 416.
    constexpr ConfigField gateWord{
        .key = "spare", .scope = FieldScope::Gate, .offset = 44, .size = 4, .max = 70000};
    // Four bytes but at most three characters, which leaves room for the NUL written after "ab".
    constexpr ConfigField text{
        .key = "spare", .kind = FieldKind::Text, .offset = 200, .size = 4, .max = 3};
    const ProductDataStruct background = Patterned();
    // Traced: 0x0123 stores 0x23 then 0x01. A given 1 is below min 5 and is stored as 5, while
    // 70000 is above max 1000 and is stored as 1000, which is 0xE8 0x03. 0x11170 fills all four
    // gate bytes, and "abcd" exceeds max 3, so it is refused with no byte changed.
    const struct {
        const ConfigField* row;
        std::uint8_t index;
        FieldValue given;
        bool taken;
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // image bytes that change
        FieldValue read;
    } cases[] = {
        {&word, 0, std::uint32_t{0x0123}, true, {{200, 0x23}, {201, 0x01}}, std::uint32_t{0x0123}},
        {&word, 0, std::uint32_t{1}, true, {{200, 5}, {201, 0}}, std::uint32_t{5}},
        {&word, 0, std::uint32_t{70000}, true, {{200, 0xE8}, {201, 0x03}}, std::uint32_t{1000}},
        {&gateWord,
         2,
         std::uint32_t{0x11170},
         true,
         {{460, 0x70}, {461, 0x11}, {462, 0x01}, {463, 0}},
         std::uint32_t{0x11170}},
        {&text, 0, std::string("ab"), true, {{200, 'a'}, {201, 'b'}, {202, 0}}, std::string("ab")},
        {&text, 0, std::string("abcd"), false, {}, {}},
    };
    for (const auto& c : cases) {
        ProductDataStruct record = background;
        const FieldRef ref{c.row, c.index};
        // Set reports whether it took the value, and a clamped number still counts as taken.
        EXPECT_EQ(ref.Set(record, c.given), c.taken) << ref.Key();
        // The expected image is the background with only the listed bytes replaced, so any other
        // change fails.
        ConfigImage expected = background.GetConfigImage();
        for (const auto& [offset, byte] : c.bytes)
            expected[offset] = byte;
        EXPECT_EQ(record.GetConfigImage(), expected) << ref.Key();
        if (c.taken) {
            EXPECT_EQ(ref.Get(record), c.read) << ref.Key();
        }
    }
    // The product information is the device's own: a row of it is read, never stored.
    constexpr ConfigField product{.key = "spare",
                                  .kind = FieldKind::Text,
                                  .block = FieldBlock::ProductInfo,
                                  .offset = 0,
                                  .size = 16,
                                  .max = 16,
                                  .settable = false};
    // On this non-settable product row, Set answers true yet leaves the record equal to the
    // background, while Get reads the record's company from bytes 0 to 15.
    const FieldRef company{&product, 0};
    ProductDataStruct record = background;
    EXPECT_TRUE(company.Set(record, std::string("other")));
    EXPECT_EQ(record, background);
    EXPECT_EQ(company.Get(record), FieldValue(record.GetCompany()));
}

}  // namespace
}  // namespace tunewise
