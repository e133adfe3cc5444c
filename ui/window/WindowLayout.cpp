/*
 * Helpers that place dialog-unit layouts on real widgets: they convert unit counts to pixels,
 * place one control in its template rectangle (widening captions and centring controls that need
 * more height), measure the size that holds every direct child, and arrange a box of two
 * radio-and-field rows. PlaceFitting and ArrangeSearchBox move widgets with setGeometry or resize,
 * so a FittingSize taken after them covers the grown rectangles.
 */
#include "ui/window/WindowLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "ui/pages/PageControls.h"

namespace tunewise::ui {

QFont DialogFont(int pointSize) {
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

// The pixel width of `units` horizontal dialog units, read from a size of zero height; Y does the
// same for heights.
int X(const DialogUnits& du, int units) {
    return du.Size(units, 0).width();
}

int Y(const DialogUnits& du, int units) {
    return du.Size(0, units).height();
}

void PlaceFitting(const DialogUnits& du, QWidget* control, int x, int y, int width, int height) {
    QRect rect = du.Rect(x, y, width, height);
    const QSize hint = control->sizeHint();
    // An invalid hint leaves the template rectangle as it is.
    if (hint.isValid()) {
        // Only a caption needs its whole width; an edit shows what fits and scrolls.
        const bool caption = qobject_cast<QAbstractButton*>(control) != nullptr ||
                             qobject_cast<QLabel*>(control) != nullptr;
        if (caption && hint.width() > rect.width())
            rect.setWidth(hint.width());
        // The extra height is split around the rectangle so the control stays centred: hint 26 on
        // a rectangle of 20 gives grow 6, moving the top up 3 and the bottom down 3; a grow of 5
        // moves them by 2 and 3.
        if (hint.height() > rect.height()) {
            const int grow = hint.height() - rect.height();
            rect.adjust(0, -grow / 2, 0, grow - grow / 2);
        }
    }
    control->setGeometry(rect);
}

QSize FittingSize(const QWidget* dialog, QSize templateSize, int margin) {
    // The union starts from the template's own rectangle, so the result is never smaller than
    // `templateSize`; each child's rectangle is padded by `margin` on the right and bottom.
    QRect all(QPoint(0, 0), templateSize);
    for (const QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            all = all.united(child->geometry().adjusted(0, 0, margin, margin));
    }
    return all.size();
}

void ArrangeSearchBox(QGroupBox* box, const SearchRow& first, const SearchRow& second,
                      int rightLimit) {
    const int spacing = kBoxSpacing;
    // The fields start after the wider radio button, and end before `rightLimit`.
    const int fieldsLeft = std::max({first.field->x(), first.radio->geometry().right() + spacing,
                                     second.radio->geometry().right() + spacing});
    for (const SearchRow* row : {&first, &second}) {
        QRect at = row->field->geometry();
        const int right = std::min(at.right(), rightLimit - spacing);
        at.setLeft(fieldsLeft);
        // A field keeps at least its minimum width, even when that reaches past `rightLimit`.
        at.setRight(std::max(right, fieldsLeft + row->field->minimumSizeHint().width()));
        at.setHeight(std::max(at.height(), row->field->sizeHint().height()));
        row->field->setGeometry(at);
    }
    // The two rows share the room below the title evenly; the box grows when they need more.
    const int top = box->y() + std::max(box->contentsRect().top(), box->fontMetrics().height());
    const int heights = first.field->height() + second.field->height();
    // Both field heights, three gaps and one pixel for the inclusive bottom edge: fields of 20 and
    // 22 with spacing 6 need 61.
    const int needed = heights + 3 * spacing + 1;
    if (box->geometry().bottom() - top < needed)
        box->resize(box->width(), top + needed - box->y() + 1);
    // The leftover height is split into three gaps (above, between and below the fields), each at
    // least `spacing`.
    const int gap = std::max(spacing, (box->geometry().bottom() - top - heights) / 3);
    first.field->move(first.field->x(), top + gap);
    second.field->move(second.field->x(), first.field->geometry().bottom() + 1 + gap);
    // Runs only after both fields have their final places.
    LevelRow(first.field, {first.radio});
    LevelRow(second.field, {second.radio});
}

}  // namespace tunewise::ui
