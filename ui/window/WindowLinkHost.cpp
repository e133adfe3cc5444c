/*
 * Carries the link operations' host calls over to the window. Posts are queued onto the window's
 * thread and never wait; messages and the password question run on the UI thread while a calling
 * worker blocks until they return. A pause sleeps on a worker thread but runs a local event loop
 * on the UI thread. While a Held exists, messages are appended to held_ instead of being shown.
 */
#include "ui/window/WindowLinkHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <thread>

#include "ui/widgets/Prompts.h"
#include "ui/widgets/QtText.h"

namespace tunewise::ui {

namespace {

bool OnUiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs `work` on the UI thread and waits for it (directly when already there).
template <typename Work>
void RunOnUiThread(QWidget* window, Work&& work) {
    // With no window the work runs on the calling thread. On the UI thread it must run directly,
    // because a blocking queued call to the thread it comes from would wait on itself.
    if (OnUiThread() || window == nullptr)
        work();
    else
        QMetaObject::invokeMethod(window, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

}  // namespace

WindowLinkHost::WindowLinkHost(QWidget& window, Prompts& prompts, Handler handler)
    : window_(&window), prompts_(prompts), handler_(std::move(handler)) {}

void WindowLinkHost::Post(LinkMessage message, LinkPayload payload) {
    // The window is the call's context: a call still queued when it goes away is dropped.
    QMetaObject::invokeMethod(
        window_, [this, message, payload = std::move(payload)] { handler_(message, payload); },
        Qt::QueuedConnection);
}

void WindowLinkHost::ShowMessage(const std::string& text) {
    // Capturing `text` by reference relies on RunOnUiThread returning only after the work has run;
    // AskPassword's `answer` relies on the same.
    RunOnUiThread(window_, [this, &text] {
        if (held_)
            held_->push_back(text);
        else
            prompts_.ShowMessage(window_, Text(text));
    });
}

TextLookup WindowLinkHost::Lookup() const {
    return Translated;
}

std::optional<std::string> WindowLinkHost::AskPassword() {
    std::optional<std::string> answer;
    RunOnUiThread(window_, [this, &answer] { answer = prompts_.AskPassword(window_); });
    return answer;
}

void WindowLinkHost::Pause(int milliseconds) {
    // Off the UI thread the pause only sleeps, and a negative duration counts as zero.
    if (!OnUiThread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(milliseconds, 0)));
        return;
    }
    const QEventLoop::ProcessEventsFlags events =
        letThrough_ && letThrough_() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    // A zero or negative pause handles the events already pending once, then returns.
    if (milliseconds <= 0) {
        QCoreApplication::processEvents(events);
        return;
    }
    QEventLoop loop;
    // The timer has the loop as its context, so it cannot quit a loop that no longer exists.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(events);
}

}  // namespace tunewise::ui
