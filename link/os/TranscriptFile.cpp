#include "link/os/TranscriptFile.h"

// The queue and the writer thread; opening the file and writing to it are the system's part
// (posix/, win32/).
namespace tunewise {

TranscriptFile::~TranscriptFile() {
    if (!writer_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    writer_.join();
}

bool TranscriptFile::Append(std::string text, bool evenWhenBehind) {
    if (!IsOpen())
        return false;
    {
        std::lock_guard lock(mutex_);
        if (!evenWhenBehind && pending_.size() + text.size() > kMaxPending)
            return false;
        if (pending_.empty())
            pending_ = std::move(text);
        else
            pending_ += text;
    }
    changed_.notify_one();
    return true;
}

void TranscriptFile::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !pending_.empty() || stopping_; });
        if (pending_.empty())
            return;  // stopping, and everything is written
        const std::string batch = std::move(pending_);
        pending_.clear();
        lock.unlock();
        WriteAll(batch);
        lock.lock();
    }
}

}  // namespace tunewise
