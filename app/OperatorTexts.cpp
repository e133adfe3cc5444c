#include "app/OperatorTexts.h"

#include <cstring>

#include "link/os/SystemError.h"
#include "model/ToolSettings.h"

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

std::string_view FirmwareMessage(FirmwareResult result) {
    return result == FirmwareResult::Updated ? kUpdateSuccess : kUpdateFail;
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

std::string ResultAt(std::string_view result, std::string_view time) {
    return std::string(result) + " " + std::string(time);
}

std::string ExportedTo(std::string_view path) {
    return "Exported to " + std::string(path);
}

std::string ImportedFrom(std::string_view path) {
    return "Imported from " + std::string(path);
}

}  // namespace tunewise::texts
