// The link operations' host on a terminal: messages to standard error (control characters
// escaped), the password from a file, the environment or a prompt without echo, pauses as
// plain sleeps.
#pragma once

#include <string>
#include <vector>

#include "link/LinkHost.h"

namespace tunewise::cli {

class CliHost : public LinkHost {
  public:
    explicit CliHost(std::string passwordFile) : passwordFile_(std::move(passwordFile)) {}

    void Post(LinkMessage message, LinkPayload payload = {}) override;
    void ShowMessage(const std::string& text) override;
    // A usage problem on one line: "tunewise-cli: " and the text on standard error (control
    // characters escaped); the text alone among the messages.
    void ShowUsageError(const std::string& text);
    std::optional<std::string> AskPassword() override;
    void Pause(int milliseconds) override;

    // Every message shown so far, for the JSON error object.
    const std::vector<std::string>& Messages() const { return messages_; }

  private:
    std::string passwordFile_;
    std::vector<std::string> messages_;
};

}  // namespace tunewise::cli
