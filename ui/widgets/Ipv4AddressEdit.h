// An IPv4 address entry of four fields (0-255 each) in one frame, as a line edit has. A blank field
// reads as 0. Every change of a field's value is reported with fieldChanged, as the operator types
// it.
#pragma once

#include <QWidget>
#include <array>

#include "model/ProductDataStruct.h"

class QLineEdit;

namespace tunewise::ui {

class Ipv4AddressEdit : public QWidget {
    Q_OBJECT
  public:
    explicit Ipv4AddressEdit(QWidget* parent = nullptr);

    Ipv4 address() const;
    void setAddress(const Ipv4& address);
    // Empties all four fields.
    void clear();
    bool isBlank() const;
    QString text() const;  // dotted text
    QLineEdit* field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
    // Names the control and each field after it for assistive technology: "<name>, byte 1 of 4".
    void NameFields(const QString& name);

  signals:
    void fieldChanged(int field, int value);

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int FrameWidth() const;

    std::array<QLineEdit*, 4> fields_{};
};

}  // namespace tunewise::ui
