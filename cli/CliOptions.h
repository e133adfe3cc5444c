// The command line of tunewise-cli: global options, then a command and its arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/CommTools.h"

namespace tunewise::cli {

struct CliOptions {
    std::string serialPort;      // --serial
    std::string ip;              // --ip
    LinkOptions link;            // --tcp-port, --discovery-address, --discovery-port
    std::string passwordFile;    // --password-file
    std::string deviceCodePage;  // --device-codepage
    bool json = false;           // --json
    std::string command;
    std::vector<std::string> args;  // the command's own arguments, options included
};

// Parses argv; on a usage error returns nothing and sets `error`.
std::optional<CliOptions> ParseCliOptions(int argc, char** argv, std::string& error);

}  // namespace tunewise::cli
