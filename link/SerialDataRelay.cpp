/*
 * Forwards each host call to the target, which is read atomically; while no target is set, calls
 * do nothing or return an empty result. A generation count is kept under a mutex: WM_SERIAL_DATA
 * posts and Wake advance it, and WaitFor blocks on it.
 */
#include "link/SerialDataRelay.h"

namespace tunewise {

void SerialDataRelay::Post(LinkMessage message, LinkPayload payload) {
    if (message == WM_SERIAL_DATA) {
        // The count moves before the post is forwarded, so a waiter learns of the data even while
        // no target is set.
        Wake();
    }
    if (LinkHost* target = target_.load(); target != nullptr) {
        target->Post(message, std::move(payload));
    }
}

void SerialDataRelay::ShowMessage(const std::string& text) {
    if (LinkHost* target = target_.load(); target != nullptr) {
        target->ShowMessage(text);
    }
}

std::optional<std::string> SerialDataRelay::AskPassword() {
    LinkHost* target = target_.load();
    return target != nullptr ? target->AskPassword() : std::nullopt;
}

void SerialDataRelay::Pause(int milliseconds) {
    if (LinkHost* target = target_.load(); target != nullptr) {
        target->Pause(milliseconds);
    }
}

TextLookup SerialDataRelay::Lookup() const {
    const LinkHost* target = target_.load();
    return target != nullptr ? target->Lookup() : TextLookup{};
}

std::uint64_t SerialDataRelay::Generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

bool SerialDataRelay::WaitFor(std::uint64_t seen, std::chrono::microseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate also guards against spurious wakeups, and it returns true at once if the count
    // already differs from seen. A caller that read Generation before looking at its bytes
    // therefore misses no burst that arrived in between.
    return changed_.wait_for(lock, timeout, [&] { return generation_ != seen; });
}

void SerialDataRelay::Wake() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
    }
    changed_.notify_all();
}

}  // namespace tunewise
