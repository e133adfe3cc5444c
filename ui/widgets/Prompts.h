// The window's modal questions: message boxes, the login password and the file dialogs.
// The running program answers them with real dialogs (DialogPrompts); tests answer them in
// advance.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "app/OperatorTexts.h"

class QWidget;

namespace tunewise::ui {

// The caption of every message box of the program (the application's name as well).
inline QString MessageCaption() {
    return QString::fromUtf8(texts::kCaption.data(),
                             static_cast<qsizetype>(texts::kCaption.size()));
}

// The operator's answer to unsaved edits before an action that would lose them.
enum class EditsChoice { Save, Discard, Cancel };

class Prompts {
  public:
    virtual ~Prompts() = default;

    // A modal message box with one OK button and the exclamation icon: a failure or a warning.
    virtual void ShowMessage(QWidget* owner, const QString& text) = 0;
    // The same box for a success ("Save Success"), with the information icon.
    virtual void ShowSuccess(QWidget* owner, const QString& text) { ShowMessage(owner, text); }
    // The result of an operation that needs no box ("Exported to ..."): the main window shows
    // it in its status line; elsewhere it goes unseen.
    virtual void ReportResult(QWidget* /*owner*/, const QString& /*text*/) {}
    // The device password from the login dialog; nothing when the operator cancels.
    virtual std::optional<std::string> AskPassword(QWidget* owner) = 0;
    // A configuration file to import (it must exist); empty when cancelled.
    virtual QString OpenConfigFile(QWidget* owner) = 0;
    // Where to export the configuration, starting from `proposedName`; empty when cancelled.
    virtual QString SaveConfigFile(QWidget* owner, const QString& proposedName) = 0;
    // A modal Yes/No question, No the default; true for Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& text) = 0;
    // A modal Save / Discard / Cancel question about unsaved edits, Cancel the default.
    virtual EditsChoice AskSaveDiscard(QWidget* owner, const QString& text) = 0;
};

class DialogPrompts : public Prompts {
  public:
    void ShowMessage(QWidget* owner, const QString& text) override;
    void ShowSuccess(QWidget* owner, const QString& text) override;
    std::optional<std::string> AskPassword(QWidget* owner) override;
    QString OpenConfigFile(QWidget* owner) override;
    QString SaveConfigFile(QWidget* owner, const QString& proposedName) override;
    bool AskYesNo(QWidget* owner, const QString& text) override;
    EditsChoice AskSaveDiscard(QWidget* owner, const QString& text) override;
};

}  // namespace tunewise::ui
