// The line at the bottom of the main window: on the left the connected device (model, address
// or port, link), on the right the last operation's result with the time it came
// ("Saved 14:02:11"), or a note while an operation runs. A long result is shortened (a path
// in it loses its folders first); the whole text is the tooltip.
#pragma once

#include <QFrame>
#include <QTime>
#include <functional>
#include <string_view>

class QLabel;

namespace tunewise::ui {

class StatusLine : public QFrame {
  public:
    using Clock = std::function<QTime()>;

    explicit StatusLine(QWidget* parent = nullptr);

    void SetDevice(const QString& device);
    // `result` followed by the time from the clock; the tooltip is `detail` when given (the
    // whole story of a result that says it in short), else the result.
    void ShowResult(std::string_view result, std::string_view detail = {});
    // `note` as it is, until the next result or note.
    void ShowNote(std::string_view note);

    QString Device() const;
    QString Result() const { return result_; }  // whole, not elided

    // The local time unless a test sets another clock.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowElided();

    QLabel* device_ = nullptr;
    QLabel* resultLabel_ = nullptr;
    QString result_;
    QString detail_;
    Clock clock_ = [] { return QTime::currentTime(); };
};

}  // namespace tunewise::ui
