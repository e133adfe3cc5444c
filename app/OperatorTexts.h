// Every message the operator sees for a result, worded once for the window and the command
// line alike, so that the two can never say different things for the same result. The texts
// are the system's own, misspellings included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/CutOffCheck.h"
#include "configfile/ConfigFile.h"
#include "link/LinkResult.h"
#include "link/LinkTexts.h"
#include "model/TextLookup.h"

// Every text a window shows is marked for the translation tools (lupdate) in the one context
// "OperatorTexts" (model/TextLookup.h): the window looks it up there (ui::Text), the command line
// shows it as it is. A function that joins texts with values takes the lookup of the language
// its message is shown in, and looks up each of its texts before the values go in; without
// one, the message reads as written.

namespace tunewise::texts {

// Caption of every message box.
inline constexpr std::string_view kCaption = "KDR Tunewise Tool";

// Connect, Load, Save.
inline constexpr std::string_view kInvalidSerialPort =
    QT_TRANSLATE_NOOP("OperatorTexts", "Invalid serial port.");
inline constexpr std::string_view kConnectFail = QT_TRANSLATE_NOOP("OperatorTexts", "Connect Fail");
inline constexpr std::string_view kPasswordError =
    QT_TRANSLATE_NOOP("OperatorTexts", "Password Error");
inline constexpr std::string_view kLoginFailed = QT_TRANSLATE_NOOP("OperatorTexts", "Login Failed");
inline constexpr std::string_view kProductParameterError =
    QT_TRANSLATE_NOOP("OperatorTexts", "[Developers error]\nProduct Parameter Error");
inline constexpr std::string_view kLoadFailed = QT_TRANSLATE_NOOP("OperatorTexts", "Load Failed");
inline constexpr std::string_view kSaveFailed = QT_TRANSLATE_NOOP("OperatorTexts", "Save Failed");
inline constexpr std::string_view kSaveSuccess =
    QT_TRANSLATE_NOOP("OperatorTexts", "Save Success\nDevice Rebooting...");
// The second line under a failed operation's message when the serial line went away under it
// (an adapter pulled): the link is closed and must be connected again.
inline constexpr std::string_view kSerialPortGone = QT_TRANSLATE_NOOP(
    "OperatorTexts",
    "The serial port went away (is the adapter still plugged in?); connect again.");

// What the window and the command line show after a failed Ethernet connect, beyond what the
// link itself has shown.
std::string_view EthernetConnectFailure(EthernetConnectResult result);

// The window's message after a failed Ethernet connect: the text above, then on a second line
// what failed and what to do (for "Connect Fail" the device's address and port and the
// system's reason). Empty when there is nothing to show: connected, or the operator cancelled
// the login.
std::string EthernetConnectMessage(EthernetConnectResult result, const std::string& address,
                                   std::uint16_t port, const EthernetConnectDetail& detail,
                                   TextLookup lookup = {});

// The question before Load or Disconnect throws away edits that were not saved; `pages` names
// the pages that hold them.
inline constexpr std::string_view kDiscardBeforeLoad = QT_TRANSLATE_NOOP(
    "OperatorTexts", "Load the configuration from the device again and lose them?");
inline constexpr std::string_view kDiscardBeforeDisconnect =
    QT_TRANSLATE_NOOP("OperatorTexts", "Disconnect and lose them?");
std::string DiscardEditsQuestion(const std::vector<std::string>& pages, std::string_view action,
                                 TextLookup lookup = {});
// The same before the window closes or a firmware update starts, answered Save, Discard or
// Cancel.
inline constexpr std::string_view kSaveBeforeClose =
    QT_TRANSLATE_NOOP("OperatorTexts", "Save them to the device before closing?");
inline constexpr std::string_view kSaveBeforeFirmwareUpdate = QT_TRANSLATE_NOOP(
    "OperatorTexts",
    "Save them to the device first? A save ends the connection: connect again for the update.");

// The question before a save of settings that would cut the device off, one line per setting
// saying what the device would do (CutOffMessage, in the same language).
std::string CutOffQuestion(const std::vector<std::string>& risks, TextLookup lookup = {});

// The second line under "Load Failed" when the device ended the Ethernet session.
inline constexpr std::string_view kConnectionEnded =
    QT_TRANSLATE_NOOP("OperatorTexts", "The device ended the connection; connect again.");

// Firmware download.
inline constexpr std::string_view kUpdateSuccess =
    QT_TRANSLATE_NOOP("OperatorTexts", "Update Success.");
inline constexpr std::string_view kUpdateFail = QT_TRANSLATE_NOOP("OperatorTexts", "Update Fail.");
std::string_view FirmwareMessage(FirmwareResult result);
// The same with, for a failure, the step that failed and what to do on a second line.
// `blocksSent` counts the blocks sent (the last one sent is block `blocksSent`, counted from
// 1) of `blocksTotal`.
std::string FirmwareResultMessage(FirmwareResult result, std::uint32_t blocksSent,
                                  std::uint32_t blocksTotal, TextLookup lookup = {});
// What the operator does once the download waits for the boot loader, for the command line
// ("Turn ON the power of the product, or press the RESET button.").
std::string PowerOnInstruction(TextLookup lookup = {});
// The firmware dialog's procedure (the same as its last step), its warning while the download
// runs, and its question when it is closed during one.
std::string FirmwareProcedure(TextLookup lookup = {});
inline constexpr std::string_view kFirmwareWarning = QT_TRANSLATE_NOOP(
    "OperatorTexts",
    "WARNING!! Please do not turn off\nthe power during the update.\n(product may be damaged.)");
inline constexpr std::string_view kFirmwareStopQuestion =
    QT_TRANSLATE_NOOP("OperatorTexts", "The firmware update is still running.\nStop it and close?");

// What the device's code page must be (DeviceText::IsSingleByteCodePage), for the command line
// and the window alike.
inline constexpr std::string_view kDeviceCodePageWanted = QT_TRANSLATE_NOOP(
    "OperatorTexts",
    "a code page whose characters are single bytes, as the device's texts are (e.g. CP1252)");

// A setting that would cut the device off (app/CutOffCheck.h): the setting, then what the
// device would do with it.
std::string CutOffMessage(const CutOffRisk& risk, TextLookup lookup = {});
// What the command line adds to those: how to send them all the same.
inline constexpr std::string_view kCutOffForce =
    QT_TRANSLATE_NOOP("OperatorTexts", "nothing was sent; give --force to send it all the same");

// Configuration file.
inline constexpr std::string_view kConfigSaveFailed =
    QT_TRANSLATE_NOOP("OperatorTexts", "[Error] Config Data Save Failed!");
inline constexpr std::string_view kConfigLoadFailed =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error!!!\nConfig Data Load Failed!");
inline constexpr std::string_view kConfigBroken =
    QT_TRANSLATE_NOOP("OperatorTexts", "Error!!!\nBroken data");
inline constexpr std::string_view kConfigWrongModel = QT_TRANSLATE_NOOP(
    "OperatorTexts",
    "do not support this model.\nPlease execute a utility program that fits in this model.");
inline constexpr std::string_view kConfigNoProduct =
    QT_TRANSLATE_NOOP("OperatorTexts", "No Quorvel Product");
inline constexpr std::string_view kConfigEmptyRoot =
    QT_TRANSLATE_NOOP("OperatorTexts", "bloken config data");
inline constexpr std::string_view kConfigCompatibility =
    QT_TRANSLATE_NOOP("OperatorTexts",
                      "Warrning!! Configuration data file is different model(Product name).\n"
                      "Apply the settings to match this model.(Compatibility mode)");

// The messages an import shows, in the order the operator sees them: the compatibility
// warning first when the file is of a related model, then the failure, if any. A file that
// was refused or could not be read adds why on a line of its own (the system's reason, the
// parser's account, or what in the document was refused).
std::vector<std::string> ConfigLoadMessages(const ConfigLoadResult& result, TextLookup lookup = {});

// The messages for a file ReadConfigFileBytes refused (none when it was read): the same an
// import of it shows, for a command that checks the file before it connects.
std::vector<std::string> ConfigFileReadMessages(const ConfigFileRead& file, TextLookup lookup = {});

// "path: why" for a file ReadConfigFileBytes refused (the system's reason, not a regular file,
// over the limit); empty when it was read.
std::string FileRefusal(const ConfigFileRead& file, TextLookup lookup = {});

// The message of a failed export, with the system's reason on a second line; empty when the
// file was written.
std::string ConfigSaveMessage(const ConfigSaveResult& result, TextLookup lookup = {});

// The window's status line: the connected device, and the last operation's result with its
// time ("Saved 14:02:11"); the hint in the window's lower half before anything is connected.
inline constexpr std::string_view kConnectHint =
    QT_TRANSLATE_NOOP("OperatorTexts", "Search for devices or choose a port, then Connect");
inline constexpr std::string_view kNotConnected =
    QT_TRANSLATE_NOOP("OperatorTexts", "Not connected");
inline constexpr std::string_view kConnected = QT_TRANSLATE_NOOP("OperatorTexts", "Connected");
inline constexpr std::string_view kLoaded = QT_TRANSLATE_NOOP("OperatorTexts", "Loaded");
inline constexpr std::string_view kSaved = QT_TRANSLATE_NOOP("OperatorTexts", "Saved");
inline constexpr std::string_view kDisconnected =
    QT_TRANSLATE_NOOP("OperatorTexts", "Disconnected");
inline constexpr std::string_view kFirmwareUpdateNotRun =
    QT_TRANSLATE_NOOP("OperatorTexts", "Firmware update not run");
// "Search: 2 devices found", "Search: no device answered".
std::string SearchResult(std::size_t devices, TextLookup lookup = {});
// A click or key press while an operation holds the window's input.
inline constexpr std::string_view kBusyRefused =
    QT_TRANSLATE_NOOP("OperatorTexts", "Busy: wait until the running operation has ended");
// "QVL-VKT-A2704 at 192.168.0.1 (Ethernet)", "QVL-VKT-A2704 on /dev/ttyUSB0 (Serial)".
std::string ConnectedDevice(std::string_view model, std::string_view where, bool serial,
                            TextLookup lookup = {});
// How the device summary names the link: "Ethernet 192.168.0.1:23", "Serial /dev/ttyUSB0".
std::string LinkName(std::string_view where, bool serial, TextLookup lookup = {});
// "Saved 14:02:11": a result (one of the texts above, looked up) and the time it came.
std::string ResultAt(std::string_view result, std::string_view time, TextLookup lookup = {});
// The results of an export and an import on the product page.
std::string ExportedTo(std::string_view path, TextLookup lookup = {});
std::string ImportedFrom(std::string_view path, TextLookup lookup = {});

// Applying one configuration to many devices (`apply`): each device's status and the reasons
// a device fails.
inline constexpr std::string_view kDeviceUnchanged =
    QT_TRANSLATE_NOOP("OperatorTexts", "unchanged");
inline constexpr std::string_view kDeviceDryRun =
    QT_TRANSLATE_NOOP("OperatorTexts", "would change");
inline constexpr std::string_view kDeviceSaved = QT_TRANSLATE_NOOP("OperatorTexts", "saved");
inline constexpr std::string_view kDeviceVerified = QT_TRANSLATE_NOOP("OperatorTexts", "verified");
inline constexpr std::string_view kDeviceFailed = QT_TRANSLATE_NOOP("OperatorTexts", "failed");
inline constexpr std::string_view kDeviceNotDone = QT_TRANSLATE_NOOP("OperatorTexts", "not done");
// `backup`: a device whose configuration became a new version in the history.
inline constexpr std::string_view kDeviceRecorded = QT_TRANSLATE_NOOP("OperatorTexts", "recorded");
inline constexpr std::string_view kModelNotSupported =
    QT_TRANSLATE_NOOP("OperatorTexts", "not a model this tool configures");
inline constexpr std::string_view kNotComeBack =
    QT_TRANSLATE_NOOP("OperatorTexts", "did not come back within the verify time");
inline constexpr std::string_view kCameBackDifferent =
    QT_TRANSLATE_NOOP("OperatorTexts", "came back different");
// A device's status with why it failed: "failed: model differs (QVL-VKT-A2704)".
std::string DeviceFailedStatus(std::string_view reason, TextLookup lookup = {});
// Why a device failed: the device at the row's address is not the one the row names (the
// device's own model or MAC in parentheses); after its save another device answered at its
// address; it came back holding other values (the keys); it did not come back at `address`
// (with the last reason it gave, when there is one).
std::string ModelDiffers(std::string_view model, TextLookup lookup = {});
std::string MacDiffers(std::string_view mac, TextLookup lookup = {});
std::string AnotherDeviceAnswered(std::string_view address, std::string_view mac,
                                  TextLookup lookup = {});
std::string CameBackDifferentIn(std::string_view keys, TextLookup lookup = {});
std::string NotComeBackAt(std::string_view address, std::string_view reason,
                          TextLookup lookup = {});
inline constexpr std::string_view kNoPassword =
    QT_TRANSLATE_NOOP("OperatorTexts", "no password given");

// The problems of a targets file (app/fleet/TargetsFile.h), each at its line (%1) and column
// (%2), or at its line only; then what is wrong. A cell's or a column's text is a value.
inline constexpr std::string_view kTargetsAtCell =
    QT_TRANSLATE_NOOP("OperatorTexts", "line %1, column %2: %3");
inline constexpr std::string_view kTargetsAtLine =
    QT_TRANSLATE_NOOP("OperatorTexts", "line %1: %2");
inline constexpr std::string_view kTargetsNotUtf8 =
    QT_TRANSLATE_NOOP("OperatorTexts", "the file is not UTF-8 text (save it as CSV in UTF-8)");
inline constexpr std::string_view kTargetsQuoteNotClosed =
    QT_TRANSLATE_NOOP("OperatorTexts", "a quoted cell is never closed");
inline constexpr std::string_view kTargetsTextAfterQuote =
    QT_TRANSLATE_NOOP("OperatorTexts", "text after the closing quote of a quoted cell");
inline constexpr std::string_view kTargetsQuoteInCell =
    QT_TRANSLATE_NOOP("OperatorTexts", "a quote inside a cell that does not start with one");
inline constexpr std::string_view kTargetsNoHeader =
    QT_TRANSLATE_NOOP("OperatorTexts", "no header line (address, then field keys)");
// %1: the column's name.
inline constexpr std::string_view kTargetsUnknownColumn = QT_TRANSLATE_NOOP(
    "OperatorTexts", "\"%1\" is neither address, model, mac nor a field (`show` lists them)");
inline constexpr std::string_view kTargetsCarriedColumn =
    QT_TRANSLATE_NOOP("OperatorTexts", "%1: this field is only carried, not set");
// %2: the number of the column it repeats.
inline constexpr std::string_view kTargetsSameColumn =
    QT_TRANSLATE_NOOP("OperatorTexts", "%1: the same column as column %2");
inline constexpr std::string_view kTargetsNoAddressColumn =
    QT_TRANSLATE_NOOP("OperatorTexts", "no column `address` (each device's current address)");
// A row of %1 cells under a header of %2.
inline constexpr std::string_view kTargetsCellCount =
    QT_TRANSLATE_NOOP("OperatorTexts", "%1 cells; the header has %2");
// %1: the cell as given.
inline constexpr std::string_view kTargetsBadAddress =
    QT_TRANSLATE_NOOP("OperatorTexts", "address: \"%1\" is not an IPv4 address");
// %2: the line of the row that has the address already.
inline constexpr std::string_view kTargetsAddressTwice =
    QT_TRANSLATE_NOOP("OperatorTexts", "address: %1 is already on line %2");
inline constexpr std::string_view kTargetsBadMac =
    QT_TRANSLATE_NOOP("OperatorTexts", "mac: \"%1\" is not a MAC address (12:34:56:78:90:AB)");
inline constexpr std::string_view kTargetsNoDevices =
    QT_TRANSLATE_NOOP("OperatorTexts", "no devices: the header is the only line");
// Two rows would give their devices one new address (%1); %2: the earlier row's line. The
// address is the row's own, or the configuration file's.
inline constexpr std::string_view kTargetsAddressClash = QT_TRANSLATE_NOOP(
    "OperatorTexts", "ip: %1 would be the new address of the device on line %2 too");
inline constexpr std::string_view kTargetsFileAddressClash = QT_TRANSLATE_NOOP(
    "OperatorTexts",
    "ip: %1 would be the new address of the device on line %2 too (the configuration file's ip)");

// The command line's own refusals and results.
// `set` of a secret that is carried, never set (the device password), given other than as
// `show` prints it: refused before connecting, so that no answer tells whether it was right.
std::string SecretOnlyCarried(std::string_view key, std::string_view mask);
// `diff` of two files for different models: what is said instead of a field comparison.
std::string DifferentModels(std::string_view a, std::string_view b);

// The configuration history (app/history): a save that could not be recorded is not sent;
// what the command line adds to say how to go on without it; a save the device took but the
// history could not record; a version restored onto a device it was not taken from.
std::string HistoryRefusal(std::string_view why, TextLookup lookup = {});
// A fleet command's --report file could not be written.
std::string ReportNotWritten(std::string_view why, TextLookup lookup = {});
inline constexpr std::string_view kNoHistoryHint = QT_TRANSLATE_NOOP(
    "OperatorTexts", "to save without recording it in the history, give --no-history");
std::string HistoryAfterSaveFailure(std::string_view why, TextLookup lookup = {});
// The window's question when the history cannot be written: save without it?
std::string SaveWithoutHistoryQuestion(std::string_view why, TextLookup lookup = {});
std::string OtherDeviceVersion(std::string_view versionMac, std::string_view deviceMac);
// `history`, `restore` and `backup`: a history that cannot be opened, and a device it does not
// hold.
std::string HistoryUnavailable(std::string_view why);
std::string DeviceNotInHistory(std::string_view mac, TextLookup lookup = {});

// Why the window's --demo does not start on Windows.
inline constexpr std::string_view kDemoNeedsLinux = QT_TRANSLATE_NOOP(
    "OperatorTexts",
    "the demo's simulated device runs on Linux only; on Windows, connect to a device, or to "
    "tunewise-devsim running on a Linux machine");

// The login dialog: its captions, the account it shows, and what it says when OK is pressed
// with no password.
inline constexpr std::string_view kLoginTitle = QT_TRANSLATE_NOOP("OperatorTexts", "Login");
inline constexpr std::string_view kLoginAccount = QT_TRANSLATE_NOOP("OperatorTexts", "Account");
inline constexpr std::string_view kLoginPassword = QT_TRANSLATE_NOOP("OperatorTexts", "PassWord");
inline constexpr std::string_view kLoginOk = QT_TRANSLATE_NOOP("OperatorTexts", "OK");
inline constexpr std::string_view kLoginCancel = QT_TRANSLATE_NOOP("OperatorTexts", "Cancel");
inline constexpr std::string_view kLoginAccountName = "admin";
inline constexpr std::string_view kLoginNoPassword =
    QT_TRANSLATE_NOOP("OperatorTexts", "please enter the password for product.");

// The window's title and the About box's version line, with the version the build sets.
std::string WindowTitle();   // "Vektaro Tunewise Tool - Ver 0.91"
std::string AboutVersion();  // "Vektaro Tunewise Tool Version 0.91"

}  // namespace tunewise::texts
