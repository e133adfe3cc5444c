// What a device list shows of one discovery answer: the sender's address as dotted text,
// the model name (block offset 2) and the description (block offset 18, cut at offset 48,
// so at most 30 characters). The texts are the device's 8-bit bytes, unconverted.
#pragma once

#include <string>

#include "link/codec/FoundDevice.h"

namespace tunewise {

struct DeviceListRow {
    std::string address;
    std::string model;
    std::string description;

    static DeviceListRow From(const FoundDevice& device);
};

}  // namespace tunewise
