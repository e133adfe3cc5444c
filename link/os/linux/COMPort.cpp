#include "link/os/COMPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <system_error>

namespace tunewise {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadBlock = 4096;

}  // namespace

std::optional<speed_t> TermiosSpeed(std::uint32_t speed) {
    switch (speed) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return std::nullopt;
    }
}

namespace {

std::string Reason(const std::string& path, int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return path + ": permission denied (is the user in the dialout group?)";
        case EBUSY:
        case EWOULDBLOCK:
            return path + ": held by another program";
        case ENOTTY:
        case EINVAL:
            return path + ": not a serial port";
        default:
            return path + ": " + std::generic_category().message(error);
    }
}

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

COMPort::COMPort() = default;

COMPort::~COMPort() {
    ClosePort();
}

int COMPort::OpenPort(const std::string& name, std::uint32_t speed) {
    ClosePort();
    lastError_.clear();
    portMissing_ = false;
    if (queue_ == nullptr) {
        lastError_ = "no receive queue";
        return 0;
    }
    const std::string path = name.find('/') == std::string::npos ? "/dev/" + name : name;
    const auto fail = [&](int error) {
        lastError_ = Reason(path, error);
        ClosePort();
        return 0;
    };

    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0)
        return fail(errno);
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        // No such file, or a device node whose device is not there.
        portMissing_ = error == ENOENT || error == ENXIO || error == ENODEV;
        return fail(error);
    }
    // Exclusive: programs that lock the port keep us out and we keep them out; TIOCEXCL
    // also refuses further plain opens of the device.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0)
        return fail(errno);
    if (tcgetattr(fd_, &lineSettings_) != 0)
        return fail(errno);
    if (ioctl(fd_, TIOCEXCL) != 0)
        return fail(errno);
    if (!ApplyLineSettings(speed))
        return fail(errno != 0 ? errno : EINVAL);
    tcflush(fd_, TCIOFLUSH);

    reads_ = 0;
    largestRead_ = 0;
    droppedBlocks_ = 0;
    hangups_ = 0;
    if (StartReader() != 1)
        return fail(errno != 0 ? errno : EAGAIN);
    return 1;
}

void COMPort::ClosePort() {
    if (fd_ >= 0) {
        StopReader();
        tcflush(fd_, TCIOFLUSH);
        ioctl(fd_, TIOCNXCL);
        close(fd_);  // also releases the lock
        fd_ = -1;
    }
    if (wakeFd_ >= 0) {
        close(wakeFd_);
        wakeFd_ = -1;
    }
    lineLost_ = false;
}

bool COMPort::IsOpen() const {
    return fd_ >= 0 && !lineLost_.load();
}

bool COMPort::ApplyLineSettings(std::uint32_t speed) {
    const auto constant = TermiosSpeed(speed);
    if (!constant) {
        errno = EINVAL;
        return false;
    }
    termios settings = lineSettings_;
    // Raw bytes: no translation, no echo, no signals, no software flow control (it would
    // swallow 0x11 and 0x13 in frames). Hardware flow control stays as it was.
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF | IXANY | INPCK);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // 8 data bits, no parity, one stop bit.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, *constant) != 0 || cfsetospeed(&settings, *constant) != 0)
        return false;
    if (tcsetattr(fd_, TCSANOW, &settings) != 0)
        return false;
    lineSettings_ = settings;
    speed_ = speed;
    return true;
}

int COMPort::SetBaudRate(std::uint32_t speed) {
    if (fd_ < 0)
        return 0;
    return ApplyLineSettings(speed) ? 1 : 0;
}

std::size_t COMPort::WritePort(std::span<const std::uint8_t> bytes, const StopSignal* stop) {
    if (!IsOpen() || (stop != nullptr && stop->IsSet()))
        return 0;
    // Never queue behind an unfinished earlier write: a write that timed out may have left
    // bytes in the driver's output queue. Only then is the output purged: on a
    // pseudo-terminal the queue always reads empty, and a purge there would drop what the
    // other side has not read yet rather than anything still to be sent.
    int pending = 0;
    if (ioctl(fd_, TIOCOUTQ, &pending) == 0 && pending > 0)
        tcflush(fd_, TCOFLUSH);
    const auto start = Clock::now();
    const auto deadline =
        start + std::chrono::milliseconds(2000) + std::chrono::milliseconds(2000) * bytes.size();
    // Without a descriptor to wait on, the stop flag is looked at every millisecond.
    const int stopFd = stop != nullptr ? stop->Fd() : -1;
    const bool stopPolled = stop != nullptr && stopFd < 0;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            std::array<pollfd, 2> fds{pollfd{fd_, POLLOUT, 0}, pollfd{stopFd, POLLIN, 0}};
            const int left = RemainingMs(deadline);
            const int ready =
                poll(fds.data(), stopFd >= 0 ? 2 : 1, stopPolled ? std::min(left, 1) : left);
            if (stop != nullptr && stop->IsSet())
                return written;  // stopped: the caller leaves; nothing more is waited for
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0 && stopPolled && left > 0)
                continue;
            if (ready <= 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                break;
            continue;
        }
        break;  // the line failed: report the count reached
    }
    WaitUntilSent(written, deadline, stop);
    return written;
}

namespace {

// Sleeps until `until`; false when `stop` was requested first.
bool SleepUntil(Clock::time_point until, const StopSignal* stop) {
    if (stop == nullptr) {
        std::this_thread::sleep_until(until);
        return true;
    }
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero())
        return !stop->IsSet();
    return !stop->WaitFor(std::chrono::ceil<std::chrono::microseconds>(left));
}

}  // namespace

// A write completes when the line has had time to send its bytes (ten bits a byte at the
// set speed) and the driver's output queue is empty, so that the next write's purge never
// cuts an earlier write short. A stop request ends the wait at once.
bool COMPort::WaitUntilSent(std::size_t count, Clock::time_point deadline, const StopSignal* stop) {
    if (count == 0 || speed_ == 0)
        return true;
    const auto lineTime = std::chrono::microseconds(count * 10'000'000ULL / speed_);
    if (!SleepUntil(std::min(Clock::now() + lineTime, deadline), stop))
        return false;
    for (;;) {
        int pending = 0;
        if (ioctl(fd_, TIOCOUTQ, &pending) != 0 || pending <= 0 || Clock::now() >= deadline)
            return true;
        if (LineLost())
            return true;
        const auto step = std::chrono::microseconds(std::max<std::uint64_t>(
            1000, static_cast<std::uint64_t>(pending) * 10'000'000ULL / speed_));
        if (!SleepUntil(std::min(Clock::now() + step, deadline), stop))
            return false;
    }
}

int COMPort::StartReader() {
    if (reader_.joinable())
        return 1;
    if (fd_ < 0 || wakeFd_ < 0)
        return 0;
    running_ = true;
    try {
        reader_ = std::thread([this] { ReaderThread(); });
    } catch (const std::system_error&) {
        running_ = false;
        return 0;
    }
    return 1;
}

int COMPort::StopReader() {
    if (reader_.joinable()) {
        running_ = false;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
        reader_.join();
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t m = read(wakeFd_, &count, sizeof count);
    }
    return 1;
}

void COMPort::ReaderThread() {
    while (running_) {
        std::array<pollfd, 2> fds{pollfd{wakeFd_, POLLIN, 0}, pollfd{fd_, POLLIN, 0}};
        const int ready = poll(fds.data(), fds.size(), -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents != 0)
            break;  // woken for stop
        const short events = fds[1].revents;
        if ((events & POLLNVAL) != 0)
            break;
        if (events == 0)
            continue;
        bool failed = false;
        const bool gotBytes = Drain(failed);
        // A hung-up line (the other end of a pseudo-terminal closed, an adapter pulled) or a
        // read that fails: the line is gone for good. The reader ends and the port says so;
        // whoever waits for bytes sees it at its next look.
        if (failed || (!gotBytes && (events & (POLLHUP | POLLERR)) != 0)) {
            ++hangups_;
            lineLost_ = true;
            break;
        }
    }
    running_ = false;
}

bool COMPort::Drain(bool& failed) {
    std::array<std::uint8_t, kReadBlock> block{};
    bool gotBytes = false;
    for (;;) {
        const ssize_t n = read(fd_, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            failed = true;  // EIO: the device behind the port has gone
        if (n <= 0)
            break;  // drained (EAGAIN, or 0 with nothing waiting), or failed
        gotBytes = true;
        TakeBlock(std::span<const std::uint8_t>(block.data(), static_cast<std::size_t>(n)));
    }
    if (gotBytes && owner_ != nullptr)
        owner_->Post(message_);
    return gotBytes;
}

}  // namespace tunewise
