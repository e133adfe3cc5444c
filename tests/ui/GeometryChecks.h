// Checks on where the real widgets stand: every control inside the group box it belongs to,
// with room to spare; no two controls on top of each other; a label level with its field.
#pragma once

#include "PseudoText.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace tunewise::ui::geometry {

// Pixels a control keeps from its box's frame.
constexpr int kBoxMargin = 2;

inline std::string Describe(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return "label \"" + label->text().toStdString() + "\"";
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return "box \"" + box->title().toStdString() + "\"";
    const QString name = widget->objectName();
    if (!name.isEmpty())
        return name.toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return "button \"" + button->text().toStdString() + "\"";
    return widget->metaObject()->className();
}

inline std::string Describe(const QRect& r) {
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height()) + ")";
}

// The part of a control that shows something: a left-aligned one-line label or radio button
// shows its text only as far as the text reaches.
inline QRect Occupied(const QWidget* control) {
    QRect r = control->geometry();
    const auto* label = qobject_cast<const QLabel*>(control);
    const bool radio = control->inherits("QRadioButton");
    const bool leftLabel = label != nullptr && !label->wordWrap() &&
                           (label->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
    const bool leftText = radio || leftLabel;
    if (leftText)
        r.setWidth(std::min(r.width(), control->sizeHint().width()));
    return r;
}

// The controls among `parent`'s children: shown ones that are not frames of other controls.
inline std::vector<QWidget*> Controls(const QWidget* parent) {
    std::vector<QWidget*> controls;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisibleTo(parent) &&
            qobject_cast<QGroupBox*>(child) == nullptr)
            controls.push_back(child);
    }
    return controls;
}

// Where a box's controls may stand: below its title, inside its frame by the margin.
inline QRect Inner(const QGroupBox* box) {
    const QRect frame = box->geometry();
    const int top = box->contentsRect().top();
    return QRect(frame.left() + kBoxMargin + 1, frame.top() + top,
                 frame.width() - 2 * (kBoxMargin + 1), frame.height() - top - kBoxMargin - 1);
}

// Every control of `parent` whose middle lies within `box` stands inside it with the margin.
inline void ExpectInsideBox(const QWidget* parent, const QGroupBox* box) {
    const QRect inner = Inner(box);
    for (const QWidget* control : Controls(parent)) {
        const QRect at = Occupied(control);
        if (!box->geometry().contains(at.center()))
            continue;
        EXPECT_TRUE(inner.contains(at))
            << Describe(control) << " " << Describe(at) << " is not inside " << Describe(box) << " "
            << Describe(inner);
    }
}

// Every control of `parent` stands inside the group box its middle lies in, with the margin;
// group boxes do not overlap each other.
inline void ExpectControlsInsideTheirBoxes(const QWidget* parent) {
    const auto boxes = parent->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    for (const QGroupBox* box : boxes) {
        ExpectInsideBox(parent, box);
        for (const QGroupBox* other : boxes) {
            if (other != box) {
                EXPECT_FALSE(box->geometry().intersects(other->geometry()))
                    << Describe(box) << " overlaps " << Describe(other);
            }
        }
    }
}

// No two controls of `parent` cover one another.
inline void ExpectNoOverlap(const QWidget* parent) {
    const std::vector<QWidget*> controls = Controls(parent);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const QRect a = Occupied(controls[i]);
            const QRect b = Occupied(controls[j]);
            EXPECT_FALSE(a.intersects(b))
                << Describe(controls[i]) << " " << Describe(a) << " overlaps "
                << Describe(controls[j]) << " " << Describe(b);
        }
    }
}

// Every entry of each list of `parent` shows whole in the list's closed box (a translation's
// longer entries included).
inline void ExpectListEntriesFit(const QWidget* parent) {
    for (const QComboBox* list : parent->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        const int room =
            list->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                .width();
        for (int i = 0; i < list->count(); ++i)
            EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), room)
                << Describe(list) << " clips \"" << list->itemText(i).toStdString() << "\"";
    }
}

// Every label of `parent` that wraps its text has the height its lines need at its width (a
// font with other metrics, or a translation, makes more lines).
inline void ExpectWrappedTextsFit(const QWidget* parent) {
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->wordWrap() && label->isVisibleTo(parent)) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << Describe(label) << " cuts off the end of \"" << label->text().toStdString()
                << "\"";
        }
    }
}

// The middle of a control, in doubled pixels so that half pixels count.
inline int Middle2(const QWidget* control) {
    const QRect r = control->geometry();
    return 2 * r.top() + r.height();
}

// `control` stands level with `field`: their middles differ by at most one pixel.
inline void ExpectLevel(const QWidget* control, const QWidget* field) {
    ASSERT_NE(control, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_LE(std::abs(Middle2(control) - Middle2(field)), 2)
        << Describe(control) << " " << Describe(control->geometry()) << " is not level with "
        << Describe(field) << " " << Describe(field->geometry());
}

inline QLabel* LabelNamed(const QWidget* parent, const QString& text) {
    for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (test::PseudoSource(label->text()) ==
            text)  // the source text under the pseudo-translation
            return label;
    }
    ADD_FAILURE() << "no label \"" << text.toStdString() << "\"";
    return nullptr;
}

}  // namespace tunewise::ui::geometry
