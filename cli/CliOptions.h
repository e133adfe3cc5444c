// The options every command of tunewise-cli takes, given before or after the command.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "link/CommTools.h"

namespace tunewise::cli {

struct CliOptions {
    std::string serialPort;        // --serial
    std::string ip;                // --ip
    LinkOptions link;              // --tcp-port, --discovery-address, --discovery-port, --log
    std::string passwordFile;      // --password-file
    std::string deviceCodePage;    // --device-codepage
    bool json = false;             // --json
    bool force = false;            // --force: send settings that would cut the device off
    std::string historyDirectory;  // --history (empty: TUNEWISE_HISTORY, else the default)
    bool noHistory = false;        // --no-history: save without recording
};

// Adds the options to the program's parser; they fill `options` when it parses.
void AddCliOptions(CLI::App& app, CliOptions& options);
// Checks what the parser cannot (the code page is known); an error text, or empty. Completes
// the link options (the serial port named is listed as it is).
std::string FinishCliOptions(CliOptions& options);
// Whether a transcript can be appended to `path` (as --log names it, or one per device): an
// error text, or empty. Checked before anything is sent, so that a run never ends with a
// missing transcript after the devices were written. The file is made when it was not there.
std::string LogFileProblem(const std::string& path);

}  // namespace tunewise::cli
