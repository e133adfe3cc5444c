// The main window's states and, for each, which of its controls are enabled and how the Search
// and Connect buttons look. This table is the one place that says so:
// MultiKDR_userconfigDlg::ApplyState sets every control from its state's row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tunewise::ui {

enum class MainWindowState : std::uint8_t {
    EthernetIdle,  // Ethernet chosen, no link: search, pick a found device or type an address
    Searching,     // a search runs (Ethernet only); a second click on Search stops it
    SerialIdle,    // Serial chosen, no link: pick a port
    // The port or the session is open, the product information not yet accepted: what stands
    // behind the message box that refuses an unknown model.
    SerialChecking,
    EthernetChecking,
    SerialConnected,   // the four pages, Load, Save, INFO and FirmUp
    EthernetConnected  // the four pages, Load, Save and INFO
};

inline constexpr std::size_t kMainWindowStateCount =
    static_cast<std::size_t>(MainWindowState::EthernetConnected) + 1;

struct WindowStateRow {
    MainWindowState state;
    bool radios;         // serialRadio, ethernetRadio
    bool ports;          // portSelector
    bool address;        // deviceAddress
    bool search;         // searchButton
    bool connect;        // connectButton
    bool loadSaveInfo;   // loadButton, saveButton, infoButton
    bool firmup;         // firmupButton
    bool list;           // deviceList
    bool searchingLook;  // searchButton shows "searching" rather than "search"
    bool connectedLook;  // connectButton shows "connected" rather than "connect"
};

namespace window_state_rows {
using enum MainWindowState;
// clang-format off
inline constexpr std::array<WindowStateRow, kMainWindowStateCount> kTable{{
    // state           radios ports  address search connect l/s/i  firmup list   searching connected
    {EthernetIdle,      true,  false, true,   true,  true,   false, false, true,  false,    false},
    {Searching,         false, false, true,   true,  false,  false, false, false, true,     false},
    {SerialIdle,        true,  true,  false,  false, true,   false, false, false, false,    false},
    {SerialChecking,    false, false, false,  false, true,   false, false, false, false,    false},
    {EthernetChecking,  false, false, false,  true,  true,   false, false, true,  false,    false},
    {SerialConnected,   false, false, false,  false, true,   true,  true,  false, false,    true},
    {EthernetConnected, false, false, false,  false, true,   true,  false, false, false,    true},
}};
// clang-format on
}  // namespace window_state_rows
inline constexpr const auto& kWindowStateTable = window_state_rows::kTable;

constexpr bool RowsInStateOrder() {
    for (std::size_t i = 0; i < kWindowStateTable.size(); ++i)
        if (static_cast<std::size_t>(kWindowStateTable[i].state) != i)
            return false;
    return true;
}
static_assert(RowsInStateOrder(), "one row per state, in the order of MainWindowState");

constexpr const WindowStateRow& RowOf(MainWindowState state) {
    return kWindowStateTable[static_cast<std::size_t>(state)];
}

// The state of each mode once it has no link, has an open link, is connected.
constexpr MainWindowState IdleState(bool serial) {
    return serial ? MainWindowState::SerialIdle : MainWindowState::EthernetIdle;
}
constexpr MainWindowState CheckingState(bool serial) {
    return serial ? MainWindowState::SerialChecking : MainWindowState::EthernetChecking;
}
constexpr MainWindowState ConnectedState(bool serial) {
    return serial ? MainWindowState::SerialConnected : MainWindowState::EthernetConnected;
}

}  // namespace tunewise::ui
