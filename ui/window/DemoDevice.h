// The simulated device of the demo: runs tunewise-devsim with a serial line on a
// pseudo-terminal, the TCP session and the discovery answers on loopback, and tells the
// window where they are. The program ends with this object.
#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "link/CommTools.h"

namespace tunewise::ui {

class DemoDevice {
  public:
    DemoDevice();
    ~DemoDevice();
    DemoDevice(const DemoDevice&) = delete;
    DemoDevice& operator=(const DemoDevice&) = delete;

    // Starts the program found next to `toolPath` (or named by $TUNEWISE_DEVSIM) and waits for
    // its sides to come up; on success points `options` at them. False with `error` otherwise.
    bool Start(const QString& toolPath, LinkOptions& options, std::string& error);

  private:
    QTemporaryDir dir_;
    QProcess process_;
};

}  // namespace tunewise::ui
