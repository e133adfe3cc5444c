/*
 * Builds the About box on fixed dialog-unit positions. The logo is an SVG at a fixed pixel size,
 * and the OK button and both text lines are placed right of and below it. The dialog is then fixed
 * at the smallest size that covers every child with a margin. OK accepts the dialog.
 */
#include "ui/AboutDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QSvgWidget>
#include <algorithm>

#include "ui/DialogUnits.h"

namespace tunewise::ui {

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("About Quorvel Config Tool"));
    setFont(DialogFont(8));
    const DialogUnits du(font());

    auto* logo = new QSvgWidget(QStringLiteral(":/pictures/logo.svg"), this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setGeometry(du.X(5), du.Y(5), 182, 62);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    // The logo is drawn at its own size; the rest of the box moves right of and below it.
    const int right = std::max(du.X(115), logo->geometry().right() + du.X(6));
    const int below = std::max(du.Y(55), logo->geometry().bottom() + du.Y(5));
    // The OK button is 47 units wide, or wider if its text needs more.
    ok->setGeometry(right, du.Y(5), std::max(du.X(47), ok->sizeHint().width()), du.Y(23));
    auto* version = new QLabel(QStringLiteral("Vektaro Tunewise Tool Version 0.91"), this);
    version->setGeometry(du.X(10), below, version->sizeHint().width(), du.Y(8) + 4);
    auto* notice = new QLabel(QStringLiteral("Copyright (C) Vektaro. All rights reserved."), this);
    notice->setGeometry(du.X(10), below + du.Y(15), notice->sizeHint().width(), du.Y(8) + 4);
    // Starts from the nominal 163 by 83 unit box and grows it to take in each child's rectangle
    // extended by 5 units to the right and downward, so a wide label or a large logo is never
    // clipped.
    QRect all = du.Rect(0, 0, 163, 83);
    for (QWidget* child : findChildren<QWidget*>())
        all = all.united(child->geometry().adjusted(0, 0, du.X(5), du.Y(5)));
    setFixedSize(all.size());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace tunewise::ui
