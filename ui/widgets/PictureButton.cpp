#include "ui/widgets/PictureButton.h"

#include <QPainter>
#include <QSvgRenderer>

// The pictures live in the window's static library; the linker keeps them only when asked.
static void InitPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace tunewise::ui {

void LoadPictures() {
    static const bool loaded = [] {
        InitPictures();
        return true;
    }();
    (void)loaded;
}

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
    QSvgRenderer renderer(CurrentPicture());
    if (!renderer.isValid())
        return;
    QSizeF size = QSizeF(kPictureSize).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    if (size.width() > kPictureSize.width())
        size = kPictureSize;
    const QRectF target((width() - size.width()) / 2.0, (height() - size.height()) / 2.0,
                        size.width(), size.height());
    renderer.render(&painter, target);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(target.adjusted(3.5, 3.5, -4.5, -4.5));
    }
}

}  // namespace tunewise::ui
