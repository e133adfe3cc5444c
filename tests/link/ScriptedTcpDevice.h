// A device on loopback whose side of one TCP session is a script, run on a thread of its own:
// for the misbehaviours the simulated device has no switch for (trickling bytes, chattering
// instead of answering).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/UniqueFd.h"

namespace tunewise::test {

class ScriptedTcpDevice {
  public:
    // The accepted connection as the script sees it.
    class Line {
      public:
        // Reads until `text` has come and drops what came up to its end; false on a stop, a
        // hang-up or after 10 s.
        bool ReadUntil(std::string_view text) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (received_.find(text) == std::string::npos) {
                if (stop_ || std::chrono::steady_clock::now() > end)
                    return false;
                pollfd in{session_.Get(), POLLIN, 0};
                if (poll(&in, 1, 20) <= 0)
                    continue;
                char block[512];
                const ssize_t n = read(session_.Get(), block, sizeof block);
                if (n <= 0)
                    return false;
                received_.append(block, static_cast<std::size_t>(n));
            }
            received_.erase(0, received_.find(text) + text.size());
            return true;
        }
        // Sends `text`, from the script's thread or any other while the device lives.
        void Say(std::string_view text) const {
            [[maybe_unused]] const ssize_t n =
                send(session_.Get(), text.data(), text.size(), MSG_NOSIGNAL);
        }
        bool Stopping() const { return stop_; }
        // Ends the connection; else it stays open until the device goes.
        void HangUp() { session_ = UniqueFd(); }

      private:
        friend class ScriptedTcpDevice;
        explicit Line(const std::atomic<bool>& stop) : stop_(stop) {}
        const std::atomic<bool>& stop_;
        UniqueFd session_;
        std::string received_;
    };

    // Listens on a free loopback port (Port() stays 0 when it cannot) and runs `script` on
    // the first connection.
    explicit ScriptedTcpDevice(std::function<void(Line&)> script) : script_(std::move(script)) {
        listener_ = UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_.Get(), 1) != 0 ||
            getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // Stops the script at its next read and joins it.
    ~ScriptedTcpDevice() { Stop(); }
    ScriptedTcpDevice(const ScriptedTcpDevice&) = delete;
    ScriptedTcpDevice& operator=(const ScriptedTcpDevice&) = delete;

    void Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::uint16_t Port() const { return port_; }

  private:
    void Serve() {
        // The tool connects at once or not at all: 10 s is plenty.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        pollfd waiting{listener_.Get(), POLLIN, 0};
        while (!stop_ && std::chrono::steady_clock::now() < giveUp && poll(&waiting, 1, 20) <= 0) {
        }
        if (stop_ || (waiting.revents & POLLIN) == 0)
            return;
        line_.session_ = UniqueFd(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        script_(line_);
    }

    std::atomic<bool> stop_{false};
    Line line_{stop_};
    std::function<void(Line&)> script_;
    UniqueFd listener_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

}  // namespace tunewise::test
