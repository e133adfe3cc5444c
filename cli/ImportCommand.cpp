// import FILE [--dry-run]: connect, apply the file to a copy of the record, print every field
// whose bytes change, then save the copy to the device (unless --dry-run or nothing changed).
#include <iostream>

#include "app/ChangeList.h"
#include "app/OperatorTexts.h"
#include "cli/ChangeSession.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "configfile/ConfigFile.h"
#include "model/DeviceText.h"

namespace tunewise::cli {

namespace {

int RunImport(CliContext& context) {
    std::string file;
    bool dryRun = false;
    bool usageError = false;
    for (const auto& arg : context.options.args) {
        if (arg == "--dry-run") {
            dryRun = true;
        } else if (arg.rfind("--", 0) == 0 || !file.empty() || arg.empty()) {
            usageError = true;
        } else {
            file = arg;
        }
    }
    if (usageError || file.empty()) {
        std::cerr << "tunewise-cli: usage: import FILE [--dry-run]\n";
        return kExitUsage;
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

const CommandRegistration kImport{"import",
                                  "import FILE [--dry-run] connect, apply the file to the record, "
                                  "print what changes, save to the device",
                                  RunImport};

}  // namespace

}  // namespace tunewise::cli
