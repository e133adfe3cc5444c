// What the four configuration pages share. A page keeps no configuration values of its
// own: it is a live view of the record, reloads its controls when it is shown or hidden and
// when the window asks (after a configuration arrives), and stores every edit at once,
// through the row of the field table that the control edits.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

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

    // Which port or gate a page's controls edit now; nothing while none is selected.
    using EntryIndex = std::function<std::optional<std::uint8_t>()>;

    // The same for a field of the table: its range, as many characters as its maximum has
    // digits, and each number stored through the row into the entry `index` names.
    void BindFieldEdit(QLineEdit* edit, const ConfigField& field, EntryIndex index,
                       bool guarded = true);
    // A field of the device itself.
    void BindFieldEdit(QLineEdit* edit, const ConfigField& field, bool guarded = true);

    // Stores a number in people's units (a scaled field's record unit applied) or a device
    // text into entry `index` of the field, through its row.
    void Store(const ConfigField& field, std::uint8_t index, std::uint32_t value);
    bool StoreText(const ConfigField& field, const std::string& text);
    // The field's number as the record holds it (a scaled field in the record's unit).
    std::uint32_t Number(const ConfigField& field, std::uint8_t index = 0) const;

    ProductDataStruct& record_;
};

}  // namespace tunewise::ui
