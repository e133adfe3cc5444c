// Commands register themselves here, one source file each:
//   static const CommandRegistration kShow{"show", "connect, print ...", RunShow};
#pragma once

#include <functional>
#include <map>
#include <string>

#include "cli/CliHost.h"
#include "cli/CliOptions.h"
#include "link/CommTools.h"
#include "model/ProductDataStruct.h"

namespace tunewise::cli {

enum ExitStatus { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

struct CliContext {
    const CliOptions& options;
    ProductDataStruct& record;
    CommTools& comm;
    CliHost& host;
};

using CommandFunction = std::function<int(CliContext&)>;

struct Command {
    std::string usage;
    CommandFunction run;
};

std::map<std::string, Command>& CommandTable();

struct CommandRegistration {
    CommandRegistration(const std::string& name, const std::string& usage, CommandFunction run) {
        CommandTable()[name] = Command{usage, std::move(run)};
    }
};

}  // namespace tunewise::cli
