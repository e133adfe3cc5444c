// apply FILE --targets CSV [--jobs N] [--dry-run] [--verify] [--verify-timeout S]
//       [--report JSON]: one configuration file to many devices over Ethernet, each with the
// values of its own row. Everything is checked before any device is touched; then the devices
// are worked through in parallel (app/fleet/FleetApply.h), with a progress line on a terminal, and
// the table (or JSON) at the end. Ctrl-C (SIGTERM, SIGHUP) starts no new device and lets saves
// under way end.
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "app/fleet/FleetApply.h"
#include "app/fleet/FleetReport.h"
#include "app/fleet/TargetsFile.h"
#include "cli/Command.h"
#include "cli/HistorySession.h"
#include "cli/StopRequests.h"
#include "cli/Terminal.h"

namespace tunewise::cli {

namespace {

struct ApplyArgs {
    std::string file;
    std::string targets;
    int jobs = 8;
    bool dryRun = false;
    bool verify = false;
    double verifyTimeout = 60;
    std::string report;
};

// The targets file's text, or a problem.
std::optional<std::string> ReadTargets(const std::string& path, std::string& problem) {
    // The same guarded read as the configuration file's: a FIFO or a device cannot hang it.
    ConfigFileRead file = ReadConfigFileBytes(path, kTargetsFileMaxBytes);
    if (!file.Ok()) {
        problem = texts::FileRefusal(file);
        return std::nullopt;
    }
    return std::move(file.bytes);
}

// Lists the problems found before anything was sent; the usage exit status.
int Refuse(CliContext& context, const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& problem : problems) {
        // The problems' own line breaks stay; what they quote of the files is escaped.
        std::cerr << "tunewise-cli: " << TerminalLines(problem) << '\n';
        all += (all.empty() ? "" : "\n") + problem;
    }
    std::cerr << "nothing was sent to any device\n";
    if (context.options.json) {
        PrintJson(context, "{\"error\": " + JsonString(all) + "}");
    }
    return kExitUsage;
}

void DrawProgress(const FleetProgress& progress) {
    std::string line =
        "\r" + std::to_string(progress.done) + "/" + std::to_string(progress.total) + " done";
    if (!progress.inFlight.empty()) {
        line += ", in flight:";
        std::size_t shown = 0;
        for (const std::string& address : progress.inFlight) {
            if (++shown > 6) {
                line += " ...";
                break;
            }
            line += " " + address;
        }
    }
    std::cerr << line << "\x1b[K" << std::flush;
}

int RunApply(CliContext& context, const ApplyArgs& args) {
    const CliOptions& options = context.options;
    if (!options.serialPort.empty() || !options.ip.empty())
        return UsageError(context,
                          "apply takes its devices from --targets, not from --serial or --ip");

    // Everything is checked first.
    std::vector<std::string> problems;
    // Read once: every device gets these bytes, whatever happens to the file meanwhile.
    ConfigFileRead configFile = ReadConfigFileBytes(args.file);
    const ConfigFileCheck file = CheckConfigFile(configFile, options.deviceCodePage);
    std::string readProblem;
    const std::optional<std::string> text = ReadTargets(args.targets, readProblem);
    if (!text) {
        for (const std::string& message : file.messages)
            problems.push_back(args.file + ": " + message);
        problems.push_back(readProblem);
        return Refuse(context, problems);
    }
    const TargetsFile targets = TargetsFile::Parse(*text, DeviceText(options.deviceCodePage));
    FleetRunCheck check =
        CheckFleetRun(file, args.file, targets, args.targets, options.deviceCodePage);
    problems = std::move(check.problems);
    // The files the run writes, before any device is touched: a run never ends without its
    // report or transcripts after the devices were written.
    if (!args.report.empty()) {
        std::string why;
        if (!CheckPrivateFile(args.report, why))
            problems.push_back("--report: " + why);
    }
    if (!options.link.transcriptPath.empty()) {
        for (const TargetRow& row : targets.Rows()) {
            // One transcript per device (app/fleet/FleetApply.h); the first that fails stands
            // for all.
            const std::string problem =
                LogFileProblem(options.link.transcriptPath + "." + row.addressText);
            if (!problem.empty()) {
                problems.push_back(problem);
                break;
            }
        }
    }
    if (!problems.empty())
        return Refuse(context, problems);
    if (!options.force) {
        std::vector<std::string> risks = std::move(check.cutOffs);
        if (!risks.empty()) {
            risks.emplace_back(texts::kCutOffForce);
            return Refuse(context, risks);
        }
    }

    // The history every save records into, opened before any device is touched: when it
    // cannot be, no device is.
    HistoryStore* history = nullptr;
    if (!args.dryRun) {
        if (const int status = OpenHistory(context, history); status != kExitOk)
            return status;
    }

    // One password for every device, asked once.
    const std::optional<std::string> password = context.host.AskPassword();
    if (!password) {
        context.host.ShowMessage(std::string(texts::kNoPassword));
        return kExitFailed;
    }

    FleetOptions fleetOptions;
    fleetOptions.link = options.link;
    fleetOptions.deviceCodePage = options.deviceCodePage;
    fleetOptions.configFile = std::move(configFile);
    fleetOptions.password = *password;
    fleetOptions.jobs = args.jobs;
    fleetOptions.dryRun = args.dryRun;
    fleetOptions.verify = args.verify;
    fleetOptions.verifyTimeout =
        std::chrono::milliseconds(static_cast<long long>(args.verifyTimeout * 1000.0));
    fleetOptions.history = history;
    fleetOptions.requester = Requester::Here("tunewise-cli", "apply");
    FleetApply fleet(fleetOptions, targets.Rows());

    const StopRequests stops;
    auto worker = std::async(std::launch::async, [&] { return fleet.Run(stops.Flag()); });
    const bool terminal = StderrIsTerminal();
    while (worker.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready) {
        if (terminal)
            DrawProgress(fleet.Progress());
    }
    const std::vector<DeviceReport> reports = worker.get();
    if (terminal) {
        DrawProgress(fleet.Progress());
        std::cerr << '\n';
    }

    const bool ok = FleetApply::AllWell(reports, args.verify);
    return FinishFleetRun(context, ok, FleetJson(reports, ok), FleetTable(reports), args.report);
}

CommandFunction SetupApply(CLI::App& command) {
    auto args = std::make_shared<ApplyArgs>();
    command.add_option("FILE", args->file, "the XML configuration file")->required();
    command
        .add_option("--targets", args->targets,
                    "CSV: a header line (address, then field keys, model, mac), a line a device")
        ->required()
        ->type_name("CSV");
    command.add_option("--jobs", args->jobs, "devices worked on at once")
        ->check(CLI::Range(1, 256))
        ->type_name("N")
        ->capture_default_str();
    command.add_flag("--dry-run", args->dryRun, "list what would change, save nothing");
    command.add_flag("--verify", args->verify,
                     "after a save, wait for the device to come back and compare every byte");
    command
        .add_option("--verify-timeout", args->verifyTimeout,
                    "seconds a device may take to come back after its save")
        ->check(CLI::Range(1.0, 3600.0))
        ->type_name("S")
        ->capture_default_str();
    command.add_option("--report", args->report, "also write the report as JSON (mode 0600)")
        ->type_name("JSON");
    return [args](CliContext& context) { return RunApply(context, *args); };
}

const CommandRegistration kApply{
    "apply", "one configuration to many devices, per-device values from a CSV file", SetupApply,
    /*ownTranscripts=*/true};

}  // namespace

}  // namespace tunewise::cli
