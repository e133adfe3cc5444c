// Change lists come from the bytes that would be saved, never from shown text: an import that
// changes a byte the text form hides, or rewrites a value the record rounds, lists it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/ChangeList.h"
#include "configfile/ConfigFile.h"

namespace tunewise {
namespace {

// The text encoding every ChangeList::Between call in these tests uses to render values.
const DeviceText kText("CP1252");

ProductDataStruct Device() {
    ProductDataStruct record;
    ProductInfoBlock info{};
    const std::string model = "QVL-VKT-A2704";
    std::copy(model.begin(), model.end(), info.begin() + 16);
    record.SetProductInfo(info);
    record.CheckModel();
    for (std::uint8_t g = 0; g < GATE_COUNT; ++g) {
        record.SetEthPort(g, static_cast<std::uint16_t>(4001 + g));
        record.SetTimeout(g, 1000);
        record.SetFetDataSize(g, 128);
        record.SetFetTimeWait(g, 100);
    }
    record.SetDescription("line 4");
    return record;
}

// Writes `file` as an exported configuration and imports it into a copy of `device`.
struct Imported {
    ProductDataStruct record;
    ConfigLoadResult result;
};
// The pid in the temporary name keeps concurrent test processes apart. The import works on a copy
// of `device`, which `imported` returns alongside the load result.
Imported Import(const ProductDataStruct& device, const std::string& document) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tunewise-changelist-" + std::to_string(getpid()) + ".xml");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // LoadConfigFile reads it.
    std::ofstream(path) << document;
    Imported imported{device, {}};
    imported.result = LoadConfigFile(imported.record, path);
    std::filesystem::remove(path);
    return imported;
}

TEST(ChangeList, ImportsThatTextComparisonsWouldMiss) {
    struct Case {
        const char* name;
        void (*device)(ProductDataStruct&);  // how the device differs from the file's source
        void (*file)(ProductDataStruct&);    // what the file changes
        std::vector<std::string> lines;      // the change list, line for line
    };
    // The file is exported from `source` and imported over `device`, so each line reads device
    // value -> file value. For example, 100500 µs shows as 100.5 on the device but as 100 from the
    // file, which holds whole milliseconds. All four gates are therefore listed even though the
    // file only changed the description.
    const Case cases[] = {
        {"an end-data word the text form shows as * on both sides",
         [](ProductDataStruct& d) { d.SetFetEndWord(2, 1, 0x0041); },
         [](ProductDataStruct& f) { f.SetFetEndWord(2, 1, 0x0000); },
         {"fetenddata1[2]: 0x0041 -> *"}},
        {"a frame gap the file can only hold in whole milliseconds",
         [](ProductDataStruct& d) {
             for (std::uint8_t g = 0; g < GATE_COUNT; ++g)
                 d.SetFetTimeWaitMicros(g, 100500);
         },
         [](ProductDataStruct& f) { f.SetDescription("line 5"); },
         {"fettimewait[0]: 100.5 -> 100", "fettimewait[1]: 100.5 -> 100",
          "fettimewait[2]: 100.5 -> 100", "fettimewait[3]: 100.5 -> 100",
          "description: \"line 4\" -> \"line 5\""}},
        {"nothing", [](ProductDataStruct&) {}, [](ProductDataStruct&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductDataStruct device = Device();
        ProductDataStruct source = Device();
        // Both records start from Device(). The file's change goes into the exported source, while
        // the device's change stays in the record the import starts from.
        c.file(source);
        c.device(device);
        // The reader takes Gate0..3 from an element named Gate or Gateway.
        const Imported imported = Import(device, ConfigFileText(source));
        ASSERT_TRUE(imported.result.Ok());
        const ChangeList changes =
            ChangeList::Between(device, imported.record, kText, imported.result.notes);
        std::string expected;
        for (const auto& line : c.lines)
            expected += line + "\n";
        EXPECT_EQ(changes.Text(), expected);
        EXPECT_EQ(changes.Empty(), c.lines.empty());
        // Ties the list's emptiness to byte equality of the two configuration images, the point of
        // the whole test.
        EXPECT_EQ(changes.Empty(), device.GetConfigImage() == imported.record.GetConfigImage());
    }
}

// The load still succeeds. The notes it returns let the list say what the file gave against what
// was stored: 70000 is stored as 4464, which is 70000 - 65536. The 34-character description does
// not fit the 30-byte field and is kept. Gate1's 4002 equals the device's value and is not listed.
TEST(ChangeList, ValuesTheRecordDidNotStoreAsGivenAreSaid) {
    const ProductDataStruct device = Device();
    const Imported imported =
        Import(device,
               "<Quorvel><Product name=\"QVL-VKT-A2704\" paraID=\"0\" ver=\"105\"/><Config>"
               "<Gate><Gate0 ethport=\"70000\" fettimewait=\"5\"/><Gate1 ethport=\"4002\"/></Gate>"
               "<Etc description=\"0123456789012345678901234567890123\"/></Config></Quorvel>");
    ASSERT_TRUE(imported.result.Ok());
    const ChangeList changes =
        ChangeList::Between(device, imported.record, kText, imported.result.notes);
    EXPECT_EQ(changes.Text(),
              "ethport[0]: 4001 -> 4464 (file 70000, stored 4464)\n"
              "fettimewait[0]: 100 -> 10 (file 5 ms, stored 10 ms)\n"
              "description: unchanged (the file's text does not fit the field's 30 bytes; kept)\n");
}

// A byte outside every field is listed by its offset. The password is reported only as changed,
// and the JSON check confirms the new password's text never appears in the output.
TEST(ChangeList, BytesNoFieldOwnsAndSecrets) {
    const ProductDataStruct before = Device();
    ProductDataStruct after = before;
    ConfigImage image = after.GetConfigImage();
    image[250] ^= 0x01;  // between gate 0's last field and gate 1
    after.SetConfigImage(image);
    after.SetTelnetPw("s3cret");
    const ChangeList changes = ChangeList::Between(before, after, kText);
    EXPECT_EQ(changes.Text(), "telnetpw: changed\nbyte 250: 0x00 -> 0x01\n");
    EXPECT_EQ(changes.Json(),
              "[{\"key\": \"telnetpw\", \"changed\": true}, "
              "{\"key\": \"byte 250\", \"old\": \"0x00\", \"new\": \"0x01\"}]");
    EXPECT_EQ(changes.Json().find("s3cret"), std::string::npos);
    EXPECT_EQ(changes.Text().find(before.GetTelnetPw()), std::string::npos);
}

}  // namespace
}  // namespace tunewise
