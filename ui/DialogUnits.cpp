/*
 * Measures the font once in the constructor. X, Y, Rect and Place all scale through those two
 * values, and Place widens or heightens a rectangle to the widget's size hint.
 */
#include "ui/DialogUnits.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tunewise::ui {

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters' total advance divided by 26 is twice the average letter width; adding 1,
    // rounding and halving gives a width in half pixels. For example, a total of 312 gives 12 + 1
    // = 13, and halving gives 6.5.
    baseX_ = std::round(metrics.horizontalAdvance(letters) / 26.0 + 1.0) / 2.0;
    // The line height is rounded up, so 13.4 becomes 14.
    baseY_ = std::ceil(metrics.height());
}

int DialogUnits::X(int units) const {
    // With baseX 6.5, X(4) = lround(6.5) = 7; lround rounds halves away from zero.
    return static_cast<int>(std::lround(units * baseX_ / 4.0));
}

int DialogUnits::Y(int units) const {
    // Y(8) equals baseY, the whole rounded-up line height.
    return static_cast<int>(std::lround(units * baseY_ / 8.0));
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    return {X(x), Y(y), X(width), Y(height)};
}

void DialogUnits::Place(QWidget* widget, int x, int y, int width, int height) const {
    QRect rect = Rect(x, y, width, height);
    const QSize hint = widget->sizeHint();
    if (hint.isValid()) {
        if (hint.width() > rect.width())
            rect.setWidth(hint.width());
        if (hint.height() > rect.height()) {
            const int grow = hint.height() - rect.height();
            // The extra height is split with the odd pixel at the bottom: a rectangle 20 high
            // under a hint of 25 grows by 5, 2 up and 3 down.
            rect.adjust(0, -grow / 2, 0, grow - grow / 2);
        }
    }
    widget->setGeometry(rect);
}

QFont DialogFont(int pointSize) {
    // Takes the application's current font and changes only its size.
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

}  // namespace tunewise::ui
