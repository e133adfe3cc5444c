// The operations behind the main window's tool buttons and the window's state machine:
//
//   state                 radios  ports  address  Search  Connect  Load/Save/INFO  FirmUp  list
//   Ethernet idle         en      dis    en       en      en       dis             dis     en
//   Searching             dis     dis    en       en      dis      dis             dis     dis
//   Serial idle           en      en     dis      dis     en       dis             dis     dis
//   Connected (serial)    dis     dis    dis      dis     en       en              en      dis
//   Connected (Ethernet)  dis     dis    dis      dis     en       en              dis     dis
//
// The tabs exist only while connected. Every operation blocks until the link has finished;
// the link's pauses keep the window painting and the progress bar moving meanwhile.
#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>

#include "ui/FirmupDlg.h"
#include "ui/Ipv4AddressEdit.h"
#include "ui/MultiKDR_userconfigDlg.h"
#include "ui/PictureButton.h"
#include "ui/ProductInfo_Dlg.h"
#include "ui/WindowLinkHost.h"

namespace tunewise::ui {

namespace {

// A search runs for 25 ticks from a range of 250: SearchTick steps 24 times (240) while counting
// 25 down to 1, and the closing Search sets 250.
constexpr int kProgressStep = 10;
constexpr int kSearchTicks = 25;
// The configuration speed is used for every serial connect. FirmUp switches to the firmware speed
// only while its dialog is open, then restores this one.
constexpr std::uint32_t kConfigSpeed = 9600;
constexpr std::uint32_t kFirmwareSpeed = 115200;

// Builds a button's picture set from three resource names; the normal picture is used for both the
// first and the third place.
PictureSet Look(const char* name, const char* pressed, const char* disabled) {
    const auto path = [](const char* file) {
        return QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(file));
    };
    const QString normal = path(name);
    return {normal, path(pressed), normal, path(disabled)};
}

}  // namespace

// ---- Search ----

void MultiKDR_userconfigDlg::Search() {
    // Search toggles: a countdown of 0 means no search is running, so the call starts one;
    // otherwise it ends the running search, whether the operator clicked again or SearchTick
    // reached 1.
    if (searchCountdown == 0) {
        ClearDeviceList();
        comm_.SendProbe();
        deviceList_->setEnabled(false);
        SetDeviceListColumns();
        SetRadiosEnabled(false);
        portSelector_->setEnabled(false);
        SetSearchLook(true);
        connectButton_->setEnabled(false);
        loadButton_->setEnabled(false);
        saveButton_->setEnabled(false);
        firmupButton_->setEnabled(false);
        infoButton_->setEnabled(false);
        // Search is entered with the countdown at 25, and SearchTick is what counts it down.
        searchCountdown = kSearchTicks;
        SetProgress(0, 250);
        return;
    }
    searchCountdown = 0;
    SetSearchLook(false);
    connectButton_->setEnabled(true);
    deviceList_->setEnabled(true);
    progress_->setValue(250);
    SetRadiosEnabled(true);
}

void MultiKDR_userconfigDlg::SearchTick() {
    // A countdown of 0 (no search) or 1 (the end is already due) leaves the tick without effect.
    if (searchCountdown <= 1)
        return;
    StepProgress();
    --searchCountdown;
    if (searchCountdown == 1)
        Search();
}

// ---- Connect and Disconnect ----

void MultiKDR_userconfigDlg::ConnectOrDisconnect() {
    // `connected` is 0 or 1, and only Connect and Disconnect change it.
    if (connected == 0)
        Connect();
    else
        Disconnect();
}

void MultiKDR_userconfigDlg::Connect() {
    SetProgress(0, 300);
    if (SerialMode()) {
        ClearDeviceList();
        // Index 0, or -1 when nothing is selected, is taken as no valid port chosen.
        if (portSelector_->currentIndex() <= 0) {
            prompts_.ShowMessage(this, QStringLiteral("Invalid serial port."));
            return;
        }
        if (comm_.SerialConnect(portSelector_->currentText().toStdString(), kConfigSpeed) !=
            SerialConnectResult::Connected) {
            // The serial link is closed even after a failed connect, and the progress bar is
            // filled to show that the attempt has ended.
            comm_.SerialDisconnect();
            FillProgress();
            return;
        }
        SetRadiosEnabled(false);
        portSelector_->setEnabled(false);
    } else {
        const EthernetConnectResult result =
            comm_.EthernetConnect(deviceAddress_->text().toStdString());
        if (result != EthernetConnectResult::Connected) {
            if (result == EthernetConnectResult::NoGreeting)
                prompts_.ShowMessage(this, QStringLiteral("Connect Fail"));
            else if (result == EthernetConnectResult::PasswordRefused)
                prompts_.ShowMessage(this, QStringLiteral("Password Error"));
            else
                prompts_.ShowMessage(this, QStringLiteral("Login Failed"));
            FillProgress();
            return;
        }
        SetRadiosEnabled(false);
        deviceAddress_->setEnabled(false);
    }

    // The model check runs only once a link is up. When it fails, both links are closed and the
    // radios and the current mode's port or address control are re-enabled, which returns the
    // window to its idle row.
    if (record_.CheckModel() != 0) {
        prompts_.ShowMessage(this, QStringLiteral("[Developers error]\nProduct Parameter Error"));
        comm_.SerialDisconnect();
        if (!SerialMode())
            comm_.EthernetDisconnect();
        FillProgress();
        SetRadiosEnabled(true);
        if (SerialMode())
            portSelector_->setEnabled(true);
        else
            deviceAddress_->setEnabled(true);
        return;
    }

    SetConnectLook(true);
    connectButton_->setToolTip(QStringLiteral("Disconnect to the select device."));
    deviceList_->setEnabled(false);
    searchButton_->setEnabled(false);
    loadButton_->setEnabled(true);
    saveButton_->setEnabled(true);
    // FirmUp is enabled only on serial links, as the connected rows of the table require.
    firmupButton_->setEnabled(SerialMode());
    infoButton_->setEnabled(true);
    // The tabs are created and the product page is reset and shown before `connected` is set, so
    // the flag is set only once the tabs and the first page are in place.
    InsertTabs();
    productPage->ResetEditState();
    ShowPage(productPage);
    connected = 1;
}

// Always closes the serial link, and also the Ethernet link in Ethernet mode, then restores the
// idle row of the current mode. In serial mode the device list stays disabled, while in Ethernet
// mode search and the list return.
void MultiKDR_userconfigDlg::Disconnect() {
    SetProgress(0, 300);
    comm_.SerialDisconnect();
    SetConnectLook(false);
    connectButton_->setToolTip(QStringLiteral("connect to the select device."));
    loadButton_->setEnabled(false);
    saveButton_->setEnabled(false);
    firmupButton_->setEnabled(false);
    infoButton_->setEnabled(false);
    SetRadiosEnabled(true);
    if (SerialMode()) {
        portSelector_->setEnabled(true);
        deviceList_->setEnabled(false);
    } else {
        deviceAddress_->setEnabled(true);
        searchButton_->setEnabled(true);
        deviceList_->setEnabled(true);
        comm_.EthernetDisconnect();
    }
    RemoveTabs();
    connected = 0;
    // The product information is cleared so that nothing from this device outlives the connection.
    record_.ClearProductInfo();
}

// ---- Load, Save, FirmUp ----

void MultiKDR_userconfigDlg::Load() {
    SetProgress(0, 300);
    if (SerialMode()) {
        // A failed load shows a message and posts WM_LINK_FAILED to the host; the window stays
        // connected.
        if (comm_.SerialLoadConfig() != TransferResult::Done) {
            prompts_.ShowMessage(this, QStringLiteral("Load Failed"));
            host_->Post(WM_LINK_FAILED);
        }
        // In serial mode the frame sequence is reset after every load, whether it succeeded or
        // failed.
        comm_.frameSeq = 0;
    } else if (comm_.EthernetLoad() != TransferResult::Done) {
        prompts_.ShowMessage(this, QStringLiteral("Load Failed"));
        host_->Post(WM_LINK_FAILED);
    }
    FillProgress();
    // The configuration may have changed under the shown page.
    if (curPage != nullptr)
        curPage->Refresh();
    update();
}

void MultiKDR_userconfigDlg::Save() {
    // Save does not reset the progress bar before transferring.
    const TransferResult result =
        SerialMode() ? comm_.SerialSaveConfig() : comm_.EthernetSaveConfig();
    // A failed save leaves the window connected after posting WM_LINK_FAILED.
    if (result != TransferResult::Done) {
        prompts_.ShowMessage(this, QStringLiteral("Save Failed"));
        host_->Post(WM_LINK_FAILED);
        return;
    }
    prompts_.ShowMessage(this, QStringLiteral("Save Success\nDevice Rebooting..."));
    // After a successful save the window disconnects, since the message reports that the device is
    // rebooting.
    Disconnect();
}

void MultiKDR_userconfigDlg::FirmUp() {
    // The faster speed is used only while the firmware dialog runs. The configuration speed is
    // restored and the window disconnects whatever the dialog's outcome.
    comm_.SetSerialBaud(kFirmwareSpeed);
    firmupDlg->exec();
    comm_.SetSerialBaud(kConfigSpeed);
    Disconnect();
}

// ---- Shared steps ----

bool MultiKDR_userconfigDlg::SerialMode() const {
    return serialRadio_->isChecked();
}

void MultiKDR_userconfigDlg::ClearDeviceList() {
    deviceList_->setRowCount(0);
    deviceList_->setColumnCount(0);
}

void MultiKDR_userconfigDlg::SetDeviceListColumns() {
    deviceList_->setRowCount(0);
    deviceList_->setColumnCount(3);
    deviceList_->setHorizontalHeaderLabels(
        {QStringLiteral("Ethernet IP"), QStringLiteral("Model"), QStringLiteral("Description")});
    deviceList_->setColumnWidth(0, 100);
    deviceList_->setColumnWidth(1, 150);
    deviceList_->setColumnWidth(2, 250);
}

void MultiKDR_userconfigDlg::SetProgress(int position, int maximum) {
    // The position is set again after setRange, so it holds within the new range.
    progress_->setValue(position);
    progress_->setRange(0, maximum);
    progress_->setValue(position);
}

void MultiKDR_userconfigDlg::StepProgress() {
    // The step is capped at the maximum: at 245 of 250, the next step lands on 250, not 255.
    progress_->setValue(std::min(progress_->value() + kProgressStep, progress_->maximum()));
}

void MultiKDR_userconfigDlg::FillProgress() {
    progress_->setValue(progress_->maximum());
}

void MultiKDR_userconfigDlg::SetConnectLook(bool connectedLook) {
    connectButton_->SetPictures(
        connectedLook ? Look("connected_normal", "connect_pressed", "connect_disabled")
                      : Look("connect_normal", "connect_pressed", "connect_disabled"));
    // The property records which picture set is shown, so it can be read back from the button.
    connectButton_->setProperty("look", connectedLook ? "connected" : "idle");
    connectButton_->repaint();
}

void MultiKDR_userconfigDlg::SetSearchLook(bool searching) {
    searchButton_->SetPictures(
        searching ? Look("searching_normal", "searching_pressed", "searching_disabled")
                  : Look("search_normal", "search_pressed", "search_disabled"));
    searchButton_->setProperty("look", searching ? "searching" : "idle");
    searchButton_->repaint();
}

void MultiKDR_userconfigDlg::InsertTabs() {
    // Removing first means that repeated calls never duplicate tabs and that no previous page
    // stays shown.
    RemoveTabs();
    const QSignalBlocker quiet(tabBar_);  // only the operator's choice switches pages
    tabBar_->addTab(QStringLiteral("Product Infomation"));
    tabBar_->addTab(QStringLiteral("Ethernet Config"));
    tabBar_->addTab(QStringLiteral("Serial Config"));
    tabBar_->addTab(QStringLiteral("Gate Config"));
    tabBar_->setCurrentIndex(0);
}

void MultiKDR_userconfigDlg::RemoveTabs() {
    {
        // Signals are blocked here too, so removing tabs does not switch pages.
        const QSignalBlocker quiet(tabBar_);
        while (tabBar_->count() > 0)
            tabBar_->removeTab(0);
    }
    // The shown page is hidden and forgotten, so `curPage` is null whenever there are no tabs.
    if (curPage != nullptr) {
        curPage->hide();
        curPage = nullptr;
    }
}

void MultiKDR_userconfigDlg::ShowPage(ConfigPage* page) {
    page->show();
    page->raise();
    // `curPage` is what Load refreshes and what RemoveTabs hides.
    curPage = page;
}

void MultiKDR_userconfigDlg::SetRadiosEnabled(bool enabled) {
    serialRadio_->setEnabled(enabled);
    ethernetRadio_->setEnabled(enabled);
}

}  // namespace tunewise::ui
