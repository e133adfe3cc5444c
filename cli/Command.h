// The commands of tunewise-cli. Each registers itself from its own source file with the
// options and arguments it takes, and what runs it:
//   static const CommandRegistration kShow{"show", "print ...", SetupShow};
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/DeviceLink.h"
#include "cli/CliHost.h"
#include "cli/CliOptions.h"
#include "history/HistoryStore.h"
#include "link/CommTools.h"
#include "model/ProductDataStruct.h"

namespace tunewise::cli {

enum ExitStatus {
    kExitOk = 0,
    kExitFailed = 1,  // the operation failed (or, for diff, the two differ)
    kExitUsage = 2,
};

struct CliContext {
    const CliOptions& options;
    ProductDataStruct& record;
    CommTools& comm;
    CliHost& host;
    // The link to the device the options name, from ConnectDevice on.
    std::unique_ptr<DeviceLink> link;
    // Set by a command that printed its JSON result, failed or not; otherwise a failure under
    // --json prints {"error": ...}.
    bool jsonPrinted = false;
    // The command's name, as the history's versions name what made them.
    std::string command{};
    // The configuration history, once a command opened it (cli/HistorySession.h).
    std::optional<HistoryStore> history{};
};

using CommandFunction = std::function<int(CliContext&)>;
// Adds the command's own options and arguments to its sub-command; returns what runs it.
using CommandSetup = std::function<CommandFunction(CLI::App& command)>;

struct Command {
    std::string summary;
    CommandSetup setup;
    // The command makes transcripts of its own from --log (one per device) and checks them
    // itself; for the others --log is checked before the command runs.
    bool ownTranscripts = false;
};

std::map<std::string, Command>& CommandTable();

struct CommandRegistration {
    CommandRegistration(const std::string& name, const std::string& summary, CommandSetup setup,
                        bool ownTranscripts = false) {
        CommandTable()[name] = Command{summary, std::move(setup), ownTranscripts};
    }
};

// A usage problem a command finds itself after parsing: the message on standard error (and in
// the JSON error under --json), and the usage exit status.
int UsageError(CliContext& context, const std::string& message);

// A command's JSON result on standard output: `object` ("{...}") with the format version
// (app/JsonText.h), one line break after it. Marks the result printed.
void PrintJson(CliContext& context, std::string_view object);

// The end of a command that worked on many devices: its result as JSON (`json`, an object) or
// as the table, the report file written when `reportPath` names one (private to the user), and
// the exit status: ok only when every device ended well (`allWell`) and the report was written.
int FinishFleetRun(CliContext& context, bool allWell, std::string_view json, std::string_view table,
                   const std::string& reportPath);

}  // namespace tunewise::cli
