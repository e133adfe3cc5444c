// One device session's host, for the work on many devices at once (app/fleet): the shared
// password, messages kept as the failure's reason (in the language of the front end's lookup,
// which may be asked from any worker thread), pauses as plain sleeps (every pause of the
// links is short; the waits of their own that run long consult the cancel flag instead).
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/LinkHost.h"

namespace tunewise {

// A message of several lines on one line: "Error! Ethernet connect failed: Connection refused".
inline std::string OneLine(std::string_view message) {
    std::string line;
    for (const char c : message) {
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ')
                line += ": ";
        } else {
            line += c;
        }
    }
    return line;
}

class DeviceHost : public LinkHost {
  public:
    explicit DeviceHost(std::string password, TextLookup lookup = {})
        : password_(std::move(password)), lookup_(lookup) {}

    void Post(LinkMessage, LinkPayload) override {}
    void ShowMessage(const std::string& text) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(text);
    }
    std::optional<std::string> AskPassword() override { return password_; }
    void Pause(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    TextLookup Lookup() const override { return lookup_; }

    // The messages shown so far on one line, or `fallback`.
    std::string Reason(std::string_view fallback) const {
        std::lock_guard lock(mutex_);
        std::string reason;
        for (const std::string& message : messages_)
            reason += (reason.empty() ? "" : "; ") + OneLine(message);
        return reason.empty() ? std::string(fallback) : reason;
    }
    void Forget() {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

  private:
    std::string password_;
    TextLookup lookup_;
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

}  // namespace tunewise
