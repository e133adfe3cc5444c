// The files the common options name (--password-file, --log) and the file export writes, run
// as the program against the simulated device over TCP: a file that cannot serve is refused
// before the program connects, with its path escaped for the terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "sim/SimDevice.h"
#include "sim/SimTcpSession.h"

namespace {

using tunewise::clitest::CliRun;
using tunewise::clitest::Slurp;
using tunewise::sim::SimDevice;
using tunewise::sim::SimTcpSession;

// Each case gets its own test folder and a simulated device served over TCP on loopback.
// `session_` is built from `device_`, so `device_` must stay declared first, since members are
// initialised in declaration order.
class OptionFilesCli : public tunewise::clitest::CliTestFolder {
  protected:
    void SetUp() override {
        CliTestFolder::SetUp();
        runLimitSeconds_ = 10;  // a file that holds the program fails the case, never the run
        // Port 0 has the system pick a free port, and `Device()` reads it back through `Port()`; a
        // return of 0 is taken as success.
        ASSERT_EQ(session_.Start("127.0.0.1", 0), 0);
    }
    std::vector<std::string> Device() const {
        return {"--ip", "127.0.0.1", "--tcp-port", std::to_string(session_.Port())};
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Opening a named pipe blocks until its other end opens, so a program that opened one would
    // hang; the cases expect it to be refused as not a regular file. `EXPECT` rather than `ASSERT`
    // lets the path be returned even when `mkfifo` fails.
    std::string Fifo(const std::string& name) {
        const auto path = folder_ / name;
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path.string();
    }

    SimDevice device_;
    SimTcpSession session_{device_};
};

TEST_F(OptionFilesCli, PasswordFileIsReadBeforeConnecting) {
    struct Case {
        std::string file;
        std::string says;
    };
    // Each `says` only has to appear somewhere in stderr. The 5 MiB file is well over the
    // 4096-byte limit the message names, and the folder's own path has no name of its own to
    // check.
    const std::vector<Case> cases = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {Fifo("fifo"), "fifo: not a regular file"},
        {folder_.string(), ": not a regular file"},
        {Write("long", std::string(5 * 1024 * 1024, 'x') + "\n"), "long: larger than 4096 bytes"},
        {Write("empty", ""), "empty is empty"},
        {(folder_ / "missing").string(), "missing: No such file or directory"},
        // A name that could drive the terminal is printed escaped.
        {(folder_ / "gone\x1b[2J").string(), "gone\\x1b[2J: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = Device();
        for (const std::string& arg : {std::string("--password-file"), c.file, std::string("show")})
            args.push_back(arg);
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 2) << c.file << ": " << run.err;
        EXPECT_NE(run.err.find("the password file "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // No raw escape byte may reach stderr, so the name holding `\x1b` passes only when it is
        // printed escaped.
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    }
    // No connections across every refused case shows that each file was checked before the program
    // connected.
    EXPECT_EQ(session_.Connections(), 0);

    // The first line is the password, whatever follows it.
    std::vector<std::string> args = Device();
    // The file's first line ends in CRLF and has a second line after it; an exit status of 0 shows
    // that neither the `\r` nor the second line spoiled the password.
    for (const std::string& arg : {std::string("--password-file"),
                                   Write("good", "9417\r\nsecond line\n"), std::string("show")})
        args.push_back(arg);
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(OptionFilesCli, UnusableLogOrExportFileIsRefusedBeforeConnecting) {
    // The password comes through the environment, so the only file that can fail in these cases is
    // the log or export file under test.
    const std::string password = "TUNEWISE_PASSWORD=9417";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const std::string noFolder = (folder_ / "no-folder" / "t.log").string();
    // Log failures end with status 2 and export failures with 1. The `set` case shows that a
    // command that changes the device is refused as well.
    const std::vector<Case> cases = {
        {{"--log", noFolder, "show"}, 2, noFolder + ": No such file or directory"},
        {{"--log", folder_.string(), "show"}, 2, "--log: "},
        {{"--log", Fifo("log-fifo"), "show"}, 2, "--log: "},
        {{"--log", noFolder, "set", "description=x"}, 2, "--log: "},
        {{"export", Fifo("export-fifo")}, 1, "export-fifo: not a regular file"},
        {{"export", folder_.string()}, 1, ": not a regular file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = Device();
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Run(args, password);
        EXPECT_EQ(run.status, c.status) << c.args.front() << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_EQ(session_.Connections(), 0);
    // The fifo is still a fifo after the refused export, so the program did not replace it with a
    // regular file.
    EXPECT_EQ(std::filesystem::status(folder_ / "export-fifo").type(),
              std::filesystem::file_type::fifo);
}

// Export through a symbolic link writes the file the link names, which keeps its permissions,
// and leaves the link.
TEST_F(OptionFilesCli, ExportWritesThroughALink) {
    const std::string password = "TUNEWISE_PASSWORD=9417";
    const std::string target = Write("target.xml", "old");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const auto link = folder_ / "link.xml";
    // The link's target is relative, so it is resolved against the link's own folder.
    std::filesystem::create_symlink("target.xml", link);
    std::vector<std::string> args = Device();
    args.insert(args.end(), {"export", link.string()});
    CliRun run = Run(args, password);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The target, not the link, now holds the export, found by its `<Quorvel` text in place of
    // "old".
    EXPECT_NE(Slurp(target).find("<Quorvel"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // The 0640 mode set before the export survives it, so the existing file was written in place.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
