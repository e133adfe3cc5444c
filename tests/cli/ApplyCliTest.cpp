// `apply` run as the program against a fleet of simulated devices in this process (the
// program inherits the private network namespace): every device verified and the exit status
// 0; a row without a device fails alone; a targets file with a problem exits 2 before any
// device sees a byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <fstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "configfile/ConfigFile.h"
#include "model/ValueText.h"
#include "sim/SimFleet.h"

namespace {

using tunewise::ProductDataStruct;
using tunewise::clitest::CliRun;
using tunewise::clitest::Slurp;
using tunewise::sim::SimFleet;

// Fixture for the apply tests. Each test starts its own fleet of simulated devices, writes its
// input files into the folder CliTestFolder made for it, and runs the program against them. fleet_
// stays null until a test fills it, which is why TearDown checks it.
class ApplyCli : public tunewise::clitest::CliTestFolder {
  protected:
    // Device k of the fleet answers at 127.0.7.(k+1), the addresses the targets files below list.
    // Start returns an error text that is empty on success. ASSERT_EQ inside a void helper only
    // leaves this helper, so the test itself goes on after a failed start.
    void StartFleet(int count) {
        SimFleet::Options options;
        options.devices = count;
        options.firstAddress = {127, 0, 7, 1};
        options.rebootMs = 300;
        fleet_ = std::make_unique<SimFleet>(options);
        ASSERT_EQ(fleet_->Start(), "");
    }
    // The fleet is stopped first, and then the base class removes the folder. A test that failed
    // before its fleet existed has nothing to stop.
    void TearDown() override {
        if (fleet_)
            fleet_->Stop();
        CliTestFolder::TearDown();
    }
    // The base file: device 1's configuration with two gates changed.
    std::string WriteBase() {
        // Built from device 0's own product info and image, so the file fits the fleet's model.
        ProductDataStruct record;
        record.SetProductInfo(fleet_->Device(0).ProductInfo());
        record.CheckModel();
        record.SetConfigImage(fleet_->Device(0).Image());
        // These are the two changes the first test reads back from every device after apply:
        // ethport[0] becomes 6001 and timeout[3] becomes 2500.
        record.SetEthPort(0, 6001);
        record.SetTimeout(3, 2500);
        const auto path = folder_ / "base.xml";
        // EXPECT, not ASSERT, because gtest's ASSERT_* macros only work in functions that return
        // void.
        EXPECT_TRUE(tunewise::SaveConfigFile(record, path).Ok());
        return path.string();
    }
    // Each call overwrites the same t.csv, so the cases of a test reuse one path. The expected
    // error texts begin with "t.csv:".
    std::string WriteTargets(const std::string& text) {
        const auto path = folder_ / "t.csv";
        std::ofstream(path) << text;
        return path.string();
    }
    // The simulated devices listen on one TCP port chosen by the fleet. Every run against them
    // passes it before the command.
    std::vector<std::string> Common() const {
        return {"--tcp-port", std::to_string(fleet_->TcpPort())};
    }
    // Connections summed over every device's session. Tests compare this with a value taken before
    // a run to show whether any device was contacted.
    int Connections() const {
        int total = 0;
        for (int k = 0; k < fleet_->Size(); ++k)
            total += fleet_->Session(k).Connections();
        return total;
    }

    // Owned by the fixture so that TearDown can stop it. WhatSearchPrintsIsATargetsFile builds it
    // itself because it needs a discovery port.
    std::unique_ptr<SimFleet> fleet_;
};

TEST_F(ApplyCli, EightDevicesVerifiedAndOneMissing) {
    StartFleet(8);
    const std::string base = WriteBase();
    std::string csv = "address,ip,description\r\n";
    for (int k = 1; k <= 8; ++k) {
        csv += "127.0.7." + std::to_string(k) + ",127.0.8." + std::to_string(k) + ",\"Line " +
               std::to_string(k) + ", hall B\"\r\n";
    }
    csv += "127.0.7.20,127.0.8.20,nobody\r\n";
    const std::string targets = WriteTargets(csv);
    const std::string report = (folder_ / "r.json").string();

    std::vector<std::string> args = Common();
    for (const char* arg : {"apply", base.c_str(), "--targets", targets.c_str(), "--jobs", "8",
                            "--verify", "--report", report.c_str()})
        args.emplace_back(arg);
    // The password is only accepted through the environment text that Run puts in front of the
    // command.
    const CliRun run = Run(args, "TUNEWISE_PASSWORD=9417");
    EXPECT_EQ(run.status, 1) << run.out << run.err;

    for (int k = 0; k < 8; ++k) {
        const std::string address = "127.0.7." + std::to_string(k + 1);
        EXPECT_NE(run.out.find(address + "        verified"), std::string::npos) << run.out;
        // Each device's stored image is decoded to check the merge: the two changes from the base
        // file plus the row's own ip and description.
        ProductDataStruct device;
        device.SetConfigImage(fleet_->Device(k).Image());
        EXPECT_EQ(device.GetEthPort(0), 6001);
        EXPECT_EQ(device.GetTimeout(3), 2500);
        EXPECT_EQ(tunewise::DottedText(device.GetIp()), "127.0.8." + std::to_string(k + 1));
        EXPECT_EQ(device.GetDescription(), "Line " + std::to_string(k + 1) + ", hall B");
    }
    // The unmatched row fails on its own with the connect error and does not stop the other rows.
    EXPECT_NE(run.out.find("127.0.7.20       failed: Error! Ethernet connect failed: Connection "
                           "refused"),
              std::string::npos)
        << run.out;

    const std::string json = Slurp(report);
    // "ok" is false because one row failed, even though eight were verified.
    EXPECT_TRUE(json.starts_with("{\"format\": 1, \"ok\": false, \"devices\": [")) << json;
    // Four changed fields for the third device: the base's ethport[0] and timeout[3] plus the
    // row's ip and description.
    EXPECT_NE(json.find(R"({"address": "127.0.7.3", "status": "verified", "changedFields": 4)"),
              std::string::npos)
        << json;
    // The report must be readable and writable by its owner only.
    struct stat info {};
    ASSERT_EQ(stat(report.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ApplyCli, AProblemInTheTargetsFileSendsNothing) {
    StartFleet(2);
    const std::string base = WriteBase();
    struct Case {
        const char* name;
        std::string csv;
        std::vector<std::string> problems;
    };
    // In "out of range" only the first row is bad, yet neither device receives anything. A
    // duplicate new ip is reported on the later line and names the earlier one. The last case
    // shows that a bad header column and a repeated address are both reported in one run, not just
    // the first one found.
    const std::vector<Case> cases = {
        {"out of range",
         "address,ethport[1]\n127.0.7.1,70000\n127.0.7.2,6002\n",
         {"t.csv: line 2, column 2: ethport[1]: \"70000\" is out of range"}},
        {"the same new ip twice",
         "address,ip\n127.0.7.1,127.0.8.1\n127.0.7.2,127.0.8.1\n",
         {"t.csv: line 3, column 2: ip: 127.0.8.1 would be the new address of the device on "
          "line 2 too"}},
        {"a Windows-1252 file",
         "address,description\n127.0.7.1,Gr\xFC\xDF\n",
         {"t.csv: line 2: the file is not UTF-8 text"}},
        {"every problem at once",
         "address,bogus\n127.0.7.1,\n127.0.7.1,\n",
         {"t.csv: line 1, column 2: \"bogus\"", "t.csv: line 3, column 1: address: 127.0.7.1"}},
    };
    for (const Case& c : cases) {
        const std::string targets = WriteTargets(c.csv);
        std::vector<std::string> args = Common();
        for (const char* arg : {"apply", base.c_str(), "--targets", targets.c_str()})
            args.emplace_back(arg);
        const CliRun run = Run(args, "TUNEWISE_PASSWORD=9417");
        EXPECT_EQ(run.status, 2) << c.name << run.err;
        for (const std::string& problem : c.problems)
            EXPECT_NE(run.err.find(problem), std::string::npos) << c.name << "\n" << run.err;
        // The fleet-wide count must still be 0 after each case. A case that had connected would
        // also leave every later case failing this check.
        EXPECT_EQ(Connections(), 0) << c.name;
    }

    // A refusal of the tool's own of several lines keeps its line breaks.
    const std::string empty = (folder_ / "empty.xml").string();
    // Braces, not parentheses: `std::ofstream(empty);` would declare a new stream variable named
    // empty instead of creating the empty file.
    std::ofstream{empty};
    const std::string targets = WriteTargets("address\n127.0.7.1\n");
    std::vector<std::string> args = Common();
    for (const char* arg : {"apply", empty.c_str(), "--targets", targets.c_str()})
        args.emplace_back(arg);
    const CliRun run = Run(args, "TUNEWISE_PASSWORD=9417");
    EXPECT_EQ(run.status, 2) << run.err;
    // One refusal that spans two lines must keep the real newline between them when it reaches
    // standard error.
    EXPECT_NE(run.err.find("empty.xml: No Quorvel Product\n" + empty + ": No document element"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Connections(), 0);
}

// What is wrong in the configuration file stops the command before any device sees a byte, as
// a cell of the targets file does: a value a device would not store as given, a text a device
// cannot hold, and (without --force) a setting that would cut the devices off.
TEST_F(ApplyCli, AProblemInTheFileSendsNothing) {
    StartFleet(2);
    // The exported base file's text. Each edit is saved as a numbered copy: edited1.xml,
    // edited2.xml and so on. Elements of a braced list are evaluated in order, so the first case
    // always gets edited1.xml, the name its expected message holds.
    const std::string exported = Slurp(WriteBase());
    int files = 0;
    // Only the first occurrence of `from` is replaced. The EXPECT fails the case when the text to
    // edit is not in the export.
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = exported;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        const auto path = folder_ / ("edited" + std::to_string(++files) + ".xml");
        std::ofstream(path) << text;
        return path.string();
    };
    const std::string targets = WriteTargets("address\n127.0.7.1\n");
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> extra;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"clamped",
         edited("ethport=\"6001\"", "ethport=\"70000\""),
         {},
         "edited1.xml: ethport[0]: file 70000, stored 4464"},
        {"not UTF-8",
         edited("description=\"", "description=\"p\xE4ss "),
         {},
         "description: the text is not valid UTF-8"},
        {"NUL",
         edited("description=\"", "description=\"a&#0;"),
         {},
         "description: the text holds &#0;"},
        {"telnet off",
         edited("telnet=\"1\"", "telnet=\"0\""),
         {},
         "telnet 0: sent over Ethernet, the device would refuse every later Ethernet session"},
        {"telnet off, forced, in a dry run",
         edited("telnet=\"1\"", "telnet=\"0\""),
         {"--force", "--dry-run"},
         ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = Common();
        for (const std::string& arg :
             {std::string("apply"), c.file, std::string("--targets"), targets})
            args.push_back(arg);
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // The baseline is taken per case because the forced dry run does connect.
        const int before = Connections();
        const CliRun run = Run(args, "TUNEWISE_PASSWORD=9417");
        // An empty expected problem marks the one case that must succeed.
        if (c.problem.empty()) {
            EXPECT_EQ(run.status, 0) << c.name << run.err;
            EXPECT_GT(Connections(), before) << c.name;
            continue;
        }
        EXPECT_EQ(run.status, 2) << c.name << run.err;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_EQ(Connections(), before) << c.name;
    }
    // No device saved anything in any case, including the forced dry run that connected.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(fleet_->Device(k).SaveCount(), 0);
}

// Each case adds one --report or --log that cannot be written. The run must refuse with status 2
// and say so before any device is contacted.
TEST_F(ApplyCli, AReportOrTranscriptThatCannotBeWrittenSendsNothing) {
    StartFleet(2);
    const std::string base = WriteBase();
    const std::string targets =
        WriteTargets("address,ip\n127.0.7.1,127.0.8.1\n127.0.7.2,127.0.8.2\n");
    const std::string noFolder = (folder_ / "no-folder").string();
    // --log writes one file per device, named by appending the address (t.log.127.0.7.1,
    // t.log.127.0.7.2). A folder already holds the second name, so only the second device's file
    // is blocked, yet the run must still refuse before the first device is touched.
    std::filesystem::create_directory(folder_ / "t.log.127.0.7.2");
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    // The cases are a report in a missing folder, a report path that is a folder, a log in a
    // missing folder (the message names the first device's file), and a log whose second file is
    // blocked.
    const std::vector<Case> cases = {
        {{"--report", noFolder + "/r.json"}, "--report: " + noFolder + "/r.json: No such file"},
        {{"--report", folder_.string()}, "--report: " + folder_.string() + ": not a regular file"},
        {{"--log", noFolder + "/t.log"}, "--log: " + noFolder + "/t.log.127.0.7.1: "},
        // The second device's transcript is a folder.
        {{"--log", (folder_ / "t.log").string()}, "--log: " + (folder_ / "t.log").string()},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = Common();
        for (const char* arg : {"apply", base.c_str(), "--targets", targets.c_str()})
            args.emplace_back(arg);
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Run(args, "TUNEWISE_PASSWORD=9417");
        EXPECT_EQ(run.status, 2) << c.problem << run.err;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        // Every refusal also states outright that nothing was sent.
        EXPECT_NE(run.err.find("nothing was sent to any device"), std::string::npos) << run.err;
        EXPECT_EQ(Connections(), 0) << c.problem;
    }
}

// SIGTERM and SIGHUP end a run as Ctrl-C does: no new device starts, the run ends with its
// table and its report.
TEST_F(ApplyCli, TerminateAndHangUpEndTheRunAsCtrlCDoes) {
    // Three devices, one job at a time, with --verify. The signal arrives while the first device
    // is under way, so the third has not started and must end as "not done".
    StartFleet(3);
    const std::string base = WriteBase();
    const std::string targets =
        WriteTargets("address,ip\n127.0.7.1,127.0.8.1\n127.0.7.2,127.0.8.2\n127.0.7.3,127.0.8.3\n");
    const std::string report = (folder_ / "r.json").string();
    // One fleet serves all three signals. The report is removed first so that each round reads
    // only its own, and the connection count is compared with its value before the round.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::filesystem::remove(report);
        const int before = Connections();
        std::vector<std::string> args = Common();
        for (const char* arg : {"apply", base.c_str(), "--targets", targets.c_str(), "--jobs", "1",
                                "--verify", "--report", report.c_str()})
            args.emplace_back(arg);
        // Start returns at once with the pid. It takes the bare password and adds the variable
        // name itself, unlike Run, which takes a whole environment entry.
        const pid_t pid = Start(args, "9417");
        ASSERT_GT(pid, 0);
        // Under way: the first device has been reached (its verify then waits for its reboot).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls every millisecond, for up to 20 s, until some device counts a new connection.
        while (Connections() == before && std::chrono::steady_clock::now() < deadline)
            usleep(1000);
        const bool underWay = Connections() > before;
        // A run that never got under way is killed outright so that Finish need not wait. The
        // ASSERT after Finish then reports it together with the program's standard error.
        kill(pid, underWay ? signal : SIGKILL);
        const CliRun run = Finish(pid);
        ASSERT_TRUE(underWay) << signal << ": " << run.err;
        // Every one of the three signals ends the run with status 1.
        EXPECT_EQ(run.status, 1) << signal << ": " << run.err;
        EXPECT_NE(run.out.find("127.0.7.3        not done"), std::string::npos) << run.out;
        EXPECT_NE(Slurp(report).find(R"("address": "127.0.7.3", "status": "not done")"),
                  std::string::npos)
            << Slurp(report);
    }
}

// Discovery port 0 is given here, and the port actually used is read back with DiscoveryPort().
// StartFleet cannot set it, so the fleet is built here instead.
TEST_F(ApplyCli, WhatSearchPrintsIsATargetsFile) {
    SimFleet::Options options;
    options.devices = 2;
    options.firstAddress = {127, 0, 7, 1};
    options.discoveryPort = 0;
    fleet_ = std::make_unique<SimFleet>(options);
    ASSERT_EQ(fleet_->Start(), "");
    const std::string base = WriteBase();
    // The --csv output starts with the same header the targets files use, and its ip column
    // repeats each device's current address.
    CliRun run =
        Run({"--discovery-address", "127.255.255.255", "--discovery-port",
             std::to_string(fleet_->DiscoveryPort()), "search", "--seconds", "1", "--csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("address,ip,model,description\r\n")) << run.out;
    EXPECT_NE(run.out.find("127.0.7.2,127.0.7.2,QVL-VKT-A2704,Simulated device 2\r\n"),
              std::string::npos)
        << run.out;
    // Fed to apply as it is: each device keeps its own address and description, although
    // the file has one ip for all.
    const std::string targets = WriteTargets(run.out);
    std::vector<std::string> args = Common();
    for (const char* arg : {"apply", base.c_str(), "--targets", targets.c_str(), "--dry-run"})
        args.emplace_back(arg);
    // A dry run, so nothing is stored.
    run = Run(args, "TUNEWISE_PASSWORD=9417");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Two changes per device, the base file's ethport[0] and timeout[3]. The ip and description
    // cells hold each device's own current values.
    EXPECT_NE(run.out.find("127.0.7.2        would change        2"), std::string::npos) << run.out;
    // Neither device saved anything during the dry run.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(fleet_->Device(k).SaveCount(), 0);
}

}  // namespace
