#include "ui/widgets/PictureButton.h"

#include <QPainter>

#include "ui/widgets/Pictures.h"

namespace tunewise::ui {

PictureButton::PictureButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    LoadPictures();
    setText(caption);  // read by accessibility; never drawn
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::SetPictures(const PictureSet& pictures) {
    pictures_ = pictures;
    update();
}

QString PictureButton::CurrentPicture() const {
    if (!isEnabled())
        return pictures_.disabled;
    if (isDown())
        return pictures_.pressed;
    if (hasFocus())
        return pictures_.focused;
    return pictures_.normal;
}

QSize PictureButton::sizeHint() const {
    return kPictureSize;
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!HasPicture(CurrentPicture()))
        return;
    QSizeF size = QSizeF(kPictureSize).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    if (size.width() > kPictureSize.width())
        size = kPictureSize;
    const QRectF target((width() - size.width()) / 2.0, (height() - size.height()) / 2.0,
                        size.width(), size.height());
    DrawPicture(painter, CurrentPicture(), target);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(target.adjusted(3.5, 3.5, -4.5, -4.5));
    }
}

}  // namespace tunewise::ui
