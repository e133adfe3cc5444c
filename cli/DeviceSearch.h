// The answers to a discovery probe, as `search` and `backup --search` collect them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "link/LinkHost.h"
#include "link/codec/FoundDevice.h"

namespace tunewise::cli {

// Collects the answers the discovery receiver posts; everything else goes to the CLI's host.
class SearchHost : public LinkHost {
  public:
    explicit SearchHost(LinkHost& host) : host_(host) {}

    void Post(LinkMessage message, LinkPayload payload) override {
        if (const auto* device = std::get_if<FoundDevice>(&payload);
            device != nullptr && message == WM_DEVICE_FOUND) {
            {
                std::lock_guard lock(mutex_);
                found_.push_back(*device);
            }
            changed_.notify_all();
        }
    }
    void ShowMessage(const std::string& text) override { host_.ShowMessage(text); }
    std::optional<std::string> AskPassword() override { return host_.AskPassword(); }
    void Pause(int milliseconds) override { host_.Pause(milliseconds); }

    // Answers after the first `seen`, waiting until the deadline for at least one.
    std::vector<FoundDevice> NewAnswers(std::size_t seen,
                                        std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, deadline, [&] { return found_.size() > seen; });
        return std::vector<FoundDevice>(found_.begin() + static_cast<std::ptrdiff_t>(seen),
                                        found_.end());
    }

  private:
    LinkHost& host_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FoundDevice> found_;
};

}  // namespace tunewise::cli
