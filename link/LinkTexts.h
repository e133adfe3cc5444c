// Operator texts that the link shows itself and that a front end also needs when it opens a
// port on its own (the firmware download). The front ends' own texts are in app/OperatorTexts.h.
#pragma once

#include <string_view>

namespace tunewise::texts {

inline constexpr std::string_view kSerialPortInUse = "Error! Serial port is in use.";
inline constexpr std::string_view kSerialPortMissing = "Error! Serial port does not exist.";

}  // namespace tunewise::texts
