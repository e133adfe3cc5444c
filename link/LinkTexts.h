// The operator texts of the link: every message the link shows through its host, and the
// ones a front end also needs when it opens a port on its own (the firmware download). The
// front ends' own texts are in app/OperatorTexts.h.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "model/ToolSettings.h"

namespace tunewise::texts {

inline constexpr std::string_view kSerialPortInUse = "Error! Serial port is in use.";
inline constexpr std::string_view kSerialPortMissing = "Error! Serial port does not exist.";

// The transcript's file could not be opened; its reason follows on a second line.
inline constexpr std::string_view kTranscriptFailed =
    "The session transcript cannot be written; the session goes on without it.";

// Serial configuration protocol.
inline constexpr std::string_view kSerialNoResponse =
    "No response from the device.\n\n  ** Check Point\n  -Check the power input\n  -Check the "
    "communication terminal\n  -Connect after the restart of device.";
inline constexpr std::string_view kSerialHandshakeFailed = "Connect after the restart of device.";
inline constexpr std::string_view kSerialLoadProductTimeout =
    "Error! [Load product] receive timeout. (serial)";
// printf patterns: the expected, then the received sequence word.
inline constexpr const char* kSerialLoadProductSequence =
    "Error! [Load product] receive seq error.\n(%x/%x)";
inline constexpr std::string_view kSerialLoadConfigTimeout =
    "Error! [Load config] receive timeout.(serial)";
inline constexpr const char* kSerialLoadConfigSequence =
    "Error! [Load config] receive seq error.\n(%x/%x)";
inline constexpr std::string_view kSerialSaveTimeout =
    "Error! [Save config] send timeout. (Serial)";

// Ethernet configuration session.
inline constexpr std::string_view kEthernetConnectFailed = "Error! Ethernet connect failed";
inline constexpr std::string_view kEthernetConnectTimeout = "Ethernet connect timeout.";
inline constexpr std::string_view kEthernetNoLoginAnswer = "Error! Ethernet receive data timeout";
inline constexpr std::string_view kEthernetLoadProductTimeout =
    "Error! [Load product] receive timeout. (Ethernet)";
inline constexpr std::string_view kEthernetLoadProductFrameError =
    "Error! [Load product] receive frame error.(Ethernet)";
inline constexpr std::string_view kEthernetLoadConfigTimeout =
    "Error! [Load config] receive timeout. (Ethernet)";
inline constexpr std::string_view kEthernetLoadConfigFrameError =
    "Error! [Load config] receive frame error. (Ethernet)";
inline constexpr std::string_view kEthernetSaveTimeout =
    "Error! [Save config] send timeout. (Ethernet)";

// Both links: a configuration of more frames than a configuration has.
inline constexpr std::string_view kLoadConfigFrameSize = "Error! [Load config] receive frame size.";

// A device the tool does not configure (link/codec/ProductIdentity.h), as each link words it.
struct ProductRefusalTexts {
    std::string_view unknownCompany;
    std::string_view unknownProduct;
    std::string_view firmwareNotSupported;  // the maker's web address follows
};
inline constexpr ProductRefusalTexts kSerialProductRefusal = {
    "Not supported product.\n (Unknown Company.)",
    "Not supported product.\n (Unknown Product.)",
    "Not supported firmware version.\nPlease, using the updated program.\n\n",
};
inline constexpr ProductRefusalTexts kEthernetProductRefusal = {
    "not supported product.\n (Unknown company.)",
    "not supported product.\n (Unknown Product.)",
    "Not supported Firmware Version.\nPlease, using the updated program.\n\n",
};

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
