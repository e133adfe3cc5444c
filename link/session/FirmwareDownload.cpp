#include "link/session/FirmwareDownload.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "link/FirmwareImageTable.h"
#include "link/codec/FirmwareBlock.h"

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

// The longest StopAndWait waits for a stopped download to return; a stop ends one within
// milliseconds, so this is reached only by a caller that never returns from its host.
constexpr auto kDownloadEndWait = std::chrono::seconds(5);

FirmwareDownload::FirmwareDownload(SessionContext& context, SerialSession& serial,
                                   std::atomic<std::uint8_t>& rxActivity)
    : context_(context), serial_(serial), rxActivity_(rxActivity) {}

void FirmwareDownload::StopAndWait() {
    std::unique_lock lock(mutex_);
    if (busy_) {
        stop_.Set();
        serial_.Relay().Wake();
        idle_.wait_for(lock, kDownloadEndWait, [this] { return !busy_; });
    }
}

std::uint16_t FirmwareDownload::TakeBootLoaderWord() {
    std::array<std::uint8_t, 2> word{};
    serial_.Queue().GetByte(word[0]);
    serial_.Queue().GetByte(word[1]);
    if (context_.transcript.Active())
        serial_.TranscribeInput("serial received boot loader answer", word);
    serial_.DiscardInput("behind the boot loader's answer");
    return static_cast<std::uint16_t>(word[0] | word[1] << 8);
}

// One pass's wait: up to 1 ms (never past `giveUp`), ended early by the next received burst,
// a stop request or a line that went away.
void FirmwareDownload::WaitPass(std::uint64_t seen, int queued, Clock::time_point giveUp) {
    const auto deadline = std::min(Clock::now() + kPass, giveUp);
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline || stop_.IsSet() || serial_.Port().LineLost()) {
            return;
        }
        const auto slice = std::min<Clock::duration>(deadline - now, kPassSlice);
        if (serial_.Relay().WaitFor(seen, std::chrono::ceil<std::chrono::microseconds>(slice)) ||
            serial_.Queue().QueueCount() != queued) {
            return;
        }
    }
}

// A download runs alone; a stop request made from here on applies to it.
bool FirmwareDownload::BeginRun() {
    std::lock_guard lock(mutex_);
    if (busy_) {
        return false;
    }
    busy_ = true;
    stop_.Clear();
    return true;
}

// The stop request, if any, goes with the download it stopped. The notification is made under
// the lock: a destructor waiting for the end cannot go on before this thread lets go of it.
void FirmwareDownload::EndRun() {
    std::lock_guard lock(mutex_);
    stop_.Clear();
    busy_ = false;
    idle_.notify_all();
}

FirmwareResult FirmwareDownload::Run(int imageIndex) {
    if (!BeginRun()) {
        return FirmwareResult::Busy;
    }
    struct RunEnd {
        FirmwareDownload& download;
        ~RunEnd() { download.EndRun(); }
    } runEnd{*this};
    const std::span<const std::uint8_t> image =
        imageIndex == kFileImage ? std::span<const std::uint8_t>(file_) : GetImageData(imageIndex);
    constexpr std::string_view kOperation = "firmware download";
    context_.transcript.Note(
        "begin firmware download of " +
        (imageIndex == kFileImage ? std::string("the image file")
                                  : "image " + std::to_string(imageIndex)) +
        ", " + std::to_string(image.size()) + " bytes in " +
        std::to_string(
            image.empty() ? 0 : FirmwareBlockCount(static_cast<std::uint32_t>(image.size()))) +
        " blocks");
    return context_.Ended(kOperation, RunImage(image));
}

FirmwareResult FirmwareDownload::RunImage(std::span<const std::uint8_t> image) {
    if (image.empty()) {
        return FirmwareResult::NoImage;
    }
    if (!serial_.Port().IsOpen()) {
        return FirmwareResult::PortClosed;
    }
    const FirmwareBlocks blocks(image);
    const std::uint16_t lastBlock = blocks.Last();
    blocksTotal_.store(blocks.Count());
    blocksSent_.store(0);

    FirmwareState state = FirmwareState::WaitingForReady;
    std::uint16_t b = 0;
    std::uint16_t sentField = 0;
    auto giveUp = Clock::now() + kIdleLimit;
    int resendRequests = 0;
    serial_.DiscardInput("before the download");
    for (;;) {
        if (stop_.IsSet()) {
            return FirmwareResult::Stopped;
        }
        if (serial_.Port().LineLost()) {
            return FirmwareResult::PortClosed;
        }
        switch (state) {
            case FirmwareState::WaitingForReady: {
                const int count = serial_.Queue().QueueCount();
                if (count > 2) {
                    serial_.DiscardInput("waiting for the boot loader");
                } else if (count == 2 && TakeBootLoaderWord() == 0) {
                    b = 0;
                    resendRequests = 0;
                    state = FirmwareState::SendingBlock;
                }
                break;
            }
            case FirmwareState::SendingBlock: {
                rxActivity_.store(1);
                serial_.DiscardInput("before a block");
                const FirmwareBlock block = blocks.Block(b);
                sentField = block.Seq();
                const std::size_t written = serial_.Port().WritePort(block.bytes, &stop_);
                giveUp = Clock::now() + kIdleLimit;
                if (context_.transcript.Active()) {
                    // The block's bytes are the image's; the transcript says which went.
                    context_.transcript.Note("serial sent firmware block " + std::to_string(b) +
                                             ", " + std::to_string(written) + " of " +
                                             std::to_string(block.bytes.size()) + " bytes");
                }
                blocksSent_.store(b + 1u);
                state = FirmwareState::WaitingForAnswer;
                break;
            }
            case FirmwareState::WaitingForAnswer: {
                const int count = serial_.Queue().QueueCount();
                if (count > 2) {
                    serial_.DiscardInput("waiting for the block's answer");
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
        const std::uint64_t seen = serial_.Relay().Generation();
        const int queued = serial_.Queue().QueueCount();
        if (state != FirmwareState::SendingBlock && queued != 2) {
            WaitPass(seen, queued, giveUp);
        }
    }
}

FirmwareFileResult FirmwareDownload::LoadFile(const std::string& path, std::string& error) {
    if (std::lock_guard lock(mutex_); busy_) {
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
    file_ = std::move(bytes);
    return FirmwareFileResult::Loaded;
}

void FirmwareDownload::Stop() {
    std::lock_guard lock(mutex_);
    if (!busy_) {
        return;  // no download to stop; a later one must not inherit the request
    }
    stop_.Set();
    serial_.Relay().Wake();
}

}  // namespace tunewise
