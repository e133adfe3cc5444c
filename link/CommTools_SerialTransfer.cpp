// Driving a configuration transfer (link/codec/ConfigTransfer.h) on the serial line: the
// product information and configuration loads and the save. The line's side of each step is
// here: writes, the receive queue, pauses, the transcript and the operator's messages.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "link/CommTools.h"
#include "link/LinkTexts.h"
#include "link/codec/ConfigTransfer.h"

namespace tunewise {

namespace {

// When step.frame is present it names a configuration frame by its number; otherwise the product
// information frame is named. Answers, and any kind not listed, get the plain heading.
std::string SerialReceivedHeading(const TransferStep& step) {
    const std::string what = step.frame
                                 ? "frame " + std::to_string(*step.frame) + " of the configuration"
                                 : std::string("the product information frame");
    switch (step.as) {
        case ReceivedAs::Frame:
            return "serial received " + what +
                   (step.problem == ReceivedProblem::SequenceError ? " (sequence error)"
                    : step.problem == ReceivedProblem::BadCrc      ? " (CRC error)"
                                                                   : "");
        case ReceivedAs::PartOfFrame:
            return "serial received part of " + what +
                   (step.problem == ReceivedProblem::LineEnded ? " (the line went away)"
                                                               : " (timed out)");
        case ReceivedAs::BeyondFrame:
            return "serial received past the frame's end (dropped)";
        case ReceivedAs::Answers:
            break;
    }
    return "serial received";
}

// Each failure maps to the result of the same name. Refused, and any value outside the switch,
// gives Refused.
TransferResult ResultOf(TransferFailure failure) {
    switch (failure) {
        case TransferFailure::Timeout:
            return TransferResult::Timeout;
        case TransferFailure::ConnectionLost:
            return TransferResult::ConnectionLost;
        case TransferFailure::SequenceError:
            return TransferResult::SequenceError;
        case TransferFailure::BadCrc:
            return TransferResult::BadCrc;
        case TransferFailure::TooManyFrames:
            return TransferResult::TooManyFrames;
        case TransferFailure::Refused:
            break;
    }
    return TransferResult::Refused;
}

}  // namespace

// transfer.Next decides every step, including when to wait, receive, or stop. This loop only
// carries each step out on the line and returns on Done or Failed, leaving frameSeq at the
// transfer's sequence in both cases.
TransferResult CommTools::RunSerialTransfer(ConfigTransfer& transfer,
                                            const SerialTransferTexts& frameTexts) {
    using Clock = std::chrono::steady_clock;
    // Kept across loop passes, so the second-half step can log the whole frame as one entry.
    std::vector<std::uint8_t> firstHalf;  // of the frame being sent in two writes
    std::size_t firstWritten = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const TransferStep step = transfer.Next(now);
        switch (step.kind) {
            case TransferStep::Kind::Send:
                if (step.part == SendPart::FirstHalf) {
                    firstHalf.assign(step.bytes.begin(), step.bytes.end());
                    // The halves are written with port.WritePort directly rather than WriteSerial,
                    // so neither half is logged on its own.
                    firstWritten = port.WritePort(step.bytes);
                } else if (step.part == SendPart::SecondHalf) {
                    // One entry in the transcript for both writes.
                    const std::size_t written = firstWritten + port.WritePort(step.bytes);
                    // The move leaves firstHalf ready to take the next frame's first half.
                    std::vector<std::uint8_t> bytes = std::move(firstHalf);
                    bytes.insert(bytes.end(), step.bytes.begin(), step.bytes.end());
                    if (transcript_.Active()) {
                        std::string heading = "serial sent frame " + std::to_string(*step.frame) +
                                              " of the configuration, in two writes";
                        // Example: two 40-byte halves with 70 bytes written give "(70 bytes of it
                        // written)".
                        if (written != bytes.size())
                            heading += " (" + std::to_string(written) + " bytes of it written)";
                        transcript_.Dump(heading, bytes, step.secret);
                    }
                } else {
                    WriteSerial(step.bytes);
                    // The watch is told after the request is written, before any Receive step can
                    // transcribe the reply.
                    if (step.passwordFollows)
                        passwordWatch_.LoadRequested();
                }
                break;
            case TransferStep::Kind::Received:
                // Only the step's first secret range is passed on; the password watch adds its own
                // ranges.
                TranscribeSerialInput(SerialReceivedHeading(step), step.bytes, step.secret[0],
                                      step.checked);
                break;
            case TransferStep::Kind::Progress:
                serialOwner->Post(WM_PROGRESS_STEP);
                break;
            case TransferStep::Kind::Wait:
                // ceil rounds up, so a remaining 0.3 ms becomes a 1 ms pause instead of 0.
                serialOwner->Pause(static_cast<int>(
                    std::chrono::ceil<std::chrono::milliseconds>(step.until - now).count()));
                break;
            case TransferStep::Kind::Receive: {
                // Looked at before the queue is emptied: what the reader took before the line
                // went is in the queue by then.
                const bool lineGone = !port.IsOpen();
                // The count is read once, so bytes that arrive during the drain wait for the next
                // Receive step.
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(queue.QueueCount()));
                if (!bytes.empty())
                    rxActivity = 1;
                for (std::uint8_t& byte : bytes)
                    queue.GetByte(byte);
                // The transfer is fed even an empty batch, together with the time and lineGone, so
                // that it can decide on time-outs and line loss itself.
                transfer.Feed(bytes, Clock::now(), lineGone);
                break;
            }
            case TransferStep::Kind::Done:
                frameSeq = transfer.Sequence();
                return TransferResult::Done;
            case TransferStep::Kind::Failed:
                // Copied on failure too, so frameSeq shows where the transfer stopped.
                frameSeq = transfer.Sequence();
                switch (step.failure) {
                    case TransferFailure::Timeout:
                    case TransferFailure::ConnectionLost:
                        // A save runs outside the operation deadline: its message has no
                        // time limit to tell.
                        serialOwner->ShowMessage(TimedOut(frameTexts.timeout));
                        break;
                    case TransferFailure::SequenceError: {
                        // frameTexts.sequence is a format that takes the expected sequence and
                        // then the received one; longer text is cut off at 127 characters.
                        char text[128];
                        std::snprintf(text, sizeof text, frameTexts.sequence,
                                      static_cast<unsigned>(step.expectedSeq),
                                      static_cast<unsigned>(step.receivedSeq));
                        serialOwner->ShowMessage(text);
                        break;
                    }
                    case TransferFailure::TooManyFrames:
                        // This fixed text is used instead of one from frameTexts.
                        serialOwner->ShowMessage(std::string(texts::kLoadConfigFrameSize));
                        break;
                    case TransferFailure::BadCrc:   // a damaged frame: not a word
                    case TransferFailure::Refused:  // the device said why, if at all
                        break;
                }
                return ResultOf(step.failure);
        }
    }
}

}  // namespace tunewise
