#include "ui/window/WindowLayout.h"

#include <QApplication>
#include <QWidget>

namespace tunewise::ui {

QFont DialogFont(int pointSize) {
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

int X(const DialogUnits& du, int units) {
    return du.Size(units, 0).width();
}

int Y(const DialogUnits& du, int units) {
    return du.Size(0, units).height();
}

void PlaceFitting(const DialogUnits& du, QWidget* control, int x, int y, int width, int height) {
    QRect rect = du.Rect(x, y, width, height);
    const QSize hint = control->sizeHint();
    if (hint.isValid()) {
        if (hint.width() > rect.width())
            rect.setWidth(hint.width());
        if (hint.height() > rect.height()) {
            const int grow = hint.height() - rect.height();
            rect.adjust(0, -grow / 2, 0, grow - grow / 2);
        }
    }
    control->setGeometry(rect);
}

QSize FittingSize(const QWidget* dialog, QSize templateSize, int margin) {
    QRect all(QPoint(0, 0), templateSize);
    for (const QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            all = all.united(child->geometry().adjusted(0, 0, margin, margin));
    }
    return all.size();
}

}  // namespace tunewise::ui
