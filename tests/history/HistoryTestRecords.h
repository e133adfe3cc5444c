// Records for the history's tests: devices of a supported model with images people would not
// write by hand (bytes no field owns, values the device holds out of range).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/ProductDataStruct.h"

namespace tunewise::testing {

inline ProductDataStruct DeviceRecord(const Mac& mac, std::string_view password = "9417") {
    ProductDataStruct record;
    ProductInfoBlock block{};
    std::memcpy(block.data(), "Quorvel", 7);
    std::memcpy(block.data() + layout::kModel, "QVL-VKT-A2704", 13);
    std::copy(mac.begin(), mac.end(), block.begin() + layout::kMac);
    std::memcpy(block.data() + layout::kSerialNo, "SN-0042", 7);
    record.SetProductInfo(block);
    record.CheckModel();
    record.SetTelnetPw(password);
    return record;
}

// Every byte of the image from a small generator, the password then set as given.
inline ProductDataStruct ScrambledRecord(const Mac& mac, std::uint32_t seed,
                                         std::string_view password = "9417") {
    ProductDataStruct record = DeviceRecord(mac, password);
    ConfigImage image{};
    std::uint32_t state = seed;
    for (auto& byte : image) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    record.SetConfigImage(image);
    record.SetTelnetPw(password);
    return record;
}

}  // namespace tunewise::testing
