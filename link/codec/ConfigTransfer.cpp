/*
 * Drives loading and saving a device configuration, or reading product info, over serial or TCP as
 * a step machine. The caller asks Next for one TransferStep at a time (send, wait until a time,
 * receive, a record of received bytes, progress, or the final step). It then hands whatever came
 * back to Feed. The first Next queues the request. Feed routes to the load or save handler, which
 * checks frames, grows the image and queues acknowledgements, refusals, waits and receives. Steps
 * name byte ranges where a password may sit, so they can be masked.
 */
#include "link/codec/ConfigTransfer.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace tunewise {

namespace {

constexpr std::uint8_t kAck = 'O';
constexpr std::uint8_t kRefusal = 'E';
constexpr std::string_view kProductInfoRequest = "productinfo\n";
constexpr std::string_view kLoadRequest = "load\n";
constexpr std::string_view kSaveRequest = "save\n";

// The room of a TCP reply, and the most image bytes each link's load collects.
constexpr std::size_t kTcpReplyRoom = 4096;
constexpr std::size_t kTcpConfigReplyRoom = 2048;
constexpr std::size_t kSerialImageRoom = 4096;
// A TCP load holds at most eight frames of data.
constexpr std::size_t kTcpImageRoom = 8 * FRAME_DATA_SIZE;

constexpr std::chrono::milliseconds kPass{1};
constexpr std::chrono::milliseconds kTcpConfigPass{10};

// Views the text's characters as bytes without copying; here it is used only on string literals,
// which outlive the steps.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

ConfigTransfer::ConfigTransfer(TransferLink link, TransferKind kind,
                               std::optional<Clock::time_point> deadline, std::size_t imageLimit,
                               std::span<const std::uint8_t> image)
    : link_(link),
      kind_(kind),
      imageLimit_(imageLimit),
      deadline_(deadline),
      image_(image.begin(), image.end()) {}

ConfigTransfer ConfigTransfer::Load(TransferLink link, TransferKind kind,
                                    std::optional<Clock::time_point> deadline,
                                    std::size_t imageLimit) {
    // Load never builds a save: a Save kind passed here becomes a Config load.
    return ConfigTransfer(link, kind == TransferKind::Save ? TransferKind::Config : kind, deadline,
                          imageLimit, {});
}

ConfigTransfer ConfigTransfer::Save(TransferLink link, Clock::time_point giveUp,
                                    std::span<const std::uint8_t> image) {
    // A save has no image limit, and its deadline is the give-up time.
    return ConfigTransfer(link, TransferKind::Save, giveUp, 0, image);
}

void ConfigTransfer::Queue(TransferStep step, std::span<const std::uint8_t> bytes) {
    // The bytes are copied into the queue, so the caller's span need not outlive the call.
    steps_.push_back({step, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

void ConfigTransfer::QueueSend(std::span<const std::uint8_t> bytes) {
    TransferStep step;
    step.kind = TransferStep::Kind::Send;
    Queue(step, bytes);
}

void ConfigTransfer::QueueWait(std::chrono::milliseconds pause) {
    TransferStep step;
    step.kind = TransferStep::Kind::Wait;
    // Only the length of the pause is stored; Next turns it into an absolute time when the step is
    // handed out, so the wait starts then.
    steps_.push_back({step, {}, pause});
}

void ConfigTransfer::QueueReceive() {
    TransferStep step;
    step.kind = TransferStep::Kind::Receive;
    Queue(step);
}

void ConfigTransfer::Finish(TransferStep::Kind kind, TransferFailure failure) {
    // final_ is cleared first so that nothing of an earlier final step stays. It is queued as the
    // last step, and once the queue drains Next returns it on every call.
    final_ = {};
    final_.kind = kind;
    final_.failure = failure;
    Queue(final_);
    state_ = State::Finished;
}

TransferStep ConfigTransfer::Next(Clock::time_point now) {
    // Runs on the first call only: it queues the request for the kind, then a receive. The config
    // request is marked passwordFollows, and TCP loads reserve their reply room.
    if (state_ == State::Start) {
        state_ = State::Receiving;
        const bool serial = link_ == TransferLink::Serial;
        switch (kind_) {
            case TransferKind::ProductInfo:
                QueueSend(Bytes(kProductInfoRequest));
                if (!serial)
                    reply_.reserve(kTcpReplyRoom);
                break;
            case TransferKind::Config: {
                TransferStep step;
                step.kind = TransferStep::Kind::Send;
                step.passwordFollows = true;
                Queue(step, Bytes(kLoadRequest));
                if (!serial)
                    reply_.reserve(kTcpConfigReplyRoom);
                break;
            }
            case TransferKind::Save:
                QueueSend(Bytes(kSaveRequest));
                break;
        }
        QueueReceive();
    }
    // With the queue drained and no finish yet, the caller is simply told to receive again.
    if (steps_.empty()) {
        if (state_ == State::Finished)
            return final_;
        TransferStep step;
        step.kind = TransferStep::Kind::Receive;
        return step;
    }
    Queued queued = std::move(steps_.front());
    steps_.pop_front();
    // The step's bytes view handedOut_, so they stay valid only until the next call to Next.
    handedOut_ = std::move(queued.bytes);
    TransferStep step = queued.step;
    step.bytes = handedOut_;
    // For example, a Wait queued with 10 ms and handed out at time t gets until = t + 10 ms.
    if (step.kind == TransferStep::Kind::Wait)
        step.until = now + queued.pause;
    return step;
}

std::size_t ConfigTransfer::Room() const {
    // Serial takes any amount. A TCP load gets what is left of its reply room (4096 with 1000
    // stored leaves 3096). A TCP save gets kTcpReplyRoom each time.
    if (link_ == TransferLink::Serial)
        return std::numeric_limits<std::size_t>::max();
    switch (kind_) {
        case TransferKind::ProductInfo:
            return kTcpReplyRoom - reply_.size();
        case TransferKind::Config:
            return kTcpConfigReplyRoom - reply_.size();
        case TransferKind::Save:
            break;
    }
    return kTcpReplyRoom;
}

std::span<const std::uint8_t> ConfigTransfer::Loaded() const {
    return image_;
}

void ConfigTransfer::Feed(std::span<const std::uint8_t> received, Clock::time_point now,
                          bool ended) {
    // After a finish, state_ is no longer Receiving, so late bytes are ignored.
    if (state_ != State::Receiving)
        return;
    // Saves and TCP loads see the input cut to Room(); the serial load takes the whole run and
    // splits off what lies beyond the frame itself.
    if (kind_ == TransferKind::Save)
        FeedSave(received.first(std::min(received.size(), Room())), now, ended);
    else if (link_ == TransferLink::Serial)
        FeedSerialLoad(received, now, ended);
    else
        FeedTcpLoad(received.first(std::min(received.size(), Room())), now, ended);
}

void ConfigTransfer::FeedSerialLoad(std::span<const std::uint8_t> received, Clock::time_point now,
                                    bool ended) {
    // Bytes of the run beyond the frame's end are dropped.
    std::span<const std::uint8_t> beyond;
    // Fills the frame from fill_ on: with 10 bytes missing and 15 arriving, 10 go into the frame
    // and 5 are beyond it.
    const std::size_t take = std::min(received.size(), FRAME_SIZE - fill_);
    std::copy_n(received.begin(), take, frame_.bytes.begin() + static_cast<std::ptrdiff_t>(fill_));
    fill_ += take;
    beyond = received.subspan(take);
    // Counts every feed, with or without bytes, toward kSerialPassLimit.
    ++passes_;
    if (fill_ >= FRAME_SIZE) {
        fill_ = 0;
        SerialFrameTaken(beyond);
        return;
    }
    // A line that went away fails the transfer at once, as a time-out does.
    if (ended || passes_ > kSerialPassLimit || DeadlinePassed(now)) {
        // A part-filled frame is recorded before the failure so the bytes that did arrive show;
        // nothing is recorded when no byte came.
        if (fill_ > 0) {
            TransferStep part;
            part.kind = TransferStep::Kind::Received;
            part.as = ReceivedAs::PartOfFrame;
            part.problem = ended ? ReceivedProblem::LineEnded : ReceivedProblem::TimedOut;
            if (kind_ == TransferKind::Config)
                part.frame = seq_;
            Queue(part, std::span<const std::uint8_t>(frame_.bytes).first(fill_));
        }
        Fail(ended ? TransferFailure::ConnectionLost : TransferFailure::Timeout);
        return;
    }
    // The frame is still short: wait one pass, then receive again.
    QueueWait(kPass);
    QueueReceive();
}

void ConfigTransfer::SerialFrameTaken(std::span<const std::uint8_t> beyond) {
    const bool config = kind_ == TransferKind::Config;
    const std::uint16_t seq = frame_.Seq();
    // The last-frame bit is masked off before the number is compared with the expected one.
    const bool seqOk = (seq & ~FRAME_LAST_BIT) == seq_;
    const bool crcOk = frame_.CrcOk();
    // A first frame that fails its checks (the first sent again where another was due, too)
    // may hold the password anywhere from its byte 18 on, and in the bytes behind it.
    const bool uncheckedFirst = config && IsFirstImageFrame(seq_, seq) && !(seqOk && crcOk);

    TransferStep received;
    received.kind = TransferStep::Kind::Received;
    received.as = ReceivedAs::Frame;
    // A sequence error is reported ahead of a bad CRC when both apply.
    received.problem = !seqOk   ? ReceivedProblem::SequenceError
                       : !crcOk ? ReceivedProblem::BadCrc
                                : ReceivedProblem::None;
    if (config)
        received.frame = seq_;
    if (uncheckedFirst)
        received.secret[0] = PasswordInUncheckedFrame(FRAME_SIZE);
    received.checked = seqOk && crcOk;
    // The whole frame is recorded whether or not it passed, and any bytes beyond it are recorded
    // after it.
    Queue(received, frame_.bytes);
    if (!beyond.empty()) {
        TransferStep dropped;
        dropped.kind = TransferStep::Kind::Received;
        dropped.as = ReceivedAs::BeyondFrame;
        if (uncheckedFirst)
            dropped.secret[0] = ByteRange{0, beyond.size()};
        Queue(dropped, beyond);
    }

    if (!seqOk) {
        Fail(TransferFailure::SequenceError);
        final_.expectedSeq = seq_;
        final_.receivedSeq = seq;
        // The failure step is filled with both numbers and copied over the last queued step, so
        // the step handed out carries them as well.
        steps_.back().step = final_;
        return;
    }
    // A damaged frame ends the transfer without a word to the device.
    if (!crcOk) {
        Fail(TransferFailure::BadCrc);
        return;
    }
    TransferStep progress;
    progress.kind = TransferStep::Kind::Progress;
    // A product info reply is a single frame: it is acknowledged, its data becomes the whole image
    // and the transfer ends.
    if (!config) {
        QueueSend(std::span(&kAck, 1));
        ++seq_;
        Queue(progress);
        image_.assign(frame_.Data().begin(), frame_.Data().end());
        Finish(TransferStep::Kind::Done);
        return;
    }
    ++seq_;
    // A device that never marks its last frame is stopped when the room is full.
    if (image_.size() + FRAME_DATA_SIZE > kSerialImageRoom) {
        Fail(TransferFailure::TooManyFrames);
        return;
    }
    image_.insert(image_.end(), frame_.Data().begin(), frame_.Data().end());
    // On serial, progress is queued before the acknowledgement; the TCP path queues it after.
    Queue(progress);
    QueueSend(std::span(&kAck, 1));
    if ((frame_.Seq() & FRAME_LAST_BIT) == 0) {
        QueueReceive();
        return;
    }
    // The marked last frame ends the load, but an image larger than imageLimit_ fails even then.
    if (image_.size() > imageLimit_)
        Fail(TransferFailure::TooManyFrames);
    else
        Finish(TransferStep::Kind::Done);
}

FrameSecret ConfigTransfer::TcpReplySecret(std::span<const std::uint8_t> reply,
                                           bool checked) const {
    if (kind_ != TransferKind::Config)
        return {};
    std::optional<std::uint16_t> seq;
    // The sequence number sits little-endian right after the lead-in: bytes 0x03 0x00 give 3. A
    // reply too short to hold it leaves seq empty.
    if (reply.size() >= leadIn_ + 2)
        seq = static_cast<std::uint16_t>(reply[leadIn_] | reply[leadIn_ + 1] << 8);
    if (!IsFirstImageFrame(seq_, seq))
        return {};
    // A first frame that could not be checked (cut short, bad CRC) may hold the password
    // anywhere from byte 18 of the reply on: with the lead-in of the wrong length, the frame
    // stands elsewhere.
    if (!checked)
        return {PasswordInUncheckedFrame(reply.size()), ByteRange{}};
    // A checked first frame gets the image frame's ranges at image offset 0, moved by the lead-in
    // so they point into the reply.
    FrameSecret secret = SecretInImageFrame(0);
    for (ByteRange& range : secret)
        range.offset += leadIn_;
    return secret;
}

void ConfigTransfer::FeedTcpLoad(std::span<const std::uint8_t> received, Clock::time_point now,
                                 bool ended) {
    if (!received.empty()) {
        // New bytes clear the idle count, so kTcpIdlePassLimit counts only feeds in a row that
        // brought nothing.
        reply_.insert(reply_.end(), received.begin(), received.end());
        passes_ = 0;
    }
    // A frame is complete once the reply holds the lead-in plus FRAME_SIZE bytes.
    if (reply_.size() >= leadIn_ + FRAME_SIZE) {
        TcpFrameTaken();
        return;
    }
    // Here passes_ is raised before the test and compared with >=, unlike the serial test.
    if (ended || ++passes_ >= kTcpIdlePassLimit || DeadlinePassed(now)) {
        TransferStep part;
        part.kind = TransferStep::Kind::Received;
        part.as = ReceivedAs::PartOfFrame;
        part.problem = ended ? ReceivedProblem::LineEnded : ReceivedProblem::TimedOut;
        if (kind_ == TransferKind::Config)
            part.frame = seq_;
        // The partial reply is recorded with the unchecked-frame ranges, and the device is sent a
        // refusal before the failure.
        part.secret = TcpReplySecret(reply_, false);
        Queue(part, reply_);
        QueueSend(std::span(&kRefusal, 1));
        Fail(ended ? TransferFailure::ConnectionLost : TransferFailure::Timeout);
        return;
    }
    QueueWait(kind_ == TransferKind::Config ? kTcpConfigPass : kPass);
    QueueReceive();
}

void ConfigTransfer::TcpFrameTaken() {
    const bool config = kind_ == TransferKind::Config;
    // The frame is copied from just after the lead-in, but the recorded bytes are the whole reply,
    // lead-in and trailing bytes included.
    std::copy_n(reply_.begin() + static_cast<std::ptrdiff_t>(leadIn_), FRAME_SIZE,
                frame_.bytes.begin());
    const bool crcOk = frame_.CrcOk();
    TransferStep received;
    received.kind = TransferStep::Kind::Received;
    received.as = ReceivedAs::Frame;
    received.problem = crcOk ? ReceivedProblem::None : ReceivedProblem::BadCrc;
    if (config)
        received.frame = seq_;
    received.secret = TcpReplySecret(reply_, crcOk);
    Queue(received, reply_);
    if (!crcOk) {
        QueueSend(std::span(&kRefusal, 1));
        Fail(TransferFailure::BadCrc);
        return;
    }
    TransferStep progress;
    progress.kind = TransferStep::Kind::Progress;
    if (!config) {
        QueueSend(std::span(&kAck, 1));
        Queue(progress);
        image_.assign(frame_.Data().begin(), frame_.Data().end());
        Finish(TransferStep::Kind::Done);
        return;
    }
    // With eight frames stored, the image holds 8*FRAME_DATA_SIZE bytes, so a ninth frame is
    // refused.
    if (image_.size() + FRAME_DATA_SIZE > kTcpImageRoom) {
        // More frames than a configuration can have: refuse rather than overrun.
        QueueSend(std::span(&kRefusal, 1));
        Fail(TransferFailure::TooManyFrames);
        return;
    }
    image_.insert(image_.end(), frame_.Data().begin(), frame_.Data().end());
    QueueSend(std::span(&kAck, 1));
    reply_.clear();  // bytes beyond the frame are dropped
    Queue(progress);
    ++seq_;
    if ((frame_.Seq() & FRAME_LAST_BIT) != 0) {
        Finish(TransferStep::Kind::Done);
        return;
    }
    // From the second frame on, the lead-in is taken as 0 and the idle count starts over.
    leadIn_ = 0;
    passes_ = 0;
    QueueReceive();
}

void ConfigTransfer::FeedSave(std::span<const std::uint8_t> received, Clock::time_point now,
                              bool ended) {
    const bool serial = link_ == TransferLink::Serial;
    bool frameDue = false;
    if (!received.empty()) {
        TransferStep answers;
        answers.kind = TransferStep::Kind::Received;
        answers.as = ReceivedAs::Answers;
        // Bytes received during a save are answers to frames sent, and they are recorded before
        // they are acted on.
        Queue(answers, received);
        if (serial) {
            // Every byte counts: an acknowledgement of the last frame ends the save, a
            // refusal anywhere refuses it.
            for (const std::uint8_t byte : received) {
                if (byte == kAck) {
                    // lastSent_ is set when the frame just sent carried the last-frame bit. An
                    // acknowledgement then ends the save; otherwise it asks for the next frame.
                    if (lastSent_) {
                        Finish(TransferStep::Kind::Done);
                        return;
                    }
                    frameDue = true;
                } else if (byte == kRefusal) {
                    Fail(TransferFailure::Refused);
                    return;
                }
            }
        } else {
            // The first byte of the batch decides; the rest of it is dropped.
            passes_ = 0;
            const std::uint8_t first = received.front();
            if (first >= kAck) {
                if (lastSent_) {
                    Finish(TransferStep::Kind::Done);
                    return;
                }
                frameDue = true;
            } else if (first >= kRefusal) {
                Fail(TransferFailure::Refused);
                return;
            }
        }
    }
    // The deadline is checked even when something arrived.
    const bool outOfTime = DeadlinePassed(now);
    if (serial) {
        // Looked at whatever came: the serial save counts every pass.
        if (ended || ++passes_ > kSerialPassLimit || outOfTime) {
            Fail(ended ? TransferFailure::ConnectionLost : TransferFailure::Timeout);
            return;
        }
        QueueWait(kPass);
    } else if (!frameDue) {
        if (ended || ++passes_ >= kTcpIdlePassLimit || outOfTime) {
            Fail(ended ? TransferFailure::ConnectionLost : TransferFailure::Timeout);
            return;
        }
        QueueWait(kPass);
    }
    // The frame's steps come before the receive, so the answer to it is awaited next.
    if (frameDue)
        SendNextFrame();
    QueueReceive();
}

void ConfigTransfer::SendNextFrame() {
    // The offset is taken before NextImageFrame moves position_, so the secret ranges refer to
    // where this frame's data begins in the image.
    const std::size_t imageOffset = position_;
    frame_ = TransferFrame::NextImageFrame(image_, position_, seq_);
    lastSent_ = (frame_.Seq() & FRAME_LAST_BIT) != 0;
    TransferStep send;
    send.kind = TransferStep::Kind::Send;
    send.frame = seq_ - 1;
    send.secret = SecretInImageFrame(imageOffset);
    const std::span<const std::uint8_t> bytes(frame_.bytes);
    if (link_ == TransferLink::Serial) {
        // In two halves with a pause between.
        send.part = SendPart::FirstHalf;
        Queue(send, bytes.first(kFirstHalf));
        QueueWait(kHalfFramePause);
        send.part = SendPart::SecondHalf;
        Queue(send, bytes.subspan(kFirstHalf));
        QueueWait(kPass);
        return;
    }
    // TCP sends the whole frame at once, then reports progress and waits a pass.
    Queue(send, bytes);
    TransferStep progress;
    progress.kind = TransferStep::Kind::Progress;
    Queue(progress);
    QueueWait(kPass);
}

}  // namespace tunewise
