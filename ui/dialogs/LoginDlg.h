// Asks the operator for the device's login password during an Ethernet connect. The account
// is fixed ("admin") and shown only; the password is masked and at most eight characters.
// Enter runs the OK check; Escape cancels as "Cancel" does; Space does nothing.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace tunewise::ui {

class Prompts;

class LoginDlg : public QDialog {
    Q_OBJECT
  public:
    explicit LoginDlg(Prompts& prompts, QWidget* parent = nullptr);
    ~LoginDlg() override;

    // The password as it stood when the dialog closed (either way).
    QString password;

    void accept() override;  // the OK check
    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool FilterKey(QKeyEvent* event);

    Prompts& prompts_;
    QLineEdit* passwordEdit_ = nullptr;
    QLineEdit* accountEdit_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace tunewise::ui
