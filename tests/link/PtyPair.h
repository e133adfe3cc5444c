// A pseudo-terminal for driving a serial port from the other end of the line.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tunewise::test {

class PtyPair {
  public:
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        std::array<char, 128> name{};
        if (ptsname_r(master_, name.data(), name.size()) == 0)
            path_ = name.data();
        // Keep the line up while the port under test is closed.
        hold_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& Path() const { return path_; }
    int Master() const { return master_; }
    bool Ok() const { return master_ >= 0 && hold_ >= 0; }

    // Writes everything (waiting for room as needed).
    void Write(std::span<const std::uint8_t> bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else {
                pollfd out{master_, POLLOUT, 0};
                if (poll(&out, 1, 2000) <= 0)
                    return;
            }
        }
    }

    // Reads until `count` bytes came or the deadline passed.
    std::vector<std::uint8_t> Read(std::size_t count, std::chrono::milliseconds deadline) {
        std::vector<std::uint8_t> bytes;
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (bytes.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd in{master_, POLLIN, 0};
            if (left.count() <= 0 || poll(&in, 1, static_cast<int>(left.count())) <= 0)
                break;
            std::array<std::uint8_t, 4096> block{};
            const ssize_t n =
                read(master_, block.data(), std::min(block.size(), count - bytes.size()));
            if (n > 0)
                bytes.insert(bytes.end(), block.begin(), block.begin() + n);
        }
        return bytes;
    }

    // The other end goes away: the port sees a hung-up line.
    void CloseMaster() {
        if (hold_ >= 0)
            close(hold_);
        if (master_ >= 0)
            close(master_);
        hold_ = master_ = -1;
    }

  private:
    int master_ = -1;
    int hold_ = -1;
    std::string path_;
};

// Polls `condition` until it holds or the deadline passes.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pollfd none{-1, 0, 0};
        poll(&none, 0, 2);
    }
    return true;
}

}  // namespace tunewise::test
