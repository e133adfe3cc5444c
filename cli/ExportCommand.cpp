// export FILE: connect, write the XML configuration file, disconnect.
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "configfile/ConfigFile.h"

namespace tunewise::cli {

namespace {

int RunExport(CliContext& context, const std::string& file) {
    if (const int status = CheckDeviceNamed(context); status != kExitOk)
        return status;
    // Only a regular file is replaced (through a link, the file it names): a FIFO, a device or
    // a folder is refused before the device is connected.
    std::error_code error;
    const std::filesystem::file_status there = std::filesystem::status(file, error);
    if (std::filesystem::exists(there) && !std::filesystem::is_regular_file(there)) {
        context.host.ShowMessage(std::string(texts::kConfigSaveFailed) + "\n" + file +
                                 ": not a regular file");
        return kExitFailed;
    }
    if (const int status = ConnectDevice(context); status != kExitOk)
        return status;
    const ConfigSaveResult result =
        SaveConfigFile(context.record, file, context.options.deviceCodePage);
    DisconnectDevice(context);
    if (!result.Ok()) {
        context.host.ShowMessage(texts::ConfigSaveMessage(result));
        return kExitFailed;
    }
    if (context.options.json) {
        PrintJson(context, "{\"exported\": " + JsonString(file) + "}");
    }
    return kExitOk;
}

CommandFunction SetupExport(CLI::App& command) {
    auto file = std::make_shared<std::string>();
    command.add_option("FILE", *file, "the XML file to write (a new file is readable by you only)")
        ->required();
    return [file](CliContext& context) { return RunExport(context, *file); };
}

const CommandRegistration kExport{"export", "connect, write the XML configuration file",
                                  SetupExport};

}  // namespace

}  // namespace tunewise::cli
