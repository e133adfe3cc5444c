// Two named network namespaces, A and B, joined by a veth pair (A 10.77.0.1/24, B
// 10.77.0.2/24, both ends up, loopback up in each), removed again however the test ends. A
// test adds what it needs beyond that (more addresses, routes) with Ip(), and runs the tool in
// one namespace and a responder in the other. Needs root; Ok() says whether it was made.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace tunewise::test {

inline bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class VethPair {
  public:
    // `tag` (one letter or a short word) keeps the names of tests that run at once apart.
    explicit VethPair(const std::string& tag) {
        const std::string id = std::to_string(::getpid());
        a_ = "tw-" + tag + "-a-" + id;
        b_ = "tw-" + tag + "-b-" + id;
        va_ = "t" + tag.substr(0, 1) + "a" + id;
        vb_ = "t" + tag.substr(0, 1) + "b" + id;
        ok_ = Shell("ip netns add " + a_) && Shell("ip netns add " + b_) &&
              Shell("ip link add " + va_ + " netns " + a_ + " type veth peer name " + vb_ +
                    " netns " + b_) &&
              Ip(a_, "addr add 10.77.0.1/24 brd + dev " + va_) &&
              Ip(b_, "addr add 10.77.0.2/24 brd + dev " + vb_) && Ip(a_, "link set lo up") &&
              Ip(b_, "link set lo up") && Ip(a_, "link set " + va_ + " up") &&
              Ip(b_, "link set " + vb_ + " up") && Operational(a_, va_) && Operational(b_, vb_);
    }
    ~VethPair() {
        Shell("ip netns del " + a_);  // takes the veth pair with it
        Shell("ip netns del " + b_);
    }
    VethPair(const VethPair&) = delete;
    VethPair& operator=(const VethPair&) = delete;

    bool Ok() const { return ok_; }
    const std::string& A() const { return a_; }
    const std::string& B() const { return b_; }
    // The veth ends in A and in B.
    const std::string& VethA() const { return va_; }
    const std::string& VethB() const { return vb_; }

    // `ip ARGS` in the namespace `space`.
    static bool Ip(const std::string& space, const std::string& args) {
        return Shell("ip -n " + space + " " + args);
    }

    // Runs `work` on a thread that has entered the namespace; sockets made there stay in it.
    template <typename Work>
    bool RunIn(const std::string& name, Work work) const {
        bool entered = false;
        std::thread([&] {
            const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
            entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
            if (fd >= 0)
                ::close(fd);
            if (entered)
                work();
        }).join();
        return entered;
    }

  private:
    // A veth end carries packets only once both ends are up and the kernel says so; a probe
    // sent before then is dropped. Waits for that, with a deadline.
    static bool Operational(const std::string& space, const std::string& device) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Ip(space, "-o link show dev " + device + " | grep -q 'state UP'"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string a_, b_, va_, vb_;
    bool ok_ = false;
};

// The calling thread in the namespace `name` until this goes; then back in its own.
class InNamespace {
  public:
    explicit InNamespace(const std::string& name)
        : own_(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
        const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        entered_ = own_ >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    ~InNamespace() {
        if (entered_) {
            EXPECT_EQ(::setns(own_, CLONE_NEWNET), 0);
        }
        if (own_ >= 0)
            ::close(own_);
    }
    InNamespace(const InNamespace&) = delete;
    InNamespace& operator=(const InNamespace&) = delete;
    bool Entered() const { return entered_; }

  private:
    int own_;
    bool entered_ = false;
};

}  // namespace tunewise::test
