// export and import on the command line: argument handling and failures that need no device.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ConfigFileCli : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("tunewise-cli-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    CliRun Run(const std::vector<std::string>& args) {
        std::string command = "'" + std::string(TUNEWISE_CLI) + "'";
        for (const auto& arg : args)
            command += " '" + arg + "'";
        const auto out = folder_ / "stdout";
        const auto err = folder_ / "stderr";
        command += " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
        CliRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }

    std::filesystem::path folder_;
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
