#include "cli/DeviceSession.h"

#include "app/OperatorTexts.h"
#include "model/ToolSettings.h"

namespace tunewise::cli {

namespace {
bool IsSerial(const CliContext& context) {
    return !context.options.serialPort.empty();
}

// A failed transfer's message; when the serial line went away under it, why on a second line.
std::string FailureText(const CliContext& context, std::string_view failure) {
    std::string text(failure);
    if (IsSerial(context) && context.comm.SerialLineLost())
        text += "\n" + std::string(texts::kSerialPortGone);
    return text;
}
}  // namespace

int CheckDeviceNamed(CliContext& context) {
    const CliOptions& options = context.options;
    if (options.serialPort.empty() == options.ip.empty()) {
        return UsageError(context, "give exactly one of --serial PORT or --ip ADDRESS");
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
        context.host.ShowMessage(FailureText(context, texts::kLoadFailed));
        DisconnectDevice(context);
        return kExitFailed;
    }
    return kExitOk;
}

int SaveToDevice(CliContext& context) {
    const TransferResult result =
        IsSerial(context) ? context.comm.SerialSaveConfig() : context.comm.EthernetSaveConfig();
    const std::string failure = FailureText(context, texts::kSaveFailed);
    DisconnectDevice(context);
    if (result != TransferResult::Done) {
        context.host.ShowMessage(failure);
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
