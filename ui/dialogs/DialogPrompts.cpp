/*
 * Shows the program's modal prompts: warning and information boxes, a Yes/No question, a
 * Save/Discard/Cancel question, the login dialog that asks for a password, and open and save
 * dialogs for configuration files. Each call blocks in its own event loop until the operator
 * answers. The two file dialogs share SetUp for the XML filter and default suffix, and share Run,
 * which turns a cancel into an empty text.
 */
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/dialogs/LoginDlg.h"
#include "ui/widgets/Prompts.h"

namespace tunewise::ui {

namespace {

// The context string keys the translation, so translations of this filter must be filed under that
// name.
QString ConfigFilter() {
    return QCoreApplication::translate("tunewise::ui::DialogPrompts",
                                       "Config XML Files (*.xml);;All Files(*.*) (*)");
}

void SetUp(QFileDialog& dialog, QFileDialog::AcceptMode mode, QFileDialog::FileMode files) {
    dialog.setAcceptMode(mode);
    dialog.setFileMode(files);
    dialog.setNameFilter(ConfigFilter());
    // A name typed without a suffix gets ".xml" added, so "unit1" is saved as "unit1.xml".
    dialog.setDefaultSuffix(QStringLiteral("xml"));
}

QString Run(QFileDialog& dialog) {
    // Empty text on cancel or when nothing was chosen. Callers test isEmpty() rather than a
    // separate flag.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

void DialogPrompts::ShowMessage(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, MessageCaption(), text, QMessageBox::Ok, owner);
    box.exec();
}

void DialogPrompts::ShowSuccess(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Information, MessageCaption(), text, QMessageBox::Ok, owner);
    box.exec();
}

std::optional<std::string> DialogPrompts::AskPassword(QWidget* owner) {
    LoginDlg login(*this, owner);
    // Only Rejected means no answer. Any other result hands back the password field, even if it is
    // empty.
    if (login.exec() == QDialog::Rejected)
        return std::nullopt;
    return login.password.toStdString();
}

QString DialogPrompts::OpenConfigFile(QWidget* owner) {
    QFileDialog dialog(owner);
    SetUp(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    // Puts the pattern in the name box so the view starts filtered to XML files.
    dialog.selectFile(QStringLiteral("*.xml"));
    return Run(dialog);
}

QString DialogPrompts::SaveConfigFile(QWidget* owner, const QString& proposedName) {
    QFileDialog dialog(owner);
    SetUp(dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    dialog.selectFile(proposedName);  // the dialog asks before overwriting an existing file
    return Run(dialog);
}

bool DialogPrompts::AskYesNo(QWidget* owner, const QString& text) {
    // No is the default button, so pressing Enter declines.
    return QMessageBox::question(owner, MessageCaption(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

EditsChoice DialogPrompts::AskSaveDiscard(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Question, MessageCaption(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    // Cancel is both the default and the escape button, so Enter or Escape keeps the edits and
    // goes on.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return EditsChoice::Save;
        case QMessageBox::Discard:
            return EditsChoice::Discard;
        // Any other return, such as closing the box, counts as Cancel.
        default:
            return EditsChoice::Cancel;
    }
}

}  // namespace tunewise::ui
