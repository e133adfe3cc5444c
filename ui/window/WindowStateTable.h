// The main window's states and, for each, which of its controls are enabled and how the Search
// and Connect buttons look; and the transitions between them. These tables are the one place
// that says so: the window keeps its state in one member, changes it only by a transition of
// the table, and then sets every control from the new state's row.
#pragma once

#include <QtGlobal>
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
    bool address;        // deviceAddress (addr)
    bool search;         // searchButton
    bool searchAt;       // searchAddresses: where a search looks (at)
    bool connect;        // connectButton (connct)
    bool loadSaveInfo;   // loadButton, saveButton, infoButton
    bool firmup;         // firmupButton
    bool list;           // deviceList
    bool searchingLook;  // searchButton shows "searching" rather than "search" (srch)
    bool connectedLook;  // connectButton shows "connected" rather than "connect" (conn)
};

namespace window_state_rows {
using enum MainWindowState;
// clang-format off
inline constexpr std::array<WindowStateRow, kMainWindowStateCount> kTable{{
    // state            radios ports  addr   search at     connct l/s/i  firmup list   srch   conn
    {EthernetIdle,      true,  false, true,  true,  true,  true,  false, false, true,  false, false},
    {Searching,         false, false, true,  true,  false, false, false, false, false, true,  false},
    {SerialIdle,        true,  true,  false, false, false, true,  false, false, false, false, false},
    {SerialChecking,    false, false, false, false, false, true,  false, false, false, false, false},
    {EthernetChecking,  false, false, false, true,  false, true,  false, false, true,  false, false},
    {SerialConnected,   false, false, false, false, false, true,  true,  true,  false, false, true},
    {EthernetConnected, false, false, false, false, false, true,  true,  false, false, false, true},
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

constexpr bool IsSerial(MainWindowState state) {
    using enum MainWindowState;
    return state == SerialIdle || state == SerialChecking || state == SerialConnected;
}
constexpr bool IsConnected(MainWindowState state) {
    return state == MainWindowState::SerialConnected || state == MainWindowState::EthernetConnected;
}

// What moves the window from one state to another.
enum class WindowEvent : std::uint8_t {
    ChooseSerial,    // the operator picks the Serial link
    ChooseEthernet,  // ... or the Ethernet link
    SearchStarts,
    SearchEnds,      // stopped by the operator or run out
    LinkOpens,       // the port or the session is open; the product information is checked
    DeviceAccepted,  // the device is of a supported model: connected
    LinkCloses,      // disconnected, or the device was refused
};

struct WindowTransition {
    MainWindowState from;
    WindowEvent event;
    MainWindowState to;
    const char* connectToolTip;  // the Connect button's tool tip from now on; none: unchanged
};

namespace window_state_rows {
using enum WindowEvent;
inline constexpr const char* kDisconnectTip =
    QT_TRANSLATE_NOOP("tunewise::ui::MultiKDR_userconfigDlg", "Disconnect to the select device.");
inline constexpr const char* kConnectTip =
    QT_TRANSLATE_NOOP("tunewise::ui::MultiKDR_userconfigDlg", "connect to the select device.");
// clang-format off
inline constexpr WindowTransition kTransitions[] = {
    // from              event           to                 Connect's tool tip
    {EthernetIdle,      ChooseEthernet, EthernetIdle,      nullptr},
    {EthernetIdle,      ChooseSerial,   SerialIdle,        nullptr},
    {SerialIdle,        ChooseSerial,   SerialIdle,        nullptr},
    {SerialIdle,        ChooseEthernet, EthernetIdle,      nullptr},
    {EthernetIdle,      SearchStarts,   Searching,         nullptr},
    {Searching,         SearchEnds,     EthernetIdle,      nullptr},
    {EthernetIdle,      LinkOpens,      EthernetChecking,  nullptr},
    {SerialIdle,        LinkOpens,      SerialChecking,    nullptr},
    {EthernetChecking,  DeviceAccepted, EthernetConnected, kDisconnectTip},
    {SerialChecking,    DeviceAccepted, SerialConnected,   kDisconnectTip},
    {EthernetChecking,  LinkCloses,     EthernetIdle,      nullptr},
    {SerialChecking,    LinkCloses,     SerialIdle,        nullptr},
    {EthernetConnected, LinkCloses,     EthernetIdle,      kConnectTip},
    {SerialConnected,   LinkCloses,     SerialIdle,        kConnectTip},
};
// clang-format on
}  // namespace window_state_rows
inline constexpr const auto& kWindowTransitions = window_state_rows::kTransitions;

// The transition `event` makes from `from`; none when the event means nothing there.
constexpr const WindowTransition* FindTransition(MainWindowState from, WindowEvent event) {
    for (const WindowTransition& transition : kWindowTransitions)
        if (transition.from == from && transition.event == event)
            return &transition;
    return nullptr;
}

constexpr bool OneTransitionPerStateAndEvent() {
    for (const WindowTransition& a : kWindowTransitions)
        if (FindTransition(a.from, a.event) != &a)
            return false;
    return true;
}
static_assert(OneTransitionPerStateAndEvent(), "one transition per state and event");

}  // namespace tunewise::ui
