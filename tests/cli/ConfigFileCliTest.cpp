// export and import on the command line: argument handling and failures that need no device.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "CliTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tunewise::clitest::CliRun;
using tunewise::clitest::Slurp;

class ConfigFileCli : public tunewise::clitest::CliTestFolder {
  protected:
};

TEST_F(ConfigFileCli, UsageErrors) {
    const std::string file = (folder_ / "c.xml").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--serial", "/dev/null", "export"},
        {"--serial", "/dev/null", "export", file, file},
        {"--serial", "/dev/null", "export", "--dry-run"},
        {"--serial", "/dev/null", "import"},
        {"--serial", "/dev/null", "import", file, "--overwrite"},
        {"--serial", "/dev/null", "import", file, file},
        {"--serial", "/dev/null", "--device-codepage", "NO-SUCH-PAGE", "export", file},
        {"--serial", "/dev/null", "--device-codepage", "NO-SUCH-PAGE", "import", file},
        {"export", file},  // neither --serial nor --ip
        {"import", file, "--dry-run"},
    };
    for (const auto& args : cases) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args.back() << ": " << run.err;
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A port that does not exist: the connection fails, the file is neither written nor read.
TEST_F(ConfigFileCli, NoDeviceFailsWithoutTouchingFiles) {
    const auto missingPort = (folder_ / "no-such-tty").string();
    const auto target = folder_ / "export.xml";
    const CliRun exportRun = Run({"--serial", missingPort, "export", target.string()});
    EXPECT_EQ(exportRun.status, 1) << exportRun.err;
    EXPECT_FALSE(std::filesystem::exists(target));

    std::ofstream(folder_ / "import.xml") << "<Quorvel/>";
    const CliRun importRun =
        Run({"--serial", missingPort, "import", (folder_ / "import.xml").string(), "--dry-run"});
    EXPECT_EQ(importRun.status, 1) << importRun.err;
    EXPECT_EQ(importRun.out, "");
}

// import and diff read the file before they connect: what is not a regular file, a file over
// the limit, or one that cannot be read is refused at once with the reason, and the device
// (here a port that does not exist) is never opened. A FIFO without a writer or /dev/zero
// would otherwise hold the command for ever.
TEST_F(ConfigFileCli, RefusedFilesAreRefusedBeforeConnecting) {
    const auto fifo = folder_ / "fifo.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto large = folder_ / "large.xml";
    std::ofstream(large) << std::string(1024 * 1024 + 1, ' ');
    struct Case {
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {fifo.string(), fifo.string() + ": not a regular file"},
        {folder_.string(), folder_.string() + ": not a regular file"},
        {large.string(), large.string() + ": larger than 1048576 bytes"},
        {(folder_ / "missing.xml").string(),
         (folder_ / "missing.xml").string() + ": No such file or directory"},
    };
    const auto missingPort = (folder_ / "no-such-tty").string();
    for (const Case& c : cases) {
        // A deadline of its own, so that a command that waits fails instead of hanging.
        const CliRun import =
            Run({"--serial", missingPort, "import", c.file}, "timeout -s KILL 30");
        EXPECT_EQ(import.status, 1) << c.file << ": " << import.err;
        EXPECT_NE(import.err.find("No Quorvel Product\n" + c.reason), std::string::npos)
            << import.err;
        EXPECT_EQ(import.err.find("no-such-tty"), std::string::npos) << import.err;

        // diff fails as for any file it cannot read (1 would mean "they differ").
        const CliRun diff =
            Run({"--serial", missingPort, "diff", "device", c.file}, "timeout -s KILL 30");
        EXPECT_EQ(diff.status, 2) << c.file << ": " << diff.err;
        EXPECT_NE(diff.err.find(c.reason), std::string::npos) << diff.err;
        EXPECT_EQ(diff.err.find("no-such-tty"), std::string::npos) << diff.err;
    }
}

// A file that holds no configuration at all is refused before connecting too.
TEST_F(ConfigFileCli, FilesWithoutAConfigurationAreRefusedBeforeConnecting) {
    const auto missingPort = (folder_ / "no-such-tty").string();
    for (const char* text : {"", "address,ip\n", "<Other/>", "<Quorvel>"}) {
        const auto file = (folder_ / "file.xml").string();
        std::ofstream(file) << text;
        const CliRun import = Run({"--serial", missingPort, "import", file});
        EXPECT_EQ(import.status, 1) << text << ": " << import.err;
        EXPECT_NE(import.err.find("No Quorvel Product"), std::string::npos) << import.err;
        EXPECT_EQ(import.err.find("no-such-tty"), std::string::npos) << import.err;

        const CliRun diff = Run({"--serial", missingPort, "diff", "device", file});
        EXPECT_EQ(diff.status, 2) << text << ": " << diff.err;
        EXPECT_EQ(diff.err.find("no-such-tty"), std::string::npos) << diff.err;
    }
}

// A file the operator may not read says so, rather than that it was not found.
TEST_F(ConfigFileCli, UnreadableFileSaysWhy) {
    const auto locked = folder_ / "locked.xml";
    std::ofstream(locked) << "<Quorvel/>";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Permissions do not bind root: as root, the command runs as an ordinary user.
    const std::string user =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const CliRun run =
        Run({"--serial", (folder_ / "no-such-tty").string(), "import", locked.string()}, user);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("No Quorvel Product\n" + locked.string() + ": Permission denied"),
              std::string::npos)
        << run.err;
}

}  // namespace
