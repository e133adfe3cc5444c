// The link operations' host on a terminal: messages to standard error (control characters
// escaped), the password from a file read before anything connects, the environment or a
// prompt without echo, pauses as plain sleeps.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "link/LinkHost.h"

namespace tunewise::cli {

// The password file of --password-file: the first line of a regular file of at most this
// many bytes.
inline constexpr std::size_t kMaxPasswordFileBytes = 4096;

// The password --password-file names: its first line, the line break dropped. Read as
// configuration files are (a regular file, within kMaxPasswordFileBytes), so that a FIFO or
// /dev/zero is refused at once; nothing when it cannot be had, and `problem` says why (the
// path escaped for the terminal).
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& problem);

class CliHost : public LinkHost {
  public:
    // `filePassword`: what ReadPasswordFile gave, if a file was named.
    explicit CliHost(std::optional<std::string> filePassword)
        : filePassword_(std::move(filePassword)) {}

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
    std::optional<std::string> filePassword_;
    std::vector<std::string> messages_;
};

}  // namespace tunewise::cli
