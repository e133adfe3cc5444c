/*
 * Gives the operator feedback while an operation runs. Nested Begin calls form one outer
 * operation: the first stores the success and failure texts, disables the controls, sets a wait
 * cursor and filters the application's input. Presses, keys, shortcuts and closes aimed at the
 * window are refused with a beep and a busy note. An open question lifts the hold until it ends.
 * The last End releases the hold and shows the outcome on the status line, resetting the progress
 * bar when the operation did not succeed.
 */
#include "ui/window/OperationFeedback.h"

#include <QApplication>
#include <QEvent>
#include <QProgressBar>
#include <QShortcut>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "app/OperatorTexts.h"
#include "ui/window/StatusLine.h"

namespace tunewise::ui {

OperationFeedback::OperationFeedback(QWidget& window, QWidget& controls, QProgressBar& progress,
                                     StatusLine& status)
    : QObject(&window), window_(window), controls_(controls), progress_(progress), status_(status) {
    // The bar keeps moving visibly while the controls around it look disabled.
    QPalette palette = progress_.palette();
    // Each active color is copied onto the disabled group, so the bar looks unchanged while the
    // controls are disabled.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Disabled, r, palette.color(QPalette::Active, r));
    }
    progress_.setPalette(palette);
}

OperationFeedback::~OperationFeedback() {
    if (HoldsInput())
        Release();
}

OperationFeedback::Operation OperationFeedback::Begin(std::string_view success,
                                                      std::string_view failure,
                                                      std::function<bool()> succeeded) {
    // Only the outermost Begin records texts and holds input; with two nested Begins, the inner
    // one's texts and check are ignored.
    if (depth_++ == 0) {
        failed_ = false;
        cancelled_ = false;
        success_ = std::string(success);
        failure_ = std::string(failure);
        succeeded_ = std::move(succeeded);
        Hold();
    }
    return Operation(*this);
}

void OperationFeedback::Cancelled() {
    if (depth_ > 0)
        cancelled_ = true;
}

// Inside an operation the text is dropped and only marks failure, so End shows the operation's
// failure text; outside one, newlines become spaces to fit the single status line.
void OperationFeedback::Fail(std::string_view shown) {
    if (depth_ > 0) {
        failed_ = true;
        return;
    }
    if (shown.empty())
        return;
    std::string line(shown);
    std::replace(line.begin(), line.end(), '\n', ' ');
    status_.ShowResult(line);
}

void OperationFeedback::Report(std::string_view result, std::string_view detail) {
    status_.ShowResult(result, detail);
}

void OperationFeedback::End() {
    if (--depth_ > 0)
        return;
    Release();
    // Success needs no failure, no cancel, and the optional check to agree; a cancel shows neither
    // text.
    const bool ok = !failed_ && !cancelled_ && (!succeeded_ || succeeded_());
    if (!ok)
        progress_.setValue(progress_.minimum());
    const std::string& result = ok ? success_ : failure_;
    if (!result.empty() && !cancelled_)
        status_.ShowResult(result);
    succeeded_ = {};
}

void OperationFeedback::QuestionStarts() {
    // Only the first of overlapping questions releases input, and only the last to end holds it
    // again.
    if (depth_ > 0 && questions_++ == 0)
        Release();
}

void OperationFeedback::QuestionEnds() {
    if (depth_ > 0 && questions_ > 0 && --questions_ == 0)
        Hold();
}

void OperationFeedback::Hold() {
    QWidget* focus = QApplication::focusWidget();
    // Focus is remembered only inside this window, so Release never pulls focus from another
    // window.
    focus_ = focus != nullptr && focus->window() == &window_ ? focus : nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    controls_.setEnabled(false);
    qApp->installEventFilter(this);
}

void OperationFeedback::Release() {
    qApp->removeEventFilter(this);
    controls_.setEnabled(true);
    if (focus_ != nullptr && focus_->isEnabled() && focus_->isVisible())
        focus_->setFocus();
    QApplication::restoreOverrideCursor();
}

bool OperationFeedback::OnWindow(const QObject* target) const {
    // A native window matches by its handle; a shortcut is judged by the widget that owns it.
    if (const auto* window = qobject_cast<const QWindow*>(target))
        return window == window_.windowHandle();
    if (const auto* shortcut = qobject_cast<const QShortcut*>(target))
        target = shortcut->parent();
    const auto* widget = qobject_cast<const QWidget*>(target);
    return widget != nullptr && widget->window() == &window_;
}

bool OperationFeedback::eventFilter(QObject* watched, QEvent* event) {
    if (!HoldsInput())
        return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Shortcut:
        case QEvent::Close:
            if (!OnWindow(watched))
                return false;
            // Said once per press, whichever of the window and its control sees it first.
            QApplication::beep();
            status_.ShowNote(texts::kBusyRefused);
            event->ignore();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            // Companion events of a refused press are swallowed too, so the window never gets a
            // release without its press.
            return OnWindow(watched);
        default:
            return false;
    }
}

}  // namespace tunewise::ui
