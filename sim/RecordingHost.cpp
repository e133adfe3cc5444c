/*
 * Records what a link sends its host, under one mutex, so a test thread can read it while the
 * link's own thread posts. Post records each message and any found device, then wakes
 * WaitForDevices; the accessors return copies; Clear empties the records and counters but keeps
 * the password, pause mode and hook.
 */
#include "sim/RecordingHost.h"

#include <algorithm>
#include <thread>

namespace tunewise::sim {

void RecordingHost::Post(LinkMessage message, LinkPayload payload) {
    {
        std::lock_guard lock(mutex_);
        posts_.push_back(message);
        if (const auto* device = std::get_if<FoundDevice>(&payload))
            devices_.push_back(*device);
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    changed_.notify_all();
}

void RecordingHost::ShowMessage(const std::string& text) {
    std::lock_guard lock(mutex_);
    messages_.push_back(text);
}

std::optional<std::string> RecordingHost::AskPassword() {
    std::lock_guard lock(mutex_);
    ++passwordQuestions_;
    return password_;
}

// Mode and hook are copied under the lock and used after it, so a hook may call back into this
// host without deadlocking; the paused time is counted even when nothing waits.
void RecordingHost::Pause(int milliseconds) {
    bool real = false;
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        pausedMs_ += milliseconds;
        real = realPauses_;
        hook = pauseHook_;
    }
    if (real)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    else if (hook)
        hook();
}

void RecordingHost::SetPauseHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    pauseHook_ = std::move(hook);
}

void RecordingHost::SetPassword(std::optional<std::string> password) {
    std::lock_guard lock(mutex_);
    password_ = std::move(password);
}

void RecordingHost::SetRealPauses(bool real) {
    std::lock_guard lock(mutex_);
    realPauses_ = real;
}

std::vector<LinkMessage> RecordingHost::Posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
}

std::vector<FoundDevice> RecordingHost::FoundDevices() const {
    std::lock_guard lock(mutex_);
    return devices_;
}

std::vector<std::string> RecordingHost::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

int RecordingHost::PasswordQuestions() const {
    std::lock_guard lock(mutex_);
    return passwordQuestions_;
}

int RecordingHost::CountPosts(LinkMessage message) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(posts_.begin(), posts_.end(), message));
}

long long RecordingHost::PausedMilliseconds() const {
    std::lock_guard lock(mutex_);
    return pausedMs_;
}

bool RecordingHost::WaitForDevices(std::size_t count, std::chrono::milliseconds deadline) const {
    std::unique_lock lock(mutex_);
    // True when the count is reached, false at the deadline; the predicate also catches devices
    // posted before the call.
    return changed_.wait_for(lock, deadline, [&] { return devices_.size() >= count; });
}

void RecordingHost::Clear() {
    std::lock_guard lock(mutex_);
    posts_.clear();
    devices_.clear();
    messages_.clear();
    passwordQuestions_ = 0;
    pausedMs_ = 0;
}

}  // namespace tunewise::sim
