// backup (--targets CSV | --search) [--jobs N] [--report FILE]: pull many devices'
// configurations into the history over Ethernet, up to N at once. Each device is loaded, never
// saved; a device whose configuration is the history's latest version makes no new one. The
// table (or JSON) at the end; exit 1 when any device failed, each failure in the report. The
// targets file is apply's (only its `address` column is used; the other columns are checked as
// apply checks them); --search takes every device that answers a probe within --seconds.
#include <future>
#include <memory>

#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "app/fleet/FleetBackup.h"
#include "app/fleet/TargetsFile.h"
#include "cli/Command.h"
#include "cli/DeviceSearch.h"
#include "cli/HistorySession.h"
#include "cli/StopRequests.h"
#include "cli/Terminal.h"
#include "configfile/ConfigFileSource.h"
#include "link/codec/DeviceListRow.h"
#include "link/codec/FoundDeviceSet.h"

namespace tunewise::cli {

namespace {

constexpr std::size_t kMaxTargetsBytes = 4 * 1024 * 1024;

struct BackupArgs {
    std::string targets;
    bool search = false;
    double seconds = 4.8;
    int jobs = 8;
    std::string report;
};

// The targets file's addresses, or nothing after its problems were shown.
std::optional<std::vector<std::string>> TargetAddresses(CliContext& context,
                                                        const std::string& path) {
    ConfigFileRead file = ReadConfigFileBytes(path, kMaxTargetsBytes);
    if (!file.Ok()) {
        context.host.ShowMessage(texts::FileRefusal(file));
        return std::nullopt;
    }
    const TargetsFile targets =
        TargetsFile::Parse(file.bytes, DeviceText(context.options.deviceCodePage));
    if (!targets.Ok()) {
        for (const TargetProblem& problem : targets.Problems())
            context.host.ShowMessage(path + ": " + problem.Text());
        return std::nullopt;
    }
    std::vector<std::string> addresses;
    for (const TargetRow& row : targets.Rows())
        addresses.push_back(row.addressText);
    return addresses;
}

// The addresses of the devices that answer a probe within `seconds`, each once.
std::optional<std::vector<std::string>> SearchAddresses(CliContext& context, double seconds) {
    SearchHost host(context.host);
    context.comm.StartDiscovery(host);
    if (context.comm.SendProbe() != ProbeResult::Sent) {
        context.host.ShowMessage("no probe could be sent: " + context.comm.ProbeError());
        context.comm.StopDiscovery();
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    std::vector<std::string> addresses;
    std::size_t seen = 0;
    FoundDeviceSet listed;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const FoundDevice& device : host.NewAnswers(seen, deadline)) {
            ++seen;
            const std::string address = DeviceListRow::From(device).address;
            if (listed.Add(device) &&
                std::find(addresses.begin(), addresses.end(), address) == addresses.end())
                addresses.push_back(address);
        }
    }
    context.comm.StopDiscovery();
    return addresses;
}

int RunBackupCommand(CliContext& context, const BackupArgs& args) {
    const CliOptions& options = context.options;
    if (!options.serialPort.empty() || !options.ip.empty())
        return UsageError(context,
                          "backup takes its devices from --targets or --search, not "
                          "from --serial or --ip");
    if (args.targets.empty() == !args.search)
        return UsageError(context, "give exactly one of --targets CSV or --search");
    if (!args.report.empty()) {
        std::string why;
        if (!CheckPrivateFile(args.report, why))
            return UsageError(context, "--report: " + why);
    }
    HistoryStore* history = nullptr;
    if (const int status = RequireHistory(context, history); status != kExitOk)
        return status;
    const std::optional<std::vector<std::string>> addresses =
        args.search ? SearchAddresses(context, args.seconds)
                    : TargetAddresses(context, args.targets);
    if (!addresses)
        return args.search ? kExitFailed : kExitUsage;
    if (!options.link.transcriptPath.empty()) {
        for (const std::string& address : *addresses) {
            if (const std::string problem =
                    LogFileProblem(options.link.transcriptPath + "." + address);
                !problem.empty())
                return UsageError(context, problem);
        }
    }
    std::vector<BackupReport> reports;
    if (!addresses->empty()) {
        // One password for every device, asked once.
        const std::optional<std::string> password = context.host.AskPassword();
        if (!password) {
            context.host.ShowMessage(std::string(texts::kNoPassword));
            return kExitFailed;
        }
        BackupOptions backup;
        backup.link = options.link;
        backup.password = *password;
        backup.jobs = args.jobs;
        backup.history = history;
        backup.requester = Requester::Here("tunewise-cli", "backup");
        const StopRequests stops;
        reports = RunBackup(backup, *addresses, stops.Flag());
    }
    const bool ok = AllBackedUp(reports);
    return FinishFleetRun(context, ok, BackupJson(reports, ok), BackupTable(reports), args.report);
}

CommandFunction SetupBackup(CLI::App& command) {
    auto args = std::make_shared<BackupArgs>();
    CLI::Option* targets =
        command
            .add_option("--targets", args->targets,
                        "CSV as apply takes it: a header line, a line a device (its address)")
            ->type_name("CSV");
    command.add_flag("--search", args->search, "back up every device that answers a probe")
        ->excludes(targets);
    command.add_option("--seconds", args->seconds, "with --search, how long to wait for answers")
        ->check(CLI::Range(0.001, 3600.0))
        ->type_name("S")
        ->capture_default_str();
    command.add_option("--jobs", args->jobs, "devices worked on at once")
        ->check(CLI::Range(1, 256))
        ->type_name("N")
        ->capture_default_str();
    command.add_option("--report", args->report, "also write the report as JSON (mode 0600)")
        ->type_name("FILE");
    return [args](CliContext& context) { return RunBackupCommand(context, *args); };
}

const CommandRegistration kBackup{
    "backup", "pull many devices' configurations into the history (load only, never save)",
    SetupBackup, /*ownTranscripts=*/true};

}  // namespace

}  // namespace tunewise::cli
