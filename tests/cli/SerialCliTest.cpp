// ports, and show over --serial, run as the program against a simulated device on a
// pseudo-terminal (in this process, or as the tunewise-devsim program).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include "CliTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/OperatorTexts.h"
#include "sim/SimDevice.h"
#include "sim/SimSerialPort.h"

namespace {

using tunewise::sim::SerialFaults;
using tunewise::sim::SimDevice;
using tunewise::sim::SimSerialPort;

using tunewise::clitest::CliRun;
using tunewise::clitest::Slurp;

// Counts every occurrence of `part`, overlapping ones included, because each search restarts one
// character after the previous match: Count("aaa", "aa") finds matches at 0 and 1 and returns 2.
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++count;
    return count;
}

// Adds nothing of its own; `folder_` and `Run` come from CliTestFolder.
class SerialCli : public tunewise::clitest::CliTestFolder {
  protected:
};

// `show` is run over --serial against the simulated device on a pseudo-terminal, and its output is
// checked against the device's default values.
TEST_F(SerialCli, ShowPrintsTheProductAndEveryFieldAsKeyValueLines) {
    SimDevice device;
    SimSerialPort port(device);
    // `Start` must succeed before `Path()` names a port; if it fails, `Error()` gives the reason.
    ASSERT_TRUE(port.Start()) << port.Error();
    const CliRun run = Run({"--serial", port.Path(), "show"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* line :
         {"company=Quorvel\n", "model=QVL-VKT-A2704\n", "mac=00:1B:51:27:04:01\n",
          "serial=QV2704-000001\n", "ver=1.05\n", "ip=192.168.0.100\n", "unicastport=10000\n",
          "description=Simulated device\n", "telnetpw=********\n", "bps[3]=9600\n", "stop[0]=1\n",
          "ethport[3]=4004\n", "fetenddata1[2]=0A\n", "fetenddata3[0]=*\n"}) {
        // Because Count matches substrings, a count of exactly one also rules out a second key
        // whose line ends in the same text. For example, a `unicastip=` line holding the same
        // address would make the `ip=` count 2.
        EXPECT_EQ(Count(run.out, line), 1) << line;
    }
    // 5 product lines, 13 general ones, 4 x 5 serial and 4 x 11 gate fields.
    EXPECT_EQ(Count(run.out, "\n"), 5 + 13 + 20 + 44);
    // The session was ended.
    EXPECT_TRUE(port.WaitForQuiet(std::chrono::milliseconds(100), std::chrono::seconds(5)));
    // `Received` holds the bytes the program sent to the device. The session must close with
    // "exit" and a carriage return as its last five bytes.
    const auto received = port.Received();
    EXPECT_TRUE(std::string(received.end() - 5, received.end()) == "exit\r");
}

// The JSON shape is checked in fragments: a fixed prefix with the format and product block, then
// config pieces whose order inside "config" is not pinned down.
TEST_F(SerialCli, ShowJsonHasTheAgreedShape) {
    SimDevice device;
    SimSerialPort port(device);
    ASSERT_TRUE(port.Start()) << port.Error();
    const CliRun run = Run({"--serial", port.Path(), "--json", "show"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(
        R"({"format": 1, "product": {"company": "Quorvel", "model": "QVL-VKT-A2704", "mac": "00:1B:51:27:04:01", "serial": "QV2704-000001", "ver": "1.05"},)"))
        << run.out;
    // Each fragment must appear exactly once. The gate object shown is gate 1's, the only gate
    // with ethport 4002.
    for (
        const char* part :
        {R"("config": {"unicast": 0, "unicastip": "192.168.0.200", "unicycle": 60, "dhcp": 0,)",
         R"("ip": "192.168.0.100", "submask": "255.255.255.0", "gateway": "192.168.0.1",)",
         R"("dlyT": 10, "phyconf": 1, "telnet": 1, "telnetpw": "********",)",
         R"("description": "Simulated device", "unicastport": 10000,)", R"("serial": [)",
         R"("gates": [)",
         R"({"ethport": 4002, "timeout": 1000, "socktype": 0, "multiconn": 0, "fetmode": 0, "fetdatasize": 128, "fettimewait": 100, "fetenddata0": "0D", "fetenddata1": "0A", "fetenddata2": "*", "fetenddata3": "*"})"}) {
        EXPECT_EQ(Count(run.out, part), 1) << part;
    }
    // All four serial devices hold the same defaults, so the identical object is counted 4 times.
    // `"ethport": ` once per gate gives the 4 gates.
    EXPECT_EQ(Count(run.out, R"({"bps": 9600, "data": 8, "parity": 0, "stop": 1, "dlyT": 0})"), 4);
    EXPECT_EQ(Count(run.out, R"("ethport": )"), 4);
    // The output closes the gates array, "config" and the top-level object, then ends with a
    // newline.
    EXPECT_TRUE(run.out.ends_with("]}}\n"));
}

// Failure modes: a device that never answers and a port path that does not exist both exit with
// status 1. Usage errors exit with status 2.
TEST_F(SerialCli, FailuresGoToStandardErrorWithExitStatus) {
    SimDevice device;
    SerialFaults faults;
    // With `silent` set, the port opens but the device answers nothing. Standard output stays
    // empty and the whole check-point text goes to standard error.
    faults.silent = true;
    SimSerialPort silent(device, faults);
    ASSERT_TRUE(silent.Start()) << silent.Error();

    CliRun run = Run({"--serial", silent.Path(), "show"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "No response from the device.\n\n  ** Check Point\n  -Check the power input\n"
              "  -Check the communication terminal\n  -Connect after the restart of device.\n");

    // The path lies inside the test's own folder, so it cannot exist.
    run = Run({"--serial", (folder_ / "no-such-port").string(), "show"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("Error! Serial port does not exist.\n")) << run.err;

    // Without --serial there is no port to talk to; with an extra word after `show`, the command
    // line is refused. Both give status 2.
    EXPECT_EQ(Run({"show"}).status, 2);
    EXPECT_EQ(Run({"--serial", silent.Path(), "show", "extra"}).status, 2);
}

// The line goes dead in the middle of a save: the failure, then why, and exit status 1.
TEST_F(SerialCli, ALineThatGoesAwaySaysSo) {
    SimDevice device;
    SerialFaults faults;
    // The simulated port hangs up at save frame 2, so the failure comes after loading has
    // succeeded.
    faults.hangUpSaveFrame = 2;
    SimSerialPort port(device, faults);
    ASSERT_TRUE(port.Start()) << port.Error();

    const CliRun run = Run({"--serial", port.Path(), "set", "description=gone"});
    EXPECT_EQ(run.status, 1);
    // Both texts must appear on consecutive lines in this order: the save failure first, then the
    // lost port.
    EXPECT_NE(run.err.find(std::string(tunewise::texts::kSaveFailed) + "\n" +
                           std::string(tunewise::texts::kSerialPortGone)),
              std::string::npos)
        << run.err;
}

// `ports` needs no device. The path given with --serial is listed last, and no "None" placeholder
// is printed.
TEST_F(SerialCli, PortsListsThePathsGivenByOptionLast) {
    CliRun run = Run({"--serial", "/tmp/devsim-link", "ports"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with("/tmp/devsim-link\n")) << run.out;
    EXPECT_EQ(Count(run.out, "None"), 0);

    run = Run({"--serial", "/tmp/devsim-link", "--json", "ports"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(R"({"format": 1, "ports": [)")) << run.out;
    // Given only as a path, the entry carries the path as its name, an empty description and
    // "usb": false.
    EXPECT_TRUE(run.out.ends_with(
        R"({"name": "/tmp/devsim-link", "path": "/tmp/devsim-link", "description": "", "usb": false})"
        "\n]}\n"))
        << run.out;
}

#ifdef TUNEWISE_DEVSIM
// Runs only when TUNEWISE_DEVSIM names the built device-simulator program. That program serves the
// serial link until SIGTERM, then removes the link and leaves the state file behind.
TEST_F(SerialCli, DevsimProgramServesTheSerialLinkUntilTerminated) {
    const auto state = folder_ / "device.state";
    const auto link = folder_ / "serial-link";
    const auto out = folder_ / "devsim.out";
    // The child sends its standard output to devsim.out and replaces itself with the simulator.
    // Exit codes 126 (redirect failed) and 127 (exec failed) both fail the exit-status check
    // below.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (std::freopen(out.c_str(), "w", stdout) == nullptr)
            _exit(126);
        execl(TUNEWISE_DEVSIM, TUNEWISE_DEVSIM, "--state", state.c_str(), "--serial-link",
              link.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The simulator creates the link symlink once it is serving, so the test polls for it every 10
    // ms, for up to 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::is_symlink(link) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::is_symlink(link));

    const CliRun run = Run({"--serial", link.string(), "show"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.out, "model=QVL-VKT-A2704\n"), 1);

    // SIGTERM must lead to a clean exit with status 0, not death by the signal. WIFEXITED would be
    // false in the latter case.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The simulator's first output line names the pseudo-terminal it opened.
    EXPECT_TRUE(Slurp(out).starts_with("serial /dev/pts/"));
    // `symlink_status` does not follow the link, so a dangling symlink would still count as
    // existing. Only actual removal passes.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    // The state file must hold exactly 128 + 856 = 984 bytes.
    EXPECT_EQ(std::filesystem::file_size(state), 128u + 856u);
}
#endif

}  // namespace
