// The end of `apply`: one line per device (address, status, number of changed fields, time
// taken) for the terminal, and the same as JSON with each device's change list. Texts that
// came from a device are made safe for where they go (app/TerminalText.h, app/JsonText.h).
#pragma once

#include <string>
#include <vector>

#include "app/fleet/FleetApply.h"

namespace tunewise {

// A header line, then one line per device, columns aligned.
std::string FleetTable(const std::vector<DeviceReport>& reports);
// {"ok": bool, "devices": [{"address", "status", ["reason",] "changedFields", "seconds",
// "changes": [...], ["differing": [...]]}]}.
std::string FleetJson(const std::vector<DeviceReport>& reports, bool ok);

}  // namespace tunewise
