// Settings that would cut a device off from later sessions once it holds them: an address it
// cannot be reached at, a subnet mask that is not a mask, Telnet off while the configuration
// goes over Ethernet.
#pragma once

#include <string>
#include <vector>

#include "model/ProductDataStruct.h"

namespace tunewise {

// One line per such setting in `record`, saying what the device would do; none when the
// device stays reachable. `overEthernet`: the configuration is saved over an Ethernet session.
std::vector<std::string> CutOffRisks(const ProductDataStruct& record, bool overEthernet);

}  // namespace tunewise
