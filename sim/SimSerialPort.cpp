/*
 * Plays the device end of the serial configuration protocol over a pseudo-terminal whose slave
 * path the tool opens. Start creates a stop eventfd and the pseudo-terminal, then one thread runs
 * Run: it records each read under mutex_, signals changed_, and feeds the bytes one at a time to
 * Handle. Handle drives a state machine: Sleeping until a sync byte, Awake reading text commands,
 * InfoAck and LoadAck waiting for 'O', and SaveFrames collecting frames. Every answer goes through
 * Send, which can pace bytes at the fault's baud rate, and the stop eventfd interrupts every wait.
 */
#include "sim/SimSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tunewise::sim {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kSync = 0xAA;
constexpr std::uint8_t kFollowUp = 0xCC;
constexpr std::uint8_t kSyncAnswer = 0x55;
constexpr std::uint8_t kAck = 'O';
constexpr std::uint8_t kRefusal = 'E';
// Sent after the product information's acknowledgement ("anything more").
constexpr std::uint8_t kPrompt = '>';
// What a chatty device says around its answers during a save.
constexpr std::array<std::uint8_t, 4> kNoise = {'o', 'k', '\r', '\n'};
// A save that stalls this long is abandoned.
constexpr int kSaveIdleMs = 2000;
// Text longer than this without a line end is dropped, so stray bytes cannot grow line_ without
// limit.
constexpr std::size_t kMaxLine = 64;

}  // namespace

SimSerialPort::SimSerialPort(SimDevice& device, SerialFaults faults)
    : device_(device), faults_(faults) {}

SimSerialPort::~SimSerialPort() {
    Stop();
}

bool SimSerialPort::Start() {
    // A second Start while the thread runs changes nothing and reports success.
    if (thread_.joinable())
        return true;
    // Each failure records the failing step and the errno text, then Stop closes whatever was
    // already opened.
    const auto fail = [&](const char* what) {
        error_ = std::string(what) + ": " + std::strerror(errno);
        Stop();
        return false;
    };
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0)
        return fail("eventfd");
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        return fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0)
        return fail("grantpt");
    std::array<char, 128> name{};
    if (ptsname_r(master_, name.data(), name.size()) != 0)
        return fail("ptsname");
    path_ = name.data();
    termios settings{};
    if (tcgetattr(master_, &settings) != 0)
        return fail("tcgetattr");
    // Raw mode passes every byte through unchanged, with no echo or line editing, which binary
    // frames need.
    cfmakeraw(&settings);
    tcsetattr(master_, TCSANOW, &settings);
    // Holding the slave open keeps the line up between the tool's opens; WaitUntilTaken also reads
    // its input count through this descriptor.
    slaveHold_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveHold_ < 0)
        return fail("open");
    // Reads are non-blocking; Run treats EAGAIN as nothing to read and polls again.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return fail("thread");
    }
    return true;
}

void SimSerialPort::Stop() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        // The eventfd write wakes any poll or ppoll the thread is in; the counter is never read
        // back, so every later wait on it returns at once too.
        [[maybe_unused]] const ssize_t n = write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    // Descriptors are closed only after the join, so the thread never uses one that is closed
    // underneath it.
    HangUp();
    if (stopFd_ >= 0) {
        close(stopFd_);
        stopFd_ = -1;
    }
}

void SimSerialPort::WaitUntilTaken() {
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    int pending = 0;
    // TIOCINQ on the slave counts bytes the device wrote that the tool has not read yet; the loop
    // ends when that reaches zero, the ioctl fails, two seconds pass, or stop is signalled.
    while (slaveHold_ >= 0 && ioctl(slaveHold_, TIOCINQ, &pending) == 0 && pending > 0 &&
           Clock::now() < deadline) {
        pollfd stop{stopFd_, POLLIN, 0};
        // A 2 ms poll on the stop descriptor serves as the sleep between checks.
        if (poll(&stop, 1, 2) != 0)
            return;
    }
}

void SimSerialPort::HangUp() {
    if (slaveHold_ >= 0) {
        close(slaveHold_);
        slaveHold_ = -1;
    }
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
}

std::vector<std::uint8_t> SimSerialPort::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<ReceivedRun> SimSerialPort::Runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
}

Clock::time_point SimSerialPort::ArrivalOf(std::size_t index) const {
    std::lock_guard lock(mutex_);
    // A linear search over the runs; an index not received yet gives the default time point.
    for (const ReceivedRun& run : runs_)
        if (index >= run.offset && index < run.offset + run.length)
            return run.at;
    return {};
}

int SimSerialPort::SyncBytes() const {
    std::lock_guard lock(mutex_);
    return syncBytes_;
}

bool SimSerialPort::WaitForReceived(std::size_t count, std::chrono::milliseconds deadline) const {
    std::unique_lock lock(mutex_);
    // False when the deadline passes before enough bytes arrive.
    return changed_.wait_for(lock, deadline, [&] { return received_.size() >= count; });
}

bool SimSerialPort::WaitForQuiet(std::chrono::milliseconds quiet,
                                 std::chrono::milliseconds deadline) const {
    const auto end = Clock::now() + deadline;
    std::unique_lock lock(mutex_);
    for (;;) {
        // lastByte_ starts at the epoch, so with nothing received the wait succeeds at once.
        // Example: quiet 100 ms with the last byte 30 ms ago waits about 70 ms more.
        const auto quietUntil = lastByte_ + quiet;
        const auto now = Clock::now();
        if (now >= quietUntil)
            return true;
        if (now >= end)
            return false;
        // A new byte wakes this early through changed_, and quietUntil is then recomputed from its
        // time.
        changed_.wait_until(lock, std::min(quietUntil, end));
    }
}

void SimSerialPort::Run() {
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
        std::array<pollfd, 2> fds{pollfd{stopFd_, POLLIN, 0}, pollfd{master_, POLLIN, 0}};
        // Only a save in progress has a timeout; two seconds without a byte abandon it.
        const int timeout = state_ == State::SaveFrames ? kSaveIdleMs : -1;
        // After HangUp master_ is -1 and only the stop descriptor is watched, so the thread idles
        // until Stop.
        const int ready = poll(fds.data(), master_ >= 0 ? 2 : 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        // Any other poll error, or a stop signal, ends the thread.
        if (ready < 0 || fds[0].revents != 0)
            return;
        if (ready == 0) {
            state_ = State::Sleeping;  // the tool gave up on its save
            continue;
        }
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // End of file or a read error means the line is gone.
        if (n <= 0) {
            HangUp();  // the line is gone; wait for Stop
            continue;
        }
        {
            // The run is recorded before the bytes are handled, so waiters see them even if
            // handling then stops or hangs up.
            std::lock_guard lock(mutex_);
            lastByte_ = Clock::now();
            runs_.push_back({received_.size(), static_cast<std::size_t>(n), lastByte_});
            received_.insert(received_.end(), buffer.begin(), buffer.begin() + n);
        }
        changed_.notify_all();
        // Handling stops at the first false or once the line is closed; the rest of this read is
        // dropped.
        for (ssize_t i = 0; i < n && master_ >= 0; ++i) {
            if (!Handle(buffer[static_cast<std::size_t>(i)]))
                break;
        }
    }
}

bool SimSerialPort::Handle(std::uint8_t byte) {
    // During a save every byte, sync included, is frame data and is not counted as sync.
    if (state_ == State::SaveFrames)
        return SaveByte(byte);
    // Sync bytes are counted even when the device is silent.
    if (byte == kSync) {
        std::lock_guard lock(mutex_);
        ++syncBytes_;
    }
    if (faults_.silent)
        return true;
    if (state_ == State::Sleeping) {
        if (byte != kSync)
            return true;
        state_ = State::Awake;
        return Send(kSyncAnswer);
    }
    // Once awake, further sync and follow-up bytes are ignored.
    if (byte == kSync || byte == kFollowUp)
        return true;
    if (byte == kAck && state_ == State::InfoAck) {
        state_ = State::Awake;
        // With quietAfterProductInfo the state still returns to Awake, but no prompt is sent.
        return faults_.quietAfterProductInfo || Send(kPrompt);
    }
    if (byte == kAck && state_ == State::LoadAck) {
        // Frame 0 was sent by the load command; with loadFrames 7, the 'O's after frames 0 to 5
        // send frames 1 to 6, and the 'O' after frame 6 ends the load.
        if (++frameIndex_ < faults_.loadFrames)
            return SendLoadFrame();
        state_ = State::Awake;
        return true;
    }
    // The line end stays in the text, so Command matches "exit\r" and "load\n" exactly and a
    // command sent with the other ending is ignored.
    line_ += static_cast<char>(byte);
    if (byte == '\n' || byte == '\r') {
        const std::string line = std::move(line_);
        line_.clear();
        return Command(line);
    }
    if (line_.size() > kMaxLine)
        line_.clear();
    return true;
}

// Any line other than these four is ignored.
bool SimSerialPort::Command(const std::string& line) {
    if (line == "exit\r") {
        state_ = State::Sleeping;
        return true;
    }
    if (line == "productinfo\n") {
        if (faults_.noProductInfo)
            return true;
        TransferFrame frame = TransferFrame::Build(faults_.productInfoSeq, device_.ProductInfo());
        // Flipping two bits of the CRC keeps the frame's length but makes the stored CRC differ
        // from the computed one.
        if (faults_.productInfoBadCrc)
            frame.SetCrc(static_cast<std::uint16_t>(frame.Crc() ^ 0x0101));
        state_ = State::InfoAck;
        return Send(frame.bytes);
    }
    if (line == "load\n") {
        frameIndex_ = 0;
        state_ = State::LoadAck;
        return SendLoadFrame();
    }
    if (line == "save\n") {
        // Counters and buffer are reset before the first frame arrives; the 'O' then invites the
        // tool to send.
        frameIndex_ = 0;
        inFill_ = 0;
        saved_.clear();
        state_ = State::SaveFrames;
        if (faults_.chattySave && !Send(kNoise))
            return false;
        return Send(kAck);
    }
    return true;
}

bool SimSerialPort::SendLoadFrame() {
    const int k = frameIndex_;
    // A stalled frame returns the device to Awake without sending anything, so the tool waits in
    // vain.
    if (k == faults_.stallLoadFrame) {
        state_ = State::Awake;
        return true;
    }
    const ConfigImage image = device_.Image();
    // Frame k carries the image from k * FRAME_DATA_SIZE on; a frame past the image's end gets
    // empty data.
    const std::size_t offset = static_cast<std::size_t>(k) * FRAME_DATA_SIZE;
    std::span<const std::uint8_t> data;
    if (offset < image.size())
        data = std::span<const std::uint8_t>(image).subspan(offset);
    const bool last = k + 1 == faults_.loadFrames;
    // The bad-sequence fault numbers frame k as k + 1 while keeping its last mark.
    const int number = k == faults_.badSeqFrame ? k + 1 : k;
    TransferFrame frame = TransferFrame::Build(
        static_cast<std::uint16_t>(number | (last ? FRAME_LAST_BIT : 0)), data);
    if (k == faults_.badCrcFrame)
        frame.SetCrc(static_cast<std::uint16_t>(frame.Crc() ^ 0x0101));
    if (k == faults_.hangUpLoadFrame) {
        // Only half of the frame reaches the tool, then the line closes and Run idles until Stop.
        Send(std::span<const std::uint8_t>(frame.bytes).first(FRAME_SIZE / 2));
        WaitUntilTaken();
        HangUp();
        return false;
    }
    return Send(frame.bytes);
}

bool SimSerialPort::SaveByte(std::uint8_t byte) {
    // Bytes gather into inFrame_ until FRAME_SIZE have arrived; only whole frames are checked.
    inFrame_.bytes[inFill_++] = byte;
    if (inFill_ < FRAME_SIZE)
        return true;
    inFill_ = 0;
    const int k = frameIndex_++;
    const std::uint16_t seq = inFrame_.Seq();
    // The sequence word without its last bit must equal the frame's index; a wrong number, a bad
    // CRC or the refusal fault answers 'E' and ends the save.
    if ((seq & ~FRAME_LAST_BIT) != k || !inFrame_.CrcOk() || k == faults_.refuseSaveFrame) {
        state_ = State::Awake;
        return Send(kRefusal);
    }
    if (k == faults_.stallSaveFrame) {
        state_ = State::Awake;
        return true;
    }
    if (k == faults_.hangUpSaveFrame) {
        HangUp();
        return false;
    }
    if (faults_.chattySave && !Send(kNoise))
        return false;
    const auto data = inFrame_.Data();
    saved_.insert(saved_.end(), data.begin(), data.end());
    // Frames without the last bit are acknowledged and the save continues.
    if ((seq & FRAME_LAST_BIT) == 0)
        return Send(kAck);
    // The last frame: keep the new image, acknowledge, and reboot.
    ConfigImage image = device_.Image();
    // Saved data overwrites the image from its start; bytes beyond what was saved keep their old
    // values, and saved bytes past the image's size are dropped.
    std::copy_n(saved_.begin(), std::min(saved_.size(), image.size()), image.begin());
    device_.StoreImage(image);
    // Going back to Sleeping means the tool must sync again, as after a reboot.
    state_ = State::Sleeping;
    return Send(kAck);
}

bool SimSerialPort::WaitUntil(Clock::time_point when) {
    for (;;) {
        // Returns true once the deadline is reached and false as soon as stop is signalled; an
        // early return from ppoll just recomputes the time left.
        const auto left = when - Clock::now();
        if (left <= Clock::duration::zero())
            return true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                               static_cast<long>(ns % 1'000'000'000)};
        pollfd stop{stopFd_, POLLIN, 0};
        const int ready = ppoll(&stop, 1, &timeout, nullptr);
        if (ready > 0)
            return false;
    }
}

bool SimSerialPort::Send(std::span<const std::uint8_t> bytes) {
    // Ten bit times per byte: at 9600 baud a byte takes 10'000'000'000 / 9600, about 1,041,666 ns.
    const auto byteTime = faults_.baud == 0
                              ? Clock::duration::zero()
                              : std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::nanoseconds(10'000'000'000LL / faults_.baud));
    // Output starts no earlier than the end of the previous paced send, so back-to-back sends do
    // not overlap on the simulated line.
    const auto start = std::max(Clock::now(), lineFree_);
    for (std::size_t i = 0; i < bytes.size();) {
        if (master_ < 0)
            return false;
        // A paced byte is handed over when its last bit has been on the line.
        std::size_t count = bytes.size() - i;
        if (faults_.baud != 0) {
            // Byte i is written at start + (i + 1) byte times; a stop during the wait abandons the
            // send.
            if (!WaitUntil(start + byteTime * static_cast<long>(i + 1)))
                return false;
            count = 1;
        }
        const ssize_t n = write(master_, bytes.data() + i, count);
        if (n > 0) {
            i += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // On a full buffer it waits for room or for stop; only the stop check ends the send,
            // and a writable line just retries.
            pollfd fds[2] = {{stopFd_, POLLIN, 0}, {master_, POLLOUT, 0}};
            if (poll(fds, 2, -1) > 0 && fds[0].revents != 0)
                return false;
        } else {
            return false;
        }
    }
    // Unpaced sends have a zero byte time, so lineFree_ becomes their start.
    lineFree_ = start + byteTime * static_cast<long>(bytes.size());
    return true;
}

}  // namespace tunewise::sim
