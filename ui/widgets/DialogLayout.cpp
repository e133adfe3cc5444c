#include "ui/widgets/DialogLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "ui/widgets/PageControls.h"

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
        // Only a caption needs its whole width; an edit shows what fits and scrolls.
        const bool caption = qobject_cast<QAbstractButton*>(control) != nullptr ||
                             qobject_cast<QLabel*>(control) != nullptr;
        if (caption && hint.width() > rect.width())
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

void ArrangeSearchBox(QGroupBox* box, const SearchRow& first, const SearchRow& second,
                      QWidget* button) {
    const int spacing = kBoxSpacing;
    // The fields start after the wider radio button and are as wide as the wider of them
    // needs; the button follows them, and the box grows to hold it.
    const int fieldsLeft = std::max({first.field->x(), first.radio->geometry().right() + spacing,
                                     second.radio->geometry().right() + spacing});
    int fieldsWidth = first.field->width();
    for (const SearchRow* row : {&first, &second})
        fieldsWidth = std::max(fieldsWidth, row->field->minimumSizeHint().width());
    for (const SearchRow* row : {&first, &second}) {
        row->field->setGeometry(fieldsLeft, row->field->y(), fieldsWidth,
                                std::max(row->field->height(), row->field->sizeHint().height()));
    }
    button->move(std::max(button->x(), fieldsLeft + fieldsWidth + spacing), button->y());
    const int right = std::max(box->geometry().right(), button->geometry().right() + spacing + 1);
    box->resize(right - box->x() + 1, box->height());
    // The two rows share the room below the title evenly; the box grows when they need more.
    const int top = box->y() + std::max(box->contentsRect().top(), box->fontMetrics().height());
    const int heights = first.field->height() + second.field->height();
    const int needed = heights + 3 * spacing + 1;
    if (box->geometry().bottom() - top < needed)
        box->resize(box->width(), top + needed - box->y() + 1);
    const int gap = std::max(spacing, (box->geometry().bottom() - top - heights) / 3);
    first.field->move(first.field->x(), top + gap);
    second.field->move(second.field->x(), first.field->geometry().bottom() + 1 + gap);
    LevelRow(first.field, {first.radio});
    LevelRow(second.field, {second.radio});
    // The button stands level with the middle of the two rows, below the title.
    const int rowsMiddle2 = first.field->y() + second.field->geometry().bottom() + 1;
    button->move(button->x(), std::max(top, (rowsMiddle2 - button->height()) / 2));
    const int bottom = button->geometry().bottom() + spacing + 1;
    if (bottom > box->geometry().bottom())
        box->resize(box->width(), bottom - box->y() + 1);
}

}  // namespace tunewise::ui
