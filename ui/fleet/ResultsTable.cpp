/*
 * Shows one read-only row per device with its address in column 0 and the run's columns after it.
 * Rows are filled by index through SetRow and emptied by Clear.
 */
#include "ui/fleet/ResultsTable.h"

#include <QHeaderView>

namespace tunewise::ui {

ResultsTable::ResultsTable(const QStringList& columns, const std::vector<std::string>& addresses,
                           QWidget* parent)
    : QTableWidget(static_cast<int>(addresses.size()), static_cast<int>(columns.size()), parent) {
    // NoEditTriggers makes every cell, the address included, read-only.
    setHorizontalHeaderLabels(columns);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < rowCount(); ++row)
        setItem(row, 0,
                new QTableWidgetItem(QString::fromStdString(addresses[static_cast<size_t>(row)])));
    // Gives every result cell an empty item, so each cell after the address holds an item.
    Clear();
}

void ResultsTable::SetRow(int row, const QStringList& cells, bool failed) {
    // `cells[0]` goes to column 1. Surplus cells are dropped, and columns past the end of `cells`
    // keep what they held.
    for (int column = 1; column < columnCount() && column - 1 < cells.size(); ++column) {
        auto* cell = new QTableWidgetItem(cells[column - 1]);
        cell->setToolTip(cells[column - 1]);
        // A failed row's text is drawn in red.
        if (failed)
            cell->setForeground(QColor(176, 0, 0));
        setItem(row, column, cell);
    }
}

void ResultsTable::Clear() {
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 1; column < columnCount(); ++column)
            setItem(row, column, new QTableWidgetItem());
}

QString ResultsTable::Cell(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    // An empty string for a cell that has no item.
    return cell == nullptr ? QString() : cell->text();
}

QString ResultsTable::Seconds(std::chrono::milliseconds elapsed) {
    // Milliseconds shown as seconds with one decimal; for example 1234 ms gives "1.2" and 60000 ms
    // gives "60.0".
    return QString::number(static_cast<double>(elapsed.count()) / 1000.0, 'f', 1);
}

}  // namespace tunewise::ui
