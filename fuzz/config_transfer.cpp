// The configuration transfer's state machine, driven as a link drives it with whatever a
// device may send. Input: byte 0 picks the link, the transfer and how near its deadline is;
// a save takes its image's length from byte 1 and the image from the bytes after it.
// The rest is what arrives at each receive, one run after another: a length byte and that
// many bytes, 0xFF for a line or connection that ends, 0xFE and three bytes (sequence word,
// filler) for a frame with a good CRC. After the script, the device is silent.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "link/codec/ConfigTransfer.h"
#include "link/codec/TransferFrame.h"

namespace {

using namespace tunewise;
using Clock = ConfigTransfer::Clock;

// One receive of the script: the bytes to feed, and whether the line or connection ends with them.
struct Arrival {
    std::vector<std::uint8_t> bytes;
    bool ended = false;
};

// Turns the fuzz bytes into receives. For example, {0x02, 0xAA, 0xBB, 0xFF} gives a run of AA BB
// and then an ending. A 0xFE with fewer than three bytes after it is read as a length byte like
// any other. A length byte takes only what remains, and a 0 gives an empty run.
std::vector<Arrival> ReadScript(std::span<const std::uint8_t> input) {
    std::vector<Arrival> script;
    std::size_t at = 0;
    while (at < input.size()) {
        const std::uint8_t code = input[at++];
        if (code == 0xFF) {
            script.push_back({{}, true});
        } else if (code == 0xFE && at + 3 <= input.size()) {
            // The sequence word is little-endian. The frame's data is FRAME_DATA_SIZE copies of
            // the filler byte, so TransferFrame::Build gives it a good CRC.
            const auto seq = static_cast<std::uint16_t>(input[at] | input[at + 1] << 8);
            const std::vector<std::uint8_t> data(FRAME_DATA_SIZE, input[at + 2]);
            const TransferFrame frame = TransferFrame::Build(seq, data);
            script.push_back({{frame.bytes.begin(), frame.bytes.end()}});
            at += 3;
        } else {
            const std::size_t take = std::min<std::size_t>(code, input.size() - at);
            script.push_back({{input.begin() + static_cast<std::ptrdiff_t>(at),
                               input.begin() + static_cast<std::ptrdiff_t>(at + take)}});
            at += take;
        }
    }
    return script;
}

// True when every masked range ends within size bytes; an empty secret passes.
bool Inside(const FrameSecret& secret, std::size_t size) {
    return std::all_of(secret.begin(), secret.end(),
                       [size](const ByteRange& range) { return range.End() <= size; });
}

void Drive(TransferLink link, TransferKind kind, bool bounded, std::span<const std::uint8_t> image,
           std::span<const std::uint8_t> scriptBytes) {
    // The clock is virtual: it starts at the epoch and moves only at Wait steps, so a run takes no
    // real time.
    const Clock::time_point start{};
    // A load gets room for seven frames of data.
    constexpr std::size_t kImageLimit = 7 * FRAME_DATA_SIZE;
    // Every transfer here has a near deadline: the silence of thousands of passes that ends
    // one without it (the unit tests' business) would make each run too slow to fuzz.
    const auto deadline = start + std::chrono::milliseconds(bounded ? 5 : 60);
    ConfigTransfer transfer = kind == TransferKind::Save
                                  ? ConfigTransfer::Save(link, deadline, image)
                                  : ConfigTransfer::Load(link, kind, deadline, kImageLimit);
    const std::vector<Arrival> script = ReadScript(scriptBytes);
    std::size_t next = 0;
    Clock::time_point now = start;
    std::size_t acks = 0;
    std::vector<std::uint8_t> sentFrames;  // a save: the frames' bytes, halves joined
    std::size_t framesSent = 0;
    bool lastSent = false;
    // More than 200000 steps counts as a transfer that never ends.
    for (int steps = 0;; ++steps) {
        fuzz::Check(steps < 200000, "a transfer ends");
        const TransferStep step = transfer.Next(now);
        switch (step.kind) {
            case TransferStep::Kind::Send:
                // A save sends each frame either whole or as two halves. The bytes of every part
                // are joined, so a frame can be checked once its last part has gone.
                if (step.frame) {
                    fuzz::Check(kind == TransferKind::Save, "only a save sends frames");
                    fuzz::Check(!lastSent || step.part == SendPart::SecondHalf,
                                "nothing goes after the last frame");
                    fuzz::Check(Inside(step.secret, FRAME_SIZE), "a frame's secret is in it");
                    sentFrames.insert(sentFrames.end(), step.bytes.begin(), step.bytes.end());
                    if (step.part != SendPart::FirstHalf) {
                        fuzz::Check(sentFrames.size() == (framesSent + 1) * FRAME_SIZE,
                                    "a frame goes whole");
                        fuzz::Check(*step.frame == framesSent, "frames go in order");
                        ++framesSent;
                        // lastSent comes from the top bit of the finished frame's second byte; for
                        // example, after the first frame framesSent is 1 and byte 1 is read.
                        lastSent =
                            (sentFrames[framesSent * FRAME_SIZE - FRAME_SIZE + 1] & 0x80) != 0;
                    }
                } else if (step.bytes.size() == 1) {
                    // A one-byte send is allowed only in a load; each 'O' is counted so that the
                    // loaded size can be checked at the end.
                    fuzz::Check(step.bytes[0] == 'O' || step.bytes[0] == 'E',
                                "a single byte is an acknowledgement or a refusal");
                    fuzz::Check(kind != TransferKind::Save, "a save answers nothing");
                    if (step.bytes[0] == 'O')
                        ++acks;
                } else {
                    // Any other send is the opening request, which must be the very first step.
                    fuzz::Check(steps == 0, "the request goes first and once");
                }
                break;
            case TransferStep::Kind::Received:
                // A Received step is what went into the transcript; only TCP may report an empty
                // run.
                fuzz::Check(!step.bytes.empty() || link == TransferLink::Tcp,
                            "the serial line writes no empty runs");
                fuzz::Check(Inside(step.secret, step.bytes.size()),
                            "what the transcript masks is in the bytes");
                break;
            case TransferStep::Kind::Progress:
            case TransferStep::Kind::Receive:
                if (step.kind == TransferStep::Kind::Receive) {
                    // Once the script runs out, each receive gets an empty, unended arrival, which
                    // is silence, until the deadline ends the transfer. The run is cut to Room()
                    // so that Feed never gets more than the transfer can hold.
                    const Arrival arrival = next < script.size() ? script[next++] : Arrival{};
                    const std::size_t take = std::min(arrival.bytes.size(), transfer.Room());
                    transfer.Feed(std::span(arrival.bytes).first(take), now, arrival.ended);
                }
                break;
            case TransferStep::Kind::Wait:
                // A wait moves the clock forward to its end, never back and never by more than
                // kHalfFramePause.
                fuzz::Check(step.until >= now, "a wait does not go back in time");
                fuzz::Check(step.until - now <= ConfigTransfer::kHalfFramePause,
                            "no wait is longer than the pause between a frame's halves");
                now = step.until;
                break;
            case TransferStep::Kind::Done:
            case TransferStep::Kind::Failed: {
                // Asking again after the end must give the same outcome.
                const TransferStep again = transfer.Next(now);
                fuzz::Check(again.kind == step.kind && again.failure == step.failure,
                            "an ended transfer stays ended");
                if (step.kind == TransferStep::Kind::Failed) {
                    fuzz::Check(
                        kind == TransferKind::Save || step.failure != TransferFailure::Refused,
                        "only a save is refused");
                    return;
                }
                if (kind == TransferKind::Save) {
                    // The frames needed are the image length rounded up to whole frames, with at
                    // least one: FRAME_DATA_SIZE + 1 bytes need two.
                    const std::size_t frames = std::max<std::size_t>(
                        1, (image.size() + FRAME_DATA_SIZE - 1) / FRAME_DATA_SIZE);
                    fuzz::Check(framesSent == frames && lastSent,
                                "a save is done once the device took every frame");
                    for (std::size_t f = 0; f < frames; ++f) {
                        const std::size_t take =
                            std::min(FRAME_DATA_SIZE, image.size() - f * FRAME_DATA_SIZE);
                        // Each frame's data starts two bytes into the frame; the last frame is
                        // compared only over the image bytes it carries.
                        fuzz::Check(std::equal(image.begin() +
                                                   static_cast<std::ptrdiff_t>(f * FRAME_DATA_SIZE),
                                               image.begin() + static_cast<std::ptrdiff_t>(
                                                                   f * FRAME_DATA_SIZE + take),
                                               sentFrames.begin() +
                                                   static_cast<std::ptrdiff_t>(f * FRAME_SIZE + 2)),
                                    "the frames carry the image in order");
                    }
                    return;
                }
                const std::size_t loaded = transfer.Loaded().size();
                // Each loaded frame adds FRAME_DATA_SIZE bytes and must match exactly one 'O'.
                fuzz::Check(loaded == acks * FRAME_DATA_SIZE,
                            "every frame loaded was acknowledged, and only those");
                if (kind == TransferKind::ProductInfo)
                    fuzz::Check(loaded == FRAME_DATA_SIZE, "the product information is one frame");
                else
                    fuzz::Check(loaded <= (link == TransferLink::Serial ? kImageLimit
                                                                        : 8 * FRAME_DATA_SIZE),
                                "a configuration fills no more than its room");
                return;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    if (input.empty())
        return 0;
    const std::uint8_t choice = input[0];
    // In byte 0, bit 0 picks TCP or serial, bits 1-2 pick the kind (Config is listed twice, so it
    // comes up for half of the values), and bit 3 picks the near deadline. For example, 0x0D is a
    // bounded save over TCP.
    const TransferLink link = (choice & 1) != 0 ? TransferLink::Tcp : TransferLink::Serial;
    const TransferKind kinds[] = {TransferKind::ProductInfo, TransferKind::Config,
                                  TransferKind::Save, TransferKind::Config};
    const TransferKind kind = kinds[(choice >> 1) & 3];
    const bool bounded = (choice & 8) != 0;
    std::span<const std::uint8_t> rest = input.subspan(1);
    std::span<const std::uint8_t> image;
    if (kind == TransferKind::Save) {
        if (rest.empty())
            return 0;
        // The image is 1 + 4*rest[0] bytes, cut to what follows the length byte: rest[0] = 2 gives
        // 9 bytes if that many follow. A length of 0 happens only when the length byte is the last
        // byte of the input.
        const std::size_t length = std::min<std::size_t>(1 + rest[0] * 4u, rest.size() - 1);
        if (length == 0)
            return 0;  // the link never saves an empty image
        // The script is whatever follows the image.
        image = rest.subspan(1, length);
        rest = rest.subspan(1 + length);
    }
    Drive(link, kind, bounded, image, rest);
    return 0;
}
