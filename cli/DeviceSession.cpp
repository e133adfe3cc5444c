/*
 * Each step returns an exit status. A step that fails after connecting disconnects on its own, so
 * the caller only has to pass the status on. The expected order is CheckDeviceNamed,
 * ConnectDevice, then LoadFromDevice or SaveToDevice (FinishSave for a save sent elsewhere).
 * DisconnectDevice also clears the record's product information.
 */
#include "cli/DeviceSession.h"

#include "app/OperatorTexts.h"

namespace tunewise::cli {

namespace {
// A failed transfer's message; when the line went away under it, why on a second line.
std::string FailureText(const CliContext& context, std::string_view failure) {
    std::string text(failure);
    // Needs a link, so it is only reached after ConnectDevice made one.
    if (context.link->LineLost())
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
    // The check above guarantees exactly one is set, so an empty serial port means --ip was given.
    context.link =
        MakeDeviceLink(context.comm, options.serialPort.empty()
                                         ? LinkChoice{LinkKind::Ethernet, options.ip}
                                         : LinkChoice{LinkKind::Serial, options.serialPort});
    if (const ConnectOutcome outcome = context.link->Connect();
        outcome.status != ConnectStatus::Connected) {
        if (!outcome.headline.empty())
            context.host.ShowMessage(outcome.headline);
        return kExitFailed;
    }
    // A nonzero result means the model could not be classified; the connection is ended rather
    // than left open.
    if (context.record.CheckModel() != 0) {
        context.host.ShowMessage(std::string(texts::kProductParameterError));
        DisconnectDevice(context);
        return kExitFailed;
    }
    return kExitOk;
}

int LoadFromDevice(CliContext& context) {
    if (context.link->Load() != TransferResult::Done) {
        context.host.ShowMessage(FailureText(context, texts::kLoadFailed));
        DisconnectDevice(context);
        return kExitFailed;
    }
    return kExitOk;
}

int SaveToDevice(CliContext& context) {
    return FinishSave(context, context.link->Save());
}

int FinishSave(CliContext& context, TransferResult result) {
    // The text is built before disconnecting, so LineLost is asked while the link is still as the
    // transfer left it.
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
    // The null check lets this run before any connection was made; the record's product
    // information is cleared either way.
    if (context.link != nullptr)
        context.link->Disconnect();
    context.record.ClearProductInfo();
}

}  // namespace tunewise::cli
