// export and import on the command line: argument handling and failures that need no device.
#include <gtest/gtest.h>

#include <sys/wait.h>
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
        {"--serial", "/dev/null", "import", file, "--force"},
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

}  // namespace
