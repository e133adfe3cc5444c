// The main window's enable table, read from the live controls, and the rows it must show.
#pragma once

#include <ostream>
#include <string>

#include "WindowFixture.h"

namespace tunewise::ui::test {

// One row of the enable table as read off the live controls. The defaulted == compares every
// field, so a single EXPECT_EQ checks a whole row, and operator<< prints both rows when they
// differ.
struct WindowState {
    bool radios, ports, address, search, connect, loadSaveInfo, firmup, list;
    int tabs;
    std::string searchLook, connectLook;
    bool operator==(const WindowState&) const = default;
};

// Booleans print as 0 or 1, and each value follows its column name, so a mismatched column can be
// spotted in the failure message.
inline std::ostream& operator<<(std::ostream& out, const WindowState& s) {
    return out << "{radios " << s.radios << ", ports " << s.ports << ", address " << s.address
               << ", search " << s.search << ", connect " << s.connect << ", load/save/info "
               << s.loadSaveInfo << ", firmup " << s.firmup << ", list " << s.list << ", tabs "
               << s.tabs << ", search look " << s.searchLook << ", connect look " << s.connectLook
               << "}";
}

// Expected rows, one per state.
inline const WindowState kEthernetIdle{true,  false, true, true,   true,  false,
                                       false, true,  0,    "idle", "idle"};
inline const WindowState kSearching{false, false, true, true,        false, false,
                                    false, false, 0,    "searching", "idle"};
inline const WindowState kSerialIdle{true,  true,  false, false,  true,  false,
                                     false, false, 0,     "idle", "idle"};
// The link is open but the product information is refused: what stands behind the message
// box until the operator closes it and the link is closed.
inline const WindowState kSerialChecking{false, false, false, false,  true,  false,
                                         false, false, 0,     "idle", "idle"};
// The Ethernet counterpart of kSerialChecking: search and the device list stay enabled while
// radios, ports and address are off.
inline const WindowState kEthernetChecking{false, false, false, true,   true,  false,
                                           false, true,  0,     "idle", "idle"};
// Both connected rows have the four tabs and the "connected" look. They differ only in FirmUp,
// which is enabled for serial links alone.
inline const WindowState kConnectedSerial{false, false, false, false,  true,       true,
                                          true,  false, 4,     "idle", "connected"};
inline const WindowState kConnectedEthernet{false, false, false, false,  true,       true,
                                            false, false, 4,     "idle", "connected"};

// Finds each control by its object name and reads whether it is enabled. The radios count as
// enabled only when both are, and Save and INFO must match Load; any mismatch is reported as a
// separate failure while the row is still returned.
inline WindowState ReadState(QWidget* window) {
    const auto enabled = [window](const char* name) { return Find(window, name)->isEnabled(); };
    WindowState state{};
    state.radios = enabled("serialRadio") && enabled("ethernetRadio");
    EXPECT_EQ(enabled("serialRadio"), enabled("ethernetRadio"));
    state.ports = enabled("portSelector");
    state.address = enabled("deviceAddress");
    state.search = enabled("searchButton");
    state.connect = enabled("connectButton");
    state.loadSaveInfo = enabled("loadButton");
    EXPECT_EQ(enabled("saveButton"), state.loadSaveInfo);
    EXPECT_EQ(enabled("infoButton"), state.loadSaveInfo);
    state.firmup = enabled("firmupButton");
    state.list = enabled("deviceList");
    // The tab count stands for the tabs column: 4 while connected, 0 otherwise, as InsertTabs and
    // RemoveTabs keep it.
    state.tabs = Find<QTabBar>(window, "tabBar")->count();
    // The "look" property is set by SetSearchLook and SetConnectLook together with the pictures,
    // so it shows which picture set a button has.
    state.searchLook = Find(window, "searchButton")->property("look").toString().toStdString();
    state.connectLook = Find(window, "connectButton")->property("look").toString().toStdString();
    // The controls show the row of the state the window holds.
    if (const auto* main = qobject_cast<const MultiKDR_userconfigDlg*>(window)) {
        const WindowStateRow& row = RowOf(main->State());
        const WindowState held{row.radios,
                               row.ports,
                               row.address,
                               row.search,
                               row.connect,
                               row.loadSaveInfo,
                               row.firmup,
                               row.list,
                               IsConnected(main->State()) ? 4 : 0,
                               row.searchingLook ? "searching" : "idle",
                               row.connectedLook ? "connected" : "idle"};
        // The controls must agree with the row RowOf gives for the state the window reports
        // holding; a mismatch means a control was changed without the state, or the reverse.
        EXPECT_EQ(state, held) << "the controls do not show the window's state";
    }
    return state;
}

}  // namespace tunewise::ui::test
