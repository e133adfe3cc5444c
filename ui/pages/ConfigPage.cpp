/*
 * Connects a page's edits to the shared record. Numeric edits are clamped to their field's range
 * and stored through a FieldRef of that field. showEvent and hideEvent both call Refresh, so the
 * controls reload from the record whenever the page is shown or hidden.
 */
#include "ui/pages/ConfigPage.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <string>

namespace tunewise::ui {

ConfigPage::ConfigPage(ProductDataStruct& record, QWidget* parent)
    : QWidget(parent), record_(record) {}

// Reloads after the base class has handled the event.
void ConfigPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

void ConfigPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Refresh();
}

void ConfigPage::BindNumericEdit(QLineEdit* edit, int maxChars, std::uint32_t minimum,
                                 std::uint32_t maximum, std::function<void(std::uint32_t)> store,
                                 bool guarded) {
    edit->setMaxLength(maxChars);
    // The validator lets only digits through. Together with the length limit, this keeps
    // toULongLong within range of the field's maximum.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    connect(edit, &QLineEdit::textChanged, this,
            [this, edit, minimum, maximum, store = std::move(store), guarded](const QString& text) {
                // An unsupported model leaves the record untouched.
                if (guarded && Guarded())
                    return;
                std::uint64_t number = text.isEmpty() ? 0 : text.toULongLong();
                if (number == 0 && minimum > 0) {
                    number = minimum;
                    // The nested run stores `minimum`, then this one stores it again. For example,
                    // typing 0 with a minimum of 1 shows "1" and stores 1.
                    edit->setText(QString::number(minimum));  // runs this handler again
                } else if (number > maximum) {
                    number = maximum;
                    edit->setText(QString::number(maximum));
                }
                // The number is within `maximum` here, so the cast loses nothing.
                store(static_cast<std::uint32_t>(number));
            });
}

void ConfigPage::BindFieldEdit(QLineEdit* edit, const ConfigField& field, EntryIndex index,
                               bool guarded) {
    // The length limit is the number of digits of the maximum; a maximum of 65535 allows five
    // characters.
    BindNumericEdit(
        edit, static_cast<int>(std::to_string(field.max).size()), field.min, field.max,
        [this, &field, index = std::move(index)](std::uint32_t value) {
            // While `index` yields nothing, typing changes the edit but stores nothing.
            if (const auto entry = index())
                Store(field, *entry, value);
        },
        guarded);
}

void ConfigPage::BindFieldEdit(QLineEdit* edit, const ConfigField& field, bool guarded) {
    // The device's own fields live in entry 0.
    BindFieldEdit(
        edit, field, [] { return std::optional<std::uint8_t>(0); }, guarded);
}

void ConfigPage::Store(const ConfigField& field, std::uint8_t index, std::uint32_t value) {
    // People's units are converted to the record's unit; for example, 5 with a scale of 10 is
    // stored as 50.
    FieldRef{&field, index}.Set(record_, FieldValue{value * field.scale});
}

bool ConfigPage::StoreText(const ConfigField& field, const std::string& text) {
    return FieldRef{&field, 0}.Set(record_, FieldValue{text});
}

std::uint32_t ConfigPage::Number(const ConfigField& field, std::uint8_t index) const {
    const FieldValue value = FieldRef{&field, index}.Get(record_);
    const auto* number = std::get_if<std::uint32_t>(&value);
    // A field whose value is not a number reads 0.
    return number ? *number : 0;
}

}  // namespace tunewise::ui
