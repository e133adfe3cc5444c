// export FILE: connect, write the XML configuration file, disconnect.
#include <iostream>

#include "app/OperatorTexts.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "configfile/ConfigFile.h"

namespace tunewise::cli {

namespace {

int RunExport(CliContext& context) {
    const auto& args = context.options.args;
    if (args.size() != 1 || args[0].empty() || args[0].rfind("--", 0) == 0) {
        std::cerr << "tunewise-cli: usage: export FILE\n";
        return kExitUsage;
    }
    if (const int status = ConnectDevice(context); status != kExitOk)
        return status;
    const ConfigSaveResult result =
        SaveConfigFile(context.record, args[0], context.options.deviceCodePage);
    DisconnectDevice(context);
    if (!result.Ok()) {
        context.host.ShowMessage(texts::ConfigSaveMessage(result));
        return kExitFailed;
    }
    return kExitOk;
}

const CommandRegistration kExport{
    "export", "export FILE             connect, write the XML configuration file", RunExport};

}  // namespace

}  // namespace tunewise::cli
