#include "cli/DeviceSession.h"

#include "app/OperatorTexts.h"
#include "model/ToolSettings.h"

namespace tunewise::cli {

namespace {
bool IsSerial(const CliContext& context) {
    return !context.options.serialPort.empty();
}
}  // namespace

int CheckDeviceNamed(CliContext& context) {
    const CliOptions& options = context.options;
    if (options.serialPort.empty() == options.ip.empty()) {
        context.host.ShowMessage("tunewise-cli: give exactly one of --serial PORT or --ip ADDRESS");
        return kExitUsage;
    }
    return kExitOk;
}

int ConnectDevice(CliContext& context) {
    const CliOptions& options = context.options;
    if (const int status = CheckDeviceNamed(context); status != kExitOk)
        return status;
    if (IsSerial(context)) {
        if (context.comm.SerialConnect(options.serialPort, settings::kConfigBaudRate) !=
            SerialConnectResult::Connected) {
            context.comm.SerialDisconnect();
            return kExitFailed;
        }
    } else {
        const EthernetConnectResult result = context.comm.EthernetConnect(options.ip);
        if (result != EthernetConnectResult::Connected) {
            context.host.ShowMessage(std::string(texts::EthernetConnectFailure(result)));
            context.comm.EthernetDisconnect();
            return kExitFailed;
        }
    }
    if (context.record.CheckModel() != 0) {
        context.host.ShowMessage(std::string(texts::kProductParameterError));
        DisconnectDevice(context);
        return kExitFailed;
    }
    return kExitOk;
}

int LoadFromDevice(CliContext& context) {
    const TransferResult result =
        IsSerial(context) ? context.comm.SerialLoadConfig() : context.comm.EthernetLoad();
    if (result != TransferResult::Done) {
        context.host.ShowMessage(std::string(texts::kLoadFailed));
        DisconnectDevice(context);
        return kExitFailed;
    }
    return kExitOk;
}

int SaveToDevice(CliContext& context) {
    const TransferResult result =
        IsSerial(context) ? context.comm.SerialSaveConfig() : context.comm.EthernetSaveConfig();
    DisconnectDevice(context);
    if (result != TransferResult::Done) {
        context.host.ShowMessage(std::string(texts::kSaveFailed));
        return kExitFailed;
    }
    context.host.ShowMessage(std::string(texts::kSaveSuccess));
    return kExitOk;
}

void DisconnectDevice(CliContext& context) {
    if (IsSerial(context)) {
        context.comm.SerialDisconnect();
    } else {
        context.comm.EthernetDisconnect();
    }
    context.record.ClearProductInfo();
}

}  // namespace tunewise::cli
