// tunewise-cli firmware against the simulated boot loader on a pseudo-terminal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include "CliTestSupport.h"

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/SimBootLoader.h"

namespace {

using tunewise::sim::BootLoaderOptions;
using tunewise::sim::SimBootLoader;

using tunewise::clitest::CliRun;
using tunewise::clitest::Slurp;

// Owns at most one simulated boot loader at a time; StartBootLoader replaces it.
class FirmwareCli : public tunewise::clitest::CliTestFolder {
  protected:
    // Stops the loader, if one was started, before the base fixture tears down.
    void TearDown() override {
        if (bootLoader_)
            bootLoader_->Stop();
        CliTestFolder::TearDown();
    }

    // Overrides any baudRate in the options with 0. Assigning bootLoader_ destroys the previous
    // loader.
    void StartBootLoader(BootLoaderOptions options) {
        options.baudRate = 0;
        bootLoader_ = std::make_unique<SimBootLoader>(options);
        std::string error;
        // A fatal assertion here only leaves this helper; the calling test goes on.
        ASSERT_TRUE(bootLoader_->Start(error)) << error;
    }

    // Writes size bytes where byte i is (i * 13 + 1) truncated to 8 bits, e.g. byte 0 is 1 and
    // byte 20 is 261 - 256 = 5, in binary mode so no byte is altered.
    std::string WriteFile(const std::string& name, std::size_t size) {
        const auto path = folder_ / name;
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 13 + 1);
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::unique_ptr<SimBootLoader> bootLoader_;
};

TEST_F(FirmwareCli, UsageErrorsSendNothing) {
    StartBootLoader({});
    const std::string port = bootLoader_->PortPath();
    const std::string file = WriteFile("fw.bin", 300);
    // Covers a missing --image or --file value, images 2, -1 and x, both --image and --file, no
    // port, and --ip for a command that needs --serial.
    const std::vector<std::vector<std::string>> cases = {
        {"--serial", port, "firmware"},
        {"--serial", port, "firmware", "--image"},
        {"--serial", port, "firmware", "--image", "2"},
        {"--serial", port, "firmware", "--image", "-1"},
        {"--serial", port, "firmware", "--image", "x"},
        {"--serial", port, "firmware", "--file"},
        {"--serial", port, "firmware", "--image", "0", "--file", file},
        {"firmware", "--image", "0"},
        {"--ip", "127.0.0.1", "firmware", "--image", "0"},
    };
    for (const auto& args : cases) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args.back() << ": " << run.err;
    }
    // No case may send a single byte to the loader.
    EXPECT_EQ(bootLoader_->Report().bytesReceived, 0u);
}

TEST_F(FirmwareCli, BadImageFilesFailBeforeAnythingIsSent) {
    runLimitSeconds_ = 20;  // a FIFO must not hold the program
    StartBootLoader({});
    const std::string port = bootLoader_->PortPath();
    const std::string fifo = (folder_ / "fifo.bin").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (folder_ / "folder.bin").string();
    std::filesystem::create_directory(folder);
    // A missing file, an empty one, one over 512 KiB, a FIFO and a directory.
    for (const std::string& file : {(folder_ / "missing.bin").string(), WriteFile("empty.bin", 0),
                                    WriteFile("big.bin", 512 * 1024 + 1), fifo, folder}) {
        const CliRun run = Run({"--serial", port, "firmware", "--file", file});
        EXPECT_EQ(run.status, 1) << file << ": " << run.err;
        // Each message names the file it refuses.
        EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    }
    EXPECT_EQ(bootLoader_->Report().bytesReceived, 0u);
}

// Ctrl-C, SIGTERM and SIGHUP each stop a download that waits for the boot loader: the
// signal itself ends the program's wait. (How soon is not asserted: on a busy machine, or
// under a sanitizer, a process's own exit takes longer than the wake.)
TEST_F(FirmwareCli, StopRequestsEndTheDownloadAtOnce) {
    // With noReady the loader stays silent, so the program waits at its prompt.
    BootLoaderOptions silent;
    silent.faults.noReady = true;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        StartBootLoader(silent);
        const pid_t pid = Start({"--serial", bootLoader_->PortPath(), "firmware", "--image", "0"});
        ASSERT_GT(pid, 0);
        // If the prompt never shows, SIGKILL ends the program so that Finish can reap it before
        // the assertion fails.
        const bool waiting = WaitForStderr("Turn ON the power");
        kill(pid, waiting ? signal : SIGKILL);
        const CliRun run = Finish(pid);
        ASSERT_TRUE(waiting) << signal << ": " << run.err;
        EXPECT_EQ(run.status, 1) << signal << ": " << run.err;
        EXPECT_NE(run.err.find("Update Fail.\nThe download was stopped."), std::string::npos)
            << run.err;
        // Stopped before the next iteration starts a new loader.
        bootLoader_->Stop();
    }
}

TEST_F(FirmwareCli, DownloadsAFileAndReportsTheResult) {
    StartBootLoader({});
    const CliRun ok =
        Run({"--serial", bootLoader_->PortPath(), "firmware", "--file", WriteFile("fw.bin", 1000)});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.err.find("Update Success."), std::string::npos) << ok.err;
    const auto report = bootLoader_->Report();
    EXPECT_TRUE(report.complete);
    // A 1000-byte file is taken as 8 blocks and the download completes.
    EXPECT_EQ(report.blocksAccepted, 8);
    EXPECT_EQ(report.lastField, 0x8007);

    BootLoaderOptions silent;
    silent.faults.noReady = true;
    StartBootLoader(silent);
    // The silent loader makes image 1 fail with status 1.
    const CliRun fail = Run({"--serial", bootLoader_->PortPath(), "firmware", "--image", "1"});
    EXPECT_EQ(fail.status, 1);
    EXPECT_NE(fail.err.find("Update Fail."), std::string::npos) << fail.err;

    // A port path that does not exist fails with status 1 and its own message.
    const CliRun noPort =
        Run({"--serial", (folder_ / "no-such-port").string(), "firmware", "--image", "0"});
    EXPECT_EQ(noPort.status, 1);
    EXPECT_NE(noPort.err.find("Error! Serial port does not exist."), std::string::npos)
        << noPort.err;
}

}  // namespace
