// Running tunewise-cli as its own process from the tests, each test in a folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tunewise::clitest {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder under the temporary directory, unique even when the same test runs twice at
// once, removed again at the end of the test.
class CliTestFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tunewise-cli-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Runs the program with `args` (stdin empty). `environment` goes in front of the command,
    // e.g. "TUNEWISE_PASSWORD=x"; a password of the caller's own environment never leaks in.
    CliRun Run(const std::vector<std::string>& args, const std::string& environment = "") {
        std::string command =
            "env -u TUNEWISE_PASSWORD " + environment + " '" + std::string(TUNEWISE_CLI) + "'";
        for (const auto& arg : args)
            command += " '" + arg + "'";
        const auto out = folder_ / "stdout";
        const auto err = folder_ / "stderr";
        command += " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        return CliRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    }

    std::filesystem::path folder_;
};

}  // namespace tunewise::clitest
