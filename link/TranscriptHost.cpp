/*
 * Notes the calls that matter in the transcript, then forwards each call to the target if one is
 * set. Without a target the notes are still written, AskPassword yields nullopt and Lookup yields
 * an empty lookup.
 */
#include "link/TranscriptHost.h"

namespace tunewise {

void TranscriptHost::Post(LinkMessage message, LinkPayload payload) {
    // Only these two messages are noted; every post is forwarded whatever its message.
    if (message == WM_LINK_FAILED)
        transcript_.Note("posted WM_LINK_FAILED");
    else if (message == WM_CONFIG_LOADED)
        transcript_.Note("posted WM_CONFIG_LOADED");
    if (target_ != nullptr)
        target_->Post(message, std::move(payload));
}

void TranscriptHost::ShowMessage(const std::string& text) {
    transcript_.Note("message shown: " + text);
    if (target_ != nullptr)
        target_->ShowMessage(text);
}

std::optional<std::string> TranscriptHost::AskPassword() {
    transcript_.Note("password asked of the operator");
    std::optional<std::string> password =
        target_ != nullptr ? target_->AskPassword() : std::nullopt;
    // With no target the answer is nullopt, so that case is noted as a cancelled question.
    transcript_.Note(password ? "password given" : "password question cancelled");
    return password;
}

void TranscriptHost::Pause(int milliseconds) {
    if (target_ != nullptr)
        target_->Pause(milliseconds);
}

TextLookup TranscriptHost::Lookup() const {
    return target_ != nullptr ? target_->Lookup() : TextLookup{};
}

}  // namespace tunewise
