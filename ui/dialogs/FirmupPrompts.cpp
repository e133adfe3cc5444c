/*
 * Supplies the running program's FirmupPrompts: Qt's static message boxes under the shared
 * caption, and the standard open-file dialog filtered to .bin files. Modal hands out the one
 * instance, which is built on first use.
 */
#include "ui/dialogs/FirmupPrompts.h"
#include "ui/widgets/Prompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tunewise::ui {

namespace {

class ModalPrompts : public FirmupPrompts {
  public:
    void ShowMessage(QWidget* parent, const QString& text) override {
        QMessageBox::warning(parent, MessageCaption(), text, QMessageBox::Ok);
    }
    void ShowSuccess(QWidget* parent, const QString& text) override {
        QMessageBox::information(parent, MessageCaption(), text, QMessageBox::Ok);
    }
    // No is the default, so Enter answers No.
    bool AskYesNo(QWidget* parent, const QString& text) override {
        return QMessageBox::question(parent, MessageCaption(), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    // getOpenFileName returns an empty text on cancel, which is what the interface promises.
    QString AskFirmwareFile(QWidget* parent) override {
        return QFileDialog::getOpenFileName(
            parent, QString(), QString(),
            QCoreApplication::translate("tunewise::ui::FirmupPrompts",
                                        "Firmware Files (*.bin);;All Files (*)"));
    }
};

}  // namespace

FirmupPrompts& FirmupPrompts::Modal() {
    // A function-local static: built once on the first call, and later calls return the same
    // object.
    static ModalPrompts prompts;
    return prompts;
}

}  // namespace tunewise::ui
