/*
 * Runs one piece of work at a time on its own std::thread. The cancel flag is shared with the
 * work, and `running_` is only touched on the window's thread. Finished arrives through a queued
 * call once the work has returned.
 */
#include "ui/fleet/FleetRunner.h"

#include <QMetaObject>

namespace tunewise::ui {

FleetRunner::FleetRunner(QObject* parent) : QObject(parent) {}

FleetRunner::~FleetRunner() {
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
}

void FleetRunner::Start(std::function<void(const std::atomic<bool>&)> work) {
    // A second Start while work runs is ignored.
    if (running_)
        return;
    // `running_` clears only after the work returned, so this join waits at most for the thread's
    // exit.
    if (thread_.joinable())
        thread_.join();  // the last run's thread, already at its end
    // Reset before the thread starts, so a Cancel from the last run does not stop this one.
    cancel_ = false;
    running_ = true;
    thread_ = std::thread([this, work = std::move(work)] {
        work(cancel_);
        // Clearing `running_` is posted rather than done here, keeping it on the window's thread.
        Post([this] {
            running_ = false;
            emit Finished();
        });
    });
}

void FleetRunner::Post(std::function<void()> call) {
    // Queued to the thread `this` lives on, so `call` runs there later, never on the caller's
    // stack.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

}  // namespace tunewise::ui
