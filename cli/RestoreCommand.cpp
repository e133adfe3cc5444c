// restore REV [--dry-run] [--verify] [--replacement]: put a version of the history back onto
// the device --ip or --serial names. Prints what changes (from bytes), saves, and records what
// the device held before and what it got, as every save does. The device keeps its own
// password; every other byte of the version's image goes back, those no field owns included.
// A version of another device (another MAC) is refused unless --replacement says that this
// device takes the place of that one. With --verify, the device is read again once it is back
// from its reboot and every byte compared.
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "app/ChangeList.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "cli/ChangeSession.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "cli/HistorySession.h"
#include "model/DeviceText.h"
#include "model/ValueText.h"

namespace tunewise::cli {

namespace {

struct RestoreArgs {
    std::string revision;
    bool dryRun = false;
    bool verify = false;
    bool replacement = false;
    double verifyTimeout = 60;
};

// Connects again once the device is back from its reboot (at its new address when the restore
// moved it) and compares what it holds with `saved`. 0, or kExitFailed after saying why.
int VerifyRestored(CliContext& context, const ProductDataStruct& saved, bool moved,
                   std::chrono::milliseconds limit) {
    const CliOptions& options = context.options;
    const LinkChoice choice =
        !options.serialPort.empty()
            ? LinkChoice{LinkKind::Serial, options.serialPort}
            : LinkChoice{LinkKind::Ethernet, moved ? DottedText(saved.GetIp()) : options.ip};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        context.link = MakeDeviceLink(context.comm, choice);
        if (context.link->Connect().status == ConnectStatus::Connected) {
            const ChangeList differs =
                ChangeList::Between(saved, context.record, DeviceText(options.deviceCodePage));
            DisconnectDevice(context);
            if (differs.Empty()) {
                context.host.ShowMessage("verified: the device holds the restored version");
                return kExitOk;
            }
            context.host.ShowMessage(std::string(texts::kCameBackDifferent) + ":\n" +
                                     TerminalLines(differs.Text()));
            return kExitFailed;
        }
        // The device is still rebooting: try again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    context.host.ShowMessage(std::string(texts::kNotComeBack));
    return kExitFailed;
}

int RunRestore(CliContext& context, const RestoreArgs& args) {
    if (const int status = CheckDeviceNamed(context); status != kExitOk)
        return status;
    HistoryStore* history = nullptr;
    if (const int status = RequireHistory(context, history); status != kExitOk)
        return status;
    // The version is read before the device is connected.
    const HistoryResult<HistoryLoaded> version = LoadRevision(*history, args.revision);
    if (!version.Ok()) {
        context.host.ShowMessage(TerminalText(version.Error().reason));
        return kExitFailed;
    }
    if (const int status = ConnectDevice(context); status != kExitOk)
        return status;
    if (version->content.mac != context.record.GetMac() && !args.replacement) {
        const std::string deviceMac = MacText(context.record.GetMac());
        DisconnectDevice(context);
        context.host.ShowMessage(
            texts::OtherDeviceVersion(MacText(version->content.mac), deviceMac));
        return kExitFailed;
    }
    // Every byte of the version's image but the password, which stays the device's.
    ProductDataStruct updated = context.record;
    ApplyVersion(version->content, updated);
    const ChangeList changes =
        ChangeList::Between(context.record, updated, DeviceText(context.options.deviceCodePage));
    const bool moved = updated.GetIp() != context.record.GetIp();
    const int status = FinishChanges(context, updated, changes, args.dryRun);
    if (status != kExitOk || !args.verify || args.dryRun || changes.Empty())
        return status;
    return VerifyRestored(
        context, updated, moved,
        std::chrono::milliseconds(static_cast<long long>(args.verifyTimeout * 1000.0)));
}

CommandFunction SetupRestore(CLI::App& command) {
    auto args = std::make_shared<RestoreArgs>();
    command.add_option("REV", args->revision, "the version (its revision, or the start of it)")
        ->required();
    command.add_flag("--dry-run", args->dryRun, "print what would change, save nothing");
    command.add_flag("--verify", args->verify,
                     "after the save, wait for the device to come back and compare every byte");
    command
        .add_option("--verify-timeout", args->verifyTimeout,
                    "seconds the device may take to come back after its save")
        ->check(CLI::Range(1.0, 3600.0))
        ->type_name("S")
        ->capture_default_str();
    command.add_flag("--replacement", args->replacement,
                     "the device replaces the one the version was taken from (another MAC)");
    return [args](CliContext& context) { return RunRestore(context, *args); };
}

const CommandRegistration kRestore{
    "restore", "put a version from the history back onto the device, print what changes, save",
    SetupRestore};

}  // namespace

}  // namespace tunewise::cli
