// Running tunewise-cli as its own process from the tests, each test in a folder of its own.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cli/ProgramRun.h"

namespace tunewise::clitest {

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
    // A run that has not ended after runLimitSeconds_ is killed (status 137).
    CliRun Run(const std::vector<std::string>& args, const std::string& environment = "") {
        return RunProgram(TUNEWISE_CLI, args, folder_, runLimitSeconds_, environment);
    }

    // Starts the program with `args` and returns at once: its pid (stdin empty, standard
    // output and error to the folder's "stdout" and "stderr"). `password` is its
    // TUNEWISE_PASSWORD, when given. Everything the child needs is made before the fork: this
    // process has threads, and the child may only call what is safe after a fork.
    pid_t Start(const std::vector<std::string>& args, const std::string& password = "") {
        std::vector<std::string> argv{TUNEWISE_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (!std::string_view(*entry).starts_with("TUNEWISE_PASSWORD=") &&
                !std::string_view(*entry).starts_with("TUNEWISE_HISTORY="))
                env.emplace_back(*entry);
        }
        if (!password.empty())
            env.push_back("TUNEWISE_PASSWORD=" + password);
        env.push_back("TUNEWISE_HISTORY=" + (folder_ / "history").string());
        std::vector<char*> rawArgv;
        for (std::string& arg : argv)
            rawArgv.push_back(arg.data());
        rawArgv.push_back(nullptr);
        std::vector<char*> rawEnv;
        for (std::string& entry : env)
            rawEnv.push_back(entry.data());
        rawEnv.push_back(nullptr);
        // Emptied here, before the program starts: what an earlier run wrote is never read
        // as this one's.
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int o =
            open((folder_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int e =
            open((folder_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t pid = in < 0 || o < 0 || e < 0 ? -1 : fork();
        if (pid == 0) {
            if (dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
                _exit(126);
            execve(rawArgv[0], rawArgv.data(), rawEnv.data());
            _exit(127);
        }
        for (const int fd : {in, o, e}) {
            if (fd >= 0)
                close(fd);
        }
        return pid;
    }

    // Waits for a program Start began, up to `limit` (then kills it: status -1).
    CliRun Finish(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int raw = 0;
        pid_t ended = 0;
        while ((ended = waitpid(pid, &raw, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            usleep(200);
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            raw = -1;
        }
        return CliRun{raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                      Slurp(folder_ / "stdout"), Slurp(folder_ / "stderr")};
    }

    // Waits until the program's standard error holds `text`, up to 20 s.
    bool WaitForStderr(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Slurp(folder_ / "stderr").find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            usleep(1000);
        }
        return true;
    }

    std::filesystem::path folder_;
    int runLimitSeconds_ = 240;
};

}  // namespace tunewise::clitest
