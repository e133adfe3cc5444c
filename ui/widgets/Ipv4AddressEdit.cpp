/*
 * Builds an IPv4 entry of four frameless OctetEdit fields, with dot labels between them, inside a
 * frame painted as a line-edit panel. Each field takes at most three characters and a validator
 * for 0 to 255, and the fields are chained through `next` so typing moves on by itself. Only the
 * operator's edits emit fieldChanged, carrying the field's index and value; setAddress and clear
 * fill the fields without it. address, text and isBlank read the four fields back, with a blank
 * field read as 0.
 */
#include "ui/widgets/Ipv4AddressEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tunewise::ui {

namespace {

// Moves to the next field on '.' or when three digits have been typed.
class OctetEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    // The field that takes the focus after this one; null on the fourth field, so typing there
    // never leaves it.
    QLineEdit* next = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The dot is never inserted; it moves on only from a field that holds something, so a
        // second dot in a row leaves the empty next field where it is.
        if (event->text() == QLatin1String(".")) {
            if (next != nullptr && !text().isEmpty()) {
                next->setFocus();
                next->selectAll();
            }
            return;
        }
        QLineEdit::keyPressEvent(event);
        // Checked after the key is handled, so the third digit lands here first; the cursor must
        // be at the end and the key a digit, so moving the cursor or editing inside a full field
        // does not jump.
        if (next != nullptr && text().size() == 3 && cursorPosition() == 3 &&
            !event->text().isEmpty() && event->text().at(0).isDigit()) {
            next->setFocus();
            next->selectAll();
        }
    }
};

}  // namespace

Ipv4AddressEdit::Ipv4AddressEdit(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    // The fields stand inside a frame drawn as a line edit's, with room to spare.
    const int inset = FrameWidth() + 1;
    layout->setContentsMargins(inset + 1, inset, inset + 1, inset);
    layout->setSpacing(0);
    OctetEdit* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        auto* edit = new OctetEdit(this);
        edit->setObjectName(QStringLiteral("octet%1").arg(i));
        edit->setMaxLength(3);
        edit->setAlignment(Qt::AlignCenter);
        edit->setValidator(new QIntValidator(0, 255, edit));
        edit->setFrame(false);
        fields_[static_cast<std::size_t>(i)] = edit;
        // Links the field before to this one, which makes the chain in field order 0 to 3.
        if (previous != nullptr)
            previous->next = edit;
        previous = edit;
        layout->addWidget(edit, 1);
        if (i < 3)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        // textEdited fires only for the operator's input, not for setText, so filling the fields
        // from the record emits nothing; a cleared field reports 0.
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            emit fieldChanged(i, text.isEmpty() ? 0 : text.toInt());
        });
    }
    // Fills the area between the fields with the base colour, so the gaps look like the inside of
    // one edit.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

int Ipv4AddressEdit::FrameWidth() const {
    QStyleOptionFrame option;
    option.initFrom(this);
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
}

// Draws only the sunken panel; the fields and dots paint themselves over it.
void Ipv4AddressEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = FrameWidth();
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
}

// With "Gateway" the fields become "Gateway, byte 1 of 4" to "Gateway, byte 4 of 4".
void Ipv4AddressEdit::NameFields(const QString& name) {
    setAccessibleName(name);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->setAccessibleName(
            tr("%1, byte %2 of %3").arg(name).arg(i + 1).arg(fields_.size()));
}

Ipv4 Ipv4AddressEdit::address() const {
    Ipv4 address{};
    for (std::size_t i = 0; i < 4; ++i) {
        const QString text = fields_[i]->text();
        // A blank field gives 0, so fields "10", "", "0", "5" read as 10.0.0.5.
        address[i] = static_cast<std::uint8_t>(text.isEmpty() ? 0 : text.toInt());
    }
    return address;
}

void Ipv4AddressEdit::setAddress(const Ipv4& address) {
    // setText does not fire textEdited, so loading an address emits no fieldChanged.
    for (std::size_t i = 0; i < 4; ++i)
        fields_[i]->setText(QString::number(address[i]));
}

void Ipv4AddressEdit::clear() {
    for (QLineEdit* edit : fields_)
        edit->clear();
}

bool Ipv4AddressEdit::isBlank() const {
    for (QLineEdit* edit : fields_) {
        if (!edit->text().isEmpty())
            return false;
    }
    return true;
}

QString Ipv4AddressEdit::text() const {
    const Ipv4 a = address();
    return QStringLiteral("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
}

void Ipv4AddressEdit::changeEvent(QEvent* event) {
    // A disabled control takes the window colour as its background, and the base colour again once
    // enabled.
    if (event->type() == QEvent::EnabledChange) {
        setBackgroundRole(isEnabled() ? QPalette::Base : QPalette::Window);
    }
    QWidget::changeEvent(event);
}

}  // namespace tunewise::ui
