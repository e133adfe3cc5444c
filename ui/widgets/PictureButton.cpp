/*
 * Draws one picture per button state, centred and never enlarged past its own size, and, while the
 * button has focus, a dotted frame over it. CurrentPicture picks the state's picture, paintEvent
 * draws it through DrawPicture, and FocusColour draws the same picture again into an off-screen
 * image to average the pixels along the frame's path. That average decides which palette colour,
 * or black or white, the frame takes.
 */
#include "ui/widgets/PictureButton.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Pictures.h"

namespace tunewise::ui {

PictureButton::PictureButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    // Registers the picture resources before this button or any later call draws from them.
    LoadPictures();
    setText(caption);  // read by accessibility; never drawn
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::SetPictures(const PictureSet& pictures) {
    pictures_ = pictures;
    update();
}

QString PictureButton::CurrentPicture() const {
    // The order of the checks sets precedence: disabled over pressed over focused, so a focused
    // button held down shows its pressed picture.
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
    // With no picture for the state nothing is drawn, the focus frame included.
    if (!HasPicture(CurrentPicture()))
        return;
    // Fits the picture into the button keeping its shape, then caps it at its own size: a 100×100
    // button gives 97.8×100, capped to 44×45; a 22×30 button gives 22×22.5.
    QSizeF size = QSizeF(kPictureSize).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    if (size.width() > kPictureSize.width())
        size = kPictureSize;
    // Centres the picture: a 60-pixel-wide button puts a 44-pixel picture at x = 8.
    const QRectF target((width() - size.width()) / 2.0, (height() - size.height()) / 2.0,
                        size.width(), size.height());
    DrawPicture(painter, CurrentPicture(), target);
    if (hasFocus()) {
        const QRectF frame = target.adjusted(3.5, 3.5, -4.5, -4.5);
        painter.setPen(QPen(FocusColour(CurrentPicture(), target, frame), 1, Qt::DotLine));
        painter.drawRect(frame);
    }
}

QColor PictureButton::FocusColour(const QString& picture, const QRectF& target,
                                  const QRectF& frame) const {
    // The picture's mean colour under the frame.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    // Transparent parts of the picture then count as the button's background in the average.
    image.fill(palette().color(backgroundRole()));
    {
        // The painter must finish before the image's pixels are read, hence the inner block.
        QPainter painter(&image);
        DrawPicture(painter, picture, target);
    }
    const QRect line = frame.toAlignedRect();
    double red = 0, green = 0, blue = 0;
    int count = 0;
    const auto add = [&](int x, int y) {
        // Frame pixels outside the button are skipped; corner pixels are added by both loops.
        if (!image.rect().contains(x, y))
            return;
        const QColor c = image.pixelColor(x, y);
        red += c.redF(), green += c.greenF(), blue += c.blueF();
        ++count;
    };
    for (int x = line.left(); x <= line.right(); ++x)
        add(x, line.top()), add(x, line.bottom());
    for (int y = line.top(); y <= line.bottom(); ++y)
        add(line.left(), y), add(line.right(), y);
    // No pixel counted leaves the background colour as the colour to stand out from.
    const QColor under = count == 0 ? palette().color(backgroundRole())
                                    : QColor::fromRgbF(static_cast<float>(red / count),
                                                       static_cast<float>(green / count),
                                                       static_cast<float>(blue / count));
    // The palette's own colours first; black or white when none of them stands out.
    const QColor candidates[] = {
        palette().color(QPalette::WindowText), palette().color(QPalette::ButtonText),
        palette().color(QPalette::Window), QColor(Qt::black), QColor(Qt::white)};
    // The first candidate, in the array's order, whose ContrastRatio reaches 4.5 wins.
    for (const QColor& colour : candidates) {
        if (ContrastRatio(colour, under) >= 4.5)
            return colour;
    }
    // Otherwise the candidate with the highest ratio, even if below 4.5.
    return *std::max_element(std::begin(candidates), std::end(candidates),
                             [&](const QColor& a, const QColor& b) {
                                 return ContrastRatio(a, under) < ContrastRatio(b, under);
                             });
}

}  // namespace tunewise::ui
