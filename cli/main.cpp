// tunewise-cli: the tool's operations as a command, for scripts and machines without a window.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "cli/Command.h"
#include "cli/Terminal.h"
#include "model/ToolVersion.h"

namespace tunewise::cli {

std::map<std::string, Command>& CommandTable() {
    static std::map<std::string, Command> table;
    return table;
}

int UsageError(CliContext& context, const std::string& message) {
    context.host.ShowUsageError(message);
    return kExitUsage;
}

void PrintJson(CliContext& context, std::string_view object) {
    while (!object.empty() && object.back() == '\n')
        object.remove_suffix(1);
    std::cout << JsonDocument(object) << '\n';
    context.jsonPrinted = true;
}

int FinishFleetRun(CliContext& context, bool allWell, std::string_view json, std::string_view table,
                   const std::string& reportPath) {
    if (context.options.json)
        PrintJson(context, json);
    else
        std::cout << table;
    if (!reportPath.empty()) {
        std::string why;
        if (!WritePrivateFile(reportPath, JsonDocument(json), why)) {
            context.host.ShowMessage(texts::ReportNotWritten(why));
            return kExitFailed;
        }
    }
    return allWell ? kExitOk : kExitFailed;
}

namespace {

// A usage problem found before any command runs.
int UsageError(const std::string& message) {
    std::cerr << "tunewise-cli: " << message << '\n';
    return kExitUsage;
}

// Under --json a failure also goes to standard output, as {"error": "..."}.
void PrintJsonError(const std::string& message) {
    std::cout << JsonDocument("{\"error\": " + JsonString(message) + "}") << '\n';
}

}  // namespace
}  // namespace tunewise::cli

int main(int argc, char** argv) {
    using namespace tunewise;
    using namespace tunewise::cli;

    CLI::App app{"Find, read, change and save the configuration of Quorvel device servers.",
                 "tunewise-cli"};
    app.set_version_flag("--version", std::string(settings::kToolVersion));
    app.require_subcommand(0, 1);
    // Options are --name on every system: on Windows "/tmp/a.xml" is a file, not an option
    // (the parser's default there). Subcommands take the setting over when they are made.
    app.allow_windows_style_options(false);
    app.footer("Exit status: 0 success, 1 the operation failed (diff: the two differ), 2 usage.");
    CliOptions options;
    AddCliOptions(app, options);
    std::map<const CLI::App*, CommandFunction> runs;
    for (const auto& [name, command] : CommandTable()) {
        CLI::App* sub = app.add_subcommand(name, command.summary);
        sub->fallthrough();  // the common options may follow the command
        runs[sub] = command.setup(*sub);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        if (status == 0)
            return kExitOk;  // --help or --version
        // The parser sets no option before it has read them all: look for --json itself.
        if (std::any_of(argv + 1, argv + argc,
                        [](const char* arg) { return arg == std::string_view("--json"); }))
            PrintJsonError(error.what());
        return kExitUsage;
    }
    if (app.get_subcommands().empty()) {
        if (options.json)
            PrintJsonError("no command given");
        return UsageError("give a command (see --help)");
    }
    if (const std::string problem = FinishCliOptions(options); !problem.empty()) {
        if (options.json)
            PrintJsonError(problem);
        return UsageError(problem);
    }

    const CLI::App* chosen = app.get_subcommands().front();
    // The files the common options name are checked before any command sends a byte.
    std::string problem;
    std::optional<std::string> filePassword;
    if (!options.passwordFile.empty()) {
        filePassword = ReadPasswordFile(options.passwordFile, problem);
    }
    if (problem.empty() && !options.link.transcriptPath.empty() &&
        !CommandTable().at(chosen->get_name()).ownTranscripts) {
        problem = LogFileProblem(options.link.transcriptPath);
    }
    if (!problem.empty()) {
        if (options.json)
            PrintJsonError(problem);
        return UsageError(problem);
    }
    auto record = std::make_unique<ProductDataStruct>();
    CliHost host(std::move(filePassword));
    auto comm = std::make_unique<CommTools>(*record, options.link);
    comm->InitSerial(host);
    CliContext context{options, *record, *comm, host, nullptr};
    context.command = chosen->get_name();
    const int status = runs.at(chosen)(context);
    if (options.json && status != kExitOk && !context.jsonPrinted) {
        std::string messages;
        for (const std::string& message : host.Messages())
            messages += (messages.empty() ? "" : "\n") + message;
        PrintJsonError(messages.empty() ? "failed" : messages);
    }
    return status;
}
