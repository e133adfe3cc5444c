// The end of the link operation running now. Each whole operation (a connect with its login and
// loads, a load) ends by a time fixed when it starts, however slowly the device trickles bytes
// that keep its idle counts from running out. An operation that another starts (the loads of a
// connect) runs within the outer one's time.
#pragma once

#include <chrono>
#include <optional>

namespace tunewise {

class OperationDeadline {
  public:
    using Clock = std::chrono::steady_clock;

    // No operation running: never passed.
    OperationDeadline() = default;

    // Starts the clock of an operation that may last `limit`, unless one is running already.
    // Returns whether it started one (and so must end it).
    bool Begin(std::chrono::milliseconds limit) {
        if (end_)
            return false;
        end_ = Clock::now() + limit;
        limit_ = limit;
        return true;
    }
    void End() { end_.reset(); }
    // Moves the end of the running operation on by time the tool spent waiting for the
    // operator (the password question), which is not the device's to use up.
    void Exclude(Clock::duration waited) {
        if (end_)
            *end_ += waited;
    }

    bool Passed() const { return end_ && Clock::now() >= *end_; }
    // When the running operation ends (none: no operation running).
    std::optional<Clock::time_point> EndTime() const { return end_; }
    // What the running operation may last.
    std::chrono::milliseconds Limit() const { return limit_; }

  private:
    std::optional<Clock::time_point> end_;
    std::chrono::milliseconds limit_{0};
};

// Runs an operation within the deadline for as long as it lives.
class OperationBound {
  public:
    OperationBound(OperationDeadline& deadline, std::chrono::milliseconds limit)
        : deadline_(deadline), began_(deadline.Begin(limit)) {}
    ~OperationBound() {
        if (began_)
            deadline_.End();
    }
    OperationBound(const OperationBound&) = delete;
    OperationBound& operator=(const OperationBound&) = delete;

  private:
    OperationDeadline& deadline_;
    bool began_;
};

}  // namespace tunewise
