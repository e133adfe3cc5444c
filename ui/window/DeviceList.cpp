/*
 * Keeps the table of devices a search found, on top of QTableWidget. Add checks each answer
 * against listed_ so a device shows once, copies it into devices_, and appends a row whose address
 * cell holds both the device's index in devices_ and its address as one number. After each
 * addition, FlagSharedAddress marks every row that shares the new address, and KeepSorted
 * reapplies the order chosen on the header. Because sorting moves rows, the selection methods find
 * a row's device through the stored index rather than the row number. Reset empties the rows,
 * devices_ and listed_ together.
 */
#include "ui/window/DeviceList.h"

#include <QAction>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "link/codec/DeviceListRow.h"
#include "model/DeviceText.h"

namespace tunewise::ui {

namespace {

// Stored on the address cell, so a row still finds its entry in devices_ after a sort has moved
// it.
constexpr int kDeviceRole = Qt::UserRole;          // the row's index into the devices
constexpr int kAddressKeyRole = Qt::UserRole + 1;  // the address as one number, for sorting

std::uint32_t AddressKey(const std::array<std::uint8_t, 4>& address) {
    return std::uint32_t{address[0]} << 24 | std::uint32_t{address[1]} << 16 |
           std::uint32_t{address[2]} << 8 | address[3];
}

// The address cell sorts by the address's bytes: 10.0.0.9 before 10.0.0.10.
class AddressItem : public QTableWidgetItem {
  public:
    AddressItem(const QString& text, std::uint32_t key) : QTableWidgetItem(text, UserType) {
        setData(kAddressKeyRole, key);
    }
    // sortItems compares column 0 through this; each cell Add puts in that column is an
    // AddressItem, so both sides carry a key.
    bool operator<(const QTableWidgetItem& other) const override {
        return data(kAddressKeyRole).toUInt() < other.data(kAddressKeyRole).toUInt();
    }
};

}  // namespace

DeviceList::DeviceList(std::string deviceCodePage, QWidget* parent)
    : QTableWidget(parent), deviceCodePage_(std::move(deviceCodePage)) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setShowGrid(true);
    setWordWrap(false);
    // Tab and Shift+Tab move on to the next control, not round the list's cells.
    setTabKeyNavigation(false);
    // No sorting by the view itself: it would move a row while its cells are being filled.
    // A click on a header sets the order; rows that come later take their place in it.
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 means no column is sorted at first; KeepSorted and the handler below skip it.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                // The indicator can name -1, or a column that Reset has just removed.
                if (column >= 0 && column < columnCount())
                    sortItems(column, order);
            });

    selectAll_ = new QAction(tr("Select all"), this);
    selectAll_->setObjectName(QStringLiteral("selectAllDevices"));
    selectAll_->setShortcut(QKeySequence::SelectAll);
    // With WidgetShortcut, Ctrl+A works only while the list has the focus, so other fields keep
    // Ctrl+A for their own text.
    selectAll_->setShortcutContext(Qt::WidgetShortcut);
    selectAll_->setShortcutVisibleInContextMenu(true);
    connect(selectAll_, &QAction::triggered, this, &QAbstractItemView::selectAll);
    addAction(selectAll_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Rows, devices_ and listed_ are emptied together: the indices stored in the cells point into
// devices_, and a device left in listed_ would be refused by the next search.
void DeviceList::Reset(Columns columns) {
    setRowCount(0);
    devices_.clear();
    listed_.Clear();
    switch (columns) {
        case Columns::None:
            setColumnCount(0);
            break;
        case Columns::Blank:
            setColumnCount(3);
            setHorizontalHeaderLabels({QString(), QString(), QString()});
            for (int column = 0; column < 3; ++column)
                setColumnWidth(column, 100);
            break;
        case Columns::Ethernet:
            setColumnCount(3);
            setHorizontalHeaderLabels({tr("Ethernet IP"), tr("Model"), tr("Description")});
            setColumnWidth(0, 100);
            setColumnWidth(1, 150);
            setColumnWidth(2, 250);
            break;
    }
}

// Thanks to the short-circuit, a list without its three columns does not record the device in
// listed_. The stored index is taken before push_back, so the first device gets 0; the row goes in
// at the end and KeepSorted then moves it.
bool DeviceList::Add(const FoundDevice& device) {
    // Without its columns (the Serial mode) the list shows no devices.
    if (columnCount() < 3 || !listed_.Add(device))
        return false;
    const DeviceListRow text = DeviceListRow::From(device);
    const DeviceText convert(deviceCodePage_);
    const int row = rowCount();
    insertRow(row);
    auto* address =
        new AddressItem(QString::fromStdString(text.address), AddressKey(device.address));
    address->setData(kDeviceRole, static_cast<qulonglong>(devices_.size()));
    devices_.push_back(device);
    setItem(row, 0, address);
    setItem(row, 1, new QTableWidgetItem(QString::fromStdString(convert.ToUtf8(text.model))));
    setItem(row, 2, new QTableWidgetItem(QString::fromStdString(convert.ToUtf8(text.description))));
    // Runs after setItem, so that the new row counts among the rows that share the address.
    FlagSharedAddress(device.address);
    KeepSorted();
    return true;
}

// at() throws when the stored index is out of range; item(row, 0) must exist, as it does for every
// row that Add makes.
const FoundDevice& DeviceList::DeviceOf(int row) const {
    return devices_.at(item(row, 0)->data(kDeviceRole).toULongLong());
}

void DeviceList::FlagSharedAddress(const std::array<std::uint8_t, 4>& address) {
    const QVariant key = AddressKey(address);
    std::vector<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (item(row, 0) != nullptr && item(row, 0)->data(kAddressKeyRole) == key)
            rows.push_back(row);
    }
    if (rows.size() < 2)
        return;
    // The answer carries no hardware address: the other devices are named by what they
    // answered, their model and description.
    const DeviceText convert(deviceCodePage_);
    const auto name = [&](int row) {
        const DeviceListRow text = DeviceListRow::From(DeviceOf(row));
        return QStringLiteral("%1, \"%2\"")
            .arg(QString::fromStdString(convert.ToUtf8(text.model)),
                 QString::fromStdString(convert.ToUtf8(text.description)));
    };
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const int row : rows) {
        QStringList others;
        for (const int other : rows) {
            if (other != row)
                others.push_back(name(other));
        }
        const QString tip = tr("Another device answers from this address too (%1): a duplicate or "
                               "factory-default address.")
                                .arg(others.join(QStringLiteral("; ")));
        QTableWidgetItem* cell = item(row, 0);
        cell->setIcon(warning);
        cell->setToolTip(tip);
        // Gives assistive tools the same warning that the icon and tooltip carry.
        cell->setData(Qt::AccessibleDescriptionRole, tip);
    }
}

// The view does not sort by itself, so each added row is put in place by reapplying the header's
// section and order.
void DeviceList::KeepSorted() {
    const QHeaderView* header = horizontalHeader();
    const int column = header->sortIndicatorSection();
    if (column >= 0 && column < columnCount())
        sortItems(column, header->sortIndicatorOrder());
}

// selectedRows() lists rows in the order they were selected; sorting the rows gives the order the
// list shows.
std::vector<FoundDevice> DeviceList::SelectedDevices() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    std::vector<FoundDevice> devices;
    for (const int row : rows)
        devices.push_back(DeviceOf(row));
    return devices;
}

// The current row wins only while it is selected; otherwise the top selected row is used.
std::optional<FoundDevice> DeviceList::ChosenDevice() const {
    const int current = currentRow();
    if (current >= 0 && selectionModel()->isRowSelected(current, QModelIndex()))
        return DeviceOf(current);
    const std::vector<FoundDevice> selected = SelectedDevices();
    if (selected.empty())
        return std::nullopt;
    return selected.front();
}

}  // namespace tunewise::ui
