// What the main window shows while an operation holds its input, and when it has ended.
// Meanwhile: the busy cursor, the controls look disabled (their own enable states come back
// untouched), and a click or key press on the window is refused with a beep and a note in the
// status line instead of acting late or going unnoticed. A modal question or message the
// operation asks lifts all of that until it is answered. At the end: the result with its time
// in the status line, and a progress bar that goes back to empty after a failure.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <string_view>

class QProgressBar;
class QWidget;

namespace tunewise::ui {

class StatusLine;

class OperationFeedback : public QObject {
  public:
    // `window` is refused input; `controls` is the part of it that looks disabled (the status
    // line and the progress bar keep their looks).
    OperationFeedback(QWidget& window, QWidget& controls, QProgressBar& progress,
                      StatusLine& status);
    ~OperationFeedback() override;

    // One operation, from construction to destruction. Operations may nest (a save that ends
    // with a disconnect): the outermost one shows its result.
    class Operation {
      public:
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        ~Operation() { feedback_.End(); }

      private:
        friend class OperationFeedback;
        explicit Operation(OperationFeedback& feedback) : feedback_(feedback) {}
        OperationFeedback& feedback_;
    };

    // `success` and `failure` are what the status line says at the end (nothing when empty);
    // the operation failed when Fail() was called meanwhile or `succeeded` answers false.
    [[nodiscard]] Operation Begin(std::string_view success = {}, std::string_view failure = {},
                                  std::function<bool()> succeeded = {});
    // A failure was shown (`shown`, the message's text): the running operation has failed; with
    // none running, the failure itself is the last result (on one line).
    void Fail(std::string_view shown = {});
    // The operator called the running operation off (Cancel in the login dialog): it did not
    // succeed, and it ends without a result in the status line.
    void Cancelled();
    // A result of the operator's own action outside an operation ("Exported to ...");
    // `detail`, when given, is the status line's tooltip instead of the result.
    void Report(std::string_view result, std::string_view detail = {});

    // A modal question or message of the running operation stands, or has been answered.
    void QuestionStarts();
    void QuestionEnds();

    // True while an operation holds the window's input (not while it asks a question).
    bool HoldsInput() const { return depth_ > 0 && questions_ == 0; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void End();
    void Hold();
    void Release();
    bool OnWindow(const QObject* target) const;

    QWidget& window_;
    QWidget& controls_;
    QProgressBar& progress_;
    StatusLine& status_;
    int depth_ = 0;
    int questions_ = 0;
    bool failed_ = false;
    bool cancelled_ = false;
    std::string success_;
    std::string failure_;
    std::function<bool()> succeeded_;
    QPointer<QWidget> focus_;  // where the focus was when the input was held
};

}  // namespace tunewise::ui
