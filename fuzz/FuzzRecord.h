// A record as after a connect to a device of a supported model, for targets that apply values.
#pragma once

#include <cstring>

#include "model/ProductDataStruct.h"

namespace tunewise::fuzz {

inline ProductDataStruct ConnectedRecord() {
    ProductDataStruct record;
    ProductInfoBlock block{};
    std::memcpy(block.data(), "Quorvel", 7);
    std::memcpy(block.data() + 16, "QVL-VKT-A2704", 13);
    record.SetProductInfo(block);
    record.CheckModel();
    return record;
}

}  // namespace tunewise::fuzz
