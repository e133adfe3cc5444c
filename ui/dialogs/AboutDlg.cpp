#include "ui/dialogs/AboutDlg.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "app/OperatorTexts.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/DialogLayout.h"
#include "ui/widgets/PictureButton.h"
#include "ui/widgets/Pictures.h"

namespace tunewise::ui {

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
    // The pictures are loaded before DrawPicture looks up "logo" by name.
    LoadPictures();
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(tr("About Quorvel Config Tool"));
    setFont(DialogFont(8));
    const DialogUnits du(this);

    auto* logo = new QLabel(this);
    QPixmap picture(182, 62);
    // The pixmap is filled first, so any area the drawing leaves uncovered shows white.
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        DrawPicture(painter, QStringLiteral("logo"), QRectF(picture.rect()));
    }
    logo->setPixmap(picture);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setGeometry(X(du, 5), Y(du, 5), 182, 62);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    // The logo is drawn at its own size; the rest of the box moves right of and below it.
    const int right = std::max(X(du, 115), logo->geometry().right() + X(du, 6));
    const int below = std::max(Y(du, 55), logo->geometry().bottom() + Y(du, 5));
    // The OK button is at least 47 units wide and grows to fit a longer translated label.
    ok->setGeometry(right, Y(du, 5), std::max(X(du, 47), ok->sizeHint().width()), Y(du, 23));
    auto* version = new QLabel(QString::fromStdString(texts::AboutVersion()), this);
    version->setGeometry(X(du, 10), below, version->sizeHint().width(), Y(du, 8) + 4);
    auto* notice = new QLabel(tr("Copyright (C) Vektaro. All rights reserved."), this);
    notice->setGeometry(X(du, 10), below + Y(du, 15), notice->sizeHint().width(), Y(du, 8) + 4);
    // FittingSize gets the nominal 163 by 83 unit size and a margin of 5 horizontal units, and it
    // runs after every child has been placed.
    setFixedSize(FittingSize(this, du.Size(163, 83), X(du, 5)));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    MakeAccessible(this);
}

}  // namespace tunewise::ui
