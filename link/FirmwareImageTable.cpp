/*
 * Reads the built-in firmware table. Each lookup first checks the index against the count found by
 * scanning to the version-0 end marker, so an index outside the table yields 0 or an empty image.
 */
#include "link/FirmwareImageTable.h"

#include <algorithm>

namespace tunewise {

namespace {
bool InTable(int index) {
    return index >= 0 && index < GetImageCount();
}
}  // namespace

int GetImageCount() {
    int count = 0;
    while (count < 255 && kFirmwareImageTable[count].version != 0) {
        ++count;
    }
    return count;
}

std::uint16_t GetImageVersion(int index) {
    return InTable(index) ? kFirmwareImageTable[index].version : 0;
}

std::uint32_t GetImageLength(int index) {
    return InTable(index) ? kFirmwareImageTable[index].length : 0;
}

std::span<const std::uint8_t> GetImageData(int index) {
    if (!InTable(index)) {
        return {};
    }
    const FirmwareImage& image = kFirmwareImageTable[index];
    // Clamps to the bytes the record actually views: length 100 over an 80-byte span gives 80
    // bytes.
    return image.data.first(std::min<std::size_t>(image.length, image.data.size()));
}

std::uint32_t BuildFirmwareBlock(int index, std::uint16_t b, FirmwareBlock& block) {
    return BuildFirmwareBlock(GetImageData(index), b, block);
}

}  // namespace tunewise
