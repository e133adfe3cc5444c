#include "ui/widgets/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "ui/widgets/Ipv4AddressEdit.h"

namespace tunewise::ui {

namespace {

bool TakesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           widget->focusProxy() == nullptr;
}

// A widget with something to focus: itself or, for a composite such as the address control,
// a child.
bool HoldsFocusStop(const QWidget* widget) {
    if (widget->isWindow())
        return false;
    if (TakesTabFocus(widget))
        return true;
    const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), HoldsFocusStop);
}

QRect RectIn(const QWidget* widget, const QWidget* root) {
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

int Middle(const QRect& r) {
    return r.top() + r.height() / 2;
}

// One place in the reading order: a control, or a group box with the controls within it.
struct Unit {
    QWidget* widget;
    QRect rect;
    std::vector<Unit> members;  // of a group box
};

void SortByLayout(std::vector<Unit>& units) {
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top()
                                            : a.rect.left() < b.rect.left();
    });
    std::vector<Unit> ordered;
    ordered.reserve(units.size());
    std::vector<bool> taken(units.size(), false);
    for (std::size_t first = 0; first < units.size(); ++first) {
        if (taken[first])
            continue;
        // The row of the topmost control left: every control whose middle lies within it.
        const QRect seed = units[first].rect;
        std::vector<Unit> row;
        for (std::size_t i = first; i < units.size(); ++i) {
            const int middle = Middle(units[i].rect);
            if (!taken[i] && middle >= seed.top() && middle <= seed.bottom()) {
                taken[i] = true;
                row.push_back(std::move(units[i]));
            }
        }
        std::stable_sort(row.begin(), row.end(), [](const Unit& a, const Unit& b) {
            return a.rect.left() < b.rect.left();
        });
        for (Unit& unit : row)
            ordered.push_back(std::move(unit));
    }
    units = std::move(ordered);
}

std::vector<Unit> UnitsOf(QWidget* container, const QWidget* root);

void Flatten(std::vector<Unit>& units, std::vector<QWidget*>& order, const QWidget* root) {
    SortByLayout(units);
    for (Unit& unit : units) {
        if (!unit.members.empty()) {
            Flatten(unit.members, order, root);
        } else if (TakesTabFocus(unit.widget)) {
            order.push_back(unit.widget);
        } else {
            std::vector<Unit> inner = UnitsOf(unit.widget, root);
            Flatten(inner, order, root);
        }
    }
}

std::vector<Unit> UnitsOf(QWidget* container, const QWidget* root) {
    std::vector<Unit> units;
    std::vector<Unit> boxes;
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        if (auto* box = qobject_cast<QGroupBox*>(child)) {
            // A box's own children (if any) stand within it as well.
            boxes.push_back({box, RectIn(box, root), UnitsOf(box, root)});
            if (TakesTabFocus(box))  // a checkable box
                boxes.back().members.push_back({box, RectIn(box, root), {}});
        } else if (HoldsFocusStop(child)) {
            units.push_back({child, RectIn(child, root), {}});
        }
    }
    // Controls whose middle lies within a box belong to the innermost such box.
    std::stable_sort(boxes.begin(), boxes.end(), [](const Unit& a, const Unit& b) {
        return a.rect.width() * a.rect.height() < b.rect.width() * b.rect.height();
    });
    std::vector<Unit> loose;
    for (Unit& unit : units) {
        const QPoint middle = unit.rect.center();
        auto box = std::find_if(boxes.begin(), boxes.end(),
                                [&](const Unit& b) { return b.rect.contains(middle); });
        if (box != boxes.end())
            box->members.push_back(std::move(unit));
        else
            loose.push_back(std::move(unit));
    }
    for (Unit& box : boxes) {
        if (!box.members.empty())
            loose.push_back(std::move(box));
    }
    return loose;
}

// What stands nearest before `control` on its row (its middle within the control's height, its
// right edge before the control's left): a label, a button with a text (the radio button that
// chooses what the control holds), or another control (which names nothing).
QWidget* NearestBefore(const QWidget* control, const QList<QWidget*>& siblings) {
    const QRect at = control->geometry();
    QWidget* nearest = nullptr;
    for (QWidget* sibling : siblings) {
        const QRect place = sibling->geometry();
        const int middle = Middle(place);
        if (sibling == control || sibling->isWindow() || qobject_cast<QGroupBox*>(sibling) ||
            middle < at.top() || middle > at.bottom() || place.left() >= at.left() ||
            place.right() > at.left() + 2)
            continue;
        const auto* label = qobject_cast<QLabel*>(sibling);
        if (label != nullptr ? label->text().isEmpty() : !HoldsFocusStop(sibling))
            continue;
        if (nearest == nullptr || place.right() > nearest->geometry().right())
            nearest = sibling;
    }
    return nearest;
}

QString PlainText(QString text) {
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

void NameFromLabels(QWidget* window) {
    QList<QWidget*> parents = window->findChildren<QWidget*>();
    parents.prepend(window);
    for (QWidget* parent : parents) {
        if (parent != window && parent->isWindow())
            continue;
        const auto siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* control : siblings) {
            // Buttons carry their own text; a control with a name set keeps it.
            if (control->isWindow() || qobject_cast<QLabel*>(control) != nullptr ||
                qobject_cast<QAbstractButton*>(control) != nullptr ||
                qobject_cast<QGroupBox*>(control) != nullptr || !HoldsFocusStop(control) ||
                !control->accessibleName().isEmpty())
                continue;
            QWidget* before = NearestBefore(control, siblings);
            QString name;
            if (auto* label = qobject_cast<QLabel*>(before)) {
                if (label->buddy() != nullptr && label->buddy() != control)
                    continue;
                label->setBuddy(control);
                name = PlainText(label->text());
            } else if (auto* button = qobject_cast<QAbstractButton*>(before)) {
                name = PlainText(button->text());
                control->setAccessibleName(name);
            }
            if (auto* address = qobject_cast<Ipv4AddressEdit*>(control); address && !name.isEmpty())
                address->NameFields(name);
        }
    }
}

class PasswordEditInterface;

// A password edit whose interface Qt made before it became one (with the accessibility bridge
// on, interfaces come as soon as a control does) gets ours from now on.
void ProtectPasswords(QWidget* window);

// The edit of an editable combo box is a control of its own to assistive technology: it takes
// the combo box's name, or its label's.
void NameComboEdits(QWidget* window) {
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (!combo->isEditable() || combo->lineEdit() == nullptr ||
            !combo->lineEdit()->accessibleName().isEmpty())
            continue;
        QString name = combo->accessibleName();
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (name.isEmpty() && label->buddy() == combo)
                name = PlainText(label->text());
        if (!name.isEmpty())
            combo->lineEdit()->setAccessibleName(name);
    }
}

// Tab leaves a list or table for the next control, as it leaves every other control; the arrow
// keys move within it. (Left to move from cell to cell, Tab would come round the cells of a
// one-row table for ever.)
void LeaveViewsByTab(QWidget* window) {
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        view->setTabKeyNavigation(false);
}

void OrderTabs(QWidget* window) {
    const std::vector<QWidget*> order = LayoutOrder(window);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// A password edit as assistive technology sees it: an editable text field with its name and
// description, and no text: neither the characters nor their number.
class PasswordEditInterface : public QAccessibleWidget {
  public:
    explicit PasswordEditInterface(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return {};
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.passwordEdit = true;
        state.editable = true;
        return state;
    }
};

// Names and orders the window's controls again each time it is shown: a dialog arranged by a
// layout has its geometry only then, and controls may have come or moved since.
class FollowLayout : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            NameFromLabels(window);
            ProtectPasswords(window);
            OrderTabs(window);
        }
        return QObject::eventFilter(watched, event);
    }
};

void ProtectPasswords(QWidget* window) {
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (edit->echoMode() == QLineEdit::Normal)
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(edit);
        if (face != nullptr && dynamic_cast<PasswordEditInterface*>(face) == nullptr)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
}

QAccessibleInterface* PasswordEditFactory(const QString&, QObject* object) {
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (edit == nullptr || edit->echoMode() == QLineEdit::Normal)
        return nullptr;
    return new PasswordEditInterface(edit);
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](float c) {
            return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<QWidget*> LayoutOrder(QWidget* root) {
    std::vector<QWidget*> order;
    std::vector<Unit> units = UnitsOf(root, root);
    Flatten(units, order, root);
    return order;
}

void InstallAccessibleFactories() {
    static const bool installed = [] {
        QAccessible::installFactory(PasswordEditFactory);
        return true;
    }();
    (void)installed;
}

void MakeAccessible(QWidget* window) {
    InstallAccessibleFactories();
    NameFromLabels(window);
    NameComboEdits(window);
    ProtectPasswords(window);
    LeaveViewsByTab(window);
    OrderTabs(window);
    static const char* const kFollowing = "tunewiseFollowLayout";
    if (!window->property(kFollowing).toBool()) {
        window->setProperty(kFollowing, true);
        window->installEventFilter(new FollowLayout(window));
    }
}

}  // namespace tunewise::ui
