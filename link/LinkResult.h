// What the link operations of CommTools return: one enumerator per distinct outcome, so that a
// caller names the outcome it looks for instead of comparing numbers. The comments say what the
// link itself has already shown through LinkHost::ShowMessage; everything else is the caller's
// to say.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tunewise {

// The texts named below are the link's operator texts in link/LinkTexts.h.

// SerialConnect: open the port, wake the device, read its product information and
// configuration, and check that the tool supports the device.
enum class SerialConnectResult {
    Connected,             // the record holds the device's product information and configuration
    NotInitialised,        // InitSerial was not called: nothing done, nothing shown
    PortNotOpened,         // shown: kSerialPortInUse or kSerialPortMissing (+ the system's reason)
    NoResponse,            // no sync byte was answered: kSerialNoResponse shown
    HandshakeFailed,       // product information or configuration did not arrive (see
                           // SerialHandshake); shown: kSerialHandshakeFailed
    UnknownCompany,        // shown: kSerialProductRefusal.unknownCompany
    UnknownProduct,        // shown: kSerialProductRefusal.unknownProduct
    FirmwareNotSupported,  // shown: kSerialProductRefusal.firmwareNotSupported and the web address
};

// SerialHandshake: sync bytes, product information, then the configuration. Every outcome
// but Done posts WM_LINK_FAILED; the transfers show their own messages.
enum class HandshakeResult {
    Done,                     // both arrived; WM_CONFIG_LOADED posted
    NoAnswer,                 // the device answered none of the 30 sync bytes
    NoProductInfo,            // the product information transfer failed
    NothingAfterProductInfo,  // the device sent nothing more after the product information
    NoConfig,                 // the configuration transfer failed
    NotInitialised,           // InitSerial was not called: nothing sent, nothing shown or posted
};

// Loads and saves of the configuration over either link: SerialLoadProductInfo,
// SerialLoadConfig, SerialSaveConfig, EthernetLoadProductInfo, EthernetLoadConfig,
// EthernetLoad, EthernetSaveConfig. The record is written only after a whole load.
enum class TransferResult {
    Done,            // the whole transfer went through (a save: the device took every frame)
    NotInitialised,  // no host (InitSerial was not called): nothing sent, nothing shown
    Timeout,         // the device stopped answering (or a save outlasted its overall limit);
                     // the link's time-out message shown
    ConnectionLost,  // the connection ended (Ethernet) or the serial line went away (the port
                     // now reports closed); shown like a time-out, at once
    SequenceError,   // serial: a frame with an unexpected sequence number; message shown
    BadCrc,          // a damaged frame: nothing shown over serial, the frame error over Ethernet
    TooManyFrames,   // more frames than a configuration holds; kLoadConfigFrameSize shown
    Refused,         // save: the device refused a frame; nothing shown
};

// EthernetConnect: TCP connect, greeting, login, product information and configuration, and
// the same product checks as the serial connect.
enum class EthernetConnectResult {
    Connected,             // logged in; the record holds product information and configuration
    NotInitialised,        // InitSerial was not called (no host): nothing done, nothing shown
    ConnectFailed,         // the connect was refused at once (bad address, no route, no socket);
                           // shown: kEthernetConnectFailed, the reason on a second line
    NoGreeting,            // fewer than 26 greeting bytes before the device fell silent or the
                           // connection ended. When the TCP connect itself failed (nothing
                           // listening, unreachable) or did not complete in that time, shown:
                           // kEthernetConnectFailed and the system's reason on a
                           // second line; otherwise nothing
    Cancelled,             // the operator cancelled the password question: nothing shown
    NoPasswordPrompt,      // shown: kEthernetConnectTimeout (and the system's reason on a
                           // second line when the connection failed, e.g. was reset)
    PasswordRefused,       // the device answered "ERR"; nothing shown, the connection stays open
    NoLoginAnswer,         // shown: kEthernetNoLoginAnswer
    ProductInfoFailed,     // the product information transfer failed; its message shown
    ConfigFailed,          // the configuration transfer failed; its message shown
    UnknownCompany,        // shown: kEthernetProductRefusal.unknownCompany
    UnknownProduct,        // shown: kEthernetProductRefusal.unknownProduct
    FirmwareNotSupported,  // shown: kEthernetProductRefusal.firmwareNotSupported and the web
                           // address
};

// What the last EthernetConnect learned about why it failed, for the caller's message.
struct EthernetConnectDetail {
    std::string reason;             // the system's reason (connect refused, timed out, reset)
    std::size_t greetingBytes = 0;  // greeting bytes that arrived before the device fell silent
};

// StartDiscovery. Nothing is shown; ProbeError() says why it failed.
enum class DiscoveryStartResult {
    Started,  // the receiver thread is waiting for answers
    Failed,   // no socket or no receiver thread
};

// SendProbe. Nothing is shown; ProbeError() says why a probe was not sent, ProbeReport() what
// happened at each destination.
enum class ProbeResult {
    Sent,        // at least one destination took the probe
    NotRunning,  // discovery is not running
    BadAddress,  // a destination entry is neither an IPv4 address nor a CIDR range up to /16;
                 // nothing was sent
    NotSent,     // no destination took it (each destination's failure is in ProbeError)
};

// OpenSerialForFirmware. SerialPortError() says why the port did not open.
enum class SerialOpenResult {
    Opened,  // open at the boot loader's speed, the reader running
    Failed,  // not opened
};

// LoadFirmwareFile; the reason goes to the caller's error text.
enum class FirmwareFileResult {
    Loaded,      // the file takes the place of a built-in image for the next download
    Busy,        // a download is running
    CannotOpen,  // the file cannot be opened
    CannotRead,  // reading it failed
    BadSize,     // it holds no byte or more than 512 KiB
};

// DownloadFirmware. Nothing is shown; the caller says "Update Success." or "Update Fail.".
enum class FirmwareResult {
    Updated,       // the boot loader confirmed the last block
    NoImage,       // no built-in image of that index, or no file loaded
    PortClosed,    // the serial port is not open, or the line went away during the download
    NoAnswer,      // the boot loader did not announce itself or answer a block in time
    BlockRefused,  // the boot loader asked for the same block too many times in a row
    Stopped,       // StopFirmwareDownload ended it
    Busy,          // another download runs on this link manager: nothing done
};

// The enumerator's name, for the session transcript.
std::string_view ResultName(SerialConnectResult result);
std::string_view ResultName(HandshakeResult result);
std::string_view ResultName(TransferResult result);
std::string_view ResultName(EthernetConnectResult result);
std::string_view ResultName(DiscoveryStartResult result);
std::string_view ResultName(ProbeResult result);
std::string_view ResultName(SerialOpenResult result);
std::string_view ResultName(FirmwareFileResult result);
std::string_view ResultName(FirmwareResult result);

}  // namespace tunewise
