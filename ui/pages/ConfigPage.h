// What the four configuration pages share. A page keeps no configuration values of its
// own: it is a live view of the record, reloads its controls when it is shown or hidden and
// when the window asks (after a configuration arrives), and stores every edit at once.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "model/ConfigField.h"
#include "model/ProductDataStruct.h"

class QLineEdit;

namespace tunewise::ui {

class ConfigPage : public QWidget {
    Q_OBJECT
  public:
    ConfigPage(ProductDataStruct& record, QWidget* parent = nullptr);

    // Reloads every control from the record.
    virtual void Refresh() = 0;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Guarded handlers do nothing while the record holds an unsupported model.
    bool Guarded() const { return record_.IsSupportedModel() == 0; }

    // A numeric edit: digits only, at most `maxChars` characters. On every text change the
    // text reads as a number (empty reads 0); 0 becomes `minimum` (when minimum > 0) and a
    // number above `maximum` becomes `maximum`, both written back into the edit; the number
    // then goes to `store`. `guarded` makes the handler do nothing for an unsupported model.
    void BindNumericEdit(QLineEdit* edit, int maxChars, std::uint32_t minimum,
                         std::uint32_t maximum, std::function<void(std::uint32_t)> store,
                         bool guarded = true);

    // The same for a field of the table: its range, and as many characters as its maximum
    // has digits.
    void BindFieldEdit(QLineEdit* edit, const ConfigField& field,
                       std::function<void(std::uint32_t)> store, bool guarded = true);

    ProductDataStruct& record_;
};

}  // namespace tunewise::ui
