// The firmware images built into the tool, and the 132-byte blocks they travel in.
//
// The table is an ordered list of FirmwareImage records ended by a record whose version is 0.
// The image bytes are generated into the build tree (see link/fwgen); a record only views them.
// A block holds a 16-bit block field (bits 0-14 the block number, bit 15 on the last block),
// 128 payload bytes and the CRC-16/MODBUS of the payload as it was before the block key was
// added; the last block is filled up with 0xFF before the CRC.
#pragma once

#include <cstdint>
#include <span>

#include "link/codec/TransferFrame.h"

namespace tunewise {

struct FirmwareImage {
    std::uint16_t version;  // high byte major, low byte minor; 0 ends the table
    std::span<const std::uint8_t> data;
    std::uint32_t length;  // image bytes used from data
};

// Same layout as the configuration frame, with a block number in place of the sequence number.
using FirmwareBlock = TransferFrame;

inline constexpr std::uint16_t FIRMWARE_LAST_BLOCK_BIT = 0x8000;
inline constexpr std::size_t FIRMWARE_BLOCK_DATA = 128;

// The built-in table, end marker included (defined in the generated source).
extern const FirmwareImage kFirmwareImageTable[];

// Number of records before the end marker, 0 to 255.
int GetImageCount();
// Version and length of a built-in image; 0 for an index outside the table.
std::uint16_t GetImageVersion(int index);
std::uint32_t GetImageLength(int index);
// The bytes of a built-in image; empty for an index outside the table.
std::span<const std::uint8_t> GetImageData(int index);

// Fills block number b of the image: block field b (bit 15 is the caller's), payload with the
// key added, CRC. Returns the image offset of the block for a full block, and the image length
// for the last block (the one whose end reaches or passes the image's end).
std::uint32_t BuildFirmwareBlock(std::span<const std::uint8_t> image, std::uint16_t b,
                                 FirmwareBlock& block);
// The same for a built-in image; an index outside the table builds from an empty image.
std::uint32_t BuildFirmwareBlock(int index, std::uint16_t b, FirmwareBlock& block);

// Number of blocks an image of this length travels in (at least 1).
std::uint32_t FirmwareBlockCount(std::uint32_t length);

}  // namespace tunewise
