/*
 * Runs a device simulator as a child process in a temporary folder, reads the ports it reports,
 * and points the link options and the window at it. On Linux, end signals are turned into bytes on
 * a pipe that the event loop reads, so the program leaves its event loop and this object's
 * destructor stops the simulator.
 */
#include "ui/window/DemoDevice.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <QCoreApplication>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#endif

#include "ui/widgets/Ipv4AddressEdit.h"

namespace tunewise::ui {

namespace {

// Search order: the TUNEWISE_DEVSIM variable, beside the tool, in ../sim beside it, then PATH;
// empty when none is found.
QString FindDevsim(const QString& toolPath) {
    const QString given = qEnvironmentVariable("TUNEWISE_DEVSIM");
    if (!given.isEmpty())
        return given;
    const QFileInfo tool(toolPath);
    for (const QString& candidate :
         {tool.dir().filePath(QStringLiteral("tunewise-devsim")),
          tool.dir().filePath(QStringLiteral("../sim/tunewise-devsim"))}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QStandardPaths::findExecutable(QStringLiteral("tunewise-devsim"));
}

#ifdef Q_OS_LINUX
// A caught signal becomes a byte in this pipe (write is safe in a signal handler); the event
// loop reads it and ends the program's event loops.
std::array<int, 2> endPipe{-1, -1};
constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGHUP, SIGINT};
std::array<struct sigaction, 3> previousActions{};

extern "C" void OnEndSignal(int) {
    // The handler's write may change errno, and the interrupted code may still read it.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(endPipe[1], &byte, 1);
    errno = savedErrno;
}
#endif

}  // namespace

DemoDevice::DemoDevice() : dir_(QDir::temp().filePath(QStringLiteral("tunewise-demo-XXXXXX"))) {
    CatchEndSignals();
}

void DemoDevice::CatchEndSignals() {
#ifdef Q_OS_LINUX
    // Only the first set-up succeeds; a failed pipe leaves the signals' default handling. The read
    // end is non-blocking so the draining loop below ends, and close-on-exec keeps the descriptors
    // out of the simulator.
    if (endPipe[0] >= 0 || ::pipe2(endPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    endSignals_ = std::make_unique<QSocketNotifier>(endPipe[0], QSocketNotifier::Read);
    QObject::connect(endSignals_.get(), &QSocketNotifier::activated, [] {
        char bytes[16];
        // Drains every byte so the notifier does not fire again for the same signals.
        while (::read(endPipe[0], bytes, sizeof bytes) > 0) {
        }
        // Leaving the event loop lets the program unwind normally, so the destructor gets to stop
        // the simulator.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls restart instead of failing.
    action.sa_flags = SA_RESTART;
    for (std::size_t k = 0; k < kEndSignals.size(); ++k) {
        ::sigaction(kEndSignals[k], &action, &previousActions[k]);
        // A signal the program was started to ignore (nohup) stays ignored.
        if (previousActions[k].sa_handler == SIG_IGN)
            ::sigaction(kEndSignals[k], &previousActions[k], nullptr);
    }
#endif
}

void DemoDevice::ReleaseEndSignals() {
#ifdef Q_OS_LINUX
    if (!endSignals_)
        return;
    // The previous handlers come back before the pipe closes, so a late signal cannot write to a
    // closed descriptor.
    for (std::size_t k = 0; k < kEndSignals.size(); ++k)
        ::sigaction(kEndSignals[k], &previousActions[k], nullptr);
    endSignals_.reset();
    ::close(endPipe[0]);
    ::close(endPipe[1]);
    // Resetting to -1 lets a later CatchEndSignals set up again.
    endPipe = {-1, -1};
#endif
}

DemoDevice::~DemoDevice() {
    ReleaseEndSignals();
    // Asks the simulator to end, waits up to 3 s, then kills it and waits up to 1 s more.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(1000);
        }
    }
}

bool DemoDevice::Start(const QString& toolPath, LinkOptions& options, std::string& error) {
    const QString devsim = FindDevsim(toolPath);
    if (devsim.isEmpty()) {
        error = "tunewise-devsim not found (set TUNEWISE_DEVSIM)";
        return false;
    }
    if (!dir_.isValid()) {
        error = "no temporary folder for the demo device";
        return false;
    }
    const QString serialLink = dir_.filePath(QStringLiteral("ttyDEMO"));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // However the window ends, the device ends with it.
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // Ports are given as 0; the real numbers come from the simulator's output read below.
    process_.start(devsim,
                   {QStringLiteral("--state"), dir_.filePath(QStringLiteral("device.state")),
                    QStringLiteral("--serial-link"), serialLink, QStringLiteral("--tcp-port"),
                    QStringLiteral("0"), QStringLiteral("--discovery-port"), QStringLiteral("0")});
    if (!process_.waitForStarted(5000)) {
        error = "cannot start " + devsim.toStdString();
        return false;
    }
    // The program prints one line per side once it is up: "serial PATH", "tcp N", "discovery N".
    int tcpPort = 0;
    int discoveryPort = 0;
    bool serial = false;
    const QDeadlineTimer deadline(10000);
    // Reads until all three lines have arrived or 10 s have passed.
    while (!(serial && tcpPort > 0 && discoveryPort > 0) && !deadline.hasExpired()) {
        // Waits only when no whole line is buffered; stops when nothing arrives in the remaining
        // time.
        if (!process_.canReadLine() &&
            !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        while (process_.canReadLine()) {
            const QStringList words =
                QString::fromLocal8Bit(process_.readLine()).trimmed().split(QLatin1Char(' '));
            // Lines that are not two words are skipped; a number that fails to parse gives 0, so
            // the wait goes on.
            if (words.size() != 2)
                continue;
            if (words[0] == QLatin1String("serial"))
                serial = true;
            else if (words[0] == QLatin1String("tcp"))
                tcpPort = words[1].toInt();
            else if (words[0] == QLatin1String("discovery"))
                discoveryPort = words[1].toInt();
        }
    }
    if (!(serial && tcpPort > 0 && discoveryPort > 0)) {
        error = "the demo device did not come up";
        return false;
    }
    serialLink_ = serialLink;
    // The link's serial path joins the port list; AimWindow later selects it by that text.
    options.extraSerialPorts.push_back(serialLink.toStdString());
    options.tcpPort = static_cast<std::uint16_t>(tcpPort);
    // Discovery stays on the loopback network's broadcast address.
    options.discoveryAddresses = {"127.255.255.255"};
    options.discoveryPort = static_cast<std::uint16_t>(discoveryPort);
    return true;
}

// serialLink_ holds the simulator's path only after Start has succeeded.
void DemoDevice::AimWindow(QWidget& window) const {
    // Never a real network.
    if (auto* address = window.findChild<Ipv4AddressEdit*>(QStringLiteral("deviceAddress")))
        address->setAddress({127, 0, 0, 1});
    // Controls are found by object name; any that are missing are left alone.
    if (auto* ports = window.findChild<QComboBox*>(QStringLiteral("portSelector"))) {
        if (const int index = ports->findText(serialLink_); index >= 0)
            ports->setCurrentIndex(index);
    }
}

}  // namespace tunewise::ui
