// A LinkHost for tests and benchmarks: records every post and message, answers the password
// question with a preset answer, and pauses for real (or not at all, when told to).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "link/LinkHost.h"
#include "model/ToolSettings.h"

namespace tunewise::sim {

class RecordingHost : public LinkHost {
  public:
    void Post(LinkMessage message, LinkPayload payload = {}) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskPassword() override;
    void Pause(int milliseconds) override;

    // What the next AskPassword returns (nothing: the operator cancels).
    void SetPassword(std::optional<std::string> password);
    // Pauses return at once when false (for silent-device paths where waiting proves nothing).
    void SetRealPauses(bool real);
    // Runs in place of the wait while pauses are not real: a test waits there for a condition
    // (the device has read what was sent) instead of for the pause's time.
    void SetPauseHook(std::function<void()> hook);

    std::vector<LinkMessage> Posts() const;
    std::vector<FoundDevice> FoundDevices() const;
    std::vector<std::string> Messages() const;
    int PasswordQuestions() const;
    int CountPosts(LinkMessage message) const;
    long long PausedMilliseconds() const;
    // Waits until at least `count` devices were posted or the deadline passes.
    bool WaitForDevices(std::size_t count, std::chrono::milliseconds deadline) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<LinkMessage> posts_;
    std::vector<FoundDevice> devices_;
    std::vector<std::string> messages_;
    std::optional<std::string> password_ = std::string(settings::kDefaultDevicePassword);
    int passwordQuestions_ = 0;
    bool realPauses_ = true;
    std::function<void()> pauseHook_;
    long long pausedMs_ = 0;
};

}  // namespace tunewise::sim
