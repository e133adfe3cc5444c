// Applying one configuration to a fleet of simulated devices in this process, several link
// sessions side by side (the thread-sanitizer build runs this too): each device ends with the
// file's fields plus its own row, a device that moves is verified at its new address with the
// file's new password, identity checks protect the wrong device, and a cancel starts nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "app/fleet/FleetApply.h"
#include "app/fleet/FleetReport.h"
#include "configfile/ConfigFile.h"
#include "model/FieldTable.h"
#include "model/ValueText.h"
#include "sim/SimFleet.h"

namespace tunewise {
namespace {

using sim::SimFleet;

const DeviceText kText("CP1252");

class FleetApplyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tunewise-fleet-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        if (fleet_)
            fleet_->Stop();
        std::filesystem::remove_all(folder_);
    }

    // `count` devices at 127.0.3.1, .2, ... that stay away 200 ms after a save.
    void StartFleet(int count) {
        SimFleet::Options options;
        options.devices = count;
        options.firstAddress = {127, 0, 3, 1};
        options.rebootMs = 200;
        fleet_ = std::make_unique<SimFleet>(options);
        ASSERT_EQ(fleet_->Start(), "");
    }

    // A configuration file made from the first device, with `change` applied.
    std::filesystem::path WriteFile(const std::function<void(ProductDataStruct&)>& change) {
        ProductDataStruct record;
        record.SetProductInfo(fleet_->Device(0).ProductInfo());
        record.CheckModel();
        record.SetConfigImage(fleet_->Device(0).Image());
        change(record);
        const auto path = folder_ / "base.xml";
        EXPECT_TRUE(SaveConfigFile(record, path).Ok());
        return path;
    }

    FleetOptions Options(const std::filesystem::path& file) const {
        FleetOptions options;
        options.link.tcpPort = fleet_->TcpPort();
        options.configFile = ReadConfigFileBytes(file);
        options.password = std::string(settings::kDefaultDevicePassword);
        options.verifyFirstWait = std::chrono::milliseconds(100);
        options.verifyRetry = std::chrono::milliseconds(100);
        options.verifyTimeout = std::chrono::seconds(30);
        return options;
    }

    static std::vector<TargetRow> Rows(const std::string& csv) {
        const TargetsFile targets = TargetsFile::Parse(csv, kText);
        EXPECT_TRUE(targets.Ok());
        return targets.Rows();
    }

    std::filesystem::path folder_;
    std::unique_ptr<SimFleet> fleet_;
};

TEST_F(FleetApplyTest, EveryDeviceGetsTheFileAndItsRowInParallel) {
    StartFleet(4);
    const auto file = WriteFile([](ProductDataStruct& record) {
        record.SetEthPort(2, 7003);
        record.SetBps(1, 115200);
        record.SetTelnetPw("new-pw");  // verify must log in with it
    });
    // Devices 1 and 2 move to new loopback addresses; 3 keeps its own; 4 is not listed; one
    // row names an address where nothing answers. An empty cell keeps the file's value (the
    // file was made from device 1).
    const std::vector<TargetRow> rows = Rows(
        "address,ip,description\n"
        "127.0.3.1,127.0.5.1,Hall A\n"
        "127.0.3.2,127.0.5.2,\n"
        "127.0.3.3,127.0.3.3,\"Hall, C\"\n"
        "127.0.3.9,127.0.5.9,nobody\n");
    const ConfigImage untouched = fleet_->Device(3).Image();
    FleetOptions options = Options(file);
    options.jobs = 4;
    options.verify = true;
    FleetApply fleet(options, rows);
    const std::atomic<bool> cancel{false};
    const std::vector<DeviceReport> reports = fleet.Run(cancel);

    ASSERT_EQ(reports.size(), 4u);
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_EQ(reports[n].outcome, DeviceOutcome::Verified) << reports[n].Status();
    EXPECT_EQ(reports[3].outcome, DeviceOutcome::Failed);
    EXPECT_NE(reports[3].reason.find("Connection refused"), std::string::npos) << reports[3].reason;
    EXPECT_FALSE(FleetApply::AllWell(reports, true));
    EXPECT_EQ(fleet.Progress().done, 4u);
    EXPECT_TRUE(fleet.Progress().inFlight.empty());

    // Each device holds its own state with the file's values and its row's.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"127.0.5.1", "Hall A"}, {"127.0.5.2", "Simulated device 1"}, {"127.0.3.3", "Hall, C"}};
    for (int k = 0; k < 3; ++k) {
        ProductDataStruct device;
        device.SetConfigImage(fleet_->Device(k).Image());
        EXPECT_EQ(device.GetEthPort(2), 7003) << k;
        EXPECT_EQ(device.GetBps(1), 115200u) << k;
        EXPECT_EQ(device.GetTelnetPw(), "new-pw") << k;
        EXPECT_EQ(DottedText(device.GetIp()), expected[static_cast<std::size_t>(k)].first);
        EXPECT_EQ(device.GetDescription(), expected[static_cast<std::size_t>(k)].second);
        EXPECT_EQ(fleet_->Device(k).SaveCount(), 1) << k;
        EXPECT_EQ(fleet_->Address(k), expected[static_cast<std::size_t>(k)].first);
    }
    EXPECT_EQ(fleet_->Device(3).Image(), untouched);
    EXPECT_EQ(fleet_->Session(3).Connections(), 0);

    const std::string table = FleetTable(reports);
    EXPECT_NE(table.find("127.0.3.2        verified"), std::string::npos) << table;
    EXPECT_NE(table.find("127.0.3.9        failed: Error! Ethernet connect failed: Connection "
                         "refused"),
              std::string::npos)
        << table;
    const std::string json = FleetJson(reports, false);
    EXPECT_NE(json.find(R"({"key": "telnetpw", "changed": true})"), std::string::npos) << json;
    EXPECT_EQ(json.find("new-pw"), std::string::npos) << "the password never shows";
}

TEST_F(FleetApplyTest, IdentityChecksDryRunAndAnUnchangedDevice) {
    StartFleet(4);
    const auto file = WriteFile([](ProductDataStruct& record) { record.SetEthPort(0, 6001); });
    // The file was made from device 1: with the row undoing the file's one change, device 1
    // has nothing to change.
    const std::vector<TargetRow> rows = Rows(
        "address,model,mac,ethport[0]\n"
        "127.0.3.1,,,4001\n"
        "127.0.3.2,QVL-VKT-A2304,,\n"                     // another model
        "127.0.3.3,,00:1B:51:27:00:01,\n"                 // device 1's MAC, not device 3's
        "127.0.3.4,QVL-VKT-A2704,00:1b:51:27:00:04,\n");  // right on both
    FleetOptions options = Options(file);
    options.dryRun = true;
    const std::atomic<bool> cancel{false};
    const std::vector<DeviceReport> reports = FleetApply(options, rows).Run(cancel);

    EXPECT_EQ(reports[0].outcome, DeviceOutcome::Unchanged) << reports[0].changes.Text();
    EXPECT_EQ(reports[1].Status(), "failed: model differs (QVL-VKT-A2704)");
    EXPECT_EQ(reports[2].Status(), "failed: MAC differs (00:1B:51:27:00:03)");
    EXPECT_EQ(reports[3].outcome, DeviceOutcome::DryRun);
    EXPECT_NE(reports[3].changes.Text().find("ethport[0]: 4001 -> 6001"), std::string::npos)
        << reports[3].changes.Text();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(fleet_->Device(k).SaveCount(), 0) << k;

    // Worded in the operator's language, the link's messages too; the status words of the
    // report scripts read stay as they are.
    options.lookup = +[](std::string_view text) { return "<" + std::string(text) + ">"; };
    const std::vector<DeviceReport> worded =
        FleetApply(options, Rows("address,model\n127.0.3.2,QVL-VKT-A2304\n127.0.3.9,\n"))
            .Run(cancel);
    ASSERT_EQ(worded.size(), 2u);
    EXPECT_EQ(worded[0].Status(options.lookup), "<failed: <model differs (QVL-VKT-A2704)>>");
    EXPECT_TRUE(worded[1].reason.starts_with("<Error! Ethernet connect failed>"))
        << worded[1].reason;
    const std::string json = FleetJson(worded, false);
    EXPECT_NE(json.find(R"("status": "failed", "reason": "<model differs (QVL-VKT-A2704)>")"),
              std::string::npos)
        << json;
}

// A text's value is its text: a row that gives back the device's own description over the
// file's longer one changes nothing, and no byte of the file's text stays behind the row's.
TEST_F(FleetApplyTest, ARowTextTheDeviceHoldsChangesNothing) {
    StartFleet(2);
    const auto file = WriteFile(
        [](ProductDataStruct& record) { record.SetDescription("Hall A, north wing, floor 2"); });
    const std::vector<TargetRow> rows = Rows(
        "address,description\n"
        "127.0.3.1,Simulated device 1\n"  // what device 1 holds
        "127.0.3.2,Hall B\n");
    const std::atomic<bool> cancel{false};
    const std::vector<DeviceReport> reports = FleetApply(Options(file), rows).Run(cancel);

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].outcome, DeviceOutcome::Unchanged) << reports[0].changes.Text();
    EXPECT_EQ(fleet_->Device(0).SaveCount(), 0);
    EXPECT_EQ(reports[1].outcome, DeviceOutcome::Saved) << reports[1].Status();
    ProductDataStruct saved;
    saved.SetConfigImage(fleet_->Device(1).Image());
    EXPECT_EQ(saved.GetDescription(), "Hall B");
    const auto bytes = FieldTable::FindKey("description")->Bytes(saved);
    EXPECT_EQ(std::string(bytes.begin() + 7, bytes.end()).find("wing"), std::string::npos)
        << "the file's text stays behind the row's";
}

TEST_F(FleetApplyTest, AFileThatMovesTheDeviceIsVerifiedAtTheNewAddress) {
    StartFleet(2);
    const auto file = WriteFile([](ProductDataStruct& record) { record.SetIp({127, 0, 6, 2}); });
    FleetOptions options = Options(file);
    options.verify = true;
    const std::atomic<bool> cancel{false};
    const std::vector<DeviceReport> reports =
        FleetApply(options, Rows("address\n127.0.3.2\n")).Run(cancel);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Status(), "verified");
    EXPECT_EQ(fleet_->Address(1), "127.0.6.2");
}

TEST_F(FleetApplyTest, AnotherDeviceAtTheNewAddressIsNoVerification) {
    // Device 1 is given device 2's address: device 2 answers there, device 1 cannot.
    StartFleet(2);
    const auto file = WriteFile([](ProductDataStruct&) {});
    FleetOptions options = Options(file);
    options.verify = true;
    const std::atomic<bool> cancel{false};
    const std::vector<DeviceReport> reports =
        FleetApply(options, Rows("address,ip\n127.0.3.1,127.0.3.2\n")).Run(cancel);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Status(),
              "failed: another device answered at 127.0.3.2 (MAC 00:1B:51:27:00:02)");
}

TEST_F(FleetApplyTest, ACancelledRunStartsNoDevice) {
    StartFleet(2);
    const auto file = WriteFile([](ProductDataStruct& record) { record.SetEthPort(0, 6001); });
    const std::atomic<bool> cancel{true};
    const std::vector<DeviceReport> reports =
        FleetApply(Options(file), Rows("address\n127.0.3.1\n127.0.3.2\n")).Run(cancel);
    ASSERT_EQ(reports.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(reports[static_cast<std::size_t>(k)].Status(), "not done");
        EXPECT_EQ(fleet_->Session(k).Connections(), 0);
    }
}

// A front end hears of each device as it ends, with the report Run returns for it; a cancel
// asked for from there lets no further device start, and those are never told of.
TEST_F(FleetApplyTest, EachDeviceIsToldAsItEndsAndACancelFromThereStopsTheRest) {
    StartFleet(3);
    const auto file = WriteFile([](ProductDataStruct& record) { record.SetEthPort(0, 6001); });
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::vector<std::pair<std::size_t, std::string>> told;
    FleetOptions options = Options(file);
    options.jobs = 1;
    options.deviceDone = [&](std::size_t index, const DeviceReport& report) {
        std::lock_guard lock(mutex);
        told.emplace_back(index, report.Status());
        cancel = true;
    };
    const std::vector<DeviceReport> reports =
        FleetApply(options, Rows("address\n127.0.3.1\n127.0.3.2\n127.0.3.3\n")).Run(cancel);

    ASSERT_EQ(reports.size(), 3u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], std::make_pair(std::size_t{0}, std::string("saved")));
    EXPECT_EQ(reports[0].Status(), "saved");
    for (int k : {1, 2}) {
        EXPECT_EQ(reports[static_cast<std::size_t>(k)].Status(), "not done");
        EXPECT_EQ(fleet_->Session(k).Connections(), 0) << k;
    }

    // Without a cancel every row is told once, with the report Run returns.
    cancel = false;
    told.clear();
    options.jobs = 3;
    options.deviceDone = [&](std::size_t index, const DeviceReport& report) {
        std::lock_guard lock(mutex);
        told.emplace_back(index, report.Status());
    };
    const std::vector<DeviceReport> again =
        FleetApply(options, Rows("address\n127.0.3.2\n127.0.3.3\n127.0.3.9\n")).Run(cancel);
    std::sort(told.begin(), told.end());
    ASSERT_EQ(told.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_EQ(told[n], std::make_pair(n, again[n].Status()));
    EXPECT_EQ(again[1].Status(), "saved");
}

TEST_F(FleetApplyTest, TheFileIsCheckedBeforeAnyDevice) {
    const auto path = folder_ / "broken.xml";
    std::ofstream(path) << "<Quorvel><Product name=\"QVL-VKT-A2704\"/>";
    const ConfigFileCheck check = CheckConfigFile(ReadConfigFileBytes(path), "CP1252");
    EXPECT_FALSE(check.ok);
    EXPECT_FALSE(check.messages.empty());

    // A FIFO is refused before anything reads from it (the check would block otherwise).
    const auto fifo = folder_ / "base.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ConfigFileCheck refused = CheckConfigFile(ReadConfigFileBytes(fifo), "CP1252");
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.messages.empty());
}

std::string Replaced(std::string text,
                     const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// Before any device: the file's values a device would not store as given (unless every row
// gives its own), and the settings of the file and of the rows that would cut devices off.
TEST_F(FleetApplyTest, TheCheckListsValuesNotStoredAndSettingsThatCutDevicesOff) {
    std::ifstream in(std::filesystem::path(TUNEWISE_TEST_DATA) / "export-a2704.xml");
    const std::string exported((std::istreambuf_iterator<char>(in)), {});
    const auto path = folder_ / "edited.xml";
    std::ofstream(path) << Replaced(exported, {{"ethport=\"5000\"", "ethport=\"70000\""},
                                               {"ethport=\"5001\"", "ethport=\"99999\""},
                                               {"telnet=\"1\"", "telnet=\"0\""}});
    const ConfigFileCheck file = CheckConfigFile(ReadConfigFileBytes(path), "CP1252");
    ASSERT_TRUE(file.ok);
    const std::vector<TargetRow> rows = Rows(
        "address,ethport[1],ip\n"
        "127.0.3.1,6001,127.0.5.1\n"
        "127.0.3.2,6002,0.0.0.0\n");

    const std::vector<std::string> values = FileValueProblems(file, rows, "CP1252");
    ASSERT_EQ(values.size(), 1u) << "ethport[1] is every row's own";
    EXPECT_EQ(values[0], "ethport[0]: file 70000, stored 4464");

    const std::vector<std::string> cutOff = CutOffProblems(file, rows);
    ASSERT_EQ(cutOff.size(), 2u);
    EXPECT_TRUE(cutOff[0].starts_with("telnet 0: sent over Ethernet")) << cutOff[0];
    EXPECT_TRUE(cutOff[1].starts_with("127.0.3.2: ip 0.0.0.0: ")) << cutOff[1];
    // Worded in the operator's language: the words looked up, the address and setting not.
    const std::vector<std::string> worded = CutOffProblems(
        file, rows, +[](std::string_view text) { return "<" + std::string(text) + ">"; });
    ASSERT_EQ(worded.size(), 2u);
    EXPECT_TRUE(worded[1].starts_with("127.0.3.2: ip 0.0.0.0: <the device")) << worded[1];
    EXPECT_TRUE(worded[1].ends_with(">")) << worded[1];

    // The file as exported: nothing to list.
    std::ofstream(path) << exported;
    const ConfigFileCheck clean = CheckConfigFile(ReadConfigFileBytes(path), "CP1252");
    EXPECT_TRUE(FileValueProblems(clean, rows, "CP1252").empty());
    EXPECT_EQ(CutOffProblems(clean, Rows("address\n127.0.3.1\n")), std::vector<std::string>{});
}

}  // namespace
}  // namespace tunewise
