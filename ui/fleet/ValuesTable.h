// The per-device values of a run: one row per device (its address, not editable), one column
// per field the operator added (a key of the field table) or the identity columns `model`
// and `mac`. Each cell is checked as it is typed, exactly as a cell of a targets file: a
// refused cell turns red and says why in its tooltip. The table as a whole is the targets
// file a run reads (Csv()).
#pragma once

#include <QString>
#include <QTableWidget>
#include <string>
#include <vector>

#include "app/fleet/TargetsFile.h"

namespace tunewise::ui {

class ValuesTable : public QTableWidget {
    Q_OBJECT
  public:
    ValuesTable(std::vector<std::string> addresses, std::string codePage,
                QWidget* parent = nullptr);

    // Adds a column for `key` unless there is one; false for a key that is neither a field's
    // nor `model` or `mac`.
    bool AddColumn(const QString& key);
    // Sets `key`'s cell of the device at `address` (adding the column), as typed.
    void SetValue(const std::string& address, const QString& key, const QString& value);
    // Takes the values of a targets file: its columns, and each row whose address is one of
    // the table's devices. The addresses of rows without such a device.
    std::vector<std::string> Take(const TargetsFile& targets);

    // True when no cell is refused.
    bool AllAccepted() const;
    // The reason a cell is refused; empty when it is accepted.
    QString Problem(int row, int column) const;
    // The table as a targets file (a header, a line a device).
    std::string Csv() const;

  signals:
    void AcceptanceChanged(bool allAccepted);

  private:
    void CheckCell(int row, int column);
    std::string Key(int column) const;

    std::vector<std::string> addresses_;
    std::string codePage_;
    bool filling_ = false;
};

}  // namespace tunewise::ui
