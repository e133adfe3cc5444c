// set and import as the operator runs them against the simulated device over the Ethernet
// session: exactly the named bytes change, bad values are refused before anything is sent,
// and an import saves whenever a byte differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "model/ProductDataStruct.h"
#include "sim/SimDevice.h"
#include "sim/SimTcpSession.h"

namespace tunewise {
namespace {

using clitest::CliRun;

class SetCli : public clitest::CliTestFolder {
  protected:
    void SetUp() override {
        CliTestFolder::SetUp();
        device_ = std::make_unique<sim::SimDevice>((folder_ / "device.state").string());
        session_ = std::make_unique<sim::SimTcpSession>(*device_);
        ASSERT_EQ(session_->Start("127.0.0.1", 0), 0);
        std::ofstream(folder_ / "password") << "9417\n";
    }
    void TearDown() override {
        session_.reset();
        device_.reset();
        CliTestFolder::TearDown();
    }

    // The simulated device, now holding `image`.
    void UseDevice(const ConfigImage& image) {
        session_.reset();
        device_ = std::make_unique<sim::SimDevice>((folder_ / "held.state").string(),
                                                   sim::SimDevice::DefaultProductInfo(), image);
        session_ = std::make_unique<sim::SimTcpSession>(*device_);
        ASSERT_EQ(session_->Start("127.0.0.1", 0), 0);
    }

    CliRun Run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--ip",
                                        "127.0.0.1",
                                        "--tcp-port",
                                        std::to_string(session_->Port()),
                                        "--password-file",
                                        (folder_ / "password").string()};
        all.insert(all.end(), args.begin(), args.end());
        return CliTestFolder::Run(all);
    }

    // Offsets of the image bytes that differ from `before`.
    std::vector<std::size_t> ChangedBytes(const ConfigImage& before) const {
        const ConfigImage after = device_->Image();
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i])
                changed.push_back(i);
        }
        return changed;
    }

    std::unique_ptr<sim::SimDevice> device_;
    std::unique_ptr<sim::SimTcpSession> session_;
};

TEST_F(SetCli, ChangesExactlyTheNamedBytes) {
    const ConfigImage before = device_->Image();
    const CliRun run = Run({"set", "description=X", "ethport[1]=6002", "fetenddata0[3]=!41"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "ethport[1]: 4002 -> 6002\n"
              "fetenddata0[3]: 0D -> !41\n"
              "description: \"Simulated device\" -> \"X\"\n");
    EXPECT_EQ(device_->SaveCount(), 1);
    // description at 42 ("X" and its NUL), ethport of gate 1 at 216 + 100 + 8 (6002 = 0x1772),
    // end-data word 0 of gate 3 at 216 + 300 + 20 (0x8141).
    const std::vector<std::size_t> expected = {42, 43, 324, 325, 536, 537};
    std::vector<std::size_t> changed = ChangedBytes(before);
    // The old description's tail beyond the new NUL stays as it was.
    EXPECT_EQ(changed, expected);
    const ConfigImage after = device_->Image();
    EXPECT_EQ(after[42], 'X');
    EXPECT_EQ(after[324] | after[325] << 8, 6002);
    EXPECT_EQ(after[536] | after[537] << 8, 0x8141);
}

TEST_F(SetCli, BadValuesAreRefusedBeforeAnythingIsSent) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        // No device can hold these: 70000 needs more than the field's two bytes.
        {{"set", "ethport[1]=70000"}, "ethport[1]: \"70000\" is out of range; allowed: 1-65000"},
        {{"set", "ethport[1]=x"}, "ethport[1]: \"x\" is not a valid value"},
        {{"set", "dhcp=256"}, "dhcp: \"256\" is not a valid value"},
        {{"set", "mac=00:1B:51:27:04"}, "mac: \"00:1B:51:27:04\" is not a valid value"},
        {{"set", "company=" + std::string(17, 'Q')}, "company: \"QQQQQQQQQQQQQQQQQ\" is too long"},
        {{"set", "enable[0]=1"}, "enable[0]: no such field"},
        {{"set", "bogus=1"}, "bogus: no such field"},
        {{"set", "ip=10.0.0.5", "ip=10.0.0.6"}, "ip: given more than once"},
        {{"set"}, "KEY=VALUE is required"},
        // A carried secret is taken only as show prints it, whatever the device holds.
        {{"set", "telnetpw=9417"}, "telnetpw: this field is only carried, not set"},
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // A key given thousands of times is one problem, said once (the test's shell passes the
    // command as one argument, which must stay under 128 KiB).
    std::vector<std::string> args(5001, "ip=10.0.0.5");
    args.front() = "set";
    const CliRun repeated = Run(args);
    EXPECT_EQ(repeated.status, 2);
    EXPECT_EQ(repeated.err, "tunewise-cli: set: ip: given more than once\n");
    EXPECT_EQ(session_->Connections(), 0);
    EXPECT_EQ(device_->SaveCount(), 0);
}

TEST_F(SetCli, DryRunAndJsonAndNothingToChange) {
    const ConfigImage before = device_->Image();
    CliRun run = Run({"--json", "set", "--dry-run", "ethport[0]=5001"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"format\": 1, \"changes\": [{\"key\": \"ethport[0]\", \"old\": \"4001\", \"new\": "
              "\"5001\"}], "
              "\"saved\": false, \"dryRun\": true}\n");
    run = Run({"set", "ethport[0]=4001", "stop[0]=1", "telnetpw=********"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "no changes\n");
    run = Run({"set", "stop[0]=2"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("stop[0]"), std::string::npos) << run.err;
    EXPECT_EQ(device_->SaveCount(), 0);
    EXPECT_EQ(device_->Image(), before);
}

// A device holding values the tool does not set: a flag byte of 2, a gate port of 0, a speed
// of no table entry, a timeout below the range.
ConfigImage ImageWithHeldValues() {
    ProductDataStruct record;
    record.SetConfigImage(sim::SimDevice::DefaultImage());
    record.SetImageU8(layout::kDhcp, 2);
    record.SetImageU16(layout::kGateTable + 2 * layout::kGateSize + layout::kGateEthPort, 0);
    record.SetImageU32(layout::kSerialTable + layout::kSerialSize + layout::kSerialBps, 300);
    record.SetImageU32(layout::kGateTable + layout::kGateTimeout, 50);
    return record.GetConfigImage();
}

// Every line `show` prints, given back to `set`, is what the device holds: nothing changes,
// also where the device holds what the tool would not set.
TEST_F(SetCli, EveryLineShowPrintsIsTakenBackUnchanged) {
    UseDevice(ImageWithHeldValues());
    const ConfigImage before = device_->Image();
    const CliRun show = Run({"show"});
    ASSERT_EQ(show.status, 0) << show.err;
    ASSERT_NE(show.out.find("dhcp=2\n"), std::string::npos) << show.out;
    ASSERT_NE(show.out.find("ethport[2]=0\n"), std::string::npos) << show.out;
    std::vector<std::string> args = {"set", "--dry-run"};
    for (std::size_t start = 0, end; (end = show.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        args.push_back(show.out.substr(start, end - start));
    }
    ASSERT_GT(args.size(), 80u);
    CliRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "no changes\n");
    args.erase(args.begin() + 1);  // without --dry-run: still nothing to save
    run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "no changes\n");
    EXPECT_EQ(device_->SaveCount(), 0);
    EXPECT_EQ(device_->Image(), before);
}

// What only the device can tell apart is judged once its configuration is loaded: a value
// other than the one it holds is refused, naming why, and nothing is saved.
TEST_F(SetCli, ValuesOtherThanTheHeldOnesAreRefusedAfterLoading) {
    UseDevice(ImageWithHeldValues());
    const struct {
        const char* arg;
        const char* message;
    } cases[] = {
        {"company=Other", "company: the device's product information is read-only"},
        {"model=QVL-TD-318", "model: the device's product information is read-only"},
        {"mac=00:1B:51:27:04:02", "mac: the device's product information is read-only"},
        {"serial=QV2704-000002", "serial: the device's product information is read-only"},
        {"ver=1.06", "ver: the device's product information is read-only"},
        {"stop[0]=2", "stop[0]: this field is only carried, not set"},
        {"ethport[1]=0", "ethport[1]: \"0\" is out of range; allowed: 1-65000"},
        {"timeout[0]=60", "timeout[0]: \"60\" is out of range; allowed: 100-3000 ms"},
        {"bps[1]=600", "bps[1]: \"600\" is not one of the choices"},
        {"dhcp=3", "dhcp: \"3\" is not a valid value; allowed: 0 or 1"},
    };
    const ConfigImage before = device_->Image();
    int connections = 0;
    for (const auto& c : cases) {
        const CliRun run = Run({"set", "--dry-run", "description=Changed", c.arg});
        EXPECT_EQ(run.status, 2) << c.arg;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.arg;
        EXPECT_EQ(session_->Connections(), ++connections) << c.arg << ": judged after loading";
    }
    EXPECT_EQ(device_->SaveCount(), 0);
    EXPECT_EQ(device_->Image(), before);
}

TEST_F(SetCli, JsonTellsTheOutcomeOnceItIsKnown) {
    // An export whose gate 0 port is 6001 (the device's is 4001).
    const auto file = (folder_ / "device.xml").string();
    ASSERT_EQ(Run({"export", file}).status, 0);
    std::string text = clitest::Slurp(file);
    const std::size_t at = text.find("ethport=\"4001\"");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 14, "ethport=\"6001\"");
    std::ofstream(file) << text;
    const ConfigImage before = device_->Image();

    const struct {
        bool saveRefused;
        std::vector<std::string> args;
        const char* out;  // nothing: the failure's {"error"} alone
    } cases[] = {
        {true, {"--json", "set", "ethport[0]=5001"}, nullptr},
        {true, {"--json", "import", file}, nullptr},
        {false,
         {"--json", "set", "ethport[0]=5001"},
         "{\"format\": 1, \"changes\": [{\"key\": \"ethport[0]\", \"old\": \"4001\", \"new\": "
         "\"5001\"}], "
         "\"saved\": true, \"dryRun\": false}\n"},
        {false,
         {"--json", "import", file},
         "{\"format\": 1, \"changes\": [{\"key\": \"ethport[0]\", \"old\": \"5001\", \"new\": "
         "\"6001\"}], "
         "\"saved\": true, \"dryRun\": false}\n"},
    };
    for (const auto& c : cases) {
        sim::SimTcpSession::Faults faults;
        if (c.saveRefused)
            faults.refuseSaveAtFrame = 0;
        session_.reset();
        session_ = std::make_unique<sim::SimTcpSession>(*device_, faults);
        ASSERT_EQ(session_->Start("127.0.0.1", 0), 0);
        const CliRun run = Run(c.args);
        if (c.out == nullptr) {
            EXPECT_EQ(run.status, 1) << c.args[1] << run.err;
            EXPECT_TRUE(run.out.starts_with("{\"format\": 1, \"error\": "))
                << c.args[1] << ": " << run.out;
            EXPECT_EQ(run.out.find("saved"), std::string::npos) << run.out;
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
            EXPECT_EQ(device_->Image(), before);
        } else {
            EXPECT_EQ(run.status, 0) << c.args[1] << run.err;
            EXPECT_EQ(run.out, c.out);
        }
    }
}

TEST_F(SetCli, ImportSavesAnEndDataWordThatOnlyItsBytesTellApart) {
    ConfigImage image = device_->Image();
    image[216 + 22] = 0x41;  // gate 0, end-data word 1: 0x0041, shown like an empty slot
    image[216 + 23] = 0x00;
    device_->StoreImage(image);
    const auto file = (folder_ / "device.xml").string();
    ASSERT_EQ(Run({"export", file}).status, 0);
    // The file carries the word as 41; make it the empty slot the text form also shows as *.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("fetenddata1=\"41\"");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 16, "fetenddata1=\"0\"");
    std::ofstream(file) << text;

    const int saves = device_->SaveCount();
    const CliRun run = Run({"import", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "fetenddata1[0]: 0x0041 -> *\n");
    EXPECT_EQ(device_->SaveCount(), saves + 1);
    EXPECT_EQ(device_->Image()[216 + 22], 0);
}

// import refuses a text the device cannot hold exactly before it connects (naming the field),
// and a setting that would cut the device off unless --force is given; nothing is saved.
TEST_F(SetCli, ImportRefusesTextsItCannotStoreAndSettingsThatCutTheDeviceOff) {
    const auto file = (folder_ / "device.xml").string();
    ASSERT_EQ(Run({"export", file}).status, 0);
    std::ifstream in(file);
    const std::string exported((std::istreambuf_iterator<char>(in)), {});
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = exported;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(file) << text;
    };
    const struct {
        const char* name;
        std::string from;
        std::string to;
        std::vector<std::string> extra;
        int status;
        bool connects;
        std::string says;
    } cases[] = {
        {"Latin-1 in a UTF-8 file",
         "telnetpw=\"",
         "telnetpw=\"p\xE4ss",
         {},
         1,
         false,
         "telnetpw: the text is not valid UTF-8"},
        {"no byte in the code page",
         "description=\"",
         "description=\"\xE6\x97\xA5",
         {},
         1,
         false,
         "description: the text holds a character the device's code page does not have"},
        {"NUL",
         "description=\"",
         "description=\"x&#0;",
         {},
         1,
         false,
         "description: the text holds &#0;"},
        {"no address",
         " ip=\"",
         " ip=\"00000000",
         {},
         2,
         true,
         "ip 0.0.0.0: the device would have no address"},
        {"telnet off over Ethernet",
         "telnet=\"1\"",
         "telnet=\"0\"",
         {},
         2,
         true,
         "telnet 0: sent over Ethernet"},
        {"not a mask",
         "submask=\"",
         "submask=\"FF00FF00",
         {},
         2,
         true,
         "submask 255.0.255.0: not a subnet mask"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edited(c.from, c.to);
        const int connections = session_->Connections();
        std::vector<std::string> args = c.extra;
        args.push_back("import");
        args.push_back(file);
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(session_->Connections() > connections, c.connects);
        EXPECT_EQ(device_->SaveCount(), 0);
    }
    // Given --force, the operator's word stands.
    edited("telnet=\"1\"", "telnet=\"0\"");
    const CliRun forced = Run({"--force", "import", file});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "telnet: 1 -> 0\n");
    EXPECT_EQ(device_->SaveCount(), 1);
}

// set weighs the same settings as import: refused without --force, nothing saved.
TEST_F(SetCli, SetRefusesSettingsThatCutTheDeviceOffUnlessForced) {
    const struct {
        const char* arg;
        const char* says;
    } cases[] = {
        {"ip=0.0.0.0", "ip 0.0.0.0: the device would have no address"},
        {"ip=239.1.2.3", "a multicast address"},
        {"submask=255.0.255.0", "submask 255.0.255.0: not a subnet mask"},
        {"telnet=0", "telnet 0: sent over Ethernet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        const CliRun run = Run({"set", c.arg});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--force"), std::string::npos) << run.err;
        EXPECT_EQ(device_->SaveCount(), 0);
        const CliRun forced = Run({"--force", "set", "--dry-run", c.arg});
        EXPECT_EQ(forced.status, 0) << forced.err;
    }
}

TEST_F(SetCli, TranscriptHoldsTheExchangeButNeverThePassword) {
    // A distinctive password, the device's own and the one given at login.
    const std::string password = "Zq7#pw";
    ConfigImage image = device_->Image();
    std::fill_n(image.begin() + 16, 9, 0);
    std::copy(password.begin(), password.end(), image.begin() + 16);
    device_->StoreImage(image);
    std::ofstream(folder_ / "password") << password << "\n";
    const auto log = (folder_ / "session.log").string();
    const auto file = (folder_ / "device.xml").string();

    ASSERT_EQ(Run({"--log", log, "show"}).status, 0);
    ASSERT_EQ(Run({"--log", log, "export", file}).status, 0);
    const CliRun run = Run({"--log", log, "import", file, "--dry-run"});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string text = clitest::Slurp(log);
    EXPECT_NE(text.find("productinfo"), std::string::npos);
    EXPECT_NE(text.find("load"), std::string::npos);
    EXPECT_EQ(text.find(password), std::string::npos) << "the password in clear";
    EXPECT_EQ(text.find("5a 71 37 23 70 77"), std::string::npos) << "the password in hex";
    EXPECT_EQ(text.find("5A 71 37 23 70 77"), std::string::npos) << "the password in hex";
    EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace tunewise
