// The operator texts of the link: every message the link shows through its host, and the
// ones a front end also needs when it opens a port on its own (the firmware download). The
// front ends' own texts are in app/OperatorTexts.h. Each is marked for the translation tools
// in the front ends' one context; the link shows them in the language of its host
// (LinkHost::Lookup), looking each text up before a value joins it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "model/TextLookup.h"
#include "model/ToolSettings.h"

namespace tunewise::texts {

inline constexpr std::string_view kSerialPortInUse =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! Serial port is in use.");
inline constexpr std::string_view kSerialPortMissing =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! Serial port does not exist.");

// The transcript's file could not be opened; its reason follows on a second line.
inline constexpr std::string_view kTranscriptFailed = QT_TRANSLATE_NOOP(
    "OperatorTexts", "The session transcript cannot be written; the session goes on without it.");

// Serial configuration protocol.
inline constexpr std::string_view kSerialNoResponse = QT_TRANSLATE_NOOP(
    "OperatorTexts",
    "No response from the device.\n\n  ** Check Point\n  -Check the power input\n  -Check the "
    "communication terminal\n  -Connect after the restart of device.");
inline constexpr std::string_view kSerialHandshakeFailed =
    QT_TRANSLATE_NOOP("OperatorTexts", "Connect after the restart of device.");
inline constexpr std::string_view kSerialLoadProductTimeout =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Load product] receive timeout. (serial)");
// The expected (%1), then the received sequence word (%2), in hexadecimal.
inline constexpr std::string_view kSerialLoadProductSequence =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Load product] receive seq error.\n(%1/%2)");
inline constexpr std::string_view kSerialLoadConfigTimeout =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Load config] receive timeout.(serial)");
inline constexpr std::string_view kSerialLoadConfigSequence =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Load config] receive seq error.\n(%1/%2)");
inline constexpr std::string_view kSerialSaveTimeout =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Save config] send timeout. (Serial)");

// Ethernet configuration session.
inline constexpr std::string_view kEthernetConnectFailed =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! Ethernet connect failed");
inline constexpr std::string_view kEthernetConnectTimeout =
    QT_TRANSLATE_NOOP("OperatorTexts", "Ethernet connect timeout.");
inline constexpr std::string_view kEthernetNoLoginAnswer =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! Ethernet receive data timeout");
inline constexpr std::string_view kEthernetLoadProductTimeout =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Load product] receive timeout. (Ethernet)");
inline constexpr std::string_view kEthernetLoadProductFrameError =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Load product] receive frame error.(Ethernet)");
inline constexpr std::string_view kEthernetLoadConfigTimeout =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Load config] receive timeout. (Ethernet)");
inline constexpr std::string_view kEthernetLoadConfigFrameError =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Load config] receive frame error. (Ethernet)");
inline constexpr std::string_view kEthernetSaveTimeout =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Save config] send timeout. (Ethernet)");

// Both links: a configuration of more frames than a configuration has.
inline constexpr std::string_view kLoadConfigFrameSize =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error! [Load config] receive frame size.");

// A device the tool does not configure (link/codec/ProductIdentity.h), as each link words it.
struct ProductRefusalTexts {
    std::string_view unknownCompany;
    std::string_view unknownProduct;
    std::string_view firmwareNotSupported;  // the maker's web address follows
};
inline constexpr ProductRefusalTexts kSerialProductRefusal = {
    QT_TRANSLATE_NOOP("OperatorTexts", "Not supported product.\n (Unknown Company.)"),
    QT_TRANSLATE_NOOP("OperatorTexts", "Not supported product.\n (Unknown Product.)"),
    QT_TRANSLATE_NOOP("OperatorTexts",
                      "Not supported firmware version.\nPlease, using the updated program.\n\n"),
};
inline constexpr ProductRefusalTexts kEthernetProductRefusal = {
    QT_TRANSLATE_NOOP("OperatorTexts", "not supported product.\n (Unknown company.)"),
    QT_TRANSLATE_NOOP("OperatorTexts", "not supported product.\n (Unknown Product.)"),
    QT_TRANSLATE_NOOP("OperatorTexts",
                      "Not supported Firmware Version.\nPlease, using the updated program.\n\n"),
};

// Where a discovery probe went (link/ProbeReport.h): an entry's address and port (%1) with
// what it stands for, then what the system did with its datagrams.
inline constexpr std::string_view kProbeLimitedBroadcast =
    QT_TRANSLATE_NOOP("OperatorTexts", "%1 (limited broadcast)");
// %2: the interface's name.
inline constexpr std::string_view kProbeInterfaceBroadcast =
    QT_TRANSLATE_NOOP("OperatorTexts", "%1 (broadcast of %2)");
// %2: how many hosts the range holds.
inline constexpr std::string_view kProbeRangeHost =
    QT_TRANSLATE_NOOP("OperatorTexts", "%1 (%2 host)");
inline constexpr std::string_view kProbeRangeHosts =
    QT_TRANSLATE_NOOP("OperatorTexts", "%1 (%2 hosts)");
// %1: the entry as above; %2: datagrams sent.
inline constexpr std::string_view kProbeSent = QT_TRANSLATE_NOOP("OperatorTexts", "%1: %2 sent");
// %2: the system's reason.
inline constexpr std::string_view kProbeNotSent =
    QT_TRANSLATE_NOOP("OperatorTexts", "%1: not sent: %2");
// %2 sent, %3 refused, the first refused at %4 for the system's reason %5.
inline constexpr std::string_view kProbePartlySent =
    QT_TRANSLATE_NOOP("OperatorTexts", "%1: %2 sent, %3 not sent (first %4: %5)");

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
inline std::string TimeLimitReached(std::chrono::milliseconds limit, TextLookup lookup = {}) {
    return FillIn(
        lookup(QT_TRANSLATE_NOOP("OperatorTexts", "The device did not finish within %1.")),
        {LimitSeconds(limit)});
}

// The same as the reason of a failed Ethernet connect, for the front ends' own message.
inline std::string TimeLimitReason(std::chrono::milliseconds limit, TextLookup lookup = {}) {
    return FillIn(lookup(QT_TRANSLATE_NOOP("OperatorTexts", "the device did not finish within %1")),
                  {LimitSeconds(limit)});
}

// Stands for the password in the session transcript, whatever its length.
inline constexpr std::string_view kPasswordPlaceholder = "[password]";

}  // namespace tunewise::texts
