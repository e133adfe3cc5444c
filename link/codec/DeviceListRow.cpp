#include "link/codec/DeviceListRow.h"

#include <algorithm>

namespace tunewise {

namespace {

constexpr std::size_t kModelOffset = 2;
constexpr std::size_t kDescriptionOffset = 18;
constexpr std::size_t kDescriptionEnd = 48;

std::string ZeroEnded(const FoundDevice& device, std::size_t from, std::size_t end) {
    const auto first = device.block.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = device.block.begin() + static_cast<std::ptrdiff_t>(end);
    return std::string(first, std::find(first, last, std::uint8_t{0}));
}

}  // namespace

DeviceListRow DeviceListRow::From(const FoundDevice& device) {
    DeviceListRow row;
    for (std::size_t i = 0; i < device.address.size(); ++i) {
        if (i != 0)
            row.address += '.';
        row.address += std::to_string(device.address[i]);
    }
    // The list cuts the block at offset 48, so neither text reads beyond it.
    row.model = ZeroEnded(device, kModelOffset, kDescriptionEnd);
    row.description = ZeroEnded(device, kDescriptionOffset, kDescriptionEnd);
    return row;
}

}  // namespace tunewise
