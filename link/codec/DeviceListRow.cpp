/*
 * Builds one device-list row from a discovery answer: the dotted sender address, and the model and
 * description read from the device block as zero-ended byte runs.
 */
#include "link/codec/DeviceListRow.h"

#include <algorithm>

#include "model/ValueText.h"

namespace tunewise {

namespace {

constexpr std::size_t kModelOffset = 2;
constexpr std::size_t kDescriptionOffset = 18;
constexpr std::size_t kDescriptionEnd = 48;

// Takes the block bytes from `from` up to the first zero byte, or all of them up to `end` when no
// zero comes first, copied unconverted.
std::string ZeroEnded(const FoundDevice& device, std::size_t from, std::size_t end) {
    const auto first = device.block.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = device.block.begin() + static_cast<std::ptrdiff_t>(end);
    return std::string(first, std::find(first, last, std::uint8_t{0}));
}

}  // namespace

DeviceListRow DeviceListRow::From(const FoundDevice& device) {
    DeviceListRow row;
    row.address = DottedText(device.address);
    // The list cuts the block at offset 48, so neither text reads beyond it.
    row.model = ZeroEnded(device, kModelOffset, kDescriptionEnd);
    row.description = ZeroEnded(device, kDescriptionOffset, kDescriptionEnd);
    return row;
}

}  // namespace tunewise
