// The questions and messages of the firmware update dialog, behind an interface so that
// tests can answer them in advance instead of facing a modal box.
#pragma once

#include <QString>

class QWidget;

namespace tunewise::ui {

class FirmupPrompts {
  public:
    virtual ~FirmupPrompts() = default;
    // A message box with one OK button and the exclamation icon.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // The same box for a success ("Update Success."), with the information icon.
    virtual void ShowSuccess(QWidget* parent, const QString& text) { ShowMessage(parent, text); }
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
    // A file to open, or an empty text when the operator cancelled.
    virtual QString AskFirmwareFile(QWidget* parent) = 0;

    // The prompts of the running program: modal boxes and the file dialog.
    static FirmupPrompts& Modal();
};

}  // namespace tunewise::ui
