// The main window: the connection mode, the serial port selector and the device address, the
// six tool buttons, the progress bar, the device list and the tab control that carries the
// four configuration pages. Construction and message handling live in
// MultiKDR_userconfigDlg.cpp; the operations behind the tool buttons (and the window's state
// machine) in MainWindowOperations.cpp; the states, their transitions and which controls each
// state enables in WindowStateTable.h.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QTimer>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DeviceLink.h"
#include "history/HistoryStore.h"
#include "link/CommTools.h"
#include "link/codec/FoundDevice.h"
#include "ui/widgets/Prompts.h"
#include "ui/window/PageTable.h"
#include "ui/window/WindowStateTable.h"

class QProgressBar;
class QRadioButton;
class QComboBox;
class QTabBar;
class QGroupBox;

namespace tunewise::ui {

class ConfigPage;
class DeviceList;
class FirmupDlg;
class Ipv4AddressEdit;
class OperationFeedback;
class PageEdits;
class PictureButton;
class ProductInfo_Dlg;
class SearchAddressEdit;
class ToolKeys;
class WindowFrame;
class WindowLinkHost;
class WindowPrompts;

class MultiKDR_userconfigDlg : public QDialog {
    Q_OBJECT
  public:
    MultiKDR_userconfigDlg(
        CommTools& comm, Prompts& prompts,
        std::string deviceCodePage = std::string(settings::kDefaultDeviceCodePage),
        QWidget* parent = nullptr);
    ~MultiKDR_userconfigDlg() override;

    // The host the link operations report to.
    LinkHost& Host();
    // Every save records what the device held and what it got in the history in `directory`
    // (app/history); without this call saves go unrecorded.
    void UseHistory(std::filesystem::path directory);

    // Operations behind the tool buttons.
    void Search();
    void SearchTick();
    void ConnectOrDisconnect();
    void Load();
    void Save();
    void FirmUp();
    void About();
    void Info();  // the connected device's identity and settings
    // The connected device's versions in the history; one may be loaded into the pages.
    void History();

    // Reaction to a message the links posted.
    void OnLinkMessage(LinkMessage message, const LinkPayload& payload);

    int SearchCountdown() const { return searchCountdown; }
    MainWindowState State() const { return state_; }
    bool Connected() const { return IsConnected(state_); }
    ConfigPage* CurrentPage() const { return curPage; }
    PageEdits& Edits() const { return *pageEdits_; }
    const ToolKeys& Keys() const { return *toolKeys_; }
    // The devices selected in the device list, in the list's order.
    std::vector<FoundDevice> SelectedDevices() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Unsaved edits are saved, thrown away or kept with the window open, as the operator says.
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void ShowWindowMenu(QPoint where);
    void done(int result) override;

  private:
    // Construction (MultiKDR_userconfigDlg.cpp).
    void CreateControls();
    // The Search addresses row of the Device Search box; how much taller the box grew.
    int AddSearchAddressRow();
    void CreatePages();
    void InitDialog();
    void Shutdown();

    // Handlers of the controls.
    void OnModeSerial();
    void OnModeEthernet();
    void OnListClick();
    void OnListDoubleClick();
    void OnTabChanged(int index);

    // Helpers shared by the operations.
    void Connect();
    // `report`: the status line says "Disconnected" (not after a failure, which stays there).
    void Disconnect(bool report = true);
    // Saves the record to the device; false when it was not saved (refused, failed, or the
    // operator kept a device from being cut off).
    bool SaveToDevice();
    // The link the Serial and Ethernet radios, the port selector and the device address name;
    // none (after telling the operator) when no port is chosen.
    std::unique_ptr<DeviceLink> ChosenLink();
    // Disconnects the link if it is open.
    void CloseLink();
    // True (after telling the operator and disconnecting) when the line went away.
    bool LineGone(std::string_view failure);
    // Both empty the list and forget the devices listed in it.
    void ClearDeviceList();       // rows and columns
    void SetDeviceListColumns();  // "Ethernet IP", "Model", "Description"
    void SetProgress(int position, int maximum);
    void StepProgress();
    void FillProgress();
    void SetConnectLook(bool connectedLook);
    void SetSearchLook(bool searching);
    void InsertTabs();
    void RemoveTabs();
    void ShowPage(ConfigPage* page);
    // Takes the transition `event` makes from the window's state, if any (false when none).
    bool Enter(WindowEvent event);
    // Sets every control's enabled state and the Search and Connect looks from the state's row.
    void ApplyState();
    // The status line's device and the hint of the lower half, from the connection.
    void ShowConnection();

    CommTools& comm_;
    ProductDataStruct& record_;
    // The operator's prompts with the window's busy feedback around them; every prompt of the
    // window, its pages and its links goes through them.
    std::unique_ptr<WindowPrompts> windowPrompts_;
    Prompts& prompts_;
    std::string deviceCodePage_;
    std::unique_ptr<WindowLinkHost> host_;
    // The link of the last Connect. It stays until the next Connect replaces it, as a
    // disconnect can come from a link message handled while an operation runs on it.
    std::unique_ptr<DeviceLink> link_;
    bool linkOpen_ = false;  // from a Connect that got through until the disconnect
    // The history saves record into: its folder, and the store once a save opened it.
    std::optional<std::filesystem::path> historyDirectory_;
    std::optional<HistoryStore> history_;

    // Pages and the firmware dialog (children of the window, owned through it).
    FirmupDlg* firmupDlg = nullptr;
    // The pages in the order of the page table, and the product page among them.
    std::array<ConfigPage*, kPageCount> pages_{};
    ProductInfo_Dlg* productPage = nullptr;
    ConfigPage* curPage = nullptr;
    // The window's state: changed only by Enter.
    MainWindowState state_ = MainWindowState::EthernetIdle;
    int searchCountdown = 0;  // ticks left of a running search
    bool shutDown_ = false;

    // Controls.
    QGroupBox* searchGroup_ = nullptr;
    QGroupBox* listGroup_ = nullptr;
    QRadioButton* serialRadio_ = nullptr;
    QRadioButton* ethernetRadio_ = nullptr;
    QComboBox* portSelector_ = nullptr;
    Ipv4AddressEdit* deviceAddress_ = nullptr;
    SearchAddressEdit* searchAddresses_ = nullptr;
    PictureButton* searchButton_ = nullptr;
    PictureButton* connectButton_ = nullptr;
    PictureButton* loadButton_ = nullptr;
    PictureButton* saveButton_ = nullptr;
    PictureButton* firmupButton_ = nullptr;
    PictureButton* infoButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    DeviceList* deviceList_ = nullptr;
    QWidget* tabControl_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QTimer timer100_;
    // The operator's unsaved edits, and the tool buttons' keys (children of the window).
    PageEdits* pageEdits_ = nullptr;
    ToolKeys* toolKeys_ = nullptr;
    // The scrolled, resizable frame with the status line, and what an operation shows
    // meanwhile and at its end (children of the window).
    WindowFrame* frame_ = nullptr;
    OperationFeedback* feedback_ = nullptr;
};

}  // namespace tunewise::ui
