/*
 * Keeps each (address, block) pair once; emplace's second tells whether it was new.
 */
#include "link/codec/FoundDeviceSet.h"

namespace tunewise {

bool FoundDeviceSet::Add(const FoundDevice& device) {
    return seen_.emplace(device.address, device.block).second;
}

}  // namespace tunewise
