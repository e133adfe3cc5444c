// The 132-byte blocks a firmware image travels in to the boot loader. A block has the layout
// of a configuration frame with a block field in place of the sequence word: bits 0-14 the
// block number, bit 15 on the last block; then 128 payload bytes and the CRC-16/MODBUS of the
// payload as it was before the block key was added. The last block is filled up with 0xFF
// before the CRC. Nothing here does I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/codec/TransferFrame.h"

namespace tunewise {

// Same layout as the configuration frame, with a block number in place of the sequence number.
using FirmwareBlock = TransferFrame;

inline constexpr std::uint16_t FIRMWARE_LAST_BLOCK_BIT = 0x8000;
inline constexpr std::size_t FIRMWARE_BLOCK_DATA = 128;

// Fills block number b of the image: block field b (bit 15 is the caller's), payload with the
// key added, CRC. Returns the image offset of the block for a full block, and the image length
// for the last block (the one whose end reaches or passes the image's end).
std::uint32_t BuildFirmwareBlock(std::span<const std::uint8_t> image, std::uint16_t b,
                                 FirmwareBlock& block);

// Number of blocks an image of this length travels in (at least 1).
std::uint32_t FirmwareBlockCount(std::uint32_t length);

// An image cut into the blocks it travels in, each built when asked for. Views the image,
// which must outlive it.
class FirmwareBlocks {
  public:
    explicit FirmwareBlocks(std::span<const std::uint8_t> image) : image_(image) {}

    std::uint32_t Count() const;
    // Number of the last block.
    std::uint16_t Last() const { return static_cast<std::uint16_t>(Count() - 1); }
    // Block b as it goes on the line: bit 15 of its block field is set on the block that
    // reaches the image's end.
    FirmwareBlock Block(std::uint16_t b) const;

  private:
    std::span<const std::uint8_t> image_;
};

}  // namespace tunewise
