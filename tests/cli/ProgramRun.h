// Running one of the programs as its own process from a test, its output caught in files.
#pragma once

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

// Runs `program` with `args` as its own process (stdin empty; the caller's TUNEWISE_PASSWORD
// never reaches it; `environment` in front, e.g. "TUNEWISE_PASSWORD=x"; the history is
// `folder`/history unless `environment` names one), its output caught in files of `folder`. A run
// that has not ended after `limitSeconds` is killed (status 137).
inline CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder, int limitSeconds,
                         const std::string& environment = "") {
    // Saves record into a history of the test's own folder, never the user's.
    const std::string history = environment.find("TUNEWISE_HISTORY=") == std::string::npos
                                    ? "TUNEWISE_HISTORY='" + (folder / "history").string() + "' "
                                    : std::string();
    std::string command = "env -u TUNEWISE_PASSWORD " + history + environment +
                          " timeout -s KILL " + std::to_string(limitSeconds) + " '" + program + "'";
    for (const auto& arg : args)
        command += " '" + arg + "'";
    const auto out = folder / "stdout";
    const auto err = folder / "stderr";
    command += " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    return CliRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

}  // namespace tunewise::clitest
