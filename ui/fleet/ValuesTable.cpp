/*
 * Holds the editable per-device values and keeps each cell's refusal reason in the cell itself.
 * Every edit goes through cellChanged to CheckCell. CheckCell writes the cell and its column as a
 * one-device targets file, parses it, and stores the first problem under kProblemRole. AllAccepted
 * scans those stored reasons, and AcceptanceChanged fires only when the overall answer flips. Csv
 * writes the whole grid back as a targets file, and Take reads one in through SetValue.
 */
#include "ui/fleet/ValuesTable.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <algorithm>

#include "model/FieldTable.h"
#include "ui/widgets/QtText.h"

namespace tunewise::ui {

namespace {

constexpr int kAddressColumn = 0;
// The data role under which a refused cell keeps its reason; empty means accepted.
constexpr int kProblemRole = Qt::UserRole + 1;

// One cell as a targets file writes it: quoted, a quote doubled.
std::string CsvCell(const std::string& text) {
    std::string cell = "\"";
    for (const char c : text)
        cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + "\"";
}

bool KnownColumn(const std::string& key) {
    // Only the identity columns and keys of the field table may become columns.
    return key == "model" || key == "mac" || FieldTable::FindKey(key).has_value();
}

}  // namespace

ValuesTable::ValuesTable(std::vector<std::string> addresses, std::string codePage, QWidget* parent)
    : QTableWidget(static_cast<int>(addresses.size()), 1, parent),
      addresses_(std::move(addresses)),
      codePage_(std::move(codePage)) {
    setObjectName(QStringLiteral("valuesTable"));
    setAccessibleName(tr("Values per device"));
    setHorizontalHeaderLabels({tr("Address")});
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < rowCount(); ++row) {
        auto* item =
            new QTableWidgetItem(QString::fromStdString(addresses_[static_cast<std::size_t>(row)]));
        // No ItemIsEditable flag, so an address cannot be typed over.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, kAddressColumn, item);
    }
    // Every edit of a value cell is checked. `filling_` silences this while AddColumn puts in
    // blank cells.
    connect(this, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!filling_ && column != kAddressColumn)
            CheckCell(row, column);
    });
}

std::string ValuesTable::Key(int column) const {
    // The header text of a column, which is its key; column 0 gives "Address".
    return horizontalHeaderItem(column)->text().toStdString();
}

bool ValuesTable::AddColumn(const QString& key) {
    const std::string text = key.trimmed().toStdString();
    if (!KnownColumn(text))
        return false;
    // A key already present counts as success without adding a second column. Column 0 is skipped
    // because it holds the addresses.
    for (int column = 1; column < columnCount(); ++column)
        if (Key(column) == text)
            return true;
    const int column = columnCount();
    insertColumn(column);
    setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromStdString(text)));
    // The new blank cells need no check, and an empty value could never be refused.
    filling_ = true;
    for (int row = 0; row < rowCount(); ++row)
        setItem(row, column, new QTableWidgetItem());
    filling_ = false;
    return true;
}

void ValuesTable::SetValue(const std::string& address, const QString& key, const QString& value) {
    // The column is added even when `address` turns out not to be one of the table's devices.
    if (!AddColumn(key))
        return;
    const auto found = std::find(addresses_.begin(), addresses_.end(), address);
    if (found == addresses_.end())
        return;
    const int row = static_cast<int>(found - addresses_.begin());
    for (int column = 1; column < columnCount(); ++column)
        if (Key(column) == key.trimmed().toStdString())
            item(row, column)->setText(value);  // checked by cellChanged
}

std::vector<std::string> ValuesTable::Take(const TargetsFile& targets) {
    std::vector<std::string> strangers;
    const std::vector<std::string>& columns = targets.Columns();
    // Rows are applied in file order, so a device listed twice ends with its last row's values.
    for (const TargetRow& row : targets.Rows()) {
        if (std::find(addresses_.begin(), addresses_.end(), row.addressText) == addresses_.end()) {
            strangers.push_back(row.addressText);
            continue;
        }
        // Cells beyond the header's columns are ignored. The file's own address column is skipped,
        // since the row is found by address.
        for (std::size_t c = 0; c < row.cells.size() && c < columns.size(); ++c) {
            if (columns[c] != "address")
                SetValue(row.addressText, QString::fromStdString(columns[c]),
                         QString::fromStdString(row.cells[c]));
        }
    }
    return strangers;
}

void ValuesTable::CheckCell(int row, int column) {
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr)
        return;
    const std::string value = cell->text().toStdString();
    QString problem;
    // An empty cell is never refused.
    if (!value.empty()) {
        // The cell read as a targets file of one device reads it.
        const std::string csv = "address," + CsvCell(Key(column)) + "\n" +
                                addresses_[static_cast<std::size_t>(row)] + "," + CsvCell(value) +
                                "\n";
        // For example, key ip and value v give the text address,"ip", then a newline, then the
        // row's address and "v" on the next line.
        const TargetsFile parsed = TargetsFile::Parse(csv, DeviceText(codePage_), Translated);
        // Only the first problem becomes the cell's reason.
        if (!parsed.Ok())
            problem = QString::fromStdString(parsed.Problems().front().message);
    }
    // Taken before the reason changes, so that only a flip of the whole table's state is
    // signalled.
    const bool wasAccepted = AllAccepted();
    cell->setData(kProblemRole, problem);
    cell->setToolTip(problem);
    cell->setBackground(problem.isEmpty() ? QBrush() : QBrush(QColor(255, 190, 190)));
    if (AllAccepted() != wasAccepted)
        emit AcceptanceChanged(!wasAccepted);
}

QString ValuesTable::Problem(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell == nullptr ? QString() : cell->data(kProblemRole).toString();
}

bool ValuesTable::AllAccepted() const {
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 1; column < columnCount(); ++column)
            if (!Problem(row, column).isEmpty())
                return false;
    return true;
}

std::string ValuesTable::Csv() const {
    // Values and headers are quoted, as CsvCell writes them; the addresses are written as they
    // stand.
    std::string csv = "address";
    for (int column = 1; column < columnCount(); ++column)
        csv += "," + CsvCell(Key(column));
    csv += "\n";
    for (int row = 0; row < rowCount(); ++row) {
        csv += addresses_[static_cast<std::size_t>(row)];
        for (int column = 1; column < columnCount(); ++column)
            csv += "," + CsvCell(item(row, column)->text().toStdString());
        csv += "\n";
    }
    return csv;
}

}  // namespace tunewise::ui
