// The configuration history as the operator meets it, against simulated devices in this
// process: every save leaves what the device held and what it got; restore gives back every
// byte but the device's own password; a version of another device wants --replacement; a
// history that cannot be written stops the save; backup records only what changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "app/ChangeList.h"
#include "configfile/ConfigFile.h"
#include "history/HistoryStore.h"
#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"
#include "model/ValueText.h"
#include "sim/SimDevice.h"
#include "sim/SimFleet.h"
#include "sim/SimTcpSession.h"

namespace tunewise {
namespace {

using clitest::CliRun;
using clitest::Slurp;

// A byte of the image that no field owns, as the change list finds it.
std::size_t AnUnownedByte() {
    // Scans from the last byte down, flips each byte with 0x5A and builds a change list against
    // the unchanged record; the first offset whose first change is keyed "byte ..." is returned,
    // so the highest such offset wins. Returns 0 with a test failure when none is found.
    const ConfigImage image = sim::SimDevice::DefaultImage();
    ProductDataStruct before;
    before.SetProductInfo(sim::SimDevice::DefaultProductInfo());
    before.CheckModel();
    before.SetConfigImage(image);
    // offset-- > 0 visits size - 1 down to 0 and stops before the unsigned value wraps.
    for (std::size_t offset = image.size(); offset-- > 0;) {
        ProductDataStruct after = before;
        ConfigImage changed = image;
        // XOR with a nonzero value always makes the byte differ, so the change list cannot be
        // empty for a byte that a field owns.
        changed[offset] ^= 0x5A;
        after.SetConfigImage(changed);
        const ChangeList changes = ChangeList::Between(before, after, DeviceText("CP1252"));
        // front() is only read once Empty() has been ruled out.
        if (!changes.Empty() && changes.Changes().front().key.starts_with("byte "))
            return offset;
    }
    ADD_FAILURE() << "every byte of the image has a field";
    return 0;
}

// Each test gets a device behind a loopback session, a password file and a history folder in the
// test's folder.
class HistoryCli : public clitest::CliTestFolder {
  protected:
    // The unicast port 40123 and 0xA5 in an unowned byte let the restore tests see bytes that no
    // ordinary setting covers.
    void SetUp() override {
        CliTestFolder::SetUp();
        history_ = folder_ / "history";
        // What the device holds beyond its fields: a byte no field owns, the unicast port.
        ProductDataStruct record;
        record.SetProductInfo(sim::SimDevice::DefaultProductInfo());
        record.CheckModel();
        record.SetConfigImage(sim::SimDevice::DefaultImage());
        record.SetUnicastPort(40123);
        ConfigImage image = record.GetConfigImage();
        image[AnUnownedByte()] = 0xA5;
        UseDevice(sim::SimDevice::DefaultProductInfo(), image);
        WritePassword("9417");
    }
    // The session is reset before the device it was built on.
    void TearDown() override {
        session_.reset();
        device_.reset();
        CliTestFolder::TearDown();
    }

    // Resets the old session before its device is replaced, then serves the new device on a fresh
    // port.
    void UseDevice(const ProductInfoBlock& info, const ConfigImage& image) {
        session_.reset();
        device_ = std::make_unique<sim::SimDevice>("", info, image);
        session_ = std::make_unique<sim::SimTcpSession>(*device_);
        // A failed start only leaves this helper; the test goes on.
        ASSERT_EQ(session_->Start("127.0.0.1", 0), 0);
    }
    void WritePassword(const std::string& password) {
        std::ofstream(folder_ / "password") << password << "\n";
    }

    // Runs the program on the device, the history in the test's folder unless `history` says
    // otherwise.
    CliRun Run(const std::vector<std::string>& args, const std::string& history = "") {
        // A non-empty history argument replaces the test folder's history path.
        std::vector<std::string> all = {"--ip",
                                        "127.0.0.1",
                                        "--tcp-port",
                                        std::to_string(session_->Port()),
                                        "--password-file",
                                        (folder_ / "password").string(),
                                        "--history",
                                        history.empty() ? history_.string() : history};
        all.insert(all.end(), args.begin(), args.end());
        return CliTestFolder::Run(all);
    }

    // The device's versions, newest first.
    std::vector<HistoryVersion> Versions(const Mac& mac) {
        HistoryResult<HistoryStore> store = HistoryStore::Open(history_);
        EXPECT_TRUE(store.Ok()) << store.Error().reason;
        if (!store.Ok())
            return {};
        HistoryResult<std::vector<HistoryVersion>> log = store->Log(mac);
        EXPECT_TRUE(log.Ok()) << log.Error().reason;
        return log.Ok() ? *log : std::vector<HistoryVersion>{};
    }
    // The MAC comes from the device's product info, read through ProductDataStruct.
    Mac DeviceMac() const {
        ProductDataStruct record;
        record.SetProductInfo(device_->ProductInfo());
        return record.GetMac();
    }

    std::filesystem::path history_;
    std::unique_ptr<sim::SimDevice> device_;
    std::unique_ptr<sim::SimTcpSession> session_;
};

TEST_F(HistoryCli, SetAndImportLeaveWhatTheDeviceHeldAndWhatItGot) {
    // The file an import takes: the device's configuration with another description.
    ProductDataStruct file;
    file.SetProductInfo(device_->ProductInfo());
    file.CheckModel();
    file.SetConfigImage(device_->Image());
    file.SetDescription("From the file");
    const std::string xml = (folder_ / "hall.xml").string();
    // Saved as a file from the device's own configuration, so import changes only the description.
    ASSERT_TRUE(SaveConfigFile(file, xml).Ok());

    const struct {
        std::vector<std::string> args;
        const char* command;
        const char* changed;
    } cases[] = {
        {{"set", "description=Hall B"}, "set", "description"},
        {{"import", xml}, "import", "description"},
        {{"set", "ethport[1]=6002"}, "set", "ethport[1]"},
    };
    std::size_t count = 0;
    for (const auto& c : cases) {
        const ConfigImage held = device_->Image();
        const CliRun run = Run(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<HistoryVersion> versions = Versions(DeviceMac());
        // The first save adds what the device held and what it got; after that what it held
        // is already the latest version.
        count += count == 0 ? 2 : 1;
        ASSERT_EQ(versions.size(), count) << c.command;
        const std::string by = std::string("tunewise-cli ") + c.command + " by ";
        EXPECT_NE(versions[0].subject.find(by), std::string::npos) << versions[0].subject;
        EXPECT_NE(versions[0].subject.find(": saved"), std::string::npos);
        EXPECT_NE(versions[0].body.find(c.changed), std::string::npos) << versions[0].body;
        // Only the first save adds the "before" version.
        if (count == 2) {
            EXPECT_NE(versions[1].subject.find(": before"), std::string::npos);
        }
        EXPECT_NE(held, device_->Image());
    }
    // Nothing to change saves nothing and records nothing.
    const CliRun same = Run({"set", "ethport[1]=6002"});
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(Versions(DeviceMac()).size(), count);
    // A change made on the device by other means is recorded as found before the next save.
    ProductDataStruct elsewhere;
    elsewhere.SetConfigImage(device_->Image());
    elsewhere.SetEthPort(2, 7003);
    device_->StoreImage(elsewhere.GetConfigImage());
    // The drift is recorded as a "before" version, then the save adds its own: two new versions.
    ASSERT_EQ(Run({"set", "ethport[1]=6003"}).status, 0);
    const std::vector<HistoryVersion> versions = Versions(DeviceMac());
    ASSERT_EQ(versions.size(), count + 2);
    EXPECT_NE(versions[1].subject.find(": before"), std::string::npos);
}

TEST_F(HistoryCli, RestoreGivesBackEveryByteButTheDevicesPassword) {
    const ConfigImage original = device_->Image();
    // Two settings in one run: versions[0] is what the device got, versions[1] what it held.
    ASSERT_EQ(Run({"set", "description=Changed", "bps[1]=9600"}).status, 0);
    std::vector<HistoryVersion> versions = Versions(DeviceMac());
    ASSERT_EQ(versions.size(), 2u);
    // The id of the version that holds the original image.
    const std::string before = versions[1].id;

    // Meanwhile the device got another password, another unicast port and other unowned bytes.
    ProductDataStruct drifted;
    drifted.SetConfigImage(device_->Image());
    // SetTelnetPw returns 0 on success.
    ASSERT_EQ(drifted.SetTelnetPw("5555"), 0);
    drifted.SetUnicastPort(1234);
    ConfigImage image = drifted.GetConfigImage();
    image[AnUnownedByte()] = 0x00;
    device_->StoreImage(image);
    // The program must log in with the device's new password.
    WritePassword("5555");
    const int saves = device_->SaveCount();

    // The version is named by the first 10 characters of its id.
    const CliRun dry = Run({"restore", before.substr(0, 10), "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("description: \"Changed\" -> "), std::string::npos) << dry.out;
    // The password is left out of the change list, since restore keeps the device's own.
    EXPECT_EQ(dry.out.find("telnetpw"), std::string::npos) << dry.out;
    EXPECT_EQ(device_->Image(), image);

    const CliRun run = Run({"restore", before.substr(0, 10)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(device_->SaveCount(), saves + 1);
    // The original image with only the new password: the unicast port 40123 and the 0xA5 byte come
    // back as well.
    ProductDataStruct expected;
    expected.SetConfigImage(original);
    ASSERT_EQ(expected.SetTelnetPw("5555"), 0);
    EXPECT_EQ(device_->Image(), expected.GetConfigImage());
    // The restore recorded the drifted device before and the restored one after.
    versions = Versions(DeviceMac());
    // The two from set, plus the drifted device before restore and the restored one after.
    ASSERT_EQ(versions.size(), 4u);
    EXPECT_NE(versions[0].subject.find("tunewise-cli restore by "), std::string::npos);
}

TEST_F(HistoryCli, AVersionOfAnotherDeviceWantsReplacement) {
    ASSERT_EQ(Run({"set", "description=Old unit"}).status, 0);
    const std::string version = Versions(DeviceMac()).front().id;
    // Another unit, another MAC, at the same place.
    ProductInfoBlock info = sim::SimDevice::DefaultProductInfo();
    // Flipping bits in the sixth MAC byte gives another MAC, so the stored version belongs to
    // another device.
    info[layout::kMac + 5] ^= 0x7F;
    // Default image, so the new unit holds neither the old description nor any history.
    UseDevice(info, sim::SimDevice::DefaultImage());
    const ConfigImage fresh = device_->Image();

    // Without --replacement the version is refused with status 1 and nothing is saved.
    const CliRun refused = Run({"restore", version});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("give --replacement"), std::string::npos) << refused.err;
    EXPECT_EQ(device_->SaveCount(), 0);
    EXPECT_EQ(device_->Image(), fresh);

    const CliRun replaced = Run({"restore", version, "--replacement"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    ProductDataStruct now;
    now.SetConfigImage(device_->Image());
    // With --replacement the old unit's description reaches the new one.
    EXPECT_EQ(now.GetDescription(), "Old unit");
}

TEST_F(HistoryCli, AHistoryThatCannotBeWrittenStopsTheSave) {
    // A regular file, a path beneath that file and a folder open to everyone (perms::all) must
    // each be refused as a history.
    std::ofstream(folder_ / "a-file") << "not a folder\n";
    const std::filesystem::path others = folder_ / "open-to-others";
    std::filesystem::create_directory(others);
    std::filesystem::permissions(others, std::filesystem::perms::all);
    const std::string cases[] = {
        (folder_ / "a-file").string(),
        (folder_ / "a-file" / "history").string(),
        others.string(),
    };
    const ConfigImage held = device_->Image();
    for (const std::string& history : cases) {
        // The history argument replaces the test folder's history for this run.
        const CliRun run = Run({"set", "description=Never"}, history);
        EXPECT_EQ(run.status, 1) << history;
        EXPECT_NE(run.err.find("nothing was saved: the configuration history could not be "
                               "written ("),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("--no-history"), std::string::npos) << run.err;
        // The device is neither saved nor changed when the history cannot be written.
        EXPECT_EQ(device_->SaveCount(), 0) << history;
        EXPECT_EQ(device_->Image(), held);
    }
    // The operator's choice to go on without it.
    const CliRun run = CliTestFolder::Run(
        {"--ip", "127.0.0.1", "--tcp-port", std::to_string(session_->Port()), "--password-file",
         (folder_ / "password").string(), "--no-history", "set", "description=Anyway"},
        "TUNEWISE_HISTORY=" + cases[0]);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(device_->SaveCount(), 1);
}

TEST_F(HistoryCli, HistoryListsShowsAndCompares) {
    ASSERT_EQ(Run({"set", "ethport[1]=6002"}).status, 0);
    const std::vector<HistoryVersion> versions = Versions(DeviceMac());
    ASSERT_EQ(versions.size(), 2u);
    const std::string mac = MacText(DeviceMac());

    CliRun run = Run({"history"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A listing line holds the MAC, two spaces and the first 12 characters of the version id.
    EXPECT_NE(run.out.find(mac + "  " + versions[0].id.substr(0, 12)), std::string::npos)
        << run.out;
    run = Run({"history", "--device", mac, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    // In JSON each change carries its key and its old and new values; 4002 is the port before the
    // set.
    EXPECT_NE(run.out.find("\"key\": \"ethport[1]\", \"old\": \"4002\", \"new\": \"6002\""),
              std::string::npos)
        << run.out;
    // show takes an id prefix of 8 characters and prints the settings as key=value.
    run = Run({"history", "show", versions[0].id.substr(0, 8)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("ethport[1]=6002"), std::string::npos) << run.out;

    // From one version to the other, and from a version to the device as it is.
    run = Run({"history", "diff", versions[1].id, versions[0].id});
    // Like diff, status 1 means the two differ; the output is the one changed line.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "ethport[1]: 4002 -> 6002\n");
    // The newest version matches the device, so status 0.
    run = Run({"history", "diff", versions[0].id});
    EXPECT_EQ(run.status, 0) << run.err;
    // The older version differs from the device by the same line.
    run = Run({"history", "diff", versions[1].id});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "ethport[1]: 4002 -> 6002\n");

    // An id that matches no version fails with status 1.
    run = Run({"history", "show", "ffff0000"});
    EXPECT_EQ(run.status, 1);
    // The history command with --no-history is a usage error, status 2.
    run = Run({"--no-history", "history"});
    EXPECT_EQ(run.status, 2);
}

// Runs a fleet of simulated devices on consecutive loopback addresses with one history folder
// shared by all runs.
class FleetHistoryCli : public clitest::CliTestFolder {
  protected:
    void StartFleet(int count) {
        sim::SimFleet::Options options;
        options.devices = count;
        options.firstAddress = {127, 0, 9, 1};
        options.rebootMs = 100;
        fleet_ = std::make_unique<sim::SimFleet>(options);
        ASSERT_EQ(fleet_->Start(), "");
    }
    void TearDown() override {
        if (fleet_)
            fleet_->Stop();
        CliTestFolder::TearDown();
    }
    // Puts the fleet's TCP port and the history path before the given arguments; the password
    // comes from TUNEWISE_PASSWORD.
    CliRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--tcp-port", std::to_string(fleet_->TcpPort()), "--history",
                                   (folder_ / "history").string()});
        return CliTestFolder::Run(args, "TUNEWISE_PASSWORD=9417");
    }
    // Returns how many versions the history holds for device's MAC, or 0 when the store or log
    // cannot be read.
    std::size_t Versions(int device) {
        ProductDataStruct record;
        record.SetProductInfo(fleet_->Device(device).ProductInfo());
        HistoryResult<HistoryStore> store = HistoryStore::Open(folder_ / "history");
        EXPECT_TRUE(store.Ok());
        if (!store.Ok())
            return 0;
        const HistoryResult<std::vector<HistoryVersion>> log = store->Log(record.GetMac());
        return log.Ok() ? log->size() : 0;
    }
    // Each device keeps its address.
    std::string WriteTargets(int count, bool withMissing) {
        std::string csv = "address,ip\n";
        for (int k = 1; k <= count; ++k)
            csv += "127.0.9." + std::to_string(k) + ",127.0.9." + std::to_string(k) + "\n";
        if (withMissing)
            csv += "127.0.9.200,127.0.9.200\n";
        const auto path = folder_ / "targets.csv";
        std::ofstream(path) << csv;
        return path.string();
    }

    std::unique_ptr<sim::SimFleet> fleet_;
};

TEST_F(FleetHistoryCli, ApplyRecordsEachDeviceBeforeAndAfter) {
    StartFleet(3);
    ProductDataStruct base;
    base.SetProductInfo(fleet_->Device(0).ProductInfo());
    base.CheckModel();
    base.SetConfigImage(fleet_->Device(0).Image());
    // Only timeout[3] differs from device 0's image.
    base.SetTimeout(3, 2500);
    const auto xml = folder_ / "base.xml";
    ASSERT_TRUE(SaveConfigFile(base, xml).Ok());
    const CliRun run = Run({"apply", xml.string(), "--targets", WriteTargets(3, false)});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Each device gets a "before" and an "after" version.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Versions(k), 2u) << k;
}

TEST_F(FleetHistoryCli, BackupRecordsWhatChangedAndReportsWhatFailed) {
    StartFleet(4);
    const std::string targets = WriteTargets(4, false);
    // With four jobs the devices are backed up in parallel; a first backup records one version
    // each.
    CliRun run = Run({"backup", "--targets", targets, "--jobs", "4"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Versions(k), 1u) << k;
    // Nothing changed: no new version. One device changed: one new version.
    ProductDataStruct changed;
    // Device 2's ethport[0] is changed by storing the image directly, not through the program.
    changed.SetConfigImage(fleet_->Device(2).Image());
    changed.SetEthPort(0, 5999);
    fleet_->Device(2).StoreImage(changed.GetConfigImage());
    run = Run({"backup", "--targets", targets, "--json"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Versions(0), 1u);
    EXPECT_EQ(Versions(2), 2u);
    EXPECT_NE(run.out.find("\"address\": \"127.0.9.1\", \"mac\": "), std::string::npos);
    EXPECT_NE(run.out.find("\"status\": \"unchanged\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"status\": \"recorded\""), std::string::npos) << run.out;
    // Nothing was ever saved to a device (the one change was stored by the test).
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(fleet_->Device(k).SaveCount(), k == 2 ? 1 : 0) << k;

    // A device that does not answer fails the run and is in the report with its reason.
    const std::string report = (folder_ / "report.json").string();
    run = Run({"backup", "--targets", WriteTargets(4, true), "--report", report});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("127.0.9.200"), std::string::npos) << run.out;
    const std::string json = Slurp(report);
    EXPECT_TRUE(json.starts_with("{\"format\": 1, \"ok\": false")) << json;
    // The failed device has an empty MAC, status failed and a reason.
    EXPECT_NE(json.find("\"address\": \"127.0.9.200\", \"mac\": \"\", \"status\": \"failed\", "
                        "\"reason\": \""),
              std::string::npos)
        << json;
}

}  // namespace
}  // namespace tunewise
