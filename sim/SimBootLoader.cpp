/*
 * Plays the device's boot loader on the master side of a pseudo-terminal, on one thread that Start
 * launches and Stop ends through an eventfd. Run polls the master and the wake descriptor, sends
 * ready signals and noise while announcing, and gathers incoming bytes into 132-byte blocks. It
 * hands each whole block to HandleBlock, which paces, unscrambles, checks and answers it through
 * Answer and WriteBytes. The phase, the expected block number, the fault latches and the timing
 * points belong to the thread alone. The report is shared with callers under mutex_, and changed_
 * wakes the two waits.
 */
#include "sim/SimBootLoader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "link/codec/TransferFrame.h"
#include "link/os/COMPort.h"
#include "model/ToolSettings.h"

namespace tunewise::sim {

namespace {

using Clock = std::chrono::steady_clock;
// A block is a little-endian two-byte field (block number, with the top bit marking the last
// block), then 128 payload bytes, then a little-endian two-byte CRC, as HandleBlock takes it
// apart.
constexpr std::size_t kBlockSize = 132;
// Bytes that have not made a whole block within this time of the first of them are dropped as a
// torn block.
constexpr auto kPartialBlockTimeout = std::chrono::milliseconds(200);
// Gap between the three stray bytes and the real answer in the strayAtBlock fault.
constexpr auto kStrayGap = std::chrono::milliseconds(20);
// Least quiet time after each ready signal before noise resumes, even when noiseInterval is
// shorter.
constexpr auto kQuietAfterReady = std::chrono::milliseconds(20);
// Answer word that abandons the transfer; the loader then announces itself again from block 0.
constexpr std::uint16_t kAbandon = 0xFFFF;
// Answer word for a completed transfer; it is the same top bit that marks the last block in a
// field.
constexpr std::uint16_t kComplete = 0x8000;

// Must be called right after the failing call, before anything else can change errno.
std::string SystemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Rounds up, so a deadline 0.3 ms away gives 1 rather than 0 and poll does not return early and
// spin; a deadline already past gives 0.
int MillisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

// Each byte is XORed in and the hash is then multiplied by the 64-bit FNV prime, starting from the
// FNV offset basis.
std::uint64_t Fnv1a64(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

SimBootLoader::SimBootLoader(BootLoaderOptions options) : options_(options) {}

// Stopping here keeps a running thread from outliving the object it uses through this.
SimBootLoader::~SimBootLoader() {
    Stop();
}

// Stop first, so a second Start gets fresh descriptors and a cleared report instead of leaving the
// old thread running.
bool SimBootLoader::Start(std::string& error) {
    Stop();
    // O_NONBLOCK keeps a read on the master from blocking the thread once poll has reported it
    // readable.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0) {
        error = SystemError("posix_openpt");
        return false;
    }
    std::array<char, 128> name{};
    // grantpt and unlockpt make the slave side openable; ptsname_r writes its path into name,
    // which becomes PortPath.
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name.data(), name.size()) != 0) {
        error = SystemError("pseudo-terminal");
        Stop();
        return false;
    }
    portPath_ = name.data();
    termios tio{};
    // Raw mode keeps the terminal layer from echoing, translating or line-buffering the binary
    // blocks; the speed is set only when TermiosSpeed yields one, and a failing tcgetattr leaves
    // the defaults while Start still succeeds.
    if (tcgetattr(master_, &tio) == 0) {
        cfmakeraw(&tio);
        if (const auto speed = TermiosSpeed(settings::kFirmwareBaudRate))
            cfsetspeed(&tio, *speed);
        tcsetattr(master_, TCSANOW, &tio);
    }
    slaveHold_ = ::open(portPath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // If either the slave hold or the eventfd fails, Stop closes whichever of the three
    // descriptors did open.
    if (slaveHold_ < 0 || wake_ < 0) {
        error = SystemError("pseudo-terminal");
        Stop();
        return false;
    }
    // The per-transfer state is reset before the thread starts, because only the thread touches it
    // afterwards.
    phase_ = Phase::Announcing;
    expected_ = 0;
    repeatsSent_ = 0;
    abandoned_ = false;
    strayed_ = false;
    lineFree_ = Clock::now();
    // A noisy line: the device boots under noise for a while before it first announces itself.
    nextNoise_ = Clock::now();
    // With noise on, the first ready signal waits one readyInterval; without noise it goes out on
    // the first loop pass. Example: noiseInterval 500 us and readyInterval 50 ms give 50 ms of
    // noise bursts before the first signal.
    nextReady_ =
        Clock::now() + (options_.faults.noiseInterval.count() > 0 ? options_.readyInterval
                                                                  : Clock::duration::zero());
    {
        std::lock_guard lock(mutex_);
        // Cleared under the lock because Report may read it from another thread.
        report_ = {};
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SimBootLoader::Stop() {
    // Writing 1 makes the eventfd readable, which ends Run at its next poll. The descriptors are
    // closed only after the join, so the thread never uses a closed one. Each is set to -1, so the
    // destructor after Stop closes nothing twice.
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    for (int* fd : {&master_, &slaveHold_, &wake_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

BootLoaderReport SimBootLoader::Report() const {
    std::lock_guard lock(mutex_);
    BootLoaderReport report = report_;
    // The hash is filled in on each copy from the image as it is at that moment; report_.imageHash
    // itself stays zero.
    report.imageHash = Fnv1a64(report.image);
    return report;
}

bool SimBootLoader::WaitForComplete(std::chrono::milliseconds deadline) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so a transfer already complete returns true at
    // once; false means the deadline passed first.
    return changed_.wait_for(lock, deadline, [&] { return report_.complete; });
}

bool SimBootLoader::WaitForBlocks(int count, std::chrono::milliseconds deadline) const {
    std::unique_lock lock(mutex_);
    // Counts whole blocks that arrived, refused ones included, not only accepted ones.
    return changed_.wait_for(lock, deadline, [&] { return report_.blocksReceived >= count; });
}

std::chrono::nanoseconds SimBootLoader::ByteTime() const {
    if (options_.baudRate == 0) {
        return std::chrono::nanoseconds(0);
    }
    // Ten bit times per byte: at 115200 baud, 10e9 / 115200 gives 86805 ns per byte.
    return std::chrono::nanoseconds(10'000'000'000ll / options_.baudRate);
}

void SimBootLoader::Run() {
    // Live for one Start only: receivedBlock stops the noise for good once any block has come
    // whole, pending gathers bytes toward a block, and firstByteAt is when the oldest pending byte
    // arrived.
    bool receivedBlock = false;
    std::vector<std::uint8_t> pending;
    Clock::time_point firstByteAt{};
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
        // -1 waits without limit, so once announcing is over, or with noReady, only incoming bytes
        // or the wake descriptor end the wait.
        int timeout = -1;
        if (phase_ == Phase::Announcing && !options_.faults.noReady) {
            timeout = MillisecondsUntil(nextReady_);
        }
        const bool noisy = phase_ == Phase::Announcing && !receivedBlock &&
                           options_.faults.noiseInterval.count() > 0;
        // A partial block caps the wait, so its timeout is checked even when no more bytes come.
        if (!pending.empty()) {
            const int partial = MillisecondsUntil(firstByteAt + kPartialBlockTimeout);
            timeout = timeout < 0 ? partial : std::min(timeout, partial);
        }
        // The wake descriptor comes first, so a stop request is seen even when the master also has
        // data.
        pollfd fds[2] = {{wake_, POLLIN, 0}, {master_, POLLIN, 0}};
        int ready = 0;
        if (noisy) {
            // Noise comes more often than a millisecond: the wait is measured in nanoseconds.
            auto until = nextNoise_;
            // The nearer of the next burst and the millisecond deadline wins; a burst already due
            // gives a zero wait, so ppoll only checks and returns.
            if (timeout >= 0) {
                until = std::min(until, Clock::now() + std::chrono::milliseconds(timeout));
            }
            const auto ns = std::max<long long>(
                0,
                std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now()).count());
            const timespec wait{static_cast<time_t>(ns / 1'000'000'000),
                                static_cast<long>(ns % 1'000'000'000)};
            ready = ::ppoll(fds, 2, &wait, nullptr);
        } else {
            ready = ::poll(fds, 2, timeout);
        }
        // An interrupted wait just goes round again; any other poll error ends the thread, as a
        // stop does.
        if (ready < 0 && errno != EINTR) {
            return;
        }
        // Any event on the eventfd, even an error, ends the thread.
        if (fds[0].revents != 0) {
            return;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            const ssize_t n = ::read(master_, buffer.data(), buffer.size());
            const auto now = Clock::now();
            // A read of zero or an error changes nothing.
            if (n > 0) {
                {
                    std::lock_guard lock(mutex_);
                    // Every byte is counted, also those that arrive while silent or done and are
                    // then thrown away.
                    report_.bytesReceived += static_cast<std::uint64_t>(n);
                }
                // The first byte ends announcing, so ready signals and noise stop while a block is
                // gathered. In the Silent and Done phases bytes are still read and dropped, so the
                // master does not stay readable.
                if (phase_ == Phase::Announcing || phase_ == Phase::Receiving) {
                    if (pending.empty()) {
                        firstByteAt = now;
                    }
                    phase_ = Phase::Receiving;
                    pending.insert(pending.end(), buffer.begin(), buffer.begin() + n);
                }
            }
            // One read may hold several blocks; each is handled in turn, and the loop stops as
            // soon as HandleBlock leaves Receiving.
            while (pending.size() >= kBlockSize && phase_ == Phase::Receiving) {
                const std::vector<std::uint8_t> block(pending.begin(),
                                                      pending.begin() + kBlockSize);
                pending.erase(pending.begin(), pending.begin() + kBlockSize);
                receivedBlock = true;
                HandleBlock(block, firstByteAt);
                // Bytes left over from this read count as arriving now, both for the torn-block
                // timeout and for the pacing in HandleBlock.
                firstByteAt = now;
            }
            // Leftovers after a restart, silence or completion belong to no block the loader will
            // take.
            if (phase_ != Phase::Receiving) {
                pending.clear();
            }
        } else if ((fds[1].revents & (POLLHUP | POLLERR)) != 0) {
            ::poll(nullptr, 0, 1);  // no slave side at the moment; do not spin
        }
        const auto now = Clock::now();
        // Example: 100 bytes followed by 200 ms of nothing are dropped here, so the next block
        // starts aligned on its field.
        if (!pending.empty() && now - firstByteAt >= kPartialBlockTimeout) {
            pending.clear();  // a torn block: the tool sends it again or gives up
        }
        // Due only while announcing; a restart in HandleBlock has already pushed nextReady_ two
        // intervals ahead.
        if (phase_ == Phase::Announcing && !options_.faults.noReady && now >= nextReady_) {
            SendReady();
            nextReady_ = now + options_.readyInterval;
            // The line is quiet for a while after each signal, long enough for the tool's first
            // block to arrive: noise neither joins the signal nor lands behind the block.
            nextNoise_ =
                now + std::max<Clock::duration>(options_.faults.noiseInterval, kQuietAfterReady);
        }
        if (noisy && now >= nextNoise_) {
            const std::uint8_t noise[] = {0x55, 0xAA, 0x55};
            WriteBytes(noise, sizeof noise);
            {
                std::lock_guard lock(mutex_);
                report_.noiseBytes += static_cast<int>(sizeof noise);
            }
            // Scheduled from now rather than from the last due time, so a late pass does not make
            // bursts pile up.
            nextNoise_ = now + options_.faults.noiseInterval;
        }
    }
}

void SimBootLoader::HandleBlock(const std::vector<std::uint8_t>& bytes, Clock::time_point arrived) {
    // Pacing: the block finishes arriving 132 byte times after the later of its first byte and the
    // end of the block before it, and the answer goes out two byte times later. Example at 115200
    // baud: 132 × 86805 ns ≈ 11.46 ms, then the answer ≈ 0.17 ms after that.
    const auto byteTime = ByteTime();
    const auto done = std::max(arrived, lineFree_) + kBlockSize * byteTime;
    // lineFree_ keeps blocks read together from overlapping in time: the second of two
    // back-to-back blocks finishes a full block time after the first.
    lineFree_ = done;
    const auto answerAt = done + 2 * byteTime;

    // Example: bytes 0x05 0x80 give field 0x8005, that is block 5, marked last.
    const auto field = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    const int b = field & 0x7FFF;
    const bool last = (field & 0x8000) != 0;
    std::vector<std::uint8_t> plain(bytes.begin() + 2, bytes.begin() + 130);
    // Subtracting the block's key with 8-bit wrap-around restores the payload; the block number is
    // taken modulo the table's 128 entries.
    const std::uint8_t key = settings::kBlockKeyTable[static_cast<std::size_t>(b) % 128];
    for (auto& byte : plain) {
        byte = static_cast<std::uint8_t>(byte - key);
    }
    // The CRC covers the unscrambled payload, not the bytes as sent.
    const bool crcOk = Crc16Modbus(plain) == (bytes[130] | bytes[131] << 8);
    {
        std::lock_guard lock(mutex_);
        ++report_.blocksReceived;
        report_.lastField = field;
        // arrivals grows to reach the highest block number seen, refused blocks included.
        if (report_.arrivals.size() <= static_cast<std::size_t>(b)) {
            report_.arrivals.resize(static_cast<std::size_t>(b) + 1, 0);
        }
        ++report_.arrivals[static_cast<std::size_t>(b)];
    }
    // Notified before any fault or answer is decided, so WaitForBlocks can return while the answer
    // is still being paced.
    changed_.notify_all();

    const BootLoaderFaults& faults = options_.faults;
    // Sends the abandon word, drops the image built so far and returns to announcing at block 0.
    const auto restart = [&] {
        Answer(kAbandon, answerAt);
        {
            std::lock_guard lock(mutex_);
            ++report_.restarts;
            report_.image.clear();
        }
        expected_ = 0;
        phase_ = Phase::Announcing;
        // A reset takes a while; the tool must have taken the abandon answer on its own, or
        // it would lose it together with the ready signal.
        nextReady_ = Clock::now() + 2 * options_.readyInterval;
    };
    // The faults come before the CRC check and in this order, so a faulted block is handled the
    // same whether or not its CRC is right. Nothing leaves Silent again within this Start.
    if (b == faults.silentAtBlock) {
        phase_ = Phase::Silent;
        return;
    }
    // abandoned_ limits the abandon to the first arrival; when the block comes again in the
    // restarted transfer it is taken normally.
    if (b == faults.abandonAtBlock && !abandoned_) {
        abandoned_ = true;
        restart();
        return;
    }
    if (b == faults.repeatAtBlock && repeatsSent_ < faults.repeatCount) {
        ++repeatsSent_;
        // Answering with the field itself asks for the same block again; repeatsSent_ is never
        // reset, so the fault applies only to the first repeatCount arrivals.
        Answer(field, answerAt);
        return;
    }
    if (!crcOk) {
        {
            std::lock_guard lock(mutex_);
            ++report_.crcErrors;
        }
        // A bad CRC is answered like a repeat request, and expected_ is left unchanged.
        Answer(field, answerAt);
        return;
    }
    if (b != expected_) {
        // A block one behind is a resend after the tool lost the answer, so it is acknowledged
        // again without its payload being taken twice. Any other out-of-order number, ahead or
        // further behind, abandons the transfer.
        if (b + 1 == expected_) {
            Answer(static_cast<std::uint16_t>(b + 1), answerAt);  // its answer was lost
        } else {
            restart();
        }
        return;
    }
    ++expected_;
    {
        std::lock_guard lock(mutex_);
        ++report_.blocksAccepted;
        report_.image.insert(report_.image.end(), plain.begin(), plain.end());
    }
    // The payload just appended is taken off again and the answer names a next block, so the tool
    // sends the last block again, which meets the same fault each time.
    if (last && faults.lastNotComplete) {
        --expected_;  // it will come again
        {
            std::lock_guard lock(mutex_);
            report_.image.resize(report_.image.size() - plain.size());
            --report_.blocksAccepted;
        }
        Answer(static_cast<std::uint16_t>(b + 1), answerAt);
        return;
    }
    if (last) {
        Answer(kComplete, answerAt);
        // In Done, further bytes are read and dropped and no more answers go out.
        phase_ = Phase::Done;
        {
            std::lock_guard lock(mutex_);
            report_.complete = true;
        }
        changed_.notify_all();
        return;
    }
    if (b == faults.strayAtBlock && !strayed_) {
        strayed_ = true;
        std::this_thread::sleep_until(answerAt);
        // The first two bytes repeat the block's own field, which reads as a request to resend it,
        // and the third is stray; the block is already accepted above, and the real next-block
        // answer follows kStrayGap later.
        const std::uint8_t three[] = {bytes[0], bytes[1], 0x55};
        WriteBytes(three, sizeof three);
        Answer(static_cast<std::uint16_t>(b + 1), Clock::now() + kStrayGap);
        return;
    }
    Answer(static_cast<std::uint16_t>(b + 1), answerAt);
}

void SimBootLoader::Answer(std::uint16_t word, Clock::time_point at) {
    // Sleeps on the loader's own thread, so no bytes are read meanwhile; a time already past sends
    // at once. The word goes out low byte first.
    std::this_thread::sleep_until(at);
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(word),
                                  static_cast<std::uint8_t>(word >> 8)};
    WriteBytes(bytes, sizeof bytes);
}

void SimBootLoader::SendReady() {
    // The signal is answer word 0, the same word that would name block 0 as the next block.
    const std::uint8_t ready[] = {0x00, 0x00};
    WriteBytes(ready, sizeof ready);
    {
        std::lock_guard lock(mutex_);
        ++report_.readySignals;
    }
    changed_.notify_all();
}

void SimBootLoader::WriteBytes(const std::uint8_t* bytes, std::size_t count) {
    // The line never backs up in practice; a full pseudo-terminal drops the answer, as a
    // real line would lose it under noise, and the tool's time-out takes over.
    [[maybe_unused]] const auto written = ::write(master_, bytes, count);
}

}  // namespace tunewise::sim
