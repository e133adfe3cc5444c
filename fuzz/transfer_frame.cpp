// The frame codec and the firmware blocks. Input: the first 132 bytes are read as a received
// frame; the whole input is also an image, cut into configuration frames and into firmware
// blocks, which must carry it whole and in order. The input's bytes are also the sizes of the
// runs in which the serial line delivers a first frame after "load": however it is cut, the
// password's bytes (frame bytes 18-26) must be hidden from the transcript.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "link/codec/FirmwareBlock.h"
#include "link/codec/PasswordBytes.h"
#include "link/codec/TransferFrame.h"
#include "model/ToolSettings.h"

namespace {

using namespace tunewise;

void ReadAsFrame(std::span<const std::uint8_t> bytes) {
    TransferFrame frame;
    std::copy_n(bytes.begin(), std::min(bytes.size(), FRAME_SIZE), frame.bytes.begin());
    frame.CrcOk();
    const TransferFrame rebuilt = TransferFrame::Build(frame.Seq(), frame.Data());
    fuzz::Check(rebuilt.CrcOk(), "a built frame passes its CRC check");
    fuzz::Check(rebuilt.Seq() == frame.Seq(), "a built frame keeps its sequence word");
    fuzz::Check(frame.CrcOk() == (rebuilt.bytes == frame.bytes),
                "a frame passes its CRC check exactly when it is what Build makes of its data");
}

void CutIntoFrames(std::span<const std::uint8_t> image) {
    if (image.empty())
        return;  // the caller never saves an empty image
    std::vector<std::uint8_t> carried;
    std::size_t position = 0;
    std::uint32_t seq = 0;
    while (position < image.size()) {
        const std::uint32_t index = seq;
        const TransferFrame frame = TransferFrame::NextImageFrame(image, position, seq);
        fuzz::Check(seq == index + 1, "every frame advances the sequence");
        fuzz::Check(frame.CrcOk(), "a frame of an image passes its CRC check");
        const bool last = position >= image.size();
        fuzz::Check((frame.Seq() & FRAME_LAST_BIT) == (last ? FRAME_LAST_BIT : 0),
                    "only the last frame carries the last bit");
        fuzz::Check((frame.Seq() & 0x7FFF) == (index & 0x7FFF),
                    "the sequence word is the frame's number");
        const std::size_t take = last ? image.size() - carried.size() : FRAME_DATA_SIZE;
        carried.insert(carried.end(), frame.Data().begin(), frame.Data().begin() + take);
        fuzz::Check(std::all_of(frame.Data().begin() + take, frame.Data().end(),
                                [](std::uint8_t b) { return b == 0xFF; }),
                    "the last frame is filled up with 0xFF");
    }
    fuzz::Check(std::equal(carried.begin(), carried.end(), image.begin(), image.end()),
                "the frames carry the image whole and in order");
}

void CutIntoBlocks(std::span<const std::uint8_t> image) {
    const FirmwareBlocks blocks(image);
    fuzz::Check(blocks.Count() == std::max<std::size_t>(1, (image.size() + 127) / 128),
                "an image travels in as many blocks as it fills");
    std::vector<std::uint8_t> carried;
    for (std::uint32_t b = 0; b < blocks.Count(); ++b) {
        const FirmwareBlock block = blocks.Block(static_cast<std::uint16_t>(b));
        const bool last = b == blocks.Last();
        fuzz::Check(block.Seq() == (b | (last ? FIRMWARE_LAST_BLOCK_BIT : 0)),
                    "the block field is the block's number, bit 15 on the last");
        const std::uint8_t key = settings::kBlockKeyTable[b % settings::kBlockKeyTable.size()];
        std::array<std::uint8_t, FIRMWARE_BLOCK_DATA> payload{};
        std::transform(block.Data().begin(), block.Data().end(), payload.begin(),
                       [key](std::uint8_t byte) { return static_cast<std::uint8_t>(byte - key); });
        fuzz::Check(Crc16Modbus(payload) == block.Crc(),
                    "the CRC is of the payload before the key");
        const std::size_t take = std::min(FIRMWARE_BLOCK_DATA, image.size() - carried.size());
        carried.insert(carried.end(), payload.begin(), payload.begin() + take);
        fuzz::Check(std::all_of(payload.begin() + take, payload.end(),
                                [](std::uint8_t byte) { return byte == 0xFF; }),
                    "the last block is filled up with 0xFF");
    }
    fuzz::Check(std::equal(carried.begin(), carried.end(), image.begin(), image.end()),
                "the blocks carry the image whole and in order");
}

void WatchPassword(std::span<const std::uint8_t> runs) {
    SerialPasswordWatch watch;
    watch.LoadRequested();
    std::array<bool, FRAME_SIZE> hidden{};
    std::size_t at = 0;  // bytes of the first frame received so far
    for (const std::uint8_t run : runs) {
        if (at >= FRAME_SIZE)
            break;
        // 0xFF: a whole frame that passed its checks; 0xFE: a whole frame that did not.
        const bool checked = run == 0xFF;
        const std::size_t count = run >= 0xFE ? FRAME_SIZE : run % 64;
        for (const ByteRange& range : watch.Take(count, checked)) {
            fuzz::Check(range.Empty() || range.End() <= count, "the hidden bytes are in the run");
            for (std::size_t i = range.offset; i < range.End() && at + i < FRAME_SIZE; ++i)
                hidden[at + i] = true;
        }
        at += count;
    }
    for (std::size_t i = 18; i < 27 && i < at; ++i)
        fuzz::Check(hidden[i], "every byte where the password travels is hidden");
    for (std::size_t i = FRAME_SIZE - 2; i < FRAME_SIZE && i < at; ++i)
        fuzz::Check(hidden[i], "the CRC over the password is hidden");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    ReadAsFrame(input);
    CutIntoFrames(input);
    CutIntoBlocks(input);
    WatchPassword(input);
    return 0;
}
