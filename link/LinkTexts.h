// Operator texts that the link shows itself and that a front end also needs when it opens a
// port on its own (the firmware download). The front ends' own texts are in app/OperatorTexts.h.
#pragma once

#include <string_view>

namespace tunewise::texts {

inline constexpr std::string_view kSerialPortInUse = "Error! Serial port is in use.";

// Stands for the password in the session transcript, whatever its length.
inline constexpr std::string_view kPasswordPlaceholder = "[password]";

}  // namespace tunewise::texts
