// The main window's list of the devices a search found: one row per device (address, model,
// description), several rows selectable at once (Ctrl and Shift clicks, Ctrl+A, "Select all"
// in its context menu), sorted by a click on a column's header (the address by its four
// bytes, not its text), and a warning on the address of each row whose address another
// listed device answers from as well (two devices with one address: a duplicate, or devices
// still at their factory address). A device is listed once however often it answers.
#pragma once

#include <QTableWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/codec/FoundDevice.h"
#include "link/codec/FoundDeviceSet.h"

class QAction;

namespace tunewise::ui {

class DeviceList : public QTableWidget {
    Q_OBJECT
  public:
    // `deviceCodePage`: the code page of the devices' model names and descriptions.
    DeviceList(std::string deviceCodePage, QWidget* parent = nullptr);

    enum class Columns {
        None,      // no rows and no columns (the Serial mode)
        Blank,     // three columns without captions (before the first search)
        Ethernet,  // "Ethernet IP", "Model", "Description"
    };
    // Empties the list, forgets its devices and shows `columns`.
    void Reset(Columns columns);

    // Lists `device` unless this list holds it already (the same address and device block);
    // true when it was added.
    bool Add(const FoundDevice& device);

    // The selected devices in the order the list shows them.
    std::vector<FoundDevice> SelectedDevices() const;
    // The device of the current row when it is selected, else the first selected one; none
    // when nothing is selected.
    std::optional<FoundDevice> ChosenDevice() const;
    // "Select all" of the context menu (Ctrl+A).
    QAction* SelectAllAction() const { return selectAll_; }

  private:
    void FlagSharedAddress(const std::array<std::uint8_t, 4>& address);
    const FoundDevice& DeviceOf(int row) const;
    void KeepSorted();

    std::string deviceCodePage_;
    std::vector<FoundDevice> devices_;  // the rows' devices; a row keeps its index
    FoundDeviceSet listed_;
    QAction* selectAll_ = nullptr;
};

}  // namespace tunewise::ui
