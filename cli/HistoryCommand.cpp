// history [--device MAC] [--limit N]: the devices in the configuration history with their
// latest version, or one device's versions, newest first: time, what made it, the fields it
// changed (from bytes, against the version before it).
// history show REV: one version's configuration as the history holds it.
// history diff REV [REV2]: what changes from one version to another, or to the device --ip or
// --serial names; exit 0 when equal, 1 when they differ. The password is never compared: the
// history holds it masked.
#include <ctime>
#include <iostream>
#include <memory>

#include "app/ChangeList.h"
#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "cli/HistorySession.h"
#include "model/DeviceText.h"
#include "model/ValueText.h"

namespace tunewise::cli {

namespace {

// The parsed command line, shared through a shared_ptr with the function SetupHistory returns.
// show and diff point at the subcommands so RunHistory can ask which of them was given. An empty
// diffTo means the first version is compared with the connected device.
struct HistoryArgs {
    std::string device;
    std::size_t limit = 20;
    std::string showRevision;
    std::string diffFrom;
    std::string diffTo;
    CLI::App* show = nullptr;
    CLI::App* diff = nullptr;
};

// "2026-12-16T09:47:34Z".
std::string TimeText(std::chrono::system_clock::time_point time) {
    // to_time_t gives whole seconds; they are broken down in UTC with the platform's reentrant
    // call, so the result does not depend on the local time zone.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    // The format yields 20 characters, such as the example above, which fits the 32-byte buffer
    // with its terminator.
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The first 12 characters, for the text listings; a shorter revision is returned whole, and JSON
// output always carries the full id.
std::string Short(const std::string& revision) {
    return revision.substr(0, 12);
}

void Failure(CliContext& context, const HistoryError& error) {
    context.host.ShowMessage(TerminalText(error.reason));
}

// One entry per device, with that device's latest version.
int ListDevices(CliContext& context, HistoryStore& history) {
    const HistoryResult<std::vector<HistoryVersion>> devices = history.Devices();
    if (!devices.Ok()) {
        Failure(context, devices.Error());
        return kExitFailed;
    }
    if (context.options.json) {
        std::string json;
        for (const HistoryVersion& latest : *devices) {
            // The first element is preceded by a line break and an indent, each later one by a
            // comma, then the same.
            json += std::string(json.empty() ? "\n  " : ",\n  ") +
                    "{\"mac\": " + JsonString(MacText(latest.mac)) +
                    ", \"version\": " + JsonString(latest.id) +
                    ", \"time\": " + JsonString(TimeText(latest.time)) +
                    ", \"subject\": " + JsonString(latest.subject) + "}";
        }
        // With no devices the array closes at once, giving {"devices": []}; otherwise the closing
        // bracket goes on its own line.
        PrintJson(context, "{\"devices\": [" + json + (json.empty() ? "]}" : "\n]}"));
        return kExitOk;
    }
    for (const HistoryVersion& latest : *devices) {
        std::cout << MacText(latest.mac) << "  " << Short(latest.id) << "  "
                  << TimeText(latest.time) << "  " << TerminalText(latest.subject) << '\n';
    }
    return kExitOk;
}

int ListVersions(CliContext& context, HistoryStore& history, const HistoryArgs& args) {
    // A --device value that is not a MAC is a usage error, reported before the history is read.
    const std::optional<Mac> mac = ParseMac(args.device);
    if (!mac)
        return UsageError(context, "--device: not a MAC address: " + TerminalText(args.device));
    const HistoryResult<std::vector<DeviceVersion>> versions =
        DeviceVersions(history, *mac, args.limit, DeviceText(context.options.deviceCodePage));
    if (!versions.Ok()) {
        Failure(context, versions.Error());
        return kExitFailed;
    }
    // A device with no versions is a failure with a message, not an empty listing.
    if (versions->empty()) {
        context.host.ShowMessage(texts::DeviceNotInHistory(MacText(*mac)));
        return kExitFailed;
    }
    std::string json;
    // changes is empty only for the first version, which has no earlier one to compare with; JSON
    // writes it as null.
    for (const auto& [version, changes] : *versions) {
        if (context.options.json) {
            json += std::string(json.empty() ? "\n  " : ",\n  ") +
                    "{\"version\": " + JsonString(version.id) +
                    ", \"time\": " + JsonString(TimeText(version.time)) +
                    ", \"subject\": " + JsonString(version.subject) +
                    ", \"changes\": " + (changes ? changes->Json() : "null") + "}";
            continue;
        }
        std::cout << Short(version.id) << "  " << TimeText(version.time) << "  "
                  << TerminalText(version.subject) << '\n';
        // Three cases in text: the first version, a version whose bytes changed no field, or one
        // line per changed field key.
        if (!changes) {
            std::cout << "    (first version)\n";
        } else if (changes->Empty()) {
            std::cout << "    (no field changed)\n";
        } else {
            for (const FieldChange& change : changes->Changes())
                std::cout << "    " << TerminalText(change.key) << '\n';
        }
    }
    // The JSON goes out once, after every version has been added.
    if (context.options.json) {
        PrintJson(context, "{\"device\": " + JsonString(MacText(*mac)) + ", \"versions\": [" +
                               json + (json.empty() ? "]}" : "\n]}"));
    }
    return kExitOk;
}

int Show(CliContext& context, HistoryStore& history, const std::string& revision) {
    const HistoryResult<HistoryLoaded> loaded = LoadRevision(history, revision);
    if (!loaded.Ok()) {
        Failure(context, loaded.Error());
        return kExitFailed;
    }
    const HistoryVersion& version = loaded->version;
    // JSON carries the version body and the whole file text; the text form prints the subject,
    // then a blank line, then the file through TerminalLines.
    if (context.options.json) {
        PrintJson(context, "{\"version\": " + JsonString(version.id) +
                               ", \"mac\": " + JsonString(MacText(version.mac)) +
                               ", \"time\": " + JsonString(TimeText(version.time)) +
                               ", \"subject\": " + JsonString(version.subject) +
                               ", \"body\": " + JsonString(version.body) +
                               ", \"file\": " + JsonString(loaded->text) + "}");
        return kExitOk;
    }
    std::cout << "version " << version.id << "\ndevice " << MacText(version.mac) << "\ntime "
              << TimeText(version.time) << "\n"
              << TerminalText(version.subject) << "\n\n"
              << TerminalLines(loaded->text);
    return kExitOk;
}

int Diff(CliContext& context, HistoryStore& history, const HistoryArgs& args) {
    const HistoryResult<HistoryLoaded> from = LoadRevision(history, args.diffFrom);
    if (!from.Ok()) {
        Failure(context, from.Error());
        return kExitFailed;
    }
    // before starts as the first version's record; the device path below builds it anew.
    ProductDataStruct before = VersionRecord(from->content);
    ProductDataStruct after;
    if (!args.diffTo.empty()) {
        const HistoryResult<HistoryLoaded> to = LoadRevision(history, args.diffTo);
        if (!to.Ok()) {
            Failure(context, to.Error());
            return kExitFailed;
        }
        after = VersionRecord(to->content);
    } else {
        // Without REV2 the device is the other side, so --ip or --serial must name it.
        if (context.options.serialPort.empty() && context.options.ip.empty())
            return UsageError(context,
                              "history diff REV compares with the device: give --ip or --serial, "
                              "or a second version");
        if (const int status = ConnectDevice(context); status != kExitOk)
            return status;
        // The version as the device would hold it: the device's password on both sides.
        after = context.record;
        // before is taken from the device record and then the version is applied on top, in that
        // order. The password, which the history holds masked, then stays the device's on both
        // sides and is never reported as a change.
        before = context.record;
        ApplyVersion(from->content, before);
        // The connection is only needed to read the record, so it ends before the comparison.
        DisconnectDevice(context);
    }
    const ChangeList changes =
        ChangeList::Between(before, after, DeviceText(context.options.deviceCodePage));
    if (context.options.json) {
        PrintJson(context, std::string("{\"equal\": ") + (changes.Empty() ? "true" : "false") +
                               ", \"changes\": " + changes.Json() + "}");
    } else {
        std::cout << TerminalLines(changes.Text());
    }
    // Equal gives 0; different gives kExitFailed, the same status a load failure returns.
    return changes.Empty() ? kExitOk : kExitFailed;
}

// Order of choice: show, then diff, then one device's versions when --device is given, else every
// device. RequireHistory refuses --no-history first.
int RunHistory(CliContext& context, const HistoryArgs& args) {
    HistoryStore* history = nullptr;
    if (const int status = RequireHistory(context, history); status != kExitOk)
        return status;
    if (args.show->parsed())
        return Show(context, *history, args.showRevision);
    if (args.diff->parsed())
        return Diff(context, *history, args);
    if (!args.device.empty())
        return ListVersions(context, *history, args);
    return ListDevices(context, *history);
}

CommandFunction SetupHistory(CLI::App& command) {
    auto args = std::make_shared<HistoryArgs>();
    // At most one subcommand; with none, the listing options of the command itself apply.
    command.require_subcommand(0, 1);
    command.add_option("--device", args->device, "list this device's versions")->type_name("MAC");
    command.add_option("--limit", args->limit, "at most this many versions (0: all)")
        ->type_name("N")
        ->capture_default_str();
    args->show =
        command.add_subcommand("show", "one version's configuration as the history holds it");
    // fallthrough lets options of the parent, such as --ip or --serial, be given after the
    // subcommand.
    args->show->fallthrough();
    args->show
        ->add_option("REV", args->showRevision, "the version (its revision, or the start of it)")
        ->required();
    args->diff = command.add_subcommand(
        "diff", "what changes from a version to another, or to the device --ip/--serial names");
    args->diff->fallthrough();
    args->diff->add_option("REV", args->diffFrom, "the version compared")->required();
    // Not required: left empty, the diff compares with the device.
    args->diff->add_option("REV2", args->diffTo, "the version compared with (default: the device)");
    return [args](CliContext& context) { return RunHistory(context, *args); };
}

const CommandRegistration kHistory{
    "history", "the configuration history: devices and their versions, one version, differences",
    SetupHistory};

}  // namespace

}  // namespace tunewise::cli
