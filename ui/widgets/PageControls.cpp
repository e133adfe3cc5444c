/*
 * Lays out configuration pages in dialog units and then corrects the placed geometry for the font
 * and style in use. DialogUnits turns units into pixels measured from the page font, and AddLabel
 * and AddRadio create captions and widen them to their text. GrowFieldsToHint, FitBoxes and
 * MakeRoomAfter then work on the current geometry of the page's direct children: fields grow to
 * their natural height and push lower rows down, group boxes move their contents clear of the
 * title and widen to hold them, pushing boxes beside them to the right. They act on positions
 * already set, so they come after the controls are placed.
 */
#include "ui/widgets/PageControls.h"

#include "model/ConfigField.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/widgets/Ipv4AddressEdit.h"

namespace tunewise::ui {

DialogUnits::DialogUnits(const QWidget* page) {
    // Measured as the platform measures a dialog font: the mean width of the 52 letters.
    const QFontMetricsF metrics(page->font());
    // One horizontal unit is a quarter of the mean letter width and one vertical unit an eighth of
    // the font height: 364 px for the 52 letters gives 1.75 px, a 16 px height gives 2 px. A zero
    // measure leaves the unit at its initial value.
    const double letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    if (letters > 0)
        xUnit_ = letters / 52.0 / 4.0;
    if (metrics.height() > 0)
        yUnit_ = metrics.height() / 8.0;
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    // Each value is rounded by itself, so width does not follow from the right edge: x 10 and
    // width 15 at 1.75 give x 18 (17.5) and width 26 (26.25).
    return {static_cast<int>(std::lround(x * xUnit_)), static_cast<int>(std::lround(y * yUnit_)),
            static_cast<int>(std::lround(width * xUnit_)),
            static_cast<int>(std::lround(height * yUnit_))};
}

QSize DialogUnits::Size(int width, int height) const {
    return Rect(0, 0, width, height).size();
}

void DialogUnits::Place(QWidget* control, int x, int y, int width, int height) const {
    control->setGeometry(Rect(x, y, width, height));
}

QLabel* AddLabel(QWidget* page, const DialogUnits& du, const QString& text, int x, int y, int width,
                 int height) {
    auto* label = new QLabel(text, page);
    du.Place(label, x, y, width, height);
    GrowToText(label);
    return label;
}

QRadioButton* AddRadio(QWidget* page, const DialogUnits& du, const char* name, const QString& text,
                       int x, int y, int width, int height) {
    auto* radio = new QRadioButton(text, page);
    radio->setObjectName(QLatin1String(name));
    du.Place(radio, x, y, width, height);
    GrowToText(radio);
    return radio;
}

void GrowToText(QWidget* control) {
    // Only widens, never narrows, and keeps the height.
    control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}

namespace {

void GrowToHintHeight(QWidget* control) {
    const int hint = control->sizeHint().height();
    if (hint <= control->height())
        return;
    // Grows evenly about the middle, with the odd pixel below: 5 px more means 2 up and 3 down.
    const QRect at = control->geometry();
    const int grow = hint - at.height();
    control->setGeometry(at.adjusted(0, -grow / 2, 0, grow - grow / 2));
}

// The controls of `page` whose middles lie within `box`.
std::vector<QWidget*> HeldBy(QWidget* page, const QGroupBox* box) {
    std::vector<QWidget*> held;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only siblings of the box on the page count, not the box's own children; nested boxes are
        // left out.
        if (child != box && qobject_cast<QGroupBox*>(child) == nullptr && !child->isWindow() &&
            box->geometry().contains(child->geometry().center()))
            held.push_back(child);
    }
    return held;
}

// Moves every control and box of `page` whose top is at `y` or below down by `by` pixels; a
// box that reaches across `y` grows by as much.
void PushDown(QWidget* page, int y, int by) {
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const QRect at = child->geometry();
        // A box that starts above `y` and ends at or below it grows instead of moving; other
        // controls above `y` stay put.
        if (at.top() >= y)
            child->move(at.x(), at.y() + by);
        else if (qobject_cast<QGroupBox*>(child) != nullptr && at.bottom() >= y)
            child->resize(at.width(), at.height() + by);
    }
}

}  // namespace

void GrowFieldsToHint(QWidget* page) {
    std::vector<QWidget*> fields;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLineEdit*>(child) != nullptr ||
            qobject_cast<QComboBox*>(child) != nullptr ||
            qobject_cast<Ipv4AddressEdit*>(child) != nullptr) {
            // Each field grows about its middle, and may then overlap the row below it.
            GrowToHintHeight(child);
            fields.push_back(child);
        }
    }
    // Where a font makes fields taller than the rows they stand in, a field that now reaches
    // into the one below it pushes that row, and all below it, down.
    std::sort(fields.begin(), fields.end(),
              [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    // Pairs are taken in top order and geometry is read afresh each time, so a push is seen by
    // later pairs: a field from 40 to 63 above one starting at 60 in the same column pushes it,
    // and all below, 4 px down to 64.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        for (std::size_t j = i + 1; j < fields.size(); ++j) {
            const QRect above = fields[i]->geometry();
            const QRect below = fields[j]->geometry();
            // Fields are in the same column when their horizontal extents overlap.
            const bool sameColumn = below.left() <= above.right() && above.left() <= below.right();
            if (sameColumn && below.top() > above.top() && below.top() <= above.bottom())
                PushDown(page, below.top(), above.bottom() + 1 - below.top());
        }
    }
}

void MakeRoomAfter(QWidget* page, std::initializer_list<const QWidget*> before, int column,
                   std::initializer_list<const QWidget*> stay) {
    // How far the rightmost of `before`, plus kBoxSpacing, passes `column`: a right edge at 119
    // with column 120 gives a push of kBoxSpacing; nothing moves when it is zero or less.
    int push = 0;
    for (const QWidget* control : before)
        push = std::max(push, control->geometry().right() + 1 + kBoxSpacing - column);
    if (push <= 0)
        return;
    // Every direct child whose left edge is at `column` or beyond moves right, except those in
    // `stay`; vertical places are kept.
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->x() >= column &&
            std::find(stay.begin(), stay.end(), child) == stay.end())
            child->move(child->x() + push, child->y());
    }
}

void LevelRow(const QWidget* anchor, std::initializer_list<QWidget*> others) {
    const QRect at = anchor->geometry();
    // An anchor at top 10, height 21 gives 41; a control 14 high goes to (41 - 14) / 2 = 13,
    // integer division rounding down.
    const int middle2 = 2 * at.top() + at.height();  // twice the middle, so halves count
    for (QWidget* control : others)
        control->move(control->x(), (middle2 - control->height()) / 2);
}

void FitBoxes(QWidget* page, int margin) {
    QList<QGroupBox*> boxes = page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    // A box whose title is taller in this style than the room left for it pushes what it
    // holds, and all below, down clear of the title.
    std::sort(boxes.begin(), boxes.end(),
              [](const QGroupBox* a, const QGroupBox* b) { return a->y() < b->y(); });
    for (const QGroupBox* box : boxes) {
        const std::vector<QWidget*> held = HeldBy(page, box);
        if (held.empty())
            continue;
        // The topmost control the box holds.
        const int top = (*std::min_element(held.begin(), held.end(), [](auto* a, auto* b) {
                            return a->y() < b->y();
                        }))->y();
        // The first row inside the box clear of its title, as the style reports it through the
        // contents rectangle.
        const int first = box->y() + box->contentsRect().top();
        if (top < first)
            PushDown(page, top, first - top);
    }
    std::sort(boxes.begin(), boxes.end(),
              [](const QGroupBox* a, const QGroupBox* b) { return a->x() < b->x(); });
    // Boxes are taken left to right, so a box pushed by one to its left is widened later from its
    // new place.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QGroupBox* box = boxes[i];
        QRect frame = box->geometry();
        for (const QWidget* control : HeldBy(page, box)) {
            const QRect at = control->geometry();
            frame.setRight(std::max(frame.right(), at.right() + margin + 1));
            frame.setBottom(std::max(frame.bottom(), at.bottom() + margin + 1));
        }
        box->setGeometry(frame);
        for (qsizetype j = i + 1; j < boxes.size(); ++j) {
            QGroupBox* other = boxes[j];
            const QRect next = other->geometry();
            // Another box stands beside this one when their vertical extents overlap.
            const bool besides = next.top() <= frame.bottom() && frame.top() <= next.bottom();
            const int push = frame.right() + margin - next.left();
            // A box starting at or left of this box's left edge is never pushed, so boxes stacked
            // in one column stay aligned.
            if (!besides || push <= 0 || next.left() <= box->x())
                continue;
            // The held controls are found before the box moves, since HeldBy tests against the
            // box's current geometry.
            for (QWidget* control : HeldBy(page, other))
                control->move(control->x() + push, control->y());
            other->move(other->x() + push, other->y());
        }
    }
}

void CheckOnly(QButtonGroup* group, int id) {
    // With exclusivity off every button can be unchecked, so an id not in the group leaves none
    // checked; the group's setting is restored afterwards.
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(group->id(button) == id);
    group->setExclusive(exclusive);
}

void ShowText(QLineEdit* edit, const QString& text) {
    // The character limit is for typing; a longer stored number must reach the handler
    // whole, which then replaces it with the field's maximum.
    const int limit = edit->maxLength();
    // setText would cut the text to the limit; stored "12345" in a 3-character field is shown
    // whole.
    if (text.size() > limit)
        edit->setMaxLength(static_cast<int>(text.size()));
    // Setting the same text again emits no signal, so the handler is sent textChanged explicitly
    // and runs on every load.
    if (edit->text() == text)
        emit edit->textChanged(text);
    else
        edit->setText(text);
    // The typing limit comes back at once; the longer text stays shown until the handler or the
    // operator changes it.
    edit->setMaxLength(limit);
}

QString RangeText(const QString& wording, const ConfigField& field) {
    // `wording` takes %1 for the field's minimum and %2 for its maximum, as in "%1 to %2".
    return wording.arg(field.min).arg(field.max);
}

}  // namespace tunewise::ui
