// import FILE [--dry-run]: connect, apply the file to a copy of the record, print every field
// whose bytes change, then save the copy to the device (unless --dry-run or nothing changed).
// The file is read before the device is connected: one that is not a regular file, or too
// large, or unreadable is refused without touching the device, and so is a text the device
// could not hold exactly. Settings that would cut the device off want --force.
#include <iostream>
#include <memory>

#include "app/ChangeList.h"
#include "app/OperatorTexts.h"
#include "app/fleet/FleetApply.h"
#include "cli/ChangeSession.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "configfile/ConfigFile.h"
#include "configfile/ConfigFileSource.h"
#include "model/DeviceText.h"

namespace tunewise::cli {

namespace {

struct ImportArgs {
    std::string file;
    bool dryRun = false;
};

int RunImport(CliContext& context, const ImportArgs& args) {
    const bool dryRun = args.dryRun;
    if (const int status = CheckDeviceNamed(context); status != kExitOk)
        return status;
    const ConfigFileRead file = ReadConfigFileBytes(args.file);
    if (!file.Ok()) {
        for (const std::string& message : texts::ConfigFileReadMessages(file))
            context.host.ShowMessage(message);
        return kExitFailed;
    }
    // A file that no device could take (empty, not XML, no configuration in it, a text no
    // device could hold as the file gives it) costs no connection.
    if (const ConfigFileCheck check = CheckConfigFile(file, context.options.deviceCodePage);
        !check.ok) {
        for (const std::string& message : check.messages)
            context.host.ShowMessage(message);
        return kExitFailed;
    }
    if (const int status = ConnectDevice(context); status != kExitOk)
        return status;

    ProductDataStruct updated = context.record;
    const ConfigLoadResult result = LoadConfigFile(updated, file, context.options.deviceCodePage);
    for (const std::string& message : texts::ConfigLoadMessages(result))
        context.host.ShowMessage(message);
    if (!result.Ok()) {
        DisconnectDevice(context);
        return kExitFailed;
    }
    const DeviceText text(context.options.deviceCodePage);
    return FinishChanges(context, updated,
                         ChangeList::Between(context.record, updated, text, result.notes), dryRun);
}

CommandFunction SetupImport(CLI::App& command) {
    auto args = std::make_shared<ImportArgs>();
    command.add_option("FILE", args->file, "the XML configuration file")->required();
    command.add_flag("--dry-run", args->dryRun, "print what would change, save nothing");
    return [args](CliContext& context) { return RunImport(context, *args); };
}

const CommandRegistration kImport{
    "import", "connect, apply the file, print what changes, save to the device", SetupImport};

}  // namespace

}  // namespace tunewise::cli
