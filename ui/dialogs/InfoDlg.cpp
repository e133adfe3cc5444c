/*
 * Shows a given text read-only in a fixed-width font, with a Copy button and a Close button. Copy
 * puts the whole text on the system clipboard. Close accepts the dialog, which is also what Enter
 * does.
 */
#include "ui/dialogs/InfoDlg.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/Accessibility.h"
#include "ui/widgets/DialogLayout.h"

namespace tunewise::ui {

InfoDlg::InfoDlg(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("infoDialog"));
    setWindowTitle(tr("Device Infomation"));
    setFont(DialogFont(8));

    text_ = new QPlainTextEdit(text, this);
    text_->setObjectName(QStringLiteral("infoText"));
    text_->setReadOnly(true);
    // Tab moves focus to the buttons instead of being typed into the read-only text.
    text_->setTabChangesFocus(true);
    text_->setAccessibleName(tr("Device information"));
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for the identity lines and a few settings without scrolling.
    const QFontMetrics metrics(text_->font());
    // Sized for 72 average 'x' widths by 16 lines of the fixed font. Longer lines wrap to the
    // widget width.
    text_->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('x')) * 72,
                          metrics.lineSpacing() * 16);

    auto* copy = new QPushButton(tr("&Copy"), this);
    copy->setObjectName(QStringLiteral("copyButton"));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Close is the default button, so Enter accepts the dialog.
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, &InfoDlg::Copy);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    MakeAccessible(this);
}

void InfoDlg::Copy() {
    // Copies the whole text, not just the selection.
    QGuiApplication::clipboard()->setText(text_->toPlainText());
}

}  // namespace tunewise::ui
