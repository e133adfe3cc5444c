#include "link/FirmwareImageTable.h"

#include <algorithm>

#include "model/ToolSettings.h"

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
    return image.data.first(std::min<std::size_t>(image.length, image.data.size()));
}

std::uint32_t BuildFirmwareBlock(std::span<const std::uint8_t> image, std::uint16_t b,
                                 FirmwareBlock& block) {
    const std::size_t length = image.size();
    const std::size_t offset = std::size_t{b} * FIRMWARE_BLOCK_DATA;
    auto payload = block.Data();
    std::uint32_t result;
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

std::uint32_t BuildFirmwareBlock(int index, std::uint16_t b, FirmwareBlock& block) {
    return BuildFirmwareBlock(GetImageData(index), b, block);
}

std::uint32_t FirmwareBlockCount(std::uint32_t length) {
    return length == 0 ? 1 : (length + FIRMWARE_BLOCK_DATA - 1) / FIRMWARE_BLOCK_DATA;
}

}  // namespace tunewise
