// Receiving one frame of a serial transfer, shared by the product information and the
// configuration load.
#include <cstdio>
#include <string>
#include <vector>

#include "link/CommTools.h"

namespace tunewise {

namespace {
// Collecting passes allowed for a whole transfer, each followed by a 1 ms pause.
constexpr int kTransferPassLimit = 2000;
}  // namespace

TransferResult CommTools::SerialReceiveFrame(int& polls, const SerialFrameTexts& texts,
                                             bool imageLoad) {
    const std::string what = imageLoad
                                 ? "frame " + std::to_string(frameSeq) + " of the configuration"
                                 : std::string("the product information frame");
    std::vector<std::uint8_t> beyond;  // of the batch that completes the frame
    for (;;) {
        // Looked at before the queue is emptied: what the reader took before the line went
        // is in the queue by then.
        const bool lineGone = !port.IsOpen();
        const int count = queue.QueueCount();
        if (count > 0) {
            rxActivity = 1;
            for (int i = 0; i < count; ++i) {
                std::uint8_t byte = 0;
                queue.GetByte(byte);
                // Bytes of the batch beyond the frame's end are dropped.
                if (frameFill < static_cast<int>(FRAME_SIZE))
                    frame.bytes[static_cast<std::size_t>(frameFill++)] = byte;
                else
                    beyond.push_back(byte);
            }
        }
        ++polls;
        if (frameFill >= static_cast<int>(FRAME_SIZE)) {
            frameFill = 0;
            break;
        }
        // A line that went away fails the transfer at once, with the time-out's text.
        if (lineGone || polls > kTransferPassLimit || deadline_.Passed()) {
            if (frameFill > 0) {
                TranscribeSerialInput("serial received part of " + what +
                                          (lineGone ? " (the line went away)" : " (timed out)"),
                                      std::span<const std::uint8_t>(frame.bytes)
                                          .first(static_cast<std::size_t>(frameFill)));
            }
            serialOwner->ShowMessage(TimedOut(texts.timeout));
            return lineGone ? TransferResult::ConnectionLost : TransferResult::Timeout;
        }
        serialOwner->Pause(1);
    }

    const std::uint16_t seq = frame.Seq();
    const bool seqOk = (seq & ~FRAME_LAST_BIT) == frameSeq;
    const bool crcOk = frame.CrcOk();
    // A first frame that fails its checks (the first sent again where another was due, too)
    // may hold the password anywhere from its byte 18 on, and in the bytes behind it.
    const bool uncheckedFirst = imageLoad && IsFirstImageFrame(frameSeq, seq) && !(seqOk && crcOk);
    TranscribeSerialInput("serial received " + what +
                              (!seqOk   ? " (sequence error)"
                               : !crcOk ? " (CRC error)"
                                        : ""),
                          frame.bytes,
                          uncheckedFirst ? PasswordInUncheckedFrame(FRAME_SIZE) : ByteRange{},
                          seqOk && crcOk);
    if (!beyond.empty()) {
        TranscribeSerialInput("serial received past the frame's end (dropped)", beyond,
                              uncheckedFirst ? ByteRange{0, beyond.size()} : ByteRange{});
    }

    if (!seqOk) {
        char text[128];
        std::snprintf(text, sizeof text, texts.sequence, static_cast<unsigned>(frameSeq),
                      static_cast<unsigned>(seq));
        serialOwner->ShowMessage(text);
        return TransferResult::SequenceError;
    }
    // A damaged frame ends the transfer without a word to the operator or the device.
    if (!crcOk)
        return TransferResult::BadCrc;
    return TransferResult::Done;
}

}  // namespace tunewise
