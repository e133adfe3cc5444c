// Operator texts that the link shows itself and that a front end also needs when it opens a
// port on its own (the firmware download). The front ends' own texts are in app/OperatorTexts.h.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tunewise::texts {

inline constexpr std::string_view kSerialPortInUse = "Error! Serial port is in use.";

// How long the operation may last, for the texts below: "30 s", "1.5 s".
inline std::string LimitSeconds(std::chrono::milliseconds limit) {
    const long long ms = limit.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text + " s";
}

// The second line of an operation's time-out message when the operation's time limit
// (LinkOptions::operationTimeLimit) ended it.
inline std::string TimeLimitReached(std::chrono::milliseconds limit) {
    return "The device did not finish within " + LimitSeconds(limit) + ".";
}

// The same as the reason of a failed Ethernet connect, for the front ends' own message.
inline std::string TimeLimitReason(std::chrono::milliseconds limit) {
    return "the device did not finish within " + LimitSeconds(limit);
}

// Stands for the password in the session transcript, whatever its length.
inline constexpr std::string_view kPasswordPlaceholder = "[password]";

}  // namespace tunewise::texts
