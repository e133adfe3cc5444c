/*
 * Builds each firmware block when asked. It copies 128 image bytes at b×128, or the 0xFF-padded
 * tail, and takes the CRC of that plain payload. It stores the block number, then adds the block's
 * key to every payload byte. FirmwareBlocks sets the last-block bit when the returned value
 * reaches the image length.
 */
#include "link/codec/FirmwareBlock.h"

#include <algorithm>

#include "model/ToolSettings.h"

namespace tunewise {

std::uint32_t BuildFirmwareBlock(std::span<const std::uint8_t> image, std::uint16_t b,
                                 FirmwareBlock& block) {
    const std::size_t length = image.size();
    const std::size_t offset = std::size_t{b} * FIRMWARE_BLOCK_DATA;
    auto payload = block.Data();
    std::uint32_t result;
    // Strict less-than: a block ending exactly at the image's end takes the else branch and
    // returns the length. For a 256-byte image, block 1 is therefore the last.
    if (offset + FIRMWARE_BLOCK_DATA < length) {
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), FIRMWARE_BLOCK_DATA,
                    payload.begin());
        result = static_cast<std::uint32_t>(offset);
    } else {
        std::fill(payload.begin(), payload.end(), std::uint8_t{0xFF});
        if (offset < length) {
            std::copy(image.begin() + static_cast<std::ptrdiff_t>(offset), image.end(),
                      payload.begin());
        }
        result = static_cast<std::uint32_t>(length);
    }
    block.SetCrc(Crc16Modbus(payload));
    block.SetSeq(b);
    const std::uint8_t key = settings::kBlockKeyTable[b % settings::kBlockKeyTable.size()];
    for (std::uint8_t& byte : payload) {
        byte = static_cast<std::uint8_t>(byte + key);
    }
    return result;
}

std::uint32_t FirmwareBlockCount(std::uint32_t length) {
    // An empty image still travels in one all-0xFF block; 129 bytes need 2 blocks.
    return length == 0 ? 1 : (length + FIRMWARE_BLOCK_DATA - 1) / FIRMWARE_BLOCK_DATA;
}

std::uint32_t FirmwareBlocks::Count() const {
    return FirmwareBlockCount(static_cast<std::uint32_t>(image_.size()));
}

FirmwareBlock FirmwareBlocks::Block(std::uint16_t b) const {
    FirmwareBlock block;
    if (BuildFirmwareBlock(image_, b, block) >= image_.size()) {
        block.SetSeq(static_cast<std::uint16_t>(b | FIRMWARE_LAST_BLOCK_BIT));
    }
    return block;
}

}  // namespace tunewise
