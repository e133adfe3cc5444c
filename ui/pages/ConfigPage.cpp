#include "ui/pages/ConfigPage.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <string>

namespace tunewise::ui {

ConfigPage::ConfigPage(ProductDataStruct& record, QWidget* parent)
    : QWidget(parent), record_(record) {}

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
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    connect(edit, &QLineEdit::textChanged, this,
            [this, edit, minimum, maximum, store = std::move(store), guarded](const QString& text) {
                if (guarded && Guarded())
                    return;
                std::uint64_t number = text.isEmpty() ? 0 : text.toULongLong();
                if (number == 0 && minimum > 0) {
                    number = minimum;
                    edit->setText(QString::number(minimum));  // runs this handler again
                } else if (number > maximum) {
                    number = maximum;
                    edit->setText(QString::number(maximum));
                }
                store(static_cast<std::uint32_t>(number));
            });
}

void ConfigPage::BindFieldEdit(QLineEdit* edit, const ConfigField& field,
                               std::function<void(std::uint32_t)> store, bool guarded) {
    BindNumericEdit(edit, static_cast<int>(std::to_string(field.max).size()), field.min, field.max,
                    std::move(store), guarded);
}

}  // namespace tunewise::ui
