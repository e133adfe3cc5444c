// The link operations' host on a terminal: messages to standard error, the password from a
// file, the environment or a prompt without echo, pauses as plain sleeps.
#pragma once

#include <string>

#include "link/LinkHost.h"

namespace tunewise::cli {

class CliHost : public LinkHost {
  public:
    explicit CliHost(std::string passwordFile) : passwordFile_(std::move(passwordFile)) {}

    void Post(LinkMessage message, LinkPayload payload = {}) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskPassword() override;
    void Pause(int milliseconds) override;

  private:
    std::string passwordFile_;
};

}  // namespace tunewise::cli
