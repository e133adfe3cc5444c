// The demo's simulated device is a Linux program (it speaks through pseudo-terminals): a
// Windows window says so instead of starting it.
#include "ui/window/DemoDevice.h"

#include "app/OperatorTexts.h"

namespace tunewise::ui {

DemoDevice::DemoDevice() = default;
DemoDevice::~DemoDevice() = default;

bool DemoDevice::Start(const QString&, LinkOptions&, std::string& error) {
    error = std::string(texts::kDemoNeedsLinux);
    return false;
}

void DemoDevice::AimWindow(QWidget&) const {}
void DemoDevice::CatchEndSignals() {}
void DemoDevice::ReleaseEndSignals() {}

}  // namespace tunewise::ui
