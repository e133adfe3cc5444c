/*
 * Wraps another Prompts, passing each call on and, once Attach has given it the window's feedback,
 * telling that feedback about the call. Asking brackets a question with QuestionStarts and
 * QuestionEnds through a scoped object. A shown message is also reported as a failure, and a
 * result as a report; all other calls only add the bracketing.
 */
#include "ui/window/WindowPrompts.h"

#include "ui/window/OperationFeedback.h"

namespace tunewise::ui {

// Lift's destructor calls QuestionEnds after `ask` returns or throws. The return type is deduced
// from `ask`, so one template serves both void and value-returning questions.
template <typename Ask>
auto WindowPrompts::Asking(Ask&& ask) {
    struct Lift {
        OperationFeedback* feedback;
        explicit Lift(OperationFeedback* f) : feedback(f) {
            if (feedback != nullptr)
                feedback->QuestionStarts();
        }
        Lift(const Lift&) = delete;
        Lift& operator=(const Lift&) = delete;
        ~Lift() {
            if (feedback != nullptr)
                feedback->QuestionEnds();
        }
    } lift(feedback_);
    return ask();
}

void WindowPrompts::ShowMessage(QWidget* owner, const QString& text) {
    // The failure reaches the feedback before the message box opens; ShowSuccess reports nothing.
    if (feedback_ != nullptr)
        feedback_->Fail(text.toStdString());
    Asking([&] { prompts_.ShowMessage(owner, text); });
}

void WindowPrompts::ShowSuccess(QWidget* owner, const QString& text) {
    Asking([&] { prompts_.ShowSuccess(owner, text); });
}

void WindowPrompts::ReportResult(QWidget* owner, const QString& text) {
    if (feedback_ != nullptr)
        feedback_->Report(text.toStdString());
    // Not wrapped in Asking, so reporting a result does not lift the busy look.
    prompts_.ReportResult(owner, text);
}

std::optional<std::string> WindowPrompts::AskPassword(QWidget* owner) {
    return Asking([&] { return prompts_.AskPassword(owner); });
}

QString WindowPrompts::OpenConfigFile(QWidget* owner) {
    return Asking([&] { return prompts_.OpenConfigFile(owner); });
}

QString WindowPrompts::SaveConfigFile(QWidget* owner, const QString& proposedName) {
    return Asking([&] { return prompts_.SaveConfigFile(owner, proposedName); });
}

bool WindowPrompts::AskYesNo(QWidget* owner, const QString& text) {
    return Asking([&] { return prompts_.AskYesNo(owner, text); });
}

EditsChoice WindowPrompts::AskSaveDiscard(QWidget* owner, const QString& text) {
    return Asking([&] { return prompts_.AskSaveDiscard(owner, text); });
}

}  // namespace tunewise::ui
