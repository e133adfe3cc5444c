// The main window's prompts: the operator's own prompts, with the window's operation feedback
// around them. A question or message lifts the busy look while it stands; a failure shown
// during an operation marks the operation failed; a reported result goes to the status line.
#pragma once

#include "ui/widgets/Prompts.h"

namespace tunewise::ui {

class OperationFeedback;

class WindowPrompts : public Prompts {
  public:
    explicit WindowPrompts(Prompts& prompts) : prompts_(prompts) {}

    // Until attached, the prompts only pass the questions on.
    void Attach(OperationFeedback& feedback) { feedback_ = &feedback; }

    void ShowMessage(QWidget* owner, const QString& text) override;
    void ShowSuccess(QWidget* owner, const QString& text) override;
    void ReportResult(QWidget* owner, const QString& text) override;
    std::optional<std::string> AskPassword(QWidget* owner) override;
    QString OpenConfigFile(QWidget* owner) override;
    QString SaveConfigFile(QWidget* owner, const QString& proposedName) override;
    bool AskYesNo(QWidget* owner, const QString& text) override;
    EditsChoice AskSaveDiscard(QWidget* owner, const QString& text) override;

  private:
    // Runs `ask` with the busy look lifted.
    template <typename Ask>
    auto Asking(Ask&& ask);

    Prompts& prompts_;
    OperationFeedback* feedback_ = nullptr;  // a child of the window; outlives the prompts' use
};

}  // namespace tunewise::ui
