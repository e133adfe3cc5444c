// tunewise-devsim's command line as tests, scripts and the demo use it: help and version, the
// exit status of a bad option or value (2) and of a side that cannot start (1).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/ToolVersion.h"
#include "tests/cli/ProgramRun.h"

namespace tunewise::sim {
namespace {

using DevsimRun = clitest::CliRun;

// Each test in a fresh folder, removed again at its end. Every run here ends by itself: the
// program exits on help, version and bad options, and on a side that cannot start.
class DevsimCommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tunewise-devsim-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    DevsimRun Run(const std::vector<std::string>& args) {
        return clitest::RunProgram(TUNEWISE_DEVSIM, args, folder_, 60);
    }

    std::string State() const { return (folder_ / "dev.state").string(); }
    // A link in a folder that does not exist: the serial side starts, then cannot be linked.
    std::string Unlinkable() const { return (folder_ / "missing" / "link").string(); }

    std::filesystem::path folder_;
};

const char* const kAllOptions[] = {
    "--state", "--help", "--version",
    // Serial side.
    "--serial-link", "--baud", "--silent", "--no-product-info", "--product-info-bad-crc",
    "--quiet-after-product-info", "--product-info-seq", "--load-frames", "--bad-crc-frame",
    "--bad-seq-frame", "--stall-load-frame", "--hang-up-load-frame", "--refuse-save-frame",
    "--stall-save-frame", "--chatty-save",
    // Boot loader side.
    "--bootloader-link", "--bl-unpaced", "--bl-no-ready", "--bl-silent-at", "--bl-abandon-at",
    "--bl-stray-at", "--bl-repeat-at", "--bl-repeat-count",
    // Network side.
    "--tcp-port", "--tcp-address", "--discovery-port", "--devices", "--reboot-ms"};

TEST_F(DevsimCommandLine, HelpListsEveryOptionOnStandardOutputWhateverElseTheLineHolds) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"-h"},
                                                 {"--baud", "x", "--help"},
                                                 {"--no-such-option", "-h"},
                                                 {"--state", "--help"}}) {
        const DevsimRun run = Run(args);
        EXPECT_EQ(run.status, 0) << args.front();
        EXPECT_EQ(run.err, "") << args.front();
        EXPECT_TRUE(run.out.starts_with("usage: tunewise-devsim --state FILE [side options]\n"))
            << run.out;
        for (const char* option : kAllOptions)
            EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST_F(DevsimCommandLine, VersionIsTheTools) {
    const DevsimRun run = Run({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "tunewise-devsim " + std::string(settings::kToolVersion) + "\n");
    EXPECT_EQ(run.err, "");
}

struct BadLine {
    std::vector<std::string> args;  // after --state FILE
    std::string said;               // in the one line on standard error before the usage
};

TEST_F(DevsimCommandLine, BadOptionOrValueExitsTwoNamingItAndPrintsTheUsage) {
    const BadLine cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--serial-link"}, "--serial-link"},
        {{"--bootloader-link"}, "--bootloader-link"},
        {{"--baud"}, "--baud"},
        {{"--baud", "0"}, "1 to 4000000"},
        {{"--baud", "4000001"}, "1 to 4000000"},
        {{"--baud", "9600x"}, "--baud"},
        {{"--product-info-seq", "65536"}, "0 to 65535"},
        {{"--load-frames", "0"}, "1 to 1000"},
        {{"--stall-save-frame", "1001"}, "0 to 1000"},
        {{"--bad-crc-frame", "-1"}, "--bad-crc-frame"},
        {{"--bl-silent-at", "4096"}, "0 to 4095"},
        {{"--bl-repeat-count", "x"}, "--bl-repeat-count"},
        {{"--tcp-port", "65536"}, "--tcp-port"},
        {{"--discovery-port", "-1"}, "--discovery-port"},
        {{"--tcp-address"}, "--tcp-address"},
        {{"--devices", "0"}, "1 to 250"},
        {{"--devices", "251"}, "1 to 250"},
        {{"--reboot-ms", "600001"}, "0 to 600000"},
        {{"--devices", "3", "--tcp-address", "127.0.0.253"}, "--tcp-address"},
        {{"--devices", "2", "--tcp-address", "host"}, "--tcp-address"},
    };
    for (const BadLine& c : cases) {
        std::vector<std::string> args = {"--state", State()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const DevsimRun run = Run(args);
        EXPECT_EQ(run.status, 2) << c.args.front() << '\n' << run.err;
        const std::string first = run.err.substr(0, run.err.find('\n'));
        EXPECT_TRUE(first.starts_with("tunewise-devsim: ")) << run.err;
        EXPECT_NE(first.find(c.said), std::string::npos) << first;
        EXPECT_EQ(run.out, "") << c.args.front();
        EXPECT_FALSE(std::filesystem::exists(State())) << "nothing starts after " << c.args[0];
    }
}

TEST_F(DevsimCommandLine, StateFileIsRequired) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--serial-link", Unlinkable()}, {"--state"}}) {
        const DevsimRun run = Run(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.starts_with("tunewise-devsim: ")) << run.err;
        EXPECT_NE(run.err.find("--state"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: tunewise-devsim"), std::string::npos) << run.err;
    }
}

// Values at the ends of their ranges pass the parser: the run gets as far as linking the
// serial side, which cannot be done here, and ends with 1, not 2.
TEST_F(DevsimCommandLine, ValuesAtTheEndsOfTheirRangesAreTaken) {
    const std::vector<std::vector<std::string>> lines = {
        {"--baud", "1", "--product-info-seq", "0", "--load-frames", "1000", "--bad-crc-frame", "0",
         "--bad-seq-frame", "1000", "--stall-load-frame", "0", "--hang-up-load-frame", "1000",
         "--refuse-save-frame", "0", "--stall-save-frame", "1000"},
        {"--baud", "4000000", "--product-info-seq", "65535", "--silent", "--no-product-info",
         "--product-info-bad-crc", "--quiet-after-product-info", "--chatty-save"},
        {"--bl-silent-at", "0", "--bl-repeat-at", "4095", "--bl-repeat-count", "4095",
         "--bl-abandon-at", "0", "--bl-stray-at", "4095", "--bl-no-ready", "--bl-unpaced"},
        {"--tcp-port", "65535", "--discovery-port", "0", "--tcp-address", "127.0.0.1", "--devices",
         "1", "--reboot-ms", "600000"},
        {"--baud", "9600", "--baud", "19200"},  // the last one counts
    };
    for (const auto& line : lines) {
        std::vector<std::string> args = {"--state", State(), "--serial-link", Unlinkable()};
        args.insert(args.end(), line.begin(), line.end());
        const DevsimRun run = Run(args);
        EXPECT_EQ(run.status, 1) << line.front() << '\n' << run.err;
        EXPECT_TRUE(run.err.starts_with("tunewise-devsim: cannot link " + Unlinkable())) << run.err;
    }
}

}  // namespace
}  // namespace tunewise::sim
