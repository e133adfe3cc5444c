#include "app/OperatorTexts.h"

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
        if (!result.detail.empty())
            text += "\n" + result.detail;
        messages.push_back(std::move(text));
    }
    return messages;
}

std::string ConfigSaveMessage(const ConfigSaveResult& result) {
    if (result.Ok())
        return {};
    std::string text(kConfigSaveFailed);
    if (!result.detail.empty())
        text += "\n" + result.detail;
    return text;
}

}  // namespace tunewise::texts
