// The window's two entries for the work on the devices selected in its list: "Apply to
// selected..." and "Backup selected", each opening its dialog over the window.
#pragma once

#include <string>
#include <vector>

#include "ui/fleet/ApplyDialog.h"

class QMenu;
class QWidget;

namespace tunewise::ui {

class Prompts;

// Adds both entries to `menu`, enabled when `enabled` and a device is selected.
void AddFleetActions(QMenu& menu, QWidget* window, bool enabled, FleetSetup setup,
                     Prompts& prompts);

}  // namespace tunewise::ui
