// Export from one simulated device and import into another over the Ethernet session, with
// tunewise-cli as the operator runs it. The devices keep their state in state files.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include "CliTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/ProductDataStruct.h"
#include "sim/SimDevice.h"
#include "sim/SimTcpSession.h"

namespace tunewise {
namespace {

using clitest::CliRun;
using clitest::Slurp;

// Image fields an exported file carries: offset and size. Gate fields repeat every 100 bytes
// from 216, serial device fields every 60 bytes from 616.
struct Span {
    // Byte offset of the field within the ConfigImage; the span covers offset to offset + size -
    // 1.
    std::size_t offset;
    std::size_t size;
    // When true the field is compared as text up to its first zero byte (see TextAt), not byte for
    // byte.
    bool text;
};

// Builds 12 fixed spans, then 8 per gate block and 4 per serial block, 60 in all. Example: gate g
// = 1 starts at 316, so its {4, 4} entry covers bytes 320 to 323; serial d = 2 starts at 736, so
// its dlyT covers 744 and 745. The transfer test marks exactly these bytes as carried and expects
// every other byte to stay the target's own.
std::vector<Span> CarriedFields() {
    std::vector<Span> spans = {
        {16, 9, true},    // telnetpw
        {42, 31, true},   // description
        {90, 1, false},   // telnet
        {102, 2, false},  // phyconf
        {116, 1, false},  // dhcp
        {128, 4, false},  // ip
        {132, 4, false},  // submask
        {136, 4, false},  // gateway
        {152, 1, false},  // unicast
        {156, 4, false},  // unicastip
        {162, 2, false},  // unicycle
        {176, 2, false},  // Ethernet dlyT
    };
    for (std::size_t g = 0; g < 4; ++g) {
        const std::size_t base = 216 + 100 * g;
        for (const auto& [offset, size] : std::vector<std::pair<std::size_t, std::size_t>>{
                 {1, 1}, {2, 1}, {4, 4}, {8, 2}, {12, 1}, {14, 2}, {16, 4}, {20, 8}}) {
            // Offsets in the pair list are relative to the gate block's base, so each block yields
            // the same eight fields.
            spans.push_back({base + offset, size, false});
        }
    }
    for (std::size_t d = 0; d < 4; ++d) {
        const std::size_t base = 616 + 60 * d;
        spans.push_back({base + 0, 4, false});  // bps
        spans.push_back({base + 4, 1, false});  // data
        spans.push_back({base + 5, 1, false});  // parity
        spans.push_back({base + 8, 2, false});  // dlyT
    }
    return spans;
}

// Returns the bytes from span.offset up to the first zero inside the span, or the whole span when
// it holds no zero. Example: telnetpw at 16 holding "src-pw" and a zero gives "src-pw", whatever
// follows the terminator.
std::string TextAt(const ConfigImage& image, const Span& span) {
    const auto* begin = image.data() + span.offset;
    return std::string(begin, std::find(begin, begin + span.size, std::uint8_t{0}));
}

// A device whose every carried field differs from the simulator's default, and whose
// unnamed bytes hold a pattern of its own.
ConfigImage SourceImage() {
    // Byte i gets (i * 7 + 3) truncated to 8 bits, e.g. byte 40 gets 283 - 256 = 27, so unnamed
    // bytes carry values of their own that would show if copied across.
    ConfigImage pattern{};
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint8_t>(i * 7 + 3);
    ProductDataStruct record;
    // The pattern goes in first; each setter below then overwrites its own field, and reversing
    // the order would wipe those fields back to the pattern.
    record.SetConfigImage(pattern);
    record.SetImageU16(2, 0x0105);  // a firmware version the tool accepts
    record.SetTelnetPw("src-pw");
    record.SetDescription("Quai d'Orsay \xE9t\xE9 \x80");  // device text, CP1252
    record.SetTelnet(1);
    // Offsets 102 and 176 are the phyconf and Ethernet dlyT spans in CarriedFields, written as raw
    // 16-bit values.
    record.SetImageU16(102, 0x0A0B);
    record.SetImageU16(176, 77);
    record.SetDhcp(0);
    record.SetIp({10, 20, 30, 40});
    record.SetSubmask({255, 255, 0, 0});
    record.SetGateway({10, 20, 0, 1});
    record.SetUnicast(1);
    record.SetUnicastIp({172, 16, 5, 6});
    record.SetUnicycle(3599);
    // Values depend on n, e.g. bps 921600, 921599, 921598, 921597, so a channel carried into the
    // wrong slot shows as a mismatch.
    for (std::uint8_t n = 0; n < 4; ++n) {
        record.SetBps(n, 921600 - n);
        record.SetData(n, 7);
        record.SetParity(n, 2);
        record.SetSerialDlyT(n, static_cast<std::uint16_t>(300 + n));
        record.SetMultiConn(n, 1);
        record.SetSockType(n, 1);
        record.SetTimeout(n, 1234 + n);
        record.SetEthPort(n, static_cast<std::uint16_t>(40000 + n));
        record.SetFetMode(n, 3);
        record.SetFetDataSize(n, 255);
        record.SetFetTimeWait(n, 4321);
        record.SetFetEndData(n, {"0D", "!0A", "*", "7E"});
    }
    // The image with the pattern and every setter above applied.
    return record.GetConfigImage();
}

// Hides the base Run so every call carries the loopback address, the session port and a password
// file.
class ConfigFileTransfer : public clitest::CliTestFolder {
  protected:
    // Runs tunewise-cli against the session on loopback with the given device password.
    CliRun Run(std::uint16_t port, const std::string& password,
               const std::vector<std::string>& args) {
        // Rewritten on every call, so each run logs in with the password it is given.
        std::ofstream(folder_ / "password") << password << '\n';
        std::vector<std::string> all = {"--ip",
                                        "127.0.0.1",
                                        "--tcp-port",
                                        std::to_string(port),
                                        "--password-file",
                                        (folder_ / "password").string()};
        // Connection options come first, then the command and its arguments.
        all.insert(all.end(), args.begin(), args.end());
        return CliTestFolder::Run(all);
    }
};

TEST_F(ConfigFileTransfer, ExportFromOneDeviceImportIntoAnother) {
    // Each simulated device is given a state file in the test folder; the target is later reopened
    // from its file.
    sim::SimDevice source((folder_ / "source.state").string());
    source.StoreImage(SourceImage());
    sim::SimDevice target((folder_ / "target.state").string());
    // Snapshot of the target before any import, for the dry-run check and for the bytes that must
    // stay unchanged.
    const ConfigImage targetBefore = target.Image();
    sim::SimTcpSession sourceSession(source);
    sim::SimTcpSession targetSession(target);
    // Port 0 lets the system choose a free port; Port() gives the one taken.
    ASSERT_EQ(sourceSession.Start("127.0.0.1", 0), 0);
    ASSERT_EQ(targetSession.Start("127.0.0.1", 0), 0);

    const auto file = (folder_ / "device.xml").string();
    // The source's password is the telnetpw that SourceImage set.
    const CliRun exported = Run(sourceSession.Port(), "src-pw", {"export", file});
    ASSERT_EQ(exported.status, 0) << exported.err;
    ASSERT_TRUE(std::filesystem::exists(file));

    // A dry run shows the changes and leaves the device alone.
    const CliRun dry = Run(targetSession.Port(), "9417", {"import", file, "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("ip: 192.168.0.100 -> 10.20.30.40\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("ethport[3]: "), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("fetenddata1[0]: "), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("telnetpw: changed\n"), std::string::npos) << dry.out;
    EXPECT_EQ(dry.out.find("src-pw"), std::string::npos) << "the password is never printed";
    // A dry run must neither save nor alter the image.
    EXPECT_EQ(target.SaveCount(), 0);
    EXPECT_EQ(target.Image(), targetBefore);

    const CliRun imported = Run(targetSession.Port(), "9417", {"import", file});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The real import prints the same change list as the dry run did.
    EXPECT_EQ(imported.out, dry.out);
    EXPECT_EQ(target.SaveCount(), 1);

    // Every carried field now equals the source; every other byte is the target's own.
    const ConfigImage sourceImage = source.Image();
    // Reopened from the state file, so the check covers what the target saved, not only what it
    // holds in memory.
    const ConfigImage after = sim::SimDevice((folder_ / "target.state").string()).Image();
    // Marks every byte that belongs to a carried span; unmarked bytes must match targetBefore.
    std::vector<bool> carried(after.size(), false);
    for (const Span& span : CarriedFields()) {
        for (std::size_t i = 0; i < span.size; ++i)
            carried[span.offset + i] = true;
        // Text fields compare only up to the terminator, so bytes after it may differ.
        if (span.text) {
            EXPECT_EQ(TextAt(after, span), TextAt(sourceImage, span)) << "offset " << span.offset;
        } else {
            EXPECT_TRUE(std::equal(after.begin() + span.offset,
                                   after.begin() + span.offset + span.size,
                                   sourceImage.begin() + span.offset))
                << "offset " << span.offset;
        }
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (!carried[i]) {
            EXPECT_EQ(after[i], targetBefore[i]) << "byte " << i;
        }
    }
}

TEST_F(ConfigFileTransfer, ForeignModelIsRefusedAndNothingIsSaved) {
    sim::SimDevice target((folder_ / "target.state").string());
    // The target reports model QVL-VKT-A2304 while the file below names QVL-TD-318.
    target.SetProductInfo(sim::SimDevice::DefaultProductInfo("QVL-VKT-A2304"));
    const ConfigImage before = target.Image();
    sim::SimTcpSession session(target);
    ASSERT_EQ(session.Start("127.0.0.1", 0), 0);

    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Quorvel version=\"1.00\">"
        "<Config><Etc description=\"changed\"/></Config>"
        "<Product name=\"QVL-TD-318\" paraID=\"0\" ver=\"105\"/></Quorvel>";
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"foreign.xml", body,
         "do not support this model.\nPlease execute a utility program that fits in this "
         "model."},
        {"empty.xml", "", "No Quorvel Product"},
    };
    for (const auto& c : cases) {
        // Labels any failure in this iteration with the file name.
        SCOPED_TRACE(c.name);
        std::ofstream(folder_ / c.name) << c.bytes;
        const CliRun run = Run(session.Port(), "9417", {"import", (folder_ / c.name).string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A refused import prints no change list.
        EXPECT_EQ(run.out, "");
    }
    // Neither refusal saved or altered the target.
    EXPECT_EQ(target.SaveCount(), 0);
    EXPECT_EQ(target.Image(), before);
}

}  // namespace
}  // namespace tunewise
