// Connecting to the device the options name, the way the window's Connect does, and
// ending the connection again. Messages go through the host (standard error).
#pragma once

#include "cli/Command.h"

namespace tunewise::cli {

// Connects over --serial or --ip and classifies the model. 0, or an exit status.
int ConnectDevice(CliContext& context);
// Loads the configuration again on the open connection. 0 or kExitFailed.
int LoadFromDevice(CliContext& context);
// Saves the record's image to the device, which then reboots; the connection ends.
int SaveToDevice(CliContext& context);
void DisconnectDevice(CliContext& context);

}  // namespace tunewise::cli
