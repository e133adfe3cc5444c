// The INFO box: the connected device's identity and a summary of its settings, read-only,
// with a Copy button that puts the whole text on the clipboard, and Close.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tunewise::ui {

class InfoDlg : public QDialog {
    Q_OBJECT
  public:
    InfoDlg(const QString& text, QWidget* parent = nullptr);

    // Puts the text on the clipboard.
    void Copy();

  private:
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace tunewise::ui
