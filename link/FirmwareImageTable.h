// The firmware images built into the tool (the blocks they travel in: link/codec/FirmwareBlock.h).
//
// The table is an ordered list of FirmwareImage records ended by a record whose version is 0.
// The image bytes are generated into the build tree (see link/fwgen); a record only views them.
#pragma once

#include <cstdint>
#include <span>

#include "link/codec/FirmwareBlock.h"

namespace tunewise {

struct FirmwareImage {
    std::uint16_t version;  // high byte major, low byte minor; 0 ends the table
    std::span<const std::uint8_t> data;
    std::uint32_t length;  // image bytes used from data
};

// The built-in table, end marker included (defined in the generated source).
extern const FirmwareImage kFirmwareImageTable[];

// Number of records before the end marker, 0 to 255.
int GetImageCount();
// Version and length of a built-in image; 0 for an index outside the table.
std::uint16_t GetImageVersion(int index);
std::uint32_t GetImageLength(int index);
// The bytes of a built-in image; empty for an index outside the table.
std::span<const std::uint8_t> GetImageData(int index);

// BuildFirmwareBlock for a built-in image; an index outside the table builds from an empty
// image.
std::uint32_t BuildFirmwareBlock(int index, std::uint16_t b, FirmwareBlock& block);

}  // namespace tunewise
