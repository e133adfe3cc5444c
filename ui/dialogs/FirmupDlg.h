// The firmware update dialog: the operator picks a built-in image (or an image file), waits
// out a short countdown, presses Run and resets the device; the download runs on a worker
// thread while a timer moves the progress bar, and the result is shown at the end.
#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "ui/dialogs/FirmupPrompts.h"
#include "ui/dialogs/FirmwareLink.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tunewise {
class CommTools;
}

namespace tunewise::ui {

class FirmupDlg : public QDialog {
    Q_OBJECT
  public:
    FirmupDlg(CommTools& comm, QWidget* parent = nullptr);
    FirmupDlg(FirmwareLink& link, QWidget* parent = nullptr);
    ~FirmupDlg() override;

    void SetPrompts(FirmupPrompts& prompts) { prompts_ = &prompts; }
    // The countdown's tick; one second unless a test wants it faster.
    void SetCountdownTick(std::chrono::milliseconds tick) { countdownTick_ = tick; }

    bool DownloadRunning() const { return fwRunning.load() != 0; }
    // How the last download since the dialog opened ended; none when no download has ended.
    std::optional<FirmwareResult> LastResult() const;

    // Closing during a download asks whether to stop it. A stop never blocks the event loop:
    // the dialog stays open (its buttons off) until the worker has returned, then closes.
    void reject() override;
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void InitDialog();
    void OnCountdown();
    void OnWatch();
    void OnImageChosen(int index);
    void StartDownload();
    void FinishDownload();
    void StopThenClose(int result);
    // Only in the destructor: stops the download and waits for the worker.
    void StopDownload();
    void JoinWorker();

    std::unique_ptr<FirmwareLink> ownLink_;
    FirmwareLink& link_;
    FirmupPrompts* prompts_ = &FirmupPrompts::Modal();
    std::chrono::milliseconds countdownTick_{1000};

    QComboBox* imageList_ = nullptr;
    QLabel* text_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* cancel_ = nullptr;

    int countdown = 0;
    QBasicTimer countdownTimer_;  // ticks the waiting countdown
    QBasicTimer watchTimer_;      // every 50 ms during a download
    bool fileLoaded_ = false;
    bool closing_ = false;  // stopped by the operator; closes with closeResult_ once it ended
    int closeResult_ = 0;

    // Shared with the worker thread.
    std::atomic<std::uint8_t> fwRunning{0};
    std::uint16_t fwSelected = 0;
    std::atomic<std::uint16_t> fwResult{0};
    std::atomic<FirmwareResult> linkResult_{FirmwareResult::Updated};  // for the message
    std::thread downloadThread_;
};

}  // namespace tunewise::ui
