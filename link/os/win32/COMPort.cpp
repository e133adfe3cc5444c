#include "link/os/COMPort.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <system_error>

#include "platform/SystemError.h"
#include "platform/UniqueHandle.h"

namespace tunewise {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadBlock = 4096;
// What the driver is asked to buffer in each direction.
constexpr DWORD kDriverQueue = 4096;
// Every port timeout, in milliseconds: a write of n bytes ends within 2000 + 2000 n ms even
// when flow control holds the line.
constexpr DWORD kTimeoutMs = 2000;
// How often a reader without the event wait asks a driver whose reads never wait.
constexpr DWORD kPollMs = 2;

std::string Reason(const std::string& path, const char* step, DWORD error) {
    std::string text = path + ": ";
    if (step != nullptr)
        text += std::string(step) + ": ";
    text += WindowsErrorText(error);
    if (step == nullptr && error == ERROR_ACCESS_DENIED)
        text += " (is the port held by another program?)";
    return text;
}

// "COM5" is opened as \\.\COM5; a name that already is a device path (\\.\COM5,
// \\?\usb#...) as it is.
std::string DevicePath(const std::string& name) {
    if (name.starts_with("\\\\"))
        return name;
    return "\\\\.\\" + name;
}

// Errors after which the port will not work again: the device behind it has gone (an
// adapter pulled reports one of these, depending on its driver) or the handle is no longer
// usable. Cancelled I/O counts too; the reader's own stop is recognised before this is asked.
bool LineGone(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_BAD_COMMAND:
        case ERROR_GEN_FAILURE:
        case ERROR_OPERATION_ABORTED:
        case ERROR_DEVICE_REMOVED:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_NOT_READY:
        case ERROR_INVALID_HANDLE:
            return true;
        default:
            return false;
    }
}

DWORD RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<DWORD>(
        std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INFINITE - 1));
}

// The bytes the driver still holds for sending; 0 when it cannot tell.
DWORD PendingOutput(HANDLE port) {
    DWORD errors = 0;
    COMSTAT status{};
    return ::ClearCommError(port, &errors, &status) ? status.cbOutQue : 0;
}

// Waits until `until`; false when `stop` was requested first.
bool SleepUntil(Clock::time_point until, const StopSignal* stop) {
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero())
        return stop == nullptr || !stop->IsSet();
    if (stop == nullptr) {
        ::Sleep(RemainingMs(until));
        return true;
    }
    return !stop->WaitFor(std::chrono::ceil<std::chrono::microseconds>(left));
}

// A write is complete when the line has had time to send its bytes since the write began
// (ten bits a byte at the set speed) and the driver's output queue is empty, so that the
// next write's purge never cuts an earlier write short. False when `stop` ended the wait.
bool WaitUntilSent(HANDLE port, std::size_t count, std::uint32_t speed, Clock::time_point start,
                   Clock::time_point deadline, const StopSignal* stop) {
    if (count == 0 || speed == 0)
        return true;
    const auto lineTime = std::chrono::microseconds(count * 10'000'000ULL / speed);
    if (!SleepUntil(std::min(start + lineTime, deadline), stop))
        return false;
    for (;;) {
        const DWORD pending = PendingOutput(port);
        if (pending == 0 || Clock::now() >= deadline)
            return true;
        const auto step = std::chrono::microseconds(
            std::max<std::uint64_t>(1000, std::uint64_t{pending} * 10'000'000ULL / speed));
        if (!SleepUntil(std::min(Clock::now() + step, deadline), stop))
            return false;
    }
}

// A read returns as soon as bytes wait, whatever their count. (Windows returns at once,
// perhaps with nothing; Wine waits for the first byte.)
bool ReadWhatWaits(HANDLE port) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutMultiplier = kTimeoutMs;
    timeouts.WriteTotalTimeoutConstant = kTimeoutMs;
    return ::SetCommTimeouts(port, &timeouts) != FALSE;
}

// One overlapped read into `buffer`; ERROR_SUCCESS with the count in `got`, ERROR_CANCELLED
// when `stopEvent` ended the wait, else the error the read failed with.
DWORD Read(HANDLE port, OVERLAPPED& record, HANDLE readEvent, HANDLE stopEvent, void* buffer,
           DWORD want, DWORD& got) {
    got = 0;
    record = OVERLAPPED{};
    record.hEvent = readEvent;
    if (!::ReadFile(port, buffer, want, nullptr, &record)) {
        if (const DWORD error = ::GetLastError(); error != ERROR_IO_PENDING)
            return error;
        const std::array<HANDLE, 2> waits{readEvent, stopEvent};
        if (::WaitForMultipleObjects(2, waits.data(), FALSE, INFINITE) != WAIT_OBJECT_0) {
            // The record is the driver's until the cancelled read has completed.
            ::CancelIoEx(port, &record);
            ::GetOverlappedResult(port, &record, &got, TRUE);
            return ERROR_CANCELLED;
        }
    }
    return ::GetOverlappedResult(port, &record, &got, FALSE) ? ERROR_SUCCESS : ::GetLastError();
}

UniqueHandle ManualResetEvent() {
    return UniqueHandle(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
}

}  // namespace

// Members are released last to first: the port is closed before its events.
struct COMPort::Device {
    UniqueHandle readEvent;   // the reader's event wait and reads
    UniqueHandle writeEvent;  // writes from the caller's thread
    UniqueHandle stopEvent;   // wakes the reader for stop
    // The records and the event mask belong to the driver while an operation is pending.
    OVERLAPPED waitRecord{};
    DWORD eventMask = 0;
    OVERLAPPED readRecord{};
    OVERLAPPED writeRecord{};
    DCB lineSettings{};
    bool readToWait = false;  // the event wait does not work: the reader waits in reads
    UniqueHandle port;
};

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
    const std::string path = DevicePath(name);
    const auto fail = [&](const char* step, DWORD error) {
        lastError_ = Reason(path, step, error);
        ClosePort();
        return 0;
    };

    device_ = std::make_unique<Device>();
    Device& device = *device_;
    device.readEvent = ManualResetEvent();
    device.writeEvent = ManualResetEvent();
    device.stopEvent = ManualResetEvent();
    if (!device.readEvent || !device.writeEvent || !device.stopEvent)
        return fail("CreateEvent", ::GetLastError());
    // Exclusive: a port that another program holds fails here with access denied.
    device.port.Reset(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!device.port) {
        const DWORD error = ::GetLastError();
        portMissing_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return fail(nullptr, error);
    }
    const HANDLE port = device.port.Get();
    if (!::SetCommMask(port, EV_RXCHAR))
        return fail("SetCommMask", ::GetLastError());
    // Only a recommendation to the driver: many leave their queues as they are, and some
    // (USB adapters, emulated ports) refuse the call, which costs nothing.
    ::SetupComm(port, kDriverQueue, kDriverQueue);
    if (!::PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
        return fail("PurgeComm", ::GetLastError());
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = kTimeoutMs;
    timeouts.ReadTotalTimeoutMultiplier = kTimeoutMs;
    timeouts.ReadTotalTimeoutConstant = kTimeoutMs;
    timeouts.WriteTotalTimeoutMultiplier = kTimeoutMs;
    timeouts.WriteTotalTimeoutConstant = kTimeoutMs;
    if (!::SetCommTimeouts(port, &timeouts))
        return fail("SetCommTimeouts", ::GetLastError());
    device.lineSettings.DCBlength = sizeof(DCB);
    if (!::GetCommState(port, &device.lineSettings))
        return fail("GetCommState", ::GetLastError());
    if (!ApplyLineSettings(speed))
        return fail("SetCommState", ::GetLastError());

    reads_ = 0;
    largestRead_ = 0;
    droppedBlocks_ = 0;
    hangups_ = 0;
    if (StartReader() != 1)
        return fail("starting the reader", ::GetLastError());
    return 1;
}

void COMPort::ClosePort() {
    if (device_ && device_->port) {
        StopReader();
        ::PurgeComm(device_->port.Get(),
                    PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    }
    device_.reset();
    lineLost_ = false;
}

bool COMPort::IsOpen() const {
    return device_ && device_->port && !lineLost_.load();
}

// 8 data bits, no parity, one stop bit at `speed`; raw bytes both ways: no software flow
// control (it would swallow 0x11 and 0x13 in frames), no dropped NULs, no replaced bytes, no
// abort on a line error. Hardware flow control and the rest stay as the port had them.
bool COMPort::ApplyLineSettings(std::uint32_t speed) {
    if (!device_ || !device_->port)
        return false;
    if (speed == 0) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    DCB settings = device_->lineSettings;
    settings.DCBlength = sizeof settings;
    settings.BaudRate = speed;
    settings.ByteSize = 8;
    settings.Parity = NOPARITY;
    settings.StopBits = ONESTOPBIT;
    settings.fBinary = TRUE;
    settings.fParity = FALSE;
    settings.fOutX = FALSE;
    settings.fInX = FALSE;
    settings.fNull = FALSE;
    settings.fErrorChar = FALSE;
    settings.fAbortOnError = FALSE;
    if (!::SetCommState(device_->port.Get(), &settings))
        return false;
    device_->lineSettings = settings;
    speed_ = speed;
    return true;
}

int COMPort::SetBaudRate(std::uint32_t speed) {
    if (!device_ || !device_->port)
        return 0;
    return ApplyLineSettings(speed) ? 1 : 0;
}

std::size_t COMPort::WritePort(std::span<const std::uint8_t> bytes, const StopSignal* stop) {
    if (!IsOpen() || (stop != nullptr && stop->IsSet()))
        return 0;
    Device& device = *device_;
    const HANDLE port = device.port.Get();
    DWORD errors = 0;
    COMSTAT status{};
    // Never queue behind an unfinished earlier write. Only output the driver still holds is
    // purged: an emulated port on a pseudo-terminal reports none, and a purge there would
    // drop what the other side has not read yet rather than anything still to be sent.
    if (::ClearCommError(port, &errors, &status) && status.cbOutQue > 0)
        ::PurgeComm(port, PURGE_TXABORT | PURGE_TXCLEAR);

    const auto start = Clock::now();
    const auto deadline =
        start + std::chrono::milliseconds(2000) + std::chrono::milliseconds(2000) * bytes.size();
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    OVERLAPPED& record = device.writeRecord;
    record = OVERLAPPED{};
    record.hEvent = device.writeEvent.Get();
    ::ResetEvent(record.hEvent);
    DWORD written = 0;
    if (!::WriteFile(port, bytes.data(), count, nullptr, &record)) {
        if (::GetLastError() != ERROR_IO_PENDING) {
            ::ClearCommError(port, &errors, &status);
            return 0;
        }
        // Without an event to wait on, the stop flag is looked at every millisecond.
        const HANDLE stopEvent = stop != nullptr ? static_cast<HANDLE>(stop->Event()) : nullptr;
        const bool stopPolled = stop != nullptr && stopEvent == nullptr;
        const std::array<HANDLE, 2> waits{record.hEvent, stopEvent};
        bool finished = false;
        for (;;) {
            const DWORD left = RemainingMs(deadline);
            const DWORD woke =
                ::WaitForMultipleObjects(stopEvent != nullptr ? 2 : 1, waits.data(), FALSE,
                                         stopPolled ? std::min<DWORD>(left, 1) : left);
            if (woke == WAIT_OBJECT_0) {
                finished = true;
                break;
            }
            if (stop != nullptr && stop->IsSet())
                break;
            if (woke == WAIT_TIMEOUT && stopPolled && left > 0)
                continue;
            break;  // the line holds the bytes past every limit, or the wait failed
        }
        if (!finished) {
            // Stopped or overdue: the write is cancelled and the count it reached is reported;
            // the record is the driver's until the cancelled write has completed.
            ::CancelIoEx(port, &record);
            ::GetOverlappedResult(port, &record, &written, TRUE);
            ::ClearCommError(port, &errors, &status);
            return written;
        }
    }
    if (!::GetOverlappedResult(port, &record, &written, FALSE))
        ::ClearCommError(port, &errors, &status);
    WaitUntilSent(port, written, speed_, start, deadline, stop);
    return written;
}

int COMPort::StartReader() {
    if (reader_.joinable())
        return 1;
    if (!device_ || !device_->port)
        return 0;
    // A stopped reader left the mask cleared.
    if (!::SetCommMask(device_->port.Get(), EV_RXCHAR))
        return 0;
    running_ = true;
    try {
        reader_ = std::thread([this] { ReaderThread(); });
    } catch (const std::system_error&) {
        running_ = false;
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return 1;
}

int COMPort::StopReader() {
    if (reader_.joinable()) {
        running_ = false;
        ::SetEvent(device_->stopEvent.Get());
        // Clearing the mask also ends an event wait in progress.
        ::SetCommMask(device_->port.Get(), 0);
        reader_.join();
        ::ResetEvent(device_->stopEvent.Get());
    }
    return 1;
}

// Waits for the next port event; ERROR_SUCCESS when one came, ERROR_CANCELLED when `stop`
// ended the wait, else the error the wait failed with.
DWORD COMPort::WaitForEvent() {
    Device& device = *device_;
    const HANDLE port = device.port.Get();
    OVERLAPPED& record = device.waitRecord;
    record = OVERLAPPED{};
    record.hEvent = device.readEvent.Get();
    ::ResetEvent(record.hEvent);
    device.eventMask = 0;
    if (::WaitCommEvent(port, &device.eventMask, &record))
        return ERROR_SUCCESS;
    if (const DWORD error = ::GetLastError(); error != ERROR_IO_PENDING)
        return error;
    const std::array<HANDLE, 2> waits{record.hEvent, device.stopEvent.Get()};
    const DWORD woke = ::WaitForMultipleObjects(2, waits.data(), FALSE, INFINITE);
    DWORD ignored = 0;
    if (woke != WAIT_OBJECT_0) {
        // The wait is cancelled and its record waited for: it is the driver's until the wait
        // has completed.
        ::CancelIoEx(port, &record);
        ::GetOverlappedResult(port, &record, &ignored, TRUE);
        return ERROR_CANCELLED;
    }
    return ::GetOverlappedResult(port, &record, &ignored, FALSE) ? ERROR_SUCCESS : ::GetLastError();
}

// The reader blocks in the driver's event wait and drains the input queue after each event.
// A driver whose event wait does not work (Wine's emulation of a port on a pseudo-terminal
// cancels every wait at once, as it cannot read modem lines there) is read by waiting in a
// read that returns with the first bytes instead, once the port has shown it still answers.
void COMPort::ReaderThread() {
    Device& device = *device_;
    const HANDLE port = device.port.Get();
    while (running_) {
        const DWORD error = device.readToWait ? ERROR_SUCCESS : WaitForEvent();
        if (!running_ || error == ERROR_CANCELLED)
            break;
        bool failed = false;
        if (error == ERROR_SUCCESS) {
            // Whatever woke the wait, the driver's input queue is drained: a drain that
            // finds nothing costs one call.
            const bool gotBytes = Drain(failed);
            // A driver whose read returns at once with nothing is asked again a little later.
            if (device.readToWait && !gotBytes && !failed &&
                ::WaitForSingleObject(device.stopEvent.Get(), kPollMs) != WAIT_TIMEOUT)
                break;
        } else if (LineGone(error) && error != ERROR_OPERATION_ABORTED) {
            failed = true;
        } else {
            DWORD errors = 0;
            COMSTAT status{};
            failed = !::ClearCommError(port, &errors, &status) || !ReadWhatWaits(port);
            device.readToWait = !failed;
        }
        // The line is gone for good (an adapter pulled, the other end of an emulated port
        // closed): the reader ends and the port says so; whoever waits for bytes sees it at
        // its next look.
        if (failed) {
            ++hangups_;
            lineLost_ = true;
            break;
        }
    }
    running_ = false;
}

bool COMPort::Drain(bool& failed) {
    Device& device = *device_;
    const HANDLE port = device.port.Get();
    std::array<std::uint8_t, kReadBlock> block{};
    bool gotBytes = false;
    // Without the event wait, the first read is the wait: it returns with the first bytes,
    // and fails when the line has gone.
    bool readWaits = device.readToWait;
    for (;;) {
        DWORD want = static_cast<DWORD>(block.size());
        DWORD errors = 0;
        COMSTAT status{};
        if (!readWaits) {
            if (!::ClearCommError(port, &errors, &status)) {
                failed = LineGone(::GetLastError());
                break;
            }
            if (status.cbInQue == 0)
                break;
            // What waits, never more than one block: the read completes at once.
            want = std::min<DWORD>(status.cbInQue, want);
        }
        DWORD got = 0;
        const DWORD error = Read(port, device.readRecord, device.readEvent.Get(),
                                 device.stopEvent.Get(), block.data(), want, got);
        if (error == ERROR_CANCELLED)
            break;
        if (error != ERROR_SUCCESS) {
            failed = readWaits || LineGone(error);
            ::ClearCommError(port, &errors, &status);
            break;
        }
        readWaits = false;
        if (got == 0)
            break;
        gotBytes = true;
        TakeBlock(std::span<const std::uint8_t>(block.data(), got));
    }
    if (gotBytes && owner_ != nullptr)
        owner_->Post(message_);
    return gotBytes;
}

}  // namespace tunewise
