// The simulated device of the demo: runs tunewise-devsim with a serial line on a
// pseudo-terminal, the TCP session and the discovery answers on loopback, and tells the
// window where they are. The program ends with this object. The device answers a search with
// its description as it is at the time, so that a saved description shows in the next search.
// While it runs, SIGTERM, SIGHUP and SIGINT end the program's event loops rather than the
// program, so that the device and its temporary folder go with this object as after a close.
#pragma once

#include <QProcess>
#include <QSocketNotifier>
#include <QString>
#include <QTemporaryDir>
#include <memory>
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

    // Aims the started device's window at it: the device address on loopback and, for Serial
    // mode, the demo's own port in the port selector (never a real port of the machine).
    void AimWindow(QWidget& window) const;
    // The serial link the device answers on.
    QString SerialPort() const { return serialLink_; }

  private:
    // The signals that end the program, caught while the demo runs (on Linux).
    void CatchEndSignals();
    void ReleaseEndSignals();

    QTemporaryDir dir_;
    std::unique_ptr<QSocketNotifier> endSignals_;
    QProcess process_;
    QString serialLink_;
};

}  // namespace tunewise::ui
