// Work on many devices off the window's thread: one std::thread at a time, a cancel flag the
// work consults, and what the work reports posted to the window's thread. The thread is
// joined before the runner dies, so a dialog that owns one never outlives its work's access
// to it.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <thread>

namespace tunewise::ui {

class FleetRunner : public QObject {
    Q_OBJECT
  public:
    explicit FleetRunner(QObject* parent = nullptr);
    ~FleetRunner() override;  // asks the work to stop, and waits for it

    // Runs `work` on a thread of its own; `Finished` follows on the window's thread once it
    // returned. Only when nothing runs.
    void Start(std::function<void(const std::atomic<bool>& cancel)> work);
    // Asks the work to start no new device; saves under way finish.
    void Cancel() { cancel_ = true; }
    bool Running() const { return running_; }
    bool Cancelled() const { return cancel_.load(); }

    // From the work's thread: runs `call` on the window's thread, later. Dropped when the
    // runner is gone by then.
    void Post(std::function<void()> call);

  signals:
    void Finished();

  private:
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;  // the window's thread only
};

}  // namespace tunewise::ui
