/*
 * Tests the configuration-file reader by writing documents (built here, exported from a record, or
 * taken from fixtures) to a temporary folder and loading them into a ProductDataStruct. `Load`
 * reports to a MessageHost and returns an int code. `LoadConfigFile` returns a ConfigLoadResult
 * carrying status, fault, fault subject and file-read details. The cases cover export/import round
 * trips, the model check, matching of Device/Gate elements in sequence, number parsing with
 * cutting and clamping, text encodings and the device code page, and refusals of document types,
 * entities, damaged, oversized, non-regular or deeply nested input. Whenever a file is refused,
 * the record must be left exactly as it was.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "ConfigFileTestSupport.h"
#include "configfile/ConfigFile.h"

namespace tunewise {
namespace {

using testing::CFG_LOAD_BROKEN;
using testing::CFG_LOAD_WRONG_MODEL;
using testing::ConnectedRecord;
using testing::KnownRecord;
using testing::Load;
using testing::MessageHost;
using testing::TempFolder;

// The exact compatibility-mode text expected in `host.messages`; the comparison is exact, so its
// spelling must match the reader's.
constexpr const char* kWarning =
    "Warrning!! Configuration data file is different model(Product name).\n"
    "Apply the settings to match this model.(Compatibility mode)";

// Wraps `body` in a UTF-8 declaration and a Quorvel root at version 1.00.
std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvel version=\"1.00\">" + body +
           "</Quorvel>\n";
}

// A Product element carrying name, paraID and ver. ModelCheck shows that a Product with only two
// attributes is refused as CFG_LOAD_BROKEN.
std::string Product(const std::string& model) {
    return "<Product name=\"" + model + "\" paraID=\"0\" ver=\"105\"/>";
}

std::string Config(const std::string& inner) {
    return "<Config>" + inner + "</Config>";
}

// Replaces every occurrence, resuming the search after the inserted text so that a `to` which
// contains `from` is not replaced again. Replace("aa", "a", "ab") gives "abab": matches at 0 and
// then 2, with the next search starting at 4.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The known record with every field that the file carries set to something else.
ProductDataStruct AllCarriedFieldsChanged() {
    // Every carried field moves away from KnownRecord, so a round trip that skipped a field would
    // leave a visible difference.
    ProductDataStruct record = KnownRecord();
    record.SetDhcp(1);
    record.SetUnicast(0);
    record.SetTelnet(0);
    record.SetIp({1, 2, 3, 4});
    record.SetSubmask({255, 0, 0, 0});
    record.SetGateway({1, 2, 3, 254});
    record.SetUnicastIp({5, 6, 7, 8});
    record.SetUnicycle(7);
    record.SetImageU16(176, 1);  // Ethernet dlyT
    record.SetImageU16(102, 2);  // phyconf
    record.SetTelnetPw("x");
    record.SetDescription("y");
    // All four serial devices and all four gates are changed.
    for (std::uint8_t n = 0; n < 4; ++n) {
        record.SetBps(n, 1200);
        record.SetData(n, 5);
        record.SetParity(n, 9);
        record.SetSerialDlyT(n, 99);
        record.SetEthPort(n, 1);
        record.SetTimeout(n, 100);
        record.SetSockType(n, 7);
        record.SetMultiConn(n, 7);
        record.SetFetMode(n, 7);
        record.SetFetDataSize(n, 200);
        record.SetFetTimeWait(n, 20);
        record.SetFetEndData(n, {"55", "55", "55", "55"});
    }
    return record;
}

// Export, then import into a record that differs in every carried field: the record comes
// back byte for byte, gates included, whichever name the gate list has.
TEST(ConfigFileReader, ExportThenImportRestoresEveryCarriedField) {
    // The reader accepts the gate list under either element name.
    for (const std::string gateName : {"Gate", "Gateway"}) {
        SCOPED_TRACE(gateName);
        TempFolder folder;
        const ProductDataStruct original = KnownRecord();
        std::string text = ConfigFileText(original);
        // Both the opening and the closing gate tag are renamed, so the document stays well
        // formed.
        text = Replace(Replace(text, "<Gate>", "<" + gateName + ">"), "</Gate>",
                       "</" + gateName + ">");
        const auto path = folder.Write("export.xml", text);

        ProductDataStruct record = AllCarriedFieldsChanged();
        // Without this difference, equality after loading would prove nothing.
        ASSERT_NE(record, original);
        MessageHost host;
        EXPECT_EQ(Load(record, path, host), 0);
        // A file of the record's own model loads without any message.
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(record, original);
    }
}

TEST(ConfigFileReader, CheckedInExportRestoresTheKnownRecord) {
    TempFolder folder;
    ProductDataStruct record = AllCarriedFieldsChanged();
    MessageHost host;
    EXPECT_EQ(Load(record, folder.Fixture("export-a2704.xml"), host), 0);
    EXPECT_EQ(record, KnownRecord());
}

// A record of no known model makes `Load` return -1 before the file matters: an existing and a
// missing file give the same result. There is no message and no change, unlike the missing-file
// case further down, which returns 0.
TEST(ConfigFileReader, UnsupportedRecordReadsNothing) {
    TempFolder folder;
    ProductDataStruct record;  // unknown model
    const ProductDataStruct before = record;
    MessageHost host;
    EXPECT_EQ(Load(record, folder.Fixture("export-a2704.xml"), host), -1);
    EXPECT_EQ(Load(record, folder / "missing.xml", host), -1);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(record, before);
}

// One model-check case: the model the record reports as connected, the document body, the expected
// return code and messages, and whether the settings were applied.
struct ModelCase {
    const char* name;
    std::string connected;
    std::string body;
    int result;
    std::vector<std::string> messages;
    bool applied;  // the Etc description "applied" reached the record
};

// The Product name is compared exactly, case included. Listed compatible models load with a
// warning; foreign names are refused. A Product with no `name` attribute, or no Product at all, is
// accepted.
TEST(ConfigFileReader, ModelCheck) {
    const std::string etc = Config("<Etc description=\"applied\"/>");
    const ModelCase cases[] = {
        {"same model", "QVL-VKT-A2704", Product("QVL-VKT-A2704") + etc, 0, {}, true},
        {"compatibility RB584",
         "QVL-VKT-A2704",
         Product("QVL-PH-RB584") + etc,
         0,
         {kWarning},
         true},
        {"compatibility RB582", "QVL-TD-318", Product("QVL-PH-RB582") + etc, 0, {kWarning}, true},
        {"foreign model",
         "QVL-VKT-A2304",
         Product("QVL-TD-318") + etc,
         CFG_LOAD_WRONG_MODEL,
         {},
         false},
        {"case differs",
         "QVL-VKT-A2304",
         Product("qvl-vkt-a2304") + etc,
         CFG_LOAD_WRONG_MODEL,
         {},
         false},
        // All or nothing: settings that came before the failing check are not kept either.
        {"foreign model after Config",
         "QVL-VKT-A2304",
         etc + Product("QVL-TD-318"),
         CFG_LOAD_WRONG_MODEL,
         {},
         false},
        {"two attributes",
         "QVL-VKT-A2704",
         "<Product name=\"QVL-VKT-A2704\" ver=\"105\"/>" + etc,
         CFG_LOAD_BROKEN,
         {},
         false},
        {"two attributes after Config",
         "QVL-VKT-A2704",
         etc + "<Product name=\"QVL-VKT-A2704\" ver=\"105\"/>",
         CFG_LOAD_BROKEN,
         {},
         false},
        {"no name attribute",
         "QVL-VKT-A2704",
         "<Product model=\"QVL-TD-318\" paraID=\"0\" ver=\"105\"/>" + etc,
         0,
         {},
         true},
        {"no Product at all", "QVL-VKT-A2704", etc, 0, {}, true},
        {"second name is foreign",
         "QVL-VKT-A2704",
         "<Product name=\"QVL-VKT-A2704\" name2=\"x\" ver=\"1\"/>" + etc + Product("QVL-TD-318"),
         CFG_LOAD_WRONG_MODEL,
         {},
         false},
    };
    // Each record starts with description "before", so an applied file (description "applied") can
    // be told apart from an untouched record.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ProductDataStruct record = ConnectedRecord(c.connected);
        ASSERT_EQ(record.SetDescription("before"), 0);
        const ProductDataStruct before = record;
        MessageHost host;
        EXPECT_EQ(Load(record, folder.Write("f.xml", Document(c.body)), host), c.result);
        EXPECT_EQ(host.messages, c.messages);
        // A refused file must change nothing at all, not even settings that appear before the
        // Product element.
        if (c.applied) {
            EXPECT_EQ(record.GetDescription(), "applied");
        } else {
            EXPECT_EQ(record, before);
        }
    }
}

// Devices and gates are taken in order, and an element counts only if its name is the next
// expected one. Trace: Device0 1200 fills slot 0; Device2 2400 is skipped (Device1 expected);
// Device1 4800 fills slot 1; Other is skipped; Device2 9600 fills slot 2; Device3 19200 fills slot
// 3; Device4 and the second Device0 are left over. For gates, Gate1 111 is skipped, then Gate0 100
// and Gate1 101 fill slots 0 and 1.
TEST(ConfigFileReader, SerialDevicesAndGatesAreMatchedInSequence) {
    TempFolder folder;
    const std::string body =
        Product("QVL-VKT-A2704") +
        Config(
            "<Serial><Device0 bps=\"1200\"/><Device2 bps=\"2400\"/><Device1 bps=\"4800\"/>"
            "<Other bps=\"1\"/><Device2 bps=\"9600\"/><Device3 bps=\"19200\"/>"
            "<Device4 bps=\"38400\"/><Device0 bps=\"57600\"/></Serial>"
            "<Gate><Gate1 ethport=\"111\"/><Gate0 ethport=\"100\"/><Gate1 ethport=\"101\"/>"
            "</Gate>");
    ProductDataStruct record = KnownRecord();
    MessageHost host;
    ASSERT_EQ(Load(record, folder.Write("f.xml", Document(body)), host), 0);
    EXPECT_EQ(record.GetBps(0), 1200u);
    EXPECT_EQ(record.GetBps(1), 4800u);
    EXPECT_EQ(record.GetBps(2), 9600u);
    EXPECT_EQ(record.GetBps(3), 19200u);
    EXPECT_EQ(record.GetEthPort(0), 100);
    EXPECT_EQ(record.GetEthPort(1), 101);
    EXPECT_EQ(record.GetEthPort(2), 5002);  // untouched
}

// Each attribute exercises one parsing rule: hex addresses, cutting to the field width, clamping,
// signs, blanks, and non-numbers.
TEST(ConfigFileReader, ValuesAreParsedCutAndClamped) {
    TempFolder folder;
    const std::string body =
        Product("QVL-VKT-A2704") +
        Config(
            "<Ethernet unicast=\"10\" unicastip=\"C0A8001\" unicycle=\"0\">"
            "<Device0 dhcp=\"-1\" ip=\"C0A8\" submask=\" FFFFFF00\" gateway=\"C0A80001FFFF\""
            " dlyT=\"70000\" phyconf=\"0x1F\"/></Ethernet>"
            "<Serial><Device0 bps=\"-1\" data=\"263\" parity=\" +2\" stop=\"7\" dlyT=\"x\"/>"
            "</Serial>"
            "<Gateway><Gate0 enable=\"0\" ethport=\"70000\" timeout=\"-1\" socktype=\"1\""
            " fetdatasize=\"5\" fettimewait=\"99999999999\" fetenddata0=\"0x810A\""
            " fetenddata3=\"1800d\" fetenddata9=\"1234\"/></Gateway>"
            "<Etc telnet=\"2\"/>");
    ProductDataStruct record = KnownRecord();
    MessageHost host;
    ASSERT_EQ(Load(record, folder.Write("f.xml", Document(body)), host), 0);
    EXPECT_EQ(record.GetUnicast(), 1);
    EXPECT_EQ(record.GetUnicastIp(), (Ipv4{192, 168, 0, 16}));
    // A unicycle of 0 is raised to 1.
    EXPECT_EQ(record.GetUnicycle(), 1);
    EXPECT_EQ(record.GetDhcp(), 0);
    EXPECT_EQ(record.GetIp(), (Ipv4{192, 168, 0, 0}));
    // A blank takes a character's place: " F", "FF", "FF", "F0".
    EXPECT_EQ(record.GetSubmask(), (Ipv4{15, 255, 255, 240}));
    EXPECT_EQ(record.GetGateway(), (Ipv4{192, 168, 0, 1}));
    // 70000 does not fit 16 bits and is cut: 70000 - 65536 = 4464.
    EXPECT_EQ(record.ImageU16(176), 4464);
    EXPECT_EQ(record.ImageU16(102), 0x1F);
    // A negative number wraps within 32 bits: -1 is stored as 0xFFFFFFFF.
    EXPECT_EQ(record.GetBps(0), 0xFFFFFFFFu);
    // 263 is cut to 8 bits: 263 - 256 = 7.
    EXPECT_EQ(record.GetData(0), 7);
    // The leading blank and the plus sign are accepted.
    EXPECT_EQ(record.GetParity(0), 2);
    EXPECT_EQ(record.ImageU8(616 + 6), 1);  // stop is not applied
    // A value with no digits ("x") reads as 0.
    EXPECT_EQ(record.GetSerialDlyT(0), 0);
    EXPECT_EQ(record.GetEthPort(0), 4464);
    // A timeout of -1 ends up at 3000, the top of its range.
    EXPECT_EQ(record.GetTimeout(0), 3000u);
    EXPECT_EQ(record.GetSockType(0), 1);
    // A fetdatasize of 5 is raised to 10, and the 11-digit fettimewait is lowered to 10000.
    EXPECT_EQ(record.GetFetDataSize(0), 10);
    EXPECT_EQ(record.GetFetTimeWait(0), 10000u);
    EXPECT_EQ(record.GetFetEndWord(0, 0), 0x810A);
    EXPECT_EQ(record.GetFetEndWord(0, 1), 0x800D);  // not in the file: kept
    EXPECT_EQ(record.GetFetEndWord(0, 3), 0x800D);
    EXPECT_EQ(record.GetTelnet(), 0);  // "2" has no digit of base 2
}

// A 32-bit field with its top bit set (from a negative number in a file) is written as an
// unsigned number; the tool's own file must bring the same bytes back.
TEST(ConfigFileReader, ThirtyTwoBitFieldsSurviveTheirOwnExport) {
    // -7600 is stored as 2^32 - 7600 = 4294959696. Exporting and importing that value must give
    // the same bytes back, not a different number.
    TempFolder folder;
    const std::string body =
        Product("QVL-VKT-A2704") + Config(
                                       "<Serial><Device0 bps=\"-7600\"/></Serial>"
                                       "<Gateway><Gate0 timeout=\"-2\"/></Gateway>");
    ProductDataStruct loaded = KnownRecord();
    MessageHost host;
    ASSERT_EQ(Load(loaded, folder.Write("negative.xml", Document(body)), host), 0);
    ASSERT_EQ(loaded.GetBps(0), 4294959696u);

    // Loading into the all-changed record means every field must really be re-read from the
    // export.
    ProductDataStruct again = AllCarriedFieldsChanged();
    ASSERT_EQ(Load(again, folder.Write("export.xml", ConfigFileText(loaded)), host), 0);
    EXPECT_EQ(again.GetBps(0), loaded.GetBps(0));
    EXPECT_EQ(again.GetTimeout(0), loaded.GetTimeout(0));
    EXPECT_EQ(again, loaded);
}

// Field limits are counted in device bytes after conversion: the password takes up to 8 and the
// description up to 30. Thirty "é" are 60 UTF-8 bytes but only 30 device bytes, so they fit; a
// thirty-first is refused. A refused text keeps the KnownRecord value and raises no message.
TEST(ConfigFileReader, TextsRespectTheirFieldsInDeviceBytes) {
    struct TextCase {
        std::string password;     // as written in the file (UTF-8)
        std::string description;  // as written in the file (UTF-8)
        std::string storedPassword;
        std::string storedDescription;
    };
    std::string thirtyAccents;
    for (int i = 0; i < 30; ++i)
        thirtyAccents += "\xC3\xA9";  // 60 bytes of UTF-8, 30 device bytes
    const TextCase cases[] = {
        {"12345678", std::string(30, 'd'), "12345678", std::string(30, 'd')},
        // Too long for the field: the field keeps its value, silently.
        {"123456789", std::string(31, 'd'), "s3cret", "Caf\xE9 line \x80 5"},
        {"pw", thirtyAccents, "pw", std::string(30, '\xE9')},
        {"pw", thirtyAccents + "\xC3\xA9", "pw", "Caf\xE9 line \x80 5"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        TempFolder folder;
        const std::string body =
            Product("QVL-VKT-A2704") +
            Config("<Etc telnetpw=\"" + c.password + "\" description=\"" + c.description + "\"/>");
        ProductDataStruct record = KnownRecord();
        MessageHost host;
        ASSERT_EQ(Load(record, folder.Write("f.xml", Document(body)), host), 0);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(record.GetTelnetPw(), c.storedPassword);
        EXPECT_EQ(record.GetDescription(), c.storedDescription);
    }
}

// Given CP1251 as the device code page, the Cyrillic text arrives as that code page's bytes, not
// CP1252's.
TEST(ConfigFileReader, DeviceCodePageIsHonoured) {
    TempFolder folder;
    const std::string body =
        Product("QVL-VKT-A2704") + Config("<Etc description=\"\xD0\x94\xD0\xB5\"/>");
    ProductDataStruct record = KnownRecord();
    MessageHost host;
    ASSERT_EQ(Load(record, folder.Write("f.xml", Document(body)), host, "CP1251"), 0);
    EXPECT_EQ(record.GetDescription(), "\xC4\xE5");
}

// A document whose Etc description is `description`, as bytes in whatever encoding the
// declaration (empty: none) names.
std::string EtcDocument(const std::string& declaration, const std::string& description) {
    return declaration + "<Quorvel version=\"1.00\">" + Product("QVL-VKT-A2704") +
           Config("<Etc description=\"" + description + "\"/>") + "</Quorvel>\n";
}

std::string Declaration(const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n";
}

// The same text in UTF-16 with a byte-order mark; `text` holds ASCII and two-byte UTF-8 only.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto unit = static_cast<unsigned char>(utf8[i]);
        unsigned code = unit;
        // A lead byte of 0xC0 or above starts a two-byte sequence: five bits from the lead and six
        // from the next byte. "é" (C3 A9) becomes (0x03 << 6) | 0x29 = 0xE9, written as 00 E9 in
        // big-endian or E9 00 in little-endian order.
        if (unit >= 0xC0) {
            code = (unit & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            ++i;
        }
        const char high = static_cast<char>(code >> 8);
        const char low = static_cast<char>(code & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// The file's declared encoding decides how its bytes are read; the description reaches the
// record as the device code page's bytes (CP1252: e-acute 0xE9, euro 0x80).
TEST(ConfigFileReader, DeclaredEncodingIsHonoured) {
    // A file with no declaration, or a declaration without an encoding, is read as UTF-8.
    // ISO-8859-1 and windows-1252 bytes pass through unchanged, including windows-1252's
    // unassigned bytes. A UTF-16 byte-order mark wins over a UTF-8 declaration. Numeric references
    // in decimal and hex both give 0xE9, and "&amp;xxe;" becomes the literal text "&xxe;", not an
    // entity.
    const std::string utf8 = EtcDocument(Declaration("UTF-8"), "Caf\xC3\xA9 \xC2\xA3");
    struct EncodingCase {
        const char* name;
        std::string bytes;
        std::string stored;
    };
    const EncodingCase cases[] = {
        {"UTF-8", utf8, "Caf\xE9 \xA3"},
        {"no declaration", EtcDocument("", "Caf\xC3\xA9"), "Caf\xE9"},
        {"declaration without encoding", EtcDocument("<?xml version=\"1.0\"?>", "Caf\xC3\xA9"),
         "Caf\xE9"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8, "Caf\xE9 \xA3"},
        {"ISO-8859-1", EtcDocument(Declaration("ISO-8859-1"), "Caf\xE9 \xA3"), "Caf\xE9 \xA3"},
        {"latin1, single quotes", EtcDocument("<?xml version='1.0' encoding='latin1'?>", "Caf\xE9"),
         "Caf\xE9"},
        {"windows-1252", EtcDocument(Declaration("windows-1252"), "\x80 Caf\xE9 \x9C"),
         "\x80 Caf\xE9 \x9C"},
        {"windows-1252, unassigned bytes",
         EtcDocument(Declaration("WINDOWS-1252"), "\x81\x8D\x8F\x90\x9D"), "\x81\x8D\x8F\x90\x9D"},
        {"UTF-16LE", Utf16(utf8, false), "Caf\xE9 \xA3"},
        {"UTF-16BE", Utf16(utf8, true), "Caf\xE9 \xA3"},
        // The mark decides over a declaration that says otherwise.
        {"UTF-16 declared UTF-8", Utf16(EtcDocument(Declaration("UTF-8"), "\xC3\xA9"), false),
         "\xE9"},
        // XML's own references, escaped text that only looks like a reference.
        {"references", EtcDocument("", "&#233;&#xE9;&lt;&amp;xxe;&quot;"), "\xE9\xE9<&xxe;\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ProductDataStruct record = KnownRecord();
        // `result.detail` explains any failure. ConfigDocumentModelName must find the model in
        // every encoding too.
        const ConfigLoadResult result = LoadConfigFile(record, folder.Write("f.xml", c.bytes));
        EXPECT_EQ(result.status, ConfigLoadStatus::Loaded) << result.detail;
        EXPECT_EQ(record.GetDescription(), c.stored);
        EXPECT_EQ(ConfigDocumentModelName(c.bytes), "QVL-VKT-A2704");
    }
}

// An encoding the reader cannot read, a document type, or a reference to an entity that only
// a document type could declare: the document is refused as unreadable and nothing of it is
// stored (a DTD's entities never become the device's description).
TEST(ConfigFileReader, RefusesUnreadableEncodingsDocumentTypesAndForeignEntities) {
    const std::string laughs =
        "<!DOCTYPE Quorvel [<!ENTITY lol \"lol\"><!ENTITY lol1 \"&lol;&lol;&lol;\">"
        "<!ENTITY lol9 \"&lol1;&lol1;&lol1;\">]>";
    struct RefusalCase {
        const char* name;
        std::string bytes;
        ConfigDocumentFault fault;
        std::string subject;
    };
    const RefusalCase cases[] = {
        {"EBCDIC", EtcDocument(Declaration("EBCDIC-US"), "x"), ConfigDocumentFault::UnknownEncoding,
         "EBCDIC-US"},
        {"Shift_JIS", EtcDocument(Declaration("Shift_JIS"), "x"),
         ConfigDocumentFault::UnknownEncoding, "Shift_JIS"},
        {"UTF-16 declared, bytes of one byte each", EtcDocument(Declaration("UTF-16"), "x"),
         ConfigDocumentFault::UnknownEncoding, "UTF-16"},
        {"internal entity",
         EtcDocument(Declaration("UTF-8") + "<!DOCTYPE Quorvel [<!ENTITY xxe \"pwned\">]>",
                     "&xxe;"),
         ConfigDocumentFault::DocumentType, ""},
        {"external entity",
         EtcDocument("<!DOCTYPE Quorvel [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>", "&xxe;"),
         ConfigDocumentFault::DocumentType, ""},
        {"billion laughs", EtcDocument(laughs, "&lol9;"), ConfigDocumentFault::DocumentType, ""},
        {"document type without entities", EtcDocument("<!DOCTYPE Quorvel>", "x"),
         ConfigDocumentFault::DocumentType, ""},
        {"undeclared entity", EtcDocument("", "a&xxe;b"), ConfigDocumentFault::UndeclaredEntity,
         "&xxe;"},
        {"undeclared entity in text",
         "<Quorvel>" + Product("QVL-VKT-A2704") + "<Config>&lol9;</Config></Quorvel>",
         ConfigDocumentFault::UndeclaredEntity, "&lol9;"},
        {"bare ampersand", EtcDocument("", "a & b"), ConfigDocumentFault::UndeclaredEntity, "&"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ProductDataStruct record = KnownRecord();
        const ConfigLoadResult result = LoadConfigFile(record, folder.Write("f.xml", c.bytes));
        EXPECT_EQ(result.status, ConfigLoadStatus::NoProduct);
        EXPECT_EQ(result.fault, c.fault);
        EXPECT_EQ(result.faultSubject, c.subject);
        EXPECT_EQ(record, KnownRecord());
        // Reading only the model name refuses these documents in the same way.
        EXPECT_EQ(ConfigDocumentModelName(c.bytes), "");
    }
}

// A text the device cannot hold exactly as the file gives it refuses the whole file, naming
// the field: a character the device's code page has no byte for, bytes that are not text in
// the encoding the file is read in, or a NUL reference that would end the text early.
TEST(ConfigFileReader, RefusesTextsTheDeviceCannotHoldAsGiven) {
    struct TextRefusal {
        const char* name;
        std::string bytes;
        ConfigDocumentFault fault;
        std::string subject;
    };
    // Besides the text under test, each document carries a valid unicycle setting, so the record's
    // equality with KnownRecord proves that nothing of the file was taken.
    const auto etc = [](const std::string& declaration, const std::string& attributes) {
        return declaration + "<Quorvel version=\"1.00\">" + Product("QVL-VKT-A2704") +
               Config("<Ethernet unicycle=\"9\"/><Etc " + attributes + "/>") + "</Quorvel>\n";
    };
    // Three faults, each naming the attribute as subject. TextNotInEncoding covers bytes that are
    // not text in the file's encoding, including a cut UTF-8 sequence. TextNotHeld covers
    // characters CP1252 has no byte for. NulCharacter covers a NUL reference in decimal or hex.
    const TextRefusal cases[] = {
        {"Latin-1 in a file declared UTF-8", etc(Declaration("UTF-8"), "telnetpw=\"p\xE4ss\""),
         ConfigDocumentFault::TextNotInEncoding, "telnetpw"},
        {"Latin-1 in a file that declares nothing", etc("", "description=\"Caf\xE9\""),
         ConfigDocumentFault::TextNotInEncoding, "description"},
        {"a cut UTF-8 sequence", etc("", "description=\"ab\xC3\""),
         ConfigDocumentFault::TextNotInEncoding, "description"},
        {"no byte in CP1252", etc("", "description=\"a\xE6\x97\xA5z\""),
         ConfigDocumentFault::TextNotHeld, "description"},
        {"no byte in CP1252, password", etc(Declaration("UTF-8"), "telnetpw=\"\xF0\x9F\x98\x80\""),
         ConfigDocumentFault::TextNotHeld, "telnetpw"},
        {"NUL reference", etc("", "description=\"line&#0;9\""), ConfigDocumentFault::NulCharacter,
         "description"},
        {"NUL reference in hex", etc("", "telnetpw=\"&#x00;\""), ConfigDocumentFault::NulCharacter,
         "telnetpw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ProductDataStruct record = KnownRecord();
        const ConfigLoadResult result = LoadConfigFile(record, folder.Write("f.xml", c.bytes));
        EXPECT_EQ(result.status, ConfigLoadStatus::TextRefused);
        EXPECT_EQ(result.fault, c.fault);
        EXPECT_EQ(result.faultSubject, c.subject);
        EXPECT_EQ(record, KnownRecord()) << "nothing of the file is taken";
    }
    // The same characters where the file's encoding has them and the device's code page too.
    const std::string latin1 = etc(Declaration("ISO-8859-1"), "telnetpw=\"p\xE4ss\"");
    const std::string utf8 = etc("", "telnetpw=\"p\xC3\xA4ss\" description=\"&#9;&#x20AC;\"");
    for (const std::string& bytes : {latin1, utf8}) {
        TempFolder folder;
        ProductDataStruct record = KnownRecord();
        EXPECT_TRUE(LoadConfigFile(record, folder.Write("f.xml", bytes)).Ok());
        EXPECT_EQ(record.GetTelnetPw(), "p\xE4ss");
    }
}

// Every byte 0x01-0xFF the device may hold in its description or password comes back from an
// exported file unchanged, the code page's unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// included.
TEST(ConfigFileReader, EveryDeviceByteSurvivesExportAndImport) {
    // Chunks start at 0x01, 0x1F, 0x3D and so on up to 0xF1, nine chunks in all; the last covers
    // 0xF1-0xFF, 15 bytes. Each chunk fits the 30-byte description, and its first 8 bytes form the
    // password.
    for (unsigned first = 0x01; first <= 0xFF; first += 30) {
        std::string description;
        for (unsigned byte = first; byte < first + 30 && byte <= 0xFF; ++byte)
            description.push_back(static_cast<char>(byte));
        const std::string password = description.substr(0, 8);
        SCOPED_TRACE(::testing::Message() << "bytes from 0x" << std::hex << first);
        ProductDataStruct original = KnownRecord();
        ASSERT_EQ(original.SetDescription(description), 0);
        ASSERT_EQ(original.SetTelnetPw(password), 0);

        TempFolder folder;
        const auto path = folder / "bytes.xml";
        // The file written by SaveConfigFile is loaded into the all-changed record, so every byte
        // must come back from the file itself.
        ASSERT_TRUE(SaveConfigFile(original, path).Ok());
        ProductDataStruct record = AllCarriedFieldsChanged();
        const ConfigLoadResult result = LoadConfigFile(record, path);
        ASSERT_TRUE(result.Ok()) << result.detail;
        EXPECT_EQ(record.GetDescription(), description);
        EXPECT_EQ(record.GetTelnetPw(), password);
    }
}

// Input that is not a configuration file: the reader says so once, returns 0 and leaves
// the record alone. A document that breaks off half-way applies none of its first half.
TEST(ConfigFileReader, DamagedInput) {
    const std::string valid = ConfigFileText(KnownRecord());
    struct DamageCase {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const DamageCase cases[] = {
        {"empty file", "", "No Quorvel Product"},
        {"not XML", "hello, this is not a document\n", "No Quorvel Product"},
        {"binary", std::string("\x00\x01\x02\xFF\xFE", 5), "No Quorvel Product"},
        {"cut in half", valid.substr(0, valid.size() / 2), "No Quorvel Product"},
        {"unclosed attribute", Document(Product("QVL-VKT-A2704") + "<Config><Etc telnet=\"0/>"),
         "No Quorvel Product"},
        {"other root", "<?xml version=\"1.0\"?><Other><Config/></Other>", "No Quorvel Product"},
        {"root without children", "<Quorvel version=\"1.00\" MadeBy=\"x\"/>", "bloken config data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ProductDataStruct record = AllCarriedFieldsChanged();
        const ProductDataStruct before = record;
        MessageHost host;
        EXPECT_EQ(Load(record, folder.Write("f.xml", c.bytes), host), 0);
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(record, before);
    }
}

// Unlike a record of unknown model, a missing file gives return code 0 and a message.
// LoadConfigFile reports FileRefused, with read status CannotOpen and errno ENOENT.
TEST(ConfigFileReader, MissingFileSaysNoProductAndGivesTheReason) {
    TempFolder folder;
    ProductDataStruct record = KnownRecord();
    MessageHost host;
    EXPECT_EQ(Load(record, folder / "missing.xml", host), 0);
    EXPECT_EQ(host.messages, std::vector<std::string>{"No Quorvel Product"});
    const ConfigLoadResult result = LoadConfigFile(record, folder / "missing.xml");
    EXPECT_EQ(result.fault, ConfigDocumentFault::FileRefused);
    EXPECT_EQ(result.file.status, ConfigFileReadStatus::CannotOpen);
    EXPECT_EQ(result.file.error, ENOENT);
    EXPECT_EQ(record, KnownRecord());
}

// What is not a regular file, or is larger than any configuration file, is refused at once
// (a FIFO without a writer would hold the reader for ever), and the record stays as it was.
TEST(ConfigFileReader, RefusesWhatIsNotARegularFileOrTooLarge) {
    TempFolder folder;
    // NotRegularFiles supplies special paths inside the folder. Each one must be refused as
    // NotRegularFile.
    const testing::NotRegularFiles special(folder);
    std::string large = ConfigFileText(KnownRecord());
    // An XML comment of kConfigFileMaxBytes dashes pushes the file over the limit. The file is
    // refused as TooLarge by its size alone, before its text is read as XML.
    large.insert(large.find("<Config>"),
                 "<!--" + std::string(settings::kConfigFileMaxBytes, '-') + "-->");
    struct Case {
        std::filesystem::path path;
        ConfigFileReadStatus status;
    };
    std::vector<Case> cases = {{folder.Write("large.xml", large), ConfigFileReadStatus::TooLarge}};
    for (const std::filesystem::path& path : special.Paths())
        cases.push_back({path, ConfigFileReadStatus::NotRegularFile});
    for (const auto& c : cases) {
        ProductDataStruct record = AllCarriedFieldsChanged();
        const ConfigLoadResult result = LoadConfigFile(record, c.path);
        EXPECT_EQ(result.status, ConfigLoadStatus::NoProduct) << c.path;
        EXPECT_EQ(result.fault, ConfigDocumentFault::FileRefused) << c.path;
        EXPECT_EQ(result.file.status, c.status) << c.path;
        EXPECT_EQ(result.file.path, c.path.string());
        EXPECT_EQ(record, AllCarriedFieldsChanged()) << c.path;
        // Reading only the model name refuses these paths as well.
        EXPECT_EQ(ConfigFileModelName(c.path), "") << c.path;
    }
}

// Attributes far longer than their fields, the whole file still within the size limit.
TEST(ConfigFileReader, VeryLargeAttributes) {
    TempFolder folder;
    // 200 << 10 is 204800 characters per attribute.
    const std::string huge(200 << 10, 'F');
    const std::string body =
        Product("QVL-VKT-A2704") +
        Config("<Ethernet unicycle=\"" + std::string(200 << 10, '9') + "\"><Device0 ip=\"C0A80001" +
               huge + "\"/></Ethernet><Etc description=\"" + huge + "\" telnetpw=\"" + huge +
               "\"/>");
    ProductDataStruct record = KnownRecord();
    MessageHost host;
    ASSERT_EQ(Load(record, folder.Write("f.xml", Document(body)), host), 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(record.GetUnicycle(), 3600);  // clamped, cut to 16 bits, clamped again
    // Only the first 8 characters, C0A80001, make up the address; the 204800 Fs after them are
    // ignored.
    EXPECT_EQ(record.GetIp(), (Ipv4{192, 168, 0, 1}));
    // Description and password are far too long for their fields, so both keep their KnownRecord
    // values.
    EXPECT_EQ(record.GetDescription(), "Caf\xE9 line \x80 5");
    EXPECT_EQ(record.GetTelnetPw(), "s3cret");
}

// Each document holds 100000 nested `n` elements, and the reader must still find the configuration
// and apply it.
TEST(ConfigFileReader, DeeplyNestedElements) {
    constexpr int kDepth = 100000;
    std::string deep;
    for (int i = 0; i < kDepth; ++i)
        deep += "<n>";
    for (int i = 0; i < kDepth; ++i)
        deep += "</n>";
    struct NestCase {
        const char* name;
        std::string bytes;
    };
    const NestCase cases[] = {
        // Deep clutter inside Config, before the element that matters.
        {"inside Config",
         Document(Product("QVL-VKT-A2704") + Config(deep + "<Etc description=\"deep\"/>"))},
        // The root itself far down in the document.
        {"root far down",
         "<a>" +
             Replace(deep, "<n></n>",
                     "<n><Quorvel>" + Product("QVL-VKT-A2704") +
                         Config("<Etc description=\"deep\"/>") + "</Quorvel></n>") +
             "</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ProductDataStruct record = KnownRecord();
        MessageHost host;
        ASSERT_EQ(Load(record, folder.Write("f.xml", c.bytes), host), 0);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(record.GetDescription(), "deep");
    }
}

}  // namespace
}  // namespace tunewise
