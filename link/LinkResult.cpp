/*
 * Turns each link outcome into the spelling of its enumerator, for the session transcript. One
 * overload per result type picks the name with a switch over every enumerator. The views point at
 * string literals, so they stay valid for the whole run and a caller may keep them. The names
 * never pass through TextLookup, so the transcript reads the same whatever the operator's
 * language.
 */
#include "link/LinkResult.h"

namespace tunewise {

// Both connect result types share the names UnknownCompany, UnknownProduct and
// FirmwareNotSupported, so a transcript line needs the operation beside the name to tell which
// link refused.
std::string_view ResultName(SerialConnectResult result) {
    switch (result) {
        case SerialConnectResult::Connected:
            return "Connected";
        case SerialConnectResult::NotInitialised:
            return "NotInitialised";
        case SerialConnectResult::PortNotOpened:
            return "PortNotOpened";
        case SerialConnectResult::NoResponse:
            return "NoResponse";
        case SerialConnectResult::HandshakeFailed:
            return "HandshakeFailed";
        case SerialConnectResult::UnknownCompany:
            return "UnknownCompany";
        case SerialConnectResult::UnknownProduct:
            return "UnknownProduct";
        case SerialConnectResult::FirmwareNotSupported:
            return "FirmwareNotSupported";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    // The switch has no default, so every named enumerator returns above.
    return "?";
}

std::string_view ResultName(HandshakeResult result) {
    switch (result) {
        case HandshakeResult::Done:
            return "Done";
        case HandshakeResult::NoAnswer:
            return "NoAnswer";
        case HandshakeResult::NoProductInfo:
            return "NoProductInfo";
        case HandshakeResult::NothingAfterProductInfo:
            return "NothingAfterProductInfo";
        case HandshakeResult::NoConfig:
            return "NoConfig";
        case HandshakeResult::NotInitialised:
            return "NotInitialised";
    }
    return "?";
}

// Timeout and ConnectionLost keep separate names although the operator sees a time-out message for
// both, so only the transcript tells them apart.
std::string_view ResultName(TransferResult result) {
    switch (result) {
        case TransferResult::Done:
            return "Done";
        case TransferResult::NotInitialised:
            return "NotInitialised";
        case TransferResult::Timeout:
            return "Timeout";
        case TransferResult::ConnectionLost:
            return "ConnectionLost";
        case TransferResult::SequenceError:
            return "SequenceError";
        case TransferResult::BadCrc:
            return "BadCrc";
        case TransferResult::TooManyFrames:
            return "TooManyFrames";
        case TransferResult::Refused:
            return "Refused";
    }
    return "?";
}

// Thirteen cases, each returning at once, so their order does not matter. An enumerator added to
// EthernetConnectResult without a case here would be named "?".
std::string_view ResultName(EthernetConnectResult result) {
    switch (result) {
        case EthernetConnectResult::Connected:
            return "Connected";
        case EthernetConnectResult::NotInitialised:
            return "NotInitialised";
        case EthernetConnectResult::ConnectFailed:
            return "ConnectFailed";
        case EthernetConnectResult::NoGreeting:
            return "NoGreeting";
        case EthernetConnectResult::Cancelled:
            return "Cancelled";
        case EthernetConnectResult::NoPasswordPrompt:
            return "NoPasswordPrompt";
        case EthernetConnectResult::PasswordRefused:
            return "PasswordRefused";
        case EthernetConnectResult::NoLoginAnswer:
            return "NoLoginAnswer";
        case EthernetConnectResult::ProductInfoFailed:
            return "ProductInfoFailed";
        case EthernetConnectResult::ConfigFailed:
            return "ConfigFailed";
        case EthernetConnectResult::UnknownCompany:
            return "UnknownCompany";
        case EthernetConnectResult::UnknownProduct:
            return "UnknownProduct";
        case EthernetConnectResult::FirmwareNotSupported:
            return "FirmwareNotSupported";
    }
    return "?";
}

// Failed carries no reason in its name; the reason comes from ProbeError().
std::string_view ResultName(DiscoveryStartResult result) {
    switch (result) {
        case DiscoveryStartResult::Started:
            return "Started";
        case DiscoveryStartResult::Failed:
            return "Failed";
    }
    return "?";
}

// BadAddress means nothing was tried, while NotSent means every destination refused. The name
// alone does not say which destination failed.
std::string_view ResultName(ProbeResult result) {
    switch (result) {
        case ProbeResult::Sent:
            return "Sent";
        case ProbeResult::NotRunning:
            return "NotRunning";
        case ProbeResult::BadAddress:
            return "BadAddress";
        case ProbeResult::NotSent:
            return "NotSent";
    }
    return "?";
}

std::string_view ResultName(SerialOpenResult result) {
    switch (result) {
        case SerialOpenResult::Opened:
            return "Opened";
        case SerialOpenResult::Failed:
            return "Failed";
    }
    return "?";
}

// BadSize covers both an empty file and one over 512 KiB, and the name does not say which.
std::string_view ResultName(FirmwareFileResult result) {
    switch (result) {
        case FirmwareFileResult::Loaded:
            return "Loaded";
        case FirmwareFileResult::Busy:
            return "Busy";
        case FirmwareFileResult::CannotOpen:
            return "CannotOpen";
        case FirmwareFileResult::CannotRead:
            return "CannotRead";
        case FirmwareFileResult::BadSize:
            return "BadSize";
    }
    return "?";
}

// Busy is spelled the same here as in FirmwareFileResult, so the transcript line needs the
// operation to tell a refused file load from a refused download.
std::string_view ResultName(FirmwareResult result) {
    switch (result) {
        case FirmwareResult::Updated:
            return "Updated";
        case FirmwareResult::NoImage:
            return "NoImage";
        case FirmwareResult::PortClosed:
            return "PortClosed";
        case FirmwareResult::NoAnswer:
            return "NoAnswer";
        case FirmwareResult::BlockRefused:
            return "BlockRefused";
        case FirmwareResult::Stopped:
            return "Stopped";
        case FirmwareResult::Busy:
            return "Busy";
    }
    return "?";
}

}  // namespace tunewise
