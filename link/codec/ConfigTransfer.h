// The configuration transfer, both links' framing rules in one state machine that does no I/O:
// loading the product information frame, loading the configuration frames, and saving the
// configuration. Its driver asks Next() what to do and does it: send bytes, write received
// bytes to the transcript, post a progress step, wait (until a time), receive (read what came
// and Feed() it), or stop (done, or a typed failure). The machine never reads a clock: every
// time it works with is passed in.
//
// What each link does (the serial line delivers runs of bytes from a queue; a TCP reply has
// 18 bytes of lead-in before its first frame):
//   load:  send the request, collect a frame, check it, acknowledge it with 'O' (Ethernet
//          refuses a bad one with 'E'), until the frame with the last bit; the serial line also
//          checks each frame's sequence word.
//   save:  send "save\n", then one frame after each 'O' until the last one is acknowledged;
//          'E' refuses the save. The serial line sends each frame in two halves with a pause
//          between them.
// A load gives up when the operation's deadline passes or the device stays silent for a
// number of passes; a save when its own time limit passes or the passes run out.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "link/codec/PasswordBytes.h"
#include "link/codec/TransferFrame.h"

namespace tunewise {

enum class TransferLink { Serial, Tcp };
enum class TransferKind { ProductInfo, Config, Save };

enum class TransferFailure {
    Timeout,         // silent too long, or the deadline passed
    ConnectionLost,  // the line or connection ended
    SequenceError,   // serial: a frame with an unexpected sequence word
    BadCrc,          // a frame that fails its CRC check
    TooManyFrames,   // more frames than a configuration can have
    Refused,         // save: the device refused a frame
};

// Which part of a frame a send carries: the serial save sends a frame in two halves.
enum class SendPart { Whole, FirstHalf, SecondHalf };

// What a run of received bytes was taken as, for the transcript's heading.
enum class ReceivedAs {
    Frame,        // a whole frame (Ethernet: the whole reply that brought it)
    PartOfFrame,  // what came of a frame before the transfer gave up
    BeyondFrame,  // serial: bytes of the run that completed a frame, behind it (dropped)
    Answers,      // save: the device's answers
};

// What was wrong with received bytes, for the transcript's heading.
enum class ReceivedProblem { None, LineEnded, TimedOut, SequenceError, BadCrc };

struct TransferStep {
    enum class Kind {
        Send,      // bytes: to send; part, frame and secret say how the transcript shows them
        Received,  // bytes: received, for the transcript; as, problem, frame and secret
        Progress,  // a frame went through: the progress step
        Wait,      // pause until `until`, then ask again
        Receive,   // read what came (without waiting) and Feed() it
        Done,
        Failed,  // failure, and for a sequence error the words expected and received
    };
    Kind kind = Kind::Done;
    std::span<const std::uint8_t> bytes;
    SendPart part = SendPart::Whole;
    // Send: the request of a configuration load, whose answer carries the password.
    bool passwordFollows = false;
    // Send of a saved frame, Received of a configuration frame: the frame's number. Empty
    // for the product information frame and for bytes that are no frame.
    std::optional<std::uint32_t> frame;
    // Bytes that the transcript must mask. Serial: what the driver's password watch does not
    // know on its own (a first frame that failed its checks, the bytes behind it).
    FrameSecret secret{};
    // Received on the serial line: a whole frame that passed its checks.
    bool checked = false;
    ReceivedAs as = ReceivedAs::Frame;
    ReceivedProblem problem = ReceivedProblem::None;
    std::chrono::steady_clock::time_point until{};
    TransferFailure failure = TransferFailure::Timeout;
    std::uint32_t expectedSeq = 0;
    std::uint16_t receivedSeq = 0;
};

class ConfigTransfer {
  public:
    using Clock = std::chrono::steady_clock;

    // Passes without news before a transfer gives up (each followed by the pass's pause).
    static constexpr int kSerialPassLimit = 2000;
    static constexpr int kTcpIdlePassLimit = 2002;
    // The serial save's pause between the halves of a frame, and the size of the first half.
    static constexpr std::chrono::milliseconds kHalfFramePause{50};
    static constexpr std::size_t kFirstHalf = 64;
    // Bytes of a TCP reply before its first frame; not looked at.
    static constexpr std::size_t kTcpLeadIn = 18;

    // A load of the product information frame or of the configuration. `deadline`: when the
    // operation ends (none: never). `imageLimit`, of a serial configuration load: the most
    // image bytes a configuration can fill.
    static ConfigTransfer Load(TransferLink link, TransferKind kind,
                               std::optional<Clock::time_point> deadline,
                               std::size_t imageLimit = 0);
    // A save of `image` (not empty) that must have ended by `giveUp`.
    static ConfigTransfer Save(TransferLink link, Clock::time_point giveUp,
                               std::span<const std::uint8_t> image);

    ConfigTransfer(const ConfigTransfer&) = delete;
    ConfigTransfer& operator=(const ConfigTransfer&) = delete;

    // What to do next, at `now`. After Done or Failed it keeps answering the same.
    TransferStep Next(Clock::time_point now);
    // After a Receive step: the bytes that came (possibly none) and whether the line or
    // connection has ended. `now`: when they were read.
    void Feed(std::span<const std::uint8_t> received, Clock::time_point now, bool ended = false);
    // The most bytes the next Feed takes (a TCP reply's room); a driver reads no more.
    std::size_t Room() const;

    // A finished product information load: the frame's data. A finished configuration load:
    // the image.
    std::span<const std::uint8_t> Loaded() const;
    // Frames taken (a load) or sent (a save) so far.
    std::uint32_t Sequence() const { return seq_; }

  private:
    enum class State { Start, Receiving, Finished };

    ConfigTransfer(TransferLink link, TransferKind kind, std::optional<Clock::time_point> deadline,
                   std::size_t imageLimit, std::span<const std::uint8_t> image);

    // A step waiting to be handed out, with the bytes it shows.
    struct Queued {
        TransferStep step;
        std::vector<std::uint8_t> bytes;
        std::chrono::milliseconds pause{0};  // a Wait: from when it is handed out
    };
    void Queue(TransferStep step, std::span<const std::uint8_t> bytes = {});
    void QueueSend(std::span<const std::uint8_t> bytes);
    void QueueWait(std::chrono::milliseconds pause);
    void QueueReceive();
    void Finish(TransferStep::Kind kind, TransferFailure failure = TransferFailure::Timeout);
    void Fail(TransferFailure failure) { Finish(TransferStep::Kind::Failed, failure); }

    void FeedSerialLoad(std::span<const std::uint8_t> received, Clock::time_point now, bool ended);
    void FeedTcpLoad(std::span<const std::uint8_t> received, Clock::time_point now, bool ended);
    void FeedSave(std::span<const std::uint8_t> received, Clock::time_point now, bool ended);
    void SerialFrameTaken(std::span<const std::uint8_t> beyond);
    void TcpFrameTaken();
    void SendNextFrame();
    bool DeadlinePassed(Clock::time_point now) const { return deadline_ && now >= *deadline_; }
    FrameSecret TcpReplySecret(std::span<const std::uint8_t> reply, bool checked) const;

    TransferLink link_;
    TransferKind kind_;
    std::size_t imageLimit_;
    State state_ = State::Start;
    std::deque<Queued> steps_;
    std::vector<std::uint8_t> handedOut_;  // the bytes of the step Next returned last
    TransferStep final_;
    std::optional<Clock::time_point> deadline_;

    std::uint32_t seq_ = 0;
    int passes_ = 0;  // serial: of the whole transfer; Ethernet: idle ones of the frame
    TransferFrame frame_;
    std::size_t fill_ = 0;             // serial: bytes of frame_ received
    std::vector<std::uint8_t> reply_;  // Ethernet: the reply being collected
    std::size_t leadIn_ = kTcpLeadIn;  // Ethernet: of the reply being collected
    std::vector<std::uint8_t> image_;  // a load: the image so far; a save: the image
    std::size_t position_ = 0;         // a save: image bytes sent
    bool lastSent_ = false;            // a save: the frame with the last bit went out
};

}  // namespace tunewise
