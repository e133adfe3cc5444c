// What became of each device of a run, a row a device in the order of the selection, filled
// in as devices end: the address first, then the columns the run names.
#pragma once

#include <QStringList>
#include <QTableWidget>
#include <chrono>
#include <string>
#include <vector>

namespace tunewise::ui {

class ResultsTable : public QTableWidget {
    Q_OBJECT
  public:
    ResultsTable(const QStringList& columns, const std::vector<std::string>& addresses,
                 QWidget* parent = nullptr);

    // Sets the row's cells after its address; `failed` marks the row.
    void SetRow(int row, const QStringList& cells, bool failed = false);
    // Empties every row's cells after its address.
    void Clear();
    QString Cell(int row, int column) const;

    // A time taken, in seconds with one decimal.
    static QString Seconds(std::chrono::milliseconds elapsed);
};

}  // namespace tunewise::ui
