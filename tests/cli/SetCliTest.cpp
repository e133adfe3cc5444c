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
        {{"set", "ethport[1]=0"}, "ethport[1]: \"0\" is out of range; allowed: 1-65000"},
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
              "{\"changes\": [{\"key\": \"ethport[0]\", \"old\": \"4001\", \"new\": \"5001\"}], "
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
         "{\"changes\": [{\"key\": \"ethport[0]\", \"old\": \"4001\", \"new\": \"5001\"}], "
         "\"saved\": true, \"dryRun\": false}\n"},
        {false,
         {"--json", "import", file},
         "{\"changes\": [{\"key\": \"ethport[0]\", \"old\": \"5001\", \"new\": \"6001\"}], "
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
            EXPECT_TRUE(run.out.starts_with("{\"error\": ")) << c.args[1] << ": " << run.out;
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
