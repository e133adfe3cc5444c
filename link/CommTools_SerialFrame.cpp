// Receiving one frame of a serial transfer, shared by the product information and the
// configuration load.
#include <cstdio>

#include "link/CommTools.h"

namespace tunewise {

namespace {
// Collecting passes allowed for a whole transfer, each followed by a 1 ms pause.
constexpr int kTransferPassLimit = 2000;
}  // namespace

TransferResult CommTools::SerialReceiveFrame(int& polls, const SerialFrameTexts& texts) {
    for (;;) {
        const int count = queue.QueueCount();
        if (count > 0) {
            rxActivity = 1;
            for (int i = 0; i < count; ++i) {
                std::uint8_t byte = 0;
                queue.GetByte(byte);
                // Bytes of the batch beyond the frame's end are dropped.
                if (frameFill < static_cast<int>(FRAME_SIZE))
                    frame.bytes[static_cast<std::size_t>(frameFill++)] = byte;
            }
        }
        ++polls;
        if (frameFill >= static_cast<int>(FRAME_SIZE)) {
            frameFill = 0;
            break;
        }
        if (polls > kTransferPassLimit) {
            serialOwner->ShowMessage(texts.timeout);
            return TransferResult::Timeout;
        }
        serialOwner->Pause(1);
    }

    const std::uint16_t seq = frame.Seq();
    if ((seq & ~FRAME_LAST_BIT) != frameSeq) {
        char text[128];
        std::snprintf(text, sizeof text, texts.sequence, static_cast<unsigned>(frameSeq),
                      static_cast<unsigned>(seq));
        serialOwner->ShowMessage(text);
        return TransferResult::SequenceError;
    }
    // A damaged frame ends the transfer without a word to the operator or the device.
    if (!frame.CrcOk())
        return TransferResult::BadCrc;
    return TransferResult::Done;
}

}  // namespace tunewise
