/*
 * Shared helpers for the configuration pages. Dialog units turn template coordinates into pixels
 * from the page font; other helpers create placed labels and radio buttons, check one radio of a
 * group, show a text in an edit and word a field's range.
 */
#include "ui/pages/PageControls.h"

#include "model/ConfigField.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tunewise::ui {

// xUnit is a quarter of the mean letter width and yUnit an eighth of the line height: 364 pixels
// for the 52 letters gives 1.75 pixels per x unit. A zero measure leaves the unit at its initial
// value.
DialogUnits::DialogUnits(const QWidget* page) {
    // Measured as the platform measures a dialog font: the mean width of the 52 letters.
    const QFontMetricsF metrics(page->font());
    const double letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    if (letters > 0)
        xUnit_ = letters / 52.0 / 4.0;
    if (metrics.height() > 0)
        yUnit_ = metrics.height() / 8.0;
}

// Each value is rounded on its own, so with 1.75 pixels per unit an x of 12 becomes 21.
QRect DialogUnits::Rect(int x, int y, int width, int height) const {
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
    // A label widens to its text's size hint but never shrinks below the template width.
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    return label;
}

QRadioButton* AddRadio(QWidget* page, const DialogUnits& du, const char* name, const QString& text,
                       int x, int y, int width, int height) {
    auto* radio = new QRadioButton(text, page);
    radio->setObjectName(QLatin1String(name));
    du.Place(radio, x, y, width, height);
    return radio;
}

// Exclusivity is lifted so every button can be unchecked; an id the group lacks leaves all of them
// unchecked. setChecked does not emit clicked, so no handler runs.
void CheckOnly(QButtonGroup* group, int id) {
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
    if (text.size() > limit)
        edit->setMaxLength(static_cast<int>(text.size()));
    // An unchanged text still emits textChanged, so the edit's handler runs on every show.
    if (edit->text() == text)
        emit edit->textChanged(text);
    else
        edit->setText(text);
    edit->setMaxLength(limit);
}

QString RangeText(const char* wording, const ConfigField& field) {
    return QString::fromLatin1(wording).arg(field.min).arg(field.max);
}

}  // namespace tunewise::ui
