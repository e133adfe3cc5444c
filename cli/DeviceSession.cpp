#include "cli/DeviceSession.h"

namespace tunewise::cli {

namespace {
bool IsSerial(const CliContext& context) {
    return !context.options.serialPort.empty();
}
}  // namespace

int ConnectDevice(CliContext& context) {
    const CliOptions& options = context.options;
    if (options.serialPort.empty() == options.ip.empty()) {
        context.host.ShowMessage("tunewise-cli: give exactly one of --serial PORT or --ip ADDRESS");
        return kExitUsage;
    }
    if (IsSerial(context)) {
        if (context.comm.SerialConnect(options.serialPort, 9600) != 0) {
            context.comm.SerialDisconnect();
            return kExitFailed;
        }
    } else {
        const int result = context.comm.EthernetConnect(options.ip);
        if (result != 0) {
            context.host.ShowMessage(result == -4   ? "Connect Fail"
                                     : result == -2 ? "Password Error"
                                                    : "Login Failed");
            context.comm.EthernetDisconnect();
            return kExitFailed;
        }
    }
    if (context.record.CheckModel() != 0) {
        context.host.ShowMessage("[Developers error]\nProduct Parameter Error");
        DisconnectDevice(context);
        return kExitFailed;
    }
    return kExitOk;
}

int LoadFromDevice(CliContext& context) {
    const int result =
        IsSerial(context) ? context.comm.SerialLoadConfig() : context.comm.EthernetLoad();
    if (result != 0) {
        context.host.ShowMessage("Load Failed");
        DisconnectDevice(context);
        return kExitFailed;
    }
    return kExitOk;
}

int SaveToDevice(CliContext& context) {
    const int result =
        IsSerial(context) ? context.comm.SerialSaveConfig() : context.comm.EthernetSaveConfig();
    DisconnectDevice(context);
    if (result != 0) {
        context.host.ShowMessage("Save Failed");
        return kExitFailed;
    }
    context.host.ShowMessage("Save Success\nDevice Rebooting...");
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
