#include "app/OperatorTexts.h"

#include <cstring>

#include "model/ToolSettings.h"
#include "model/ToolVersion.h"
#include "platform/SystemError.h"

namespace tunewise::texts {

namespace {

std::string_view ConfigLoadFailure(ConfigLoadStatus status) {
    switch (status) {
        case ConfigLoadStatus::Loaded:
            return {};
        case ConfigLoadStatus::Broken:
            return kConfigBroken;
        case ConfigLoadStatus::WrongModel:
            return kConfigWrongModel;
        case ConfigLoadStatus::NoProduct:
            return kConfigNoProduct;
        case ConfigLoadStatus::EmptyRoot:
            return kConfigEmptyRoot;
        case ConfigLoadStatus::UnsupportedModel:
        case ConfigLoadStatus::NoList:
        case ConfigLoadStatus::TextRefused:
            break;
    }
    return kConfigLoadFailed;
}

// "path: why", or just why when the document did not come from a named file.
std::string AboutFile(const std::string& path, const std::string& why) {
    return path.empty() ? why : path + ": " + why;
}

}  // namespace

std::string FileRefusal(const ConfigFileRead& file) {
    switch (file.status) {
        case ConfigFileReadStatus::Read:
            return {};
        case ConfigFileReadStatus::CannotOpen:
        case ConfigFileReadStatus::ReadFailed:
            return AboutFile(file.path, SystemErrorText(file.error));
        case ConfigFileReadStatus::NotRegularFile:
            return AboutFile(file.path, "not a regular file");
        case ConfigFileReadStatus::TooLarge:
            return AboutFile(file.path, "larger than " + std::to_string(file.limit) + " bytes");
    }
    return {};
}

namespace {

// Why a document could not be taken, on a line of its own; empty when nothing more is known.
std::string ConfigLoadReason(const ConfigLoadResult& result) {
    const std::string& path = result.file.path;
    switch (result.fault) {
        case ConfigDocumentFault::None:
        case ConfigDocumentFault::NotXml:
            return result.detail;
        case ConfigDocumentFault::FileRefused:
            return FileRefusal(result.file);
        case ConfigDocumentFault::UnknownEncoding:
            return AboutFile(path, "the encoding \"" + result.faultSubject +
                                       "\" cannot be read (UTF-8, UTF-16, ISO-8859-1 and "
                                       "windows-1252 can)");
        case ConfigDocumentFault::DocumentType:
            return AboutFile(path,
                             "declares a document type (DTD), which a configuration "
                             "file never has");
        case ConfigDocumentFault::UndeclaredEntity:
            return AboutFile(path,
                             "refers to an entity that is not declared: " + result.faultSubject);
        case ConfigDocumentFault::TextNotInEncoding:
            return AboutFile(path, result.faultSubject + ": the text is not valid " +
                                       result.encoding + ", the encoding the file is read in");
        case ConfigDocumentFault::TextNotHeld:
            return AboutFile(path, result.faultSubject +
                                       ": the text holds a character the device's code page "
                                       "does not have");
        case ConfigDocumentFault::NulCharacter:
            return AboutFile(path, result.faultSubject +
                                       ": the text holds &#0;, a NUL character, which would "
                                       "end it there");
    }
    return result.detail;
}

}  // namespace

std::string_view EthernetConnectFailure(EthernetConnectResult result) {
    switch (result) {
        case EthernetConnectResult::Connected:
            return {};
        case EthernetConnectResult::NoGreeting:
            return kConnectFail;
        case EthernetConnectResult::PasswordRefused:
            return kPasswordError;
        default:
            break;
    }
    return kLoginFailed;
}

namespace {

// What failed in a connect that ended with `result`, and what to do; empty when the first
// line says it all.
std::string EthernetConnectHint(EthernetConnectResult result, const std::string& where,
                                const EthernetConnectDetail& detail) {
    switch (result) {
        case EthernetConnectResult::Connected:
        case EthernetConnectResult::NotInitialised:
        case EthernetConnectResult::Cancelled:
            return {};
        case EthernetConnectResult::ConnectFailed:
        case EthernetConnectResult::NoGreeting: {
            std::string why = detail.reason;
            if (why.empty())
                why = "the device answered with " + std::to_string(detail.greetingBytes) +
                      " bytes instead of its greeting";
            return where + ": " + why +
                   ". Check the address and that the device is on, then connect again.";
        }
        case EthernetConnectResult::PasswordRefused:
            return "The device refused the password: connect again with the device's password.";
        case EthernetConnectResult::NoPasswordPrompt:
            return where + ": the device did not ask for the password" +
                   (detail.reason.empty() ? std::string() : " (" + detail.reason + ")") +
                   ". Connect again.";
        case EthernetConnectResult::NoLoginAnswer:
            return where + ": the device did not answer the password. Connect again.";
        case EthernetConnectResult::ProductInfoFailed:
            return "The device's product information did not arrive. Connect again.";
        case EthernetConnectResult::ConfigFailed:
            return "The device's configuration did not arrive. Connect again.";
        case EthernetConnectResult::UnknownCompany:
        case EthernetConnectResult::UnknownProduct:
        case EthernetConnectResult::FirmwareNotSupported:
            return "This tool does not configure that device.";
    }
    return {};
}

}  // namespace

std::string EthernetConnectMessage(EthernetConnectResult result, const std::string& address,
                                   std::uint16_t port, const EthernetConnectDetail& detail) {
    if (result == EthernetConnectResult::Connected || result == EthernetConnectResult::Cancelled)
        return {};
    std::string text(EthernetConnectFailure(result));
    const std::string hint =
        EthernetConnectHint(result, address + ":" + std::to_string(port), detail);
    if (!hint.empty())
        text += "\n" + hint;
    return text;
}

std::string DiscardEditsQuestion(const std::vector<std::string>& pages, std::string_view action) {
    std::string named;
    for (const std::string& page : pages)
        named += (named.empty() ? "" : ", ") + page;
    return "Edits on " + named + " have not been saved.\n" + std::string(action);
}

std::string CutOffQuestion(const std::vector<std::string>& risks) {
    std::string text = "Saving this configuration would cut the device off:\n";
    for (const std::string& risk : risks)
        text += risk + "\n";
    return text + "Save it anyway?";
}

std::string SearchResult(std::size_t devices) {
    if (devices == 0)
        return "Search: no device answered";
    return "Search: " + std::to_string(devices) + (devices == 1 ? " device" : " devices") +
           " found";
}

std::string_view FirmwareMessage(FirmwareResult result) {
    return result == FirmwareResult::Updated ? kUpdateSuccess : kUpdateFail;
}

std::string FirmwareResultMessage(FirmwareResult result, std::uint32_t blocksSent,
                                  std::uint32_t blocksTotal) {
    const std::string block =
        "block " + std::to_string(blocksSent) + " of " + std::to_string(blocksTotal);
    std::string step;
    switch (result) {
        case FirmwareResult::Updated:
            return std::string(kUpdateSuccess);
        case FirmwareResult::NoImage:
            step = "There was no firmware image to send: choose an image, then Run.";
            break;
        case FirmwareResult::PortClosed:
            step = "The serial port closed: check the adapter and the cable, then Run again.";
            break;
        case FirmwareResult::NoAnswer:
            step = blocksSent == 0
                       ? "No ready signal from the boot loader: check the cable, restart the "
                         "device into its boot loader, then Run again."
                       : "The boot loader did not answer " + block + ": Run again.";
            break;
        case FirmwareResult::BlockRefused:
            step = "The boot loader refused " + block + ": Run again.";
            break;
        case FirmwareResult::Stopped:
            step = (blocksSent == 0 ? std::string("The update was stopped before the first block")
                                    : "The update was stopped after " + block) +
                   ": Run it again before using the device.";
            break;
        case FirmwareResult::Busy:
            step = "Another update was running: wait for it to end.";
            break;
    }
    return std::string(kUpdateFail) + "\n" + step;
}

std::string CutOffMessage(const CutOffRisk& risk) {
    const std::string setting = risk.key + " " + risk.value + ": ";
    switch (risk.kind) {
        case CutOffKind::NoAddress:
            return setting + "the device would have no address and answer nobody over Ethernet";
        case CutOffKind::BroadcastAddress:
            return setting +
                   "a broadcast address; the device would take it and answer nobody over Ethernet";
        case CutOffKind::MulticastAddress:
            return setting +
                   "a multicast address; the device would take it and answer nobody over Ethernet";
        case CutOffKind::NotAMask:
            return setting + "not a subnet mask; the device would reach no network with it";
        case CutOffKind::TelnetOff:
            return setting +
                   "sent over Ethernet, the device would refuse every later Ethernet session "
                   "(only its serial port could configure it again)";
    }
    return setting;
}

std::vector<std::string> ConfigLoadMessages(const ConfigLoadResult& result) {
    std::vector<std::string> messages;
    if (result.compatibilityMode)
        messages.emplace_back(kConfigCompatibility);
    const std::string_view failure = ConfigLoadFailure(result.status);
    if (!failure.empty()) {
        std::string text(failure);
        if (const std::string reason = ConfigLoadReason(result); !reason.empty())
            text += "\n" + reason;
        messages.push_back(std::move(text));
    }
    return messages;
}

std::vector<std::string> ConfigFileReadMessages(const ConfigFileRead& file) {
    if (file.Ok())
        return {};
    return {std::string(kConfigNoProduct) + "\n" + FileRefusal(file)};
}

std::string ConfigSaveMessage(const ConfigSaveResult& result) {
    if (result.Ok())
        return {};
    std::string text(kConfigSaveFailed);
    if (!result.detail.empty())
        text += "\n" + result.detail;
    return text;
}

std::string ConnectedDevice(std::string_view model, std::string_view where, bool serial) {
    std::string text(model);
    text += serial ? " on " : " at ";
    text += where;
    text += serial ? " (Serial)" : " (Ethernet)";
    return text;
}

std::string LinkName(std::string_view where, bool serial) {
    return (serial ? "Serial " : "Ethernet ") + std::string(where);
}

std::string ResultAt(std::string_view result, std::string_view time) {
    return std::string(result) + " " + std::string(time);
}

std::string ExportedTo(std::string_view path) {
    return "Exported to " + std::string(path);
}

std::string ImportedFrom(std::string_view path) {
    return "Imported from " + std::string(path);
}

std::string SecretOnlyCarried(std::string_view key, std::string_view mask) {
    return std::string(key) + ": this field is only carried, not set (give it as show prints it, " +
           std::string(mask) + ", or leave it out)";
}

std::string DifferentModels(std::string_view a, std::string_view b) {
    return "the files are for different models, " + std::string(a) + " and " + std::string(b) +
           "; their fields are not compared";
}

std::string ReportNotWritten(std::string_view why) {
    return "the report could not be written: " + std::string(why);
}

std::string HistoryRefusal(std::string_view why) {
    return "nothing was saved: the configuration history could not be written (" +
           std::string(why) + ")";
}

std::string HistoryAfterSaveFailure(std::string_view why) {
    return "the device took the configuration, but the history could not record it (" +
           std::string(why) + ")";
}

std::string SaveWithoutHistoryQuestion(std::string_view why) {
    return "The configuration history could not be written (" + std::string(why) +
           ").\nSave to the device without recording it in the history?";
}

std::string OtherDeviceVersion(std::string_view versionMac, std::string_view deviceMac) {
    return "the version is of the device " + std::string(versionMac) + ", not of this one (" +
           std::string(deviceMac) + "); give --replacement to restore it onto this device";
}

std::string HistoryUnavailable(std::string_view why) {
    return "the configuration history cannot be opened (" + std::string(why) + ")";
}

std::string DeviceNotInHistory(std::string_view mac) {
    return "the history holds no version of the device " + std::string(mac);
}

std::string WindowTitle() {
    return "Vektaro Tunewise Tool - Ver " + std::string(settings::kToolVersion);
}

std::string AboutVersion() {
    return "Vektaro Tunewise Tool Version " + std::string(settings::kToolVersion);
}

std::string PowerOnInstruction() {
    return "Turn ON " + std::string(kPowerOnOrReset);
}

std::string FirmwareProcedure() {
    // A text a line, as the window's catalogue holds them.
    return std::string(QT_TRANSLATE_NOOP("OperatorTexts", "Procedure")) + "\n" +
           QT_TRANSLATE_NOOP("OperatorTexts", "1.connected to the Serial port of the product.") +
           "\n" + QT_TRANSLATE_NOOP("OperatorTexts", "2.Press the [Run] button.") + "\n" +
           "3.turn ON " + std::string(kPowerOnOrReset);
}

}  // namespace tunewise::texts
