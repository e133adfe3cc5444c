// Connecting to the device the options name, the way the window's Connect does, and
// ending the connection again. Messages go through the host (standard error).
#pragma once

#include "cli/Command.h"

namespace tunewise::cli {

// Whether the options name exactly one device (--serial or --ip): 0, or the usage error
// after its message. ConnectDevice checks this first; a command that does other work before
// it connects checks it before that work.
int CheckDeviceNamed(CliContext& context);
// Connects over --serial or --ip and classifies the model. 0, or an exit status.
int ConnectDevice(CliContext& context);
// Loads the configuration again on the open connection. 0 or kExitFailed.
int LoadFromDevice(CliContext& context);
// Saves the record's image to the device, which then reboots; the connection ends.
int SaveToDevice(CliContext& context);
// What follows a save that was sent (`result`): the connection ends and the outcome is shown.
int FinishSave(CliContext& context, TransferResult result);
void DisconnectDevice(CliContext& context);

}  // namespace tunewise::cli
