#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "link/CommTools.h"
#include "link/codec/FirmwareBlock.h"

// Firmware download into the device's boot loader: wait for its ready signal (two zero bytes),
// then send the image block by block; each block is answered with a two-byte word.
namespace tunewise {

namespace {

using Clock = std::chrono::steady_clock;

// The download gives up when the boot loader has not announced itself or answered a block
// within 2,500 passes of 1 ms: a deadline, so that bytes arriving often (noise) end passes
// early without making the time any shorter.
constexpr int kIdlePassLimit = 2500;
constexpr auto kPass = std::chrono::milliseconds(1);
constexpr auto kIdleLimit = kPass * kIdlePassLimit;
// A look at the queue at least this often, should a reader not announce its bursts.
constexpr auto kPassSlice = std::chrono::microseconds(200);
// Requests in a row to send the same block again before the download gives up.
constexpr int kResendLimit = 10;

enum class FirmwareState { WaitingForReady, SendingBlock, WaitingForAnswer };

}  // namespace

std::uint16_t CommTools::TakeBootLoaderWord() {
    std::array<std::uint8_t, 2> word{};
    queue.GetByte(word[0]);
    queue.GetByte(word[1]);
    if (transcript_.Active())
        TranscribeSerialInput("serial received boot loader answer", word);
    DiscardSerialInput("behind the boot loader's answer");
    return static_cast<std::uint16_t>(word[0] | word[1] << 8);
}

// One pass's wait: up to 1 ms (never past `giveUp`), ended early by the next received burst,
// a stop request or a line that went away.
void CommTools::WaitFirmwarePass(std::uint64_t seen, int queued, Clock::time_point giveUp) {
    const auto deadline = std::min(Clock::now() + kPass, giveUp);
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline || fwStop.IsSet() || port.LineLost()) {
            return;
        }
        const auto slice = std::min<Clock::duration>(deadline - now, kPassSlice);
        if (serialRelay.WaitFor(seen, std::chrono::ceil<std::chrono::microseconds>(slice)) ||
            queue.QueueCount() != queued) {
            return;
        }
    }
}

// A download runs alone; a stop request made from here on applies to it.
bool CommTools::BeginFirmwareRun() {
    std::lock_guard lock(fwMutex_);
    if (fwBusy_) {
        return false;
    }
    fwBusy_ = true;
    fwStop.Clear();
    return true;
}

// The stop request, if any, goes with the download it stopped. The notification is made under
// the lock: a destructor waiting for the end cannot go on before this thread lets go of it.
void CommTools::EndFirmwareRun() {
    std::lock_guard lock(fwMutex_);
    fwStop.Clear();
    fwBusy_ = false;
    fwIdle_.notify_all();
}

FirmwareResult CommTools::DownloadFirmware(int imageIndex) {
    if (!BeginFirmwareRun()) {
        return FirmwareResult::Busy;
    }
    struct RunEnd {
        CommTools& comm;
        ~RunEnd() { comm.EndFirmwareRun(); }
    } runEnd{*this};
    const std::span<const std::uint8_t> image = imageIndex == kFirmwareFileImage
                                                    ? std::span<const std::uint8_t>(fwFile)
                                                    : GetImageData(imageIndex);
    constexpr std::string_view kOperation = "firmware download";
    transcript_.Note(
        "begin firmware download of " +
        (imageIndex == kFirmwareFileImage ? std::string("the image file")
                                          : "image " + std::to_string(imageIndex)) +
        ", " + std::to_string(image.size()) + " bytes in " +
        std::to_string(
            image.empty() ? 0 : FirmwareBlockCount(static_cast<std::uint32_t>(image.size()))) +
        " blocks");
    return Ended(kOperation, RunDownloadFirmware(image));
}

FirmwareResult CommTools::RunDownloadFirmware(std::span<const std::uint8_t> image) {
    if (image.empty()) {
        return FirmwareResult::NoImage;
    }
    if (!port.IsOpen()) {
        return FirmwareResult::PortClosed;
    }
    const FirmwareBlocks blocks(image);
    const std::uint16_t lastBlock = blocks.Last();
    fwBlocksTotal.store(blocks.Count());
    fwBlocksSent.store(0);

    FirmwareState state = FirmwareState::WaitingForReady;
    std::uint16_t b = 0;
    std::uint16_t sentField = 0;
    auto giveUp = Clock::now() + kIdleLimit;
    int resendRequests = 0;
    DiscardSerialInput("before the download");
    for (;;) {
        if (fwStop.IsSet()) {
            return FirmwareResult::Stopped;
        }
        if (port.LineLost()) {
            return FirmwareResult::PortClosed;
        }
        switch (state) {
            case FirmwareState::WaitingForReady: {
                const int count = queue.QueueCount();
                if (count > 2) {
                    DiscardSerialInput("waiting for the boot loader");
                } else if (count == 2 && TakeBootLoaderWord() == 0) {
                    b = 0;
                    resendRequests = 0;
                    state = FirmwareState::SendingBlock;
                }
                break;
            }
            case FirmwareState::SendingBlock: {
                rxActivity.store(1);
                DiscardSerialInput("before a block");
                const FirmwareBlock block = blocks.Block(b);
                sentField = block.Seq();
                const std::size_t written = port.WritePort(block.bytes, &fwStop);
                giveUp = Clock::now() + kIdleLimit;
                if (transcript_.Active()) {
                    // The block's bytes are the image's; the transcript says which went.
                    transcript_.Note("serial sent firmware block " + std::to_string(b) + ", " +
                                     std::to_string(written) + " of " +
                                     std::to_string(block.bytes.size()) + " bytes");
                }
                fwBlocksSent.store(b + 1u);
                state = FirmwareState::WaitingForAnswer;
                break;
            }
            case FirmwareState::WaitingForAnswer: {
                const int count = queue.QueueCount();
                if (count > 2) {
                    DiscardSerialInput("waiting for the block's answer");
                } else if (count == 2) {
                    const std::uint16_t word = TakeBootLoaderWord();
                    const unsigned nibble = word & 0xF000u;
                    if (nibble > 0x8000u) {
                        state = FirmwareState::WaitingForReady;
                    } else if (nibble == 0x8000u) {
                        return FirmwareResult::Updated;
                    } else if (word != sentField && b < lastBlock) {
                        ++b;
                        resendRequests = 0;
                        state = FirmwareState::SendingBlock;
                    } else {
                        // The same block again: refused, or accepted although it was the last
                        // one (no block is built past the image's end).
                        if (++resendRequests >= kResendLimit) {
                            return FirmwareResult::BlockRefused;
                        }
                        state = FirmwareState::SendingBlock;
                    }
                }
                break;
            }
        }
        if (state != FirmwareState::SendingBlock && Clock::now() >= giveUp) {
            return FirmwareResult::NoAnswer;
        }
        // A block goes out at once; an answer already waiting is taken at once.
        const std::uint64_t seen = serialRelay.Generation();
        const int queued = queue.QueueCount();
        if (state != FirmwareState::SendingBlock && queued != 2) {
            WaitFirmwarePass(seen, queued, giveUp);
        }
    }
}

FirmwareFileResult CommTools::LoadFirmwareFile(const std::string& path, std::string& error) {
    if (std::lock_guard lock(fwMutex_); fwBusy_) {
        error = "a firmware download is running";
        return FirmwareFileResult::Busy;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return FirmwareFileResult::CannotOpen;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(settings::kFirmwareFileMaxBytes);
    std::istreambuf_iterator<char> it(in);
    const std::istreambuf_iterator<char> end;
    while (it != end && bytes.size() <= settings::kFirmwareFileMaxBytes) {
        bytes.push_back(static_cast<std::uint8_t>(*it));
        ++it;
    }
    if (in.bad()) {
        error = "cannot read " + path;
        return FirmwareFileResult::CannotRead;
    }
    if (bytes.empty() || bytes.size() > settings::kFirmwareFileMaxBytes) {
        error = path + ": an image file must hold 1 byte to 512 KiB";
        return FirmwareFileResult::BadSize;
    }
    fwFile = std::move(bytes);
    return FirmwareFileResult::Loaded;
}

void CommTools::StopFirmwareDownload() {
    std::lock_guard lock(fwMutex_);
    if (!fwBusy_) {
        return;  // no download to stop; a later one must not inherit the request
    }
    fwStop.Set();
    serialRelay.Wake();
}

SerialOpenResult CommTools::OpenSerialForFirmware(const std::string& portName) {
    transcript_.Note("begin serial open for a firmware download on " + portName + " at " +
                     std::to_string(settings::kFirmwareBaudRate) + " bit/s");
    passwordWatch_.Reset();
    const SerialOpenResult result = port.OpenPort(portName, settings::kFirmwareBaudRate) == 1
                                        ? SerialOpenResult::Opened
                                        : SerialOpenResult::Failed;
    if (result == SerialOpenResult::Failed)
        transcript_.Note("serial port not opened: " + port.LastError());
    return Ended("serial open for a firmware download", result);
}

void CommTools::CloseSerialForFirmware() {
    port.ClosePort();
    passwordWatch_.Reset();
    transcript_.Note("serial port closed after the firmware download");
}

}  // namespace tunewise
