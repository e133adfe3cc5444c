/*
 * Tests the device file: a record is written as text lines of KEY=VALUE, read back into an image,
 * MAC and code page, and applied to another device. A parameterized round trip runs over several
 * images built by the helpers here, and a parameterized refusal suite edits one valid file in many
 * ways and checks the reported line and reason. Both suites start from records made by the shared
 * test helpers and use the same MAC and code-page text. The telnet password must never reach the
 * file, so reading always yields zero password bytes and applying keeps the target device's
 * password.
 */
#include "history/DeviceFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HistoryTestRecords.h"
#include "model/FieldTable.h"
#include "model/ToolSettings.h"

namespace tunewise {
namespace {

using testing::DeviceRecord;
using testing::ScrambledRecord;

// Built once on first call and shared by every test; the round trip expects the file written with
// it to name CP1252 as its code page.
const DeviceText& Cp1252() {
    static const DeviceText text(std::string(settings::kDefaultDeviceCodePage));
    return text;
}

// Every record here carries this MAC; the round trip checks it comes back, and the file-name test
// expects it as 00-1b-51-27-04-a1.conf.
constexpr Mac kMac = {0x00, 0x1B, 0x51, 0x27, 0x04, 0xA1};

// The read image is compared against this copy, because the file never carries password bytes and
// so reading yields zeros in their place.
ConfigImage WithoutPassword(ConfigImage image) {
    std::fill_n(image.begin() + layout::kTelnetPw, layout::kTelnetPwLen, std::uint8_t{0});
    return image;
}

// The name becomes the test's suffix through the naming lambda of the instantiation below.
struct ImageCase {
    const char* name;
    std::function<ProductDataStruct()> make;
};

// Sets every serial device and gate to ordinary values, then changes a few so their lines differ
// from the rest: fettimewait[1] of 100500 microseconds is expected as 100.5, and 0xFC in CP1252 as
// UTF-8 C3 BC. The last two bytes belong to no field and must still survive the round trip.
ProductDataStruct Typical() {
    ProductDataStruct record = DeviceRecord(kMac);
    for (std::uint8_t n = 0; n < SERIAL_DEVICE_COUNT; ++n) {
        record.SetBps(n, 9600);
        record.SetData(n, 8);
    }
    for (std::uint8_t n = 0; n < GATE_COUNT; ++n) {
        record.SetTimeout(n, 1000);
        record.SetFetDataSize(n, 64);
        record.SetFetTimeWaitMicros(n, 20000);
    }
    record.SetIp({10, 0, 0, 5});
    record.SetUnicastPort(40001);  // the XML file does not carry it
    record.SetDescription("K\xFChlraum = #3");
    record.SetBps(2, 115200);
    record.SetFetTimeWaitMicros(1, 100500);
    record.SetFetEndWord(3, 1, 0x810A);
    record.SetImageU8(layout::kGateTable + 99, 0x5A);  // gate byte no field names
    record.SetImageU8(CONFIG_IMAGE_SIZE - 1, 0xC3);
    return record;
}

// Each change gives a value that a field line cannot hold by itself, so the writer must add a
// bytes. line for it.
ProductDataStruct OutOfRange() {
    ProductDataStruct record = DeviceRecord(kMac);
    record.SetImageU8(layout::kDhcp, 7);  // a flag byte that is not 0/1
    record.SetImageU16(layout::kGateTable + layout::kGateEthPort, 0);     // below the range
    record.SetImageU32(layout::kSerialTable + layout::kSerialBps, 1234);  // no such speed
    // A description with a line break, a terminal escape, and bytes after its end.
    const std::string_view text = "two\nlines\x1B[2J\x81";
    // Writes the text raw into the image, then a terminator, then an 'x' in the description's last
    // byte; that byte lies past the text's end, so the description line alone cannot restore the
    // image.
    for (std::size_t i = 0; i < text.size(); ++i)
        record.SetImageU8(layout::kDescription + i, static_cast<std::uint8_t>(text[i]));
    record.SetImageU8(layout::kDescription + text.size(), 0);
    record.SetImageU8(layout::kDescription + layout::kDescriptionLen - 1, 'x');
    return record;
}

// Every byte is 0xFF, the password's included, so the expected image still differs from the record
// where WithoutPassword zeroes it.
ProductDataStruct AllOnes() {
    ProductDataStruct record = DeviceRecord(kMac);
    ConfigImage image;
    image.fill(0xFF);
    record.SetConfigImage(image);
    return record;
}

class DeviceFileRoundTrip : public ::testing::TestWithParam<ImageCase> {};

// Also checks that writing is deterministic: the same record gives byte-equal files.
TEST_P(DeviceFileRoundTrip, ReadingTheFileGivesEveryByteButThePassword) {
    const ProductDataStruct record = GetParam().make();
    const std::string file = WriteDeviceFile(record, Cp1252());
    const DeviceFileRead read = ReadDeviceFile(file);
    ASSERT_TRUE(read.content) << read.error.Text() << "\n" << file;
    EXPECT_EQ(read.content->image, WithoutPassword(record.GetConfigImage())) << file;
    EXPECT_EQ(read.content->mac, kMac);
    EXPECT_EQ(read.content->codePage, "CP1252");
    EXPECT_EQ(WriteDeviceFile(record, Cp1252()), file) << "the same record, the same file";

    // Restored onto a device that has another password, every byte but the password's is
    // the version's; the password stays the device's.
    ProductDataStruct device = ScrambledRecord(kMac, 99, "other");
    // Captured before applying, to show ApplyVersion leaves the product information untouched.
    const ProductInfoBlock info = device.GetProductInfo();
    ApplyVersion(*read.content, device);
    ConfigImage expected = record.GetConfigImage();
    // A fresh scrambled record with the same seed supplies the password bytes, since device itself
    // has already been overwritten by ApplyVersion.
    std::copy_n(ScrambledRecord(kMac, 99, "other").GetConfigImage().begin() + layout::kTelnetPw,
                layout::kTelnetPwLen, expected.begin() + layout::kTelnetPw);
    EXPECT_EQ(device.GetConfigImage(), expected);
    EXPECT_EQ(device.GetTelnetPw(), "other");
    EXPECT_EQ(device.GetProductInfo(), info);
}

INSTANTIATE_TEST_SUITE_P(
    Images, DeviceFileRoundTrip,
    ::testing::Values(ImageCase{"default", [] { return DeviceRecord(kMac); }},
                      ImageCase{"typical", Typical}, ImageCase{"out_of_range", OutOfRange},
                      ImageCase{"all_ones", AllOnes},
                      ImageCase{"scrambled_1", [] { return ScrambledRecord(kMac, 1); }},
                      ImageCase{"scrambled_2", [] { return ScrambledRecord(kMac, 2); }},
                      ImageCase{"scrambled_3", [] { return ScrambledRecord(kMac, 0xBADC0DE); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each expected line is wrapped in line breaks so it matches a whole line and not the tail of
// another key; the password appears only as stars.
TEST(DeviceFile, ReadsFieldByFieldAsShowPrintsThem) {
    const std::string file = WriteDeviceFile(Typical(), Cp1252());
    for (const char* line :
         {"\n# mac=00:1B:51:27:04:A1\n", "\n# model=QVL-VKT-A2704\n", "\nip=10.0.0.5\n",
          "\nunicastport=40001\n", "\nbps[2]=115200\n", "\nfettimewait[1]=100.5\n",
          "\ndescription=K\xC3\xBChlraum = #3\n", "\ntelnetpw=********\n"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line << " missing in\n" << file;
    }
    // Typical's values all fit their lines, so no bytes. line may appear.
    EXPECT_EQ(file.find("bytes."), std::string::npos) << "every value here is what set takes\n"
                                                      << file;
    // Field lines in the order of the table.
    std::size_t last = 0;
    // Config-image fields must appear in strictly increasing positions; starting from 0 works
    // because the file opens with comment lines.
    for (const FieldRef& ref : FieldTable::Refs()) {
        if (ref.field->block != FieldBlock::ConfigImage)
            continue;
        const std::size_t at = file.find("\n" + ref.Key() + "=");
        ASSERT_NE(at, std::string::npos) << ref.Key();
        EXPECT_GT(at, last) << ref.Key();
        last = at;
    }
}

TEST(DeviceFile, AValueNoLineCanHoldIsWrittenAsBytesAndItsLineIsOneLineOfText) {
    const std::string file = WriteDeviceFile(OutOfRange(), Cp1252());
    // A line break and the escape byte are written as \x escapes, which keeps the value on one
    // line; the raw escape byte must not appear anywhere in the file.
    EXPECT_NE(file.find("\ndescription=two\\x0Alines\\x1B[2J\\x81\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\nbytes.description="), std::string::npos) << file;
    EXPECT_NE(file.find("\nbytes.ethport[0]=0000\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\nbytes.dhcp=07\n"), std::string::npos) << file;
    EXPECT_EQ(file.find('\x1B'), std::string::npos);
}

TEST(DeviceFile, ThePasswordIsNeverInTheFile) {
    // The empty password and two seeds are included; each file must equal the one written with the
    // password "other".
    for (const std::string_view password : {"9417", "s3cret!", "", "telnetpw", "0000", "x"}) {
        for (const std::uint32_t seed : {1u, 2u}) {
            const std::string file =
                WriteDeviceFile(ScrambledRecord(kMac, seed, password), Cp1252());
            // The file does not depend on the password at all.
            EXPECT_EQ(file, WriteDeviceFile(ScrambledRecord(kMac, seed, "other"), Cp1252()))
                << password;
            EXPECT_NE(file.find("\ntelnetpw=********\n"), std::string::npos);
            EXPECT_EQ(file.find("bytes.telnetpw"), std::string::npos);
        }
    }
}

TEST(DeviceFile, NamesFilesByTheMacInLowerCase) {
    EXPECT_EQ(DeviceFileName(kMac), "00-1b-51-27-04-a1.conf");
    EXPECT_EQ(MacOfDeviceFileName("00-1b-51-27-04-a1.conf"), kMac);
    // Uppercase, colons, another or no extension, a one-digit group, a non-hex digit and the empty
    // name are all rejected.
    for (const char* other :
         {"00-1B-51-27-04-A1.conf", "00:1b:51:27:04:a1.conf", "00-1b-51-27-04-a1.txt",
          "00-1b-51-27-04-a1", "0-1b-51-27-04-a1.conf", "00-1b-51-27-04-g1.conf", ""}) {
        EXPECT_FALSE(MacOfDeviceFileName(other)) << other;
    }
}

TEST(DeviceFile, ErrorTextNamesTheLine) {
    EXPECT_EQ((DeviceFileError{12, "unknown key \"x\""}.Text()), "line 12: unknown key \"x\"");
    EXPECT_EQ((DeviceFileError{0, "the file is empty"}.Text()), "the file is empty");
}

// A valid file with one line replaced, or changed otherwise.
struct Refusal {
    const char* name;
    // Takes the valid file and returns the text to be read.
    std::function<std::string(std::string)> edit;
    const char* at;  // text in the line refused; nullptr: the file as a whole
    const char* reason;
};

// Replaces only the first match; if from is absent it records a non-fatal failure and returns the
// file unchanged, so the case still runs and reports.
std::string Replace(std::string file, const std::string& from, const std::string& to) {
    const std::size_t at = file.find(from);
    if (at == std::string::npos)
        ADD_FAILURE() << from << " not in the file";
    else
        file.replace(at, from.size(), to);
    return file;
}

class DeviceFileRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(DeviceFileRefusal, SaysWhichLineAndWhy) {
    const std::string valid = WriteDeviceFile(Typical(), Cp1252());
    const std::string file = GetParam().edit(valid);
    const DeviceFileRead read = ReadDeviceFile(file);
    ASSERT_FALSE(read.content) << file;
    EXPECT_NE(read.error.reason.find(GetParam().reason), std::string::npos) << read.error.Text();
    EXPECT_EQ(read.error.reason.find('\n'), std::string::npos) << read.error.Text();
    // Stays 0 for cases whose at is nullptr, matching errors about the whole file.
    std::size_t line = 0;
    if (GetParam().at) {
        // A text that starts with a line break names the line after it.
        const std::string_view text = GetParam().at;
        const std::size_t at = file.find(text);
        ASSERT_NE(at, std::string::npos);
        // A leading line break only anchors the match to a line start, so the refused line begins
        // one character later.
        const std::size_t start = at + (text.starts_with('\n') ? 1 : 0);
        line = 1 + static_cast<std::size_t>(std::count(
                       file.begin(), file.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
    }
    EXPECT_EQ(read.error.line, line) << read.error.Text();
}

// Adds the line at the end with its own line break, so the edited line is the file's last.
std::string Append(std::string file, std::string_view line) {
    return file + std::string(line) + "\n";
}

// Index errors are reported as unknown keys, a bytes line that disagrees is blamed on the field
// line and not on the bytes line, and an empty file fails on its missing MAC line with no line
// number.
INSTANTIATE_TEST_SUITE_P(
    Files, DeviceFileRefusal,
    ::testing::Values(
        Refusal{"unknown_key", [](std::string f) { return Append(f, "colour=blue"); },
                "colour=blue", "unknown key \"colour\""},
        Refusal{"index_out_of_range", [](std::string f) { return Append(f, "bps[4]=9600"); },
                "bps[4]=", "unknown key \"bps[4]\""},
        Refusal{"out_of_range",
                [](std::string f) { return Replace(f, "\nethport[0]=1000\n", "\nethport[0]=0\n"); },
                "ethport[0]=0\n", "out of range"},
        Refusal{"not_a_choice",
                [](std::string f) { return Replace(f, "\nbps[2]=115200\n", "\nbps[2]=1234\n"); },
                "bps[2]=1234", "not one of the choices"},
        Refusal{"duplicate", [](std::string f) { return Append(f, "ip=10.0.0.6"); }, "ip=10.0.0.6",
                "\"ip\" is given twice"},
        Refusal{"duplicate_mac", [](std::string f) { return Append(f, "#mac=00:1B:51:27:04:A1"); },
                "#mac=", "given twice"},
        Refusal{"not_key_value", [](std::string f) { return Append(f, "just words"); },
                "just words", "not a KEY=VALUE line"},
        Refusal{"bad_hex", [](std::string f) { return Replace(f, "\nunowned=", "\nunowned=zz"); },
                "unowned=zz", "not pairs of hex digits"},
        Refusal{"unowned_too_short",
                [](std::string f) { return Replace(f, "\nunowned=", "\nunowned=0000"); },
                "unowned=0000", "bytes, not"},
        Refusal{"bytes_wrong_length",
                [](std::string f) { return Append(f, "bytes.ip=0a000005ff"); },
                "bytes.ip=", "has 4 bytes"},
        Refusal{"bytes_disagree", [](std::string f) { return Append(f, "bytes.ip=0a000006"); },
                "\nip=10.0.0.5", "does not agree with its bytes"},
        Refusal{
            "password_written",
            [](std::string f) { return Replace(f, "\ntelnetpw=********\n", "\ntelnetpw=9417\n"); },
            "telnetpw=9417", "password is never written"},
        Refusal{"password_bytes", [](std::string f) { return Append(f, "bytes.telnetpw=00"); },
                "bytes.telnetpw", "password's bytes are never in the file"},
        Refusal{"product_not_comment",
                [](std::string f) { return Append(f, "mac=00:1B:51:27:04:A1"); },
                "\nmac=", "only a comment line carries"},
        Refusal{"bad_mac",
                [](std::string f) {
                    // Drops the last group, leaving five, which is no longer a MAC address.
                    return Replace(f, "# mac=00:1B:51:27:04:A1", "# mac=00:1B:51:27:04");
                },
                "# mac=", "not a MAC address"},
        Refusal{"missing_mac",
                [](std::string f) { return Replace(f, "# mac=00:1B:51:27:04:A1\n", ""); }, nullptr,
                "no \"# mac=\" line"},
        Refusal{"missing_field", [](std::string f) { return Replace(f, "\nip=10.0.0.5", ""); },
                nullptr, "no \"ip=\" line"},
        Refusal{"missing_unowned",
                [](std::string f) { return f.substr(0, f.find("\nunowned=") + 1); }, nullptr,
                "no \"unowned=\" line"},
        Refusal{"unknown_code_page",
                [](std::string f) { return Replace(f, "codepage=CP1252", "codepage=UTF-16"); },
                "codepage=", "not a code page of the device's texts"},
        Refusal{"carriage_return",
                [](std::string f) { return Replace(f, "\nip=10.0.0.5\n", "\nip=10.0.0.5\r\n"); },
                "ip=10.0.0.5\r", "control character 0x0D"},
        Refusal{"not_utf8",
                [](std::string f) { return Replace(f, "K\xC3\xBChlraum", "K\xFChlraum"); }, nullptr,
                "not UTF-8"},
        Refusal{"too_large", [](std::string f) { return f + std::string(70000, '#'); }, nullptr,
                "larger than"},
        Refusal{"empty", [](std::string) { return std::string(); }, nullptr, "no \"# mac=\" line"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tunewise
