/*
 * Shows a frameless password prompt with a fixed, disabled account name, places its controls from
 * dialog-unit template coordinates and then shifts them right when translated captions are wider,
 * and sends every key press through one filter. The dialog is installed as event filter on each
 * child present at construction, so Enter, Escape and Space act the same wherever the focus is.
 * accept refuses an empty password. done copies the typed text into the public password field
 * however the dialog closes, so the caller reads it after exec returns.
 */
#include "ui/dialogs/LoginDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "app/OperatorTexts.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/DialogLayout.h"
#include "ui/widgets/PageControls.h"
#include "ui/widgets/Prompts.h"
#include "ui/widgets/QtText.h"

namespace tunewise::ui {

// Without a title bar the dialog has no frame of its own, which is why paintEvent draws a border.
LoginDlg::LoginDlg(Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), prompts_(prompts) {
    setObjectName(QStringLiteral("loginDialog"));
    setFont(DialogFont(10));
    const DialogUnits du(this);

    // Created in tab order: the password first, so it has the focus when the dialog opens.
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    // Caps typed and pasted text alike at eight characters.
    passwordEdit_->setMaxLength(8);
    okButton_ = new QPushButton(Text(texts::kLoginOk), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(Text(texts::kLoginCancel), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    accountEdit_ = new QLineEdit(this);
    accountEdit_->setObjectName(QStringLiteral("accountEdit"));
    accountEdit_->setEnabled(false);
    accountEdit_->setFocusPolicy(Qt::NoFocus);
    auto* account = new QLabel(Text(texts::kLoginAccount), this);
    auto* passwordLabel = new QLabel(Text(texts::kLoginPassword), this);
    auto* title = new QLabel(Text(texts::kLoginTitle), this);

    // Both edits have the template's place and width; the buttons keep a gap after them
    // however wide their captions make them, and each label stands level with its edit.
    PlaceFitting(du, accountEdit_, 51, 15, 53, 15);
    PlaceFitting(du, passwordEdit_, 51, 33, 53, 15);
    PlaceFitting(du, okButton_, 108, 15, 39, 15);
    PlaceFitting(du, cancelButton_, 108, 33, 39, 15);
    // The buttons start at their template x, or four dialog units past the account edit's right
    // edge if that lies further right. For example, an edit at x 76 and width 80 has right() 155;
    // if X(du, 4) came to 6, the buttons go no further left than 161.
    const int buttonsLeft = std::max(okButton_->x(), accountEdit_->geometry().right() + X(du, 4));
    for (QPushButton* button : {okButton_, cancelButton_})
        button->move(buttonsLeft, button->y());
    PlaceFitting(du, account, 15, 18, 33, 10);
    PlaceFitting(du, passwordLabel, 15, 36, 35, 10);
    PlaceFitting(du, title, 3, 3, 24, 10);
    // Captions longer than the template's (a translation's) push the edits and buttons right.
    const int captionsEnd = std::max(account->x() + account->sizeHint().width(),
                                     passwordLabel->x() + passwordLabel->sizeHint().width());
    // push is positive only when the longer caption, plus a two-unit gap, reaches past the edits'
    // left edge. For example, captions ending at 80 with a 3-pixel gap against an edit at 76 give
    // a push of 7, and all four controls move 7 pixels right together.
    if (const int push = captionsEnd + X(du, 2) - accountEdit_->x(); push > 0) {
        for (QWidget* control :
             std::initializer_list<QWidget*>{accountEdit_, passwordEdit_, okButton_, cancelButton_})
            control->move(control->x() + push, control->y());
    }
    LevelRow(accountEdit_, {account, okButton_});
    LevelRow(passwordEdit_, {passwordLabel, cancelButton_});
    // The size is fixed only after every move, so pushed controls still fit inside the dialog.
    setFixedSize(FittingSize(this, du.Size(152, 55), X(du, 3)));

    connect(okButton_, &QPushButton::clicked, this, &LoginDlg::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &LoginDlg::reject);
    // Only the children that exist now get the filter; a widget added later would bypass the
    // Enter, Escape and Space handling.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    accountEdit_->setText(Text(texts::kLoginAccountName));
    MakeAccessible(this);
    passwordEdit_->setFocus();
}

LoginDlg::~LoginDlg() = default;

// Enter reaches here too, through FilterKey. An empty password keeps the dialog open behind a
// message; Cancel and Escape go through reject and skip this check.
void LoginDlg::accept() {
    if (passwordEdit_->text().isEmpty()) {
        prompts_.ShowMessage(this, Text(texts::kLoginNoPassword));
        return;
    }
    QDialog::accept();
}

// Both accept and reject end here, so password is filled on Cancel as well; the caller must check
// the result code to tell the two apart.
void LoginDlg::done(int result) {
    password = passwordEdit_->text();
    QDialog::done(result);
}

// Returns true when the key was consumed. Swallowing Space keeps it from pressing a focused
// button.
bool LoginDlg::FilterKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return true;
        case Qt::Key_Escape:
            reject();  // as Cancel
            return true;
        case Qt::Key_Space:
            return true;
        default:
            return false;
    }
}

// Only key presses are examined; every other event, and any key FilterKey declines, goes on to the
// base class.
bool LoginDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FilterKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void LoginDlg::keyPressEvent(QKeyEvent* event) {
    if (!FilterKey(event))
        QDialog::keyPressEvent(event);
}

// The inset of one pixel on the right and bottom keeps the one-pixel outline inside the widget.
void LoginDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tunewise::ui
