// Stands between the links and the host that owns them and writes to the session transcript
// what the operator is shown, the posts of note (WM_LINK_FAILED, WM_CONFIG_LOADED) and that
// the password was asked for (never the answer). Everything goes on to the host unchanged.
#pragma once

#include "link/LinkHost.h"
#include "link/Transcript.h"

namespace tunewise {

class TranscriptHost : public LinkHost {
  public:
    explicit TranscriptHost(Transcript& transcript) : transcript_(transcript) {}

    // Set before the links run; read from every thread that posts.
    void SetTarget(LinkHost* target) { target_ = target; }

    void Post(LinkMessage message, LinkPayload payload = {}) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskPassword() override;
    void Pause(int milliseconds) override;
    TextLookup Lookup() const override;

  private:
    Transcript& transcript_;
    LinkHost* target_ = nullptr;
};

}  // namespace tunewise
