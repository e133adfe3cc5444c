// The operations behind the main window's tool buttons and the window's state machine. The
// states, their transitions and which controls each state enables are the tables in
// WindowStateTable.h, taken by Enter; the tabs exist only while connected. Every operation blocks
// until the link has finished; the link's pauses keep the window painting and the progress bar
// moving meanwhile.
#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CutOffCheck.h"
#include "app/OperatorTexts.h"
#include "app/history/HistorySave.h"
#include "link/ProbeReport.h"
#include "model/DeviceText.h"
#include "model/ToolSettings.h"
#include "ui/dialogs/FirmupDlg.h"
#include "ui/pages/ProductInfo_Dlg.h"
#include "ui/widgets/Ipv4AddressEdit.h"
#include "ui/widgets/PictureButton.h"
#include "ui/widgets/QtText.h"
#include "ui/window/DeviceList.h"
#include "ui/window/MultiKDR_userconfigDlg.h"
#include "ui/window/OperationFeedback.h"
#include "ui/window/PageEdits.h"
#include "ui/window/PageTable.h"
#include "ui/window/SearchAddressEdit.h"
#include "ui/window/WindowFrame.h"
#include "ui/window/WindowLinkHost.h"
#include "ui/window/WindowStateTable.h"

namespace tunewise::ui {

namespace {

// The amount StepProgress adds per timer tick or progress message; it stops at the bar's maximum.
constexpr int kProgressStep = 10;
// SearchTick counts down from this and ends the search at 1, which is 24 steps. At the dialog's
// 200 ms timer that is about 4.8 s, and the bar reaches 240 of 250 before Search fills it.
constexpr int kSearchTicks = 25;

// The names are used as given, with the normal picture in the first and third places; Pictures in
// the dialog file adds the suffixes itself.
PictureSet Look(const char* name, const char* pressed, const char* disabled) {
    const auto path = [](const char* file) { return QString::fromLatin1(file); };
    const QString normal = path(name);
    return {normal, path(pressed), normal, path(disabled)};
}

}  // namespace

// ---- Search ----

void MultiKDR_userconfigDlg::Search() {
    // Search toggles: the first call starts a search, and the next call ends it, whether it comes
    // from the button or from SearchTick.
    if (state_ != MainWindowState::Searching) {
        // Checked before reading the field, so that a state in which no search may start shows no
        // refusal message either.
        if (FindTransition(state_, WindowEvent::SearchStarts) == nullptr)
            return;
        // A refused entry in Search addresses: nothing is sent, the operator reads why.
        SearchAddresses where = searchAddresses_->Read();
        if (where.refusal) {
            prompts_.ShowMessage(this, Text(*where.refusal));
            return;
        }
        // The state changes before anything is sent. Emptying the list and its listed_ set lets
        // devices found before be listed again.
        Enter(WindowEvent::SearchStarts);
        ClearDeviceList();
        comm_.SetDiscoveryAddresses(std::move(where.entries));
        comm_.SendProbe();
        SetDeviceListColumns();
        // The countdown and the 0..250 range work together: 24 steps of 10 fit below 250.
        searchCountdown = kSearchTicks;
        SetProgress(0, 250);
        return;
    }
    // Zeroing the countdown stops SearchTick from stepping, whichever way the search ended.
    searchCountdown = 0;
    Enter(WindowEvent::SearchEnds);
    progress_->setValue(250);
    // Rows are counted, and Add lists each device only once, so this is the number of distinct
    // devices.
    const auto found = static_cast<std::size_t>(deviceList_->rowCount());
    if (found > 0) {
        feedback_->Report(texts::SearchResult(found, Translated));
        return;
    }
    // Nobody answered: where the probe went and what the system did with it, on one line;
    // one destination a line in the tooltip.
    const std::vector<ProbeDestinationReport>& report = comm_.ProbeReport();
    std::string where = comm_.ProbeError();
    // The per-destination report, when there is one, replaces ProbeError; its summaries are joined
    // by "; " for the status line.
    if (!report.empty()) {
        where.clear();
        for (const ProbeDestinationReport& entry : report)
            where += (where.empty() ? "" : "; ") + entry.Summary(Translated);
    }
    const std::string result(texts::SearchResult(0, Translated));
    if (where.empty()) {
        feedback_->Report(result);
        return;
    }
    // The status line gets the short form; the second text, with one destination per line, goes to
    // the tooltip.
    const QString line = tr("%1; the probe went to %2").arg(Text(result), Text(where));
    const QString whole =
        tr("%1; the probe went to:\n%2")
            .arg(Text(result),
                 Text(report.empty() ? comm_.ProbeError() : ProbeReportText(report, Translated))
                     .trimmed());
    feedback_->Report(line.toStdString(), whole.toStdString());
}

// Runs on every tick of timer100_ and does nothing unless a search is running. From 25 the
// countdown reaches 1 after 24 ticks, and that tick ends the search.
void MultiKDR_userconfigDlg::SearchTick() {
    if (state_ != MainWindowState::Searching || searchCountdown <= 1)
        return;
    StepProgress();
    --searchCountdown;
    if (searchCountdown == 1)
        Search();
}

// ---- Connect and Disconnect ----

void MultiKDR_userconfigDlg::ConnectOrDisconnect() {
    // A disconnect goes ahead only when the operator agrees to drop the pages' edits.
    if (!Connected())
        Connect();
    else if (pageEdits_->MayDiscard(this, prompts_, texts::kDiscardBeforeDisconnect))
        Disconnect();
}

void MultiKDR_userconfigDlg::Connect() {
    // The lambda is how the feedback object tells success from failure.
    const auto operation =
        feedback_->Begin(texts::kConnected, texts::kConnectFail, [this] { return Connected(); });
    SetProgress(0, 300);
    // A null link means ChosenLink has already told the operator why.
    link_ = ChosenLink();
    if (link_ == nullptr)
        return;
    if (const ConnectOutcome outcome = link_->Connect();
        outcome.status != ConnectStatus::Connected) {
        // A cancelled login needs no message, nor a result in the status line.
        if (outcome.status == ConnectStatus::Cancelled)
            feedback_->Cancelled();
        else if (!outcome.message.empty())
            prompts_.ShowMessage(this, Text(outcome.message));
        FillProgress();
        return;
    }
    // Set only after a successful connect, so that CloseLink leaves alone a link that never
    // opened.
    linkOpen_ = true;

    Enter(WindowEvent::LinkOpens);
    // A nonzero CheckModel result refuses the device: the link is closed before the state goes
    // back through LinkCloses.
    if (record_.CheckModel() != 0) {
        prompts_.ShowMessage(this, Text(texts::kProductParameterError));
        CloseLink();
        FillProgress();
        Enter(WindowEvent::LinkCloses);
        return;
    }

    // Tabs first, then the product page. Baseline comes last, so the freshly shown pages count as
    // unedited.
    Enter(WindowEvent::DeviceAccepted);
    InsertTabs();
    productPage->ResetEditState();
    ShowPage(productPage);
    pageEdits_->Baseline();
    ShowConnection();
}

// report false passes an empty text, so no status result is shown; callers use it after they have
// shown a failure themselves.
void MultiKDR_userconfigDlg::Disconnect(bool report) {
    const auto operation = feedback_->Begin(report ? texts::kDisconnected : std::string_view());
    SetProgress(0, 300);
    CloseLink();
    Enter(WindowEvent::LinkCloses);
    RemoveTabs();
    record_.ClearProductInfo();
    ShowConnection();
}

// ---- Load, Save, FirmUp ----

void MultiKDR_userconfigDlg::Load() {
    // Unsaved edits would be overwritten by the load, so the operator decides first.
    if (!pageEdits_->MayDiscard(this, prompts_, texts::kDiscardBeforeLoad))
        return;
    const auto operation = feedback_->Begin(texts::kLoaded, texts::kLoadFailed);
    SetProgress(0, 300);
    TransferResult result = TransferResult::Done;
    std::vector<std::string> linkMessages;
    {
        // The link's own messages become the reason in the one message of a failed load.
        WindowLinkHost::Held held(*host_);
        result = link_->Load();
        linkMessages = held.Take();
    }
    const bool loaded = result == TransferResult::Done;
    if (!loaded) {
        const bool lineLost = link_->LineLost();
        std::string reason;
        // Reasons in order of precedence: a lost serial line, then a dropped connection, then the
        // link's own messages, one per line.
        if (lineLost)
            reason = texts::kSerialPortGone;
        else if (result == TransferResult::ConnectionLost)
            reason = texts::kConnectionEnded;
        else
            for (const std::string& message : linkMessages)
                reason += (reason.empty() ? "" : "\n") + message;
        prompts_.ShowMessage(
            this, Text(std::string(texts::kLoadFailed) + (reason.empty() ? "" : "\n" + reason)));
        // A lost line disconnects at once; otherwise WM_LINK_FAILED is posted, and OnLinkMessage
        // disconnects later if still connected.
        if (lineLost) {
            FillProgress();
            Disconnect(false);
            return;
        }
        host_->Post(WM_LINK_FAILED);
    }
    FillProgress();
    // The configuration may have changed under the shown page.
    if (curPage != nullptr)
        curPage->Refresh();
    // The baseline moves only on success, so the marks of a failed load stay as they were.
    if (loaded)
        pageEdits_->Baseline();
    update();
}

// Dropping the opened store makes the next Save or History open the new directory.
void MultiKDR_userconfigDlg::UseHistory(std::filesystem::path directory) {
    historyDirectory_ = std::move(directory);
    history_.reset();
}

void MultiKDR_userconfigDlg::Save() {
    SaveToDevice();
}

// Returns true only when the device took the configuration, and then disconnects.
bool MultiKDR_userconfigDlg::SaveToDevice() {
    // Settings the device would take and then be out of reach: the operator decides.
    ProductDataStruct loaded = record_;
    loaded.SetConfigImage(pageEdits_->BaselineImage());
    std::vector<std::string> risks;
    for (const CutOffRisk& risk : CutOffRisks(loaded, record_, link_->SaveCanCutOff()))
        risks.push_back(texts::CutOffMessage(risk, Translated));
    if (!risks.empty() && !prompts_.AskYesNo(this, Text(texts::CutOffQuestion(risks, Translated))))
        return false;
    // What the device held and what it gets go into the history; when it cannot take them the
    // operator decides whether to save without it.
    HistoryStore* history = nullptr;
    std::string historyProblem;
    // The store is opened on the first save that needs it. On failure history_ stays empty, so the
    // next save tries again, and the operator is asked whether to save without history.
    if (historyDirectory_ && !history_) {
        HistoryOptions options;
        options.codePage = deviceCodePage_;
        HistoryResult<HistoryStore> opened = HistoryStore::Open(*historyDirectory_, options);
        if (opened.Ok())
            history_.emplace(std::move(*opened));
        else
            historyProblem = opened.Error().reason;
    }
    if (history_)
        history = &*history_;
    if (!historyProblem.empty() && !prompts_.AskYesNo(this, Text(texts::SaveWithoutHistoryQuestion(
                                                                historyProblem, Translated))))
        return false;
    const auto operation = feedback_->Begin(texts::kSaved, texts::kSaveFailed);
    const ProductDataStruct updated = record_;
    const Requester requester = Requester::Here("tunewise", "save");
    const DeviceText text(deviceCodePage_);
    HistorySaveResult saved =
        SaveWithHistory(history, requester, *link_, record_, loaded, updated, text);
    // When the history refuses the entry, the save is run again without history, but only after
    // the operator agrees.
    if (saved.status == HistorySaveStatus::HistoryRefused) {
        if (!prompts_.AskYesNo(this,
                               Text(texts::SaveWithoutHistoryQuestion(saved.why, Translated))))
            return false;
        saved = SaveWithHistory(nullptr, requester, *link_, record_, loaded, updated, text);
    }
    const TransferResult result = saved.transfer;
    if (result != TransferResult::Done) {
        // LineGone shows its own message and disconnects.
        if (LineGone(texts::kSaveFailed))
            return false;
        prompts_.ShowMessage(this, Text(texts::kSaveFailed));
        host_->Post(WM_LINK_FAILED);
        return false;
    }
    prompts_.ShowSuccess(this, Text(texts::kSaveSuccess));
    // The device took the settings and only the record made afterwards failed, so this message
    // follows the success.
    if (saved.status == HistorySaveStatus::RecordAfterFailed)
        prompts_.ShowMessage(this, Text(texts::HistoryAfterSaveFailure(saved.why, Translated)));
    // A successful save ends the connection.
    Disconnect();
    return true;
}

void MultiKDR_userconfigDlg::FirmUp() {
    // A save, whether or not it succeeds, returns without updating.
    switch (pageEdits_->AskSaveDiscard(this, prompts_, texts::kSaveBeforeFirmwareUpdate)) {
        case EditsChoice::Save:
            SaveToDevice();  // which ends the connection: the update waits for the next one
            return;
        case EditsChoice::Cancel:
            return;
        case EditsChoice::Discard:
            break;
    }
    // The firmware dialog runs at its own baud rate; the configuration rate is restored before the
    // disconnect.
    comm_.SetSerialBaud(settings::kFirmwareBaudRate);
    firmupDlg->exec();
    comm_.SetSerialBaud(settings::kConfigBaudRate);
    Disconnect(false);
    const std::optional<FirmwareResult> result = firmupDlg->LastResult();
    // No result means the dialog closed before an update ran.
    feedback_->Report(result ? texts::FirmwareMessage(*result) : texts::kFirmwareUpdateNotRun);
}

// ---- Shared steps ----

void MultiKDR_userconfigDlg::CloseLink() {
    // Guarded by linkOpen_, so the failure paths, Disconnect and Shutdown can all call it.
    if (!linkOpen_)
        return;
    linkOpen_ = false;
    link_->Disconnect();
}

// After a failed operation: when the line went away under it, the operator reads the failure
// with the reason on a second line and the window goes back to the disconnected state.

bool MultiKDR_userconfigDlg::LineGone(std::string_view failure) {
    // When the line is still there, the caller shows its own failure.
    if (!link_->LineLost())
        return false;
    prompts_.ShowMessage(this,
                         Text(std::string(failure) + "\n" + std::string(texts::kSerialPortGone)));
    FillProgress();
    Disconnect(false);
    return true;
}

std::unique_ptr<DeviceLink> MultiKDR_userconfigDlg::ChosenLink() {
    // Ethernet takes the typed address. Serial empties the list and treats the selector's first
    // entry as no port chosen.
    if (!IsSerial(state_))
        return MakeDeviceLink(comm_, {LinkKind::Ethernet, deviceAddress_->text().toStdString()},
                              Translated);
    ClearDeviceList();
    if (portSelector_->currentIndex() <= 0) {
        prompts_.ShowMessage(this, Text(texts::kInvalidSerialPort));
        return nullptr;
    }
    return MakeDeviceLink(comm_, {LinkKind::Serial, portSelector_->currentText().toStdString()},
                          Translated);
}

void MultiKDR_userconfigDlg::ShowConnection() {
    if (!Connected()) {
        frame_->ShowNoDevice();
        return;
    }
    const std::string model = DeviceText(deviceCodePage_).ToUtf8(record_.GetModelName());
    frame_->ShowDevice(Text(link_->ConnectedText(model)));
}

void MultiKDR_userconfigDlg::ClearDeviceList() {
    deviceList_->Reset(DeviceList::Columns::None);
}

void MultiKDR_userconfigDlg::SetDeviceListColumns() {
    deviceList_->Reset(DeviceList::Columns::Ethernet);
}

// The value is set on both sides of setRange, so the position holds whichever of the old or new
// range it falls in.
void MultiKDR_userconfigDlg::SetProgress(int position, int maximum) {
    progress_->setValue(position);
    progress_->setRange(0, maximum);
    progress_->setValue(position);
}

void MultiKDR_userconfigDlg::StepProgress() {
    // Capped, so that late progress messages leave the bar full rather than past its end.
    progress_->setValue(std::min(progress_->value() + kProgressStep, progress_->maximum()));
}

void MultiKDR_userconfigDlg::FillProgress() {
    progress_->setValue(progress_->maximum());
}

// The "look" property is there for style sheets; repaint paints now instead of at the next turn of
// the event loop.
void MultiKDR_userconfigDlg::SetConnectLook(bool connectedLook) {
    connectButton_->SetPictures(
        connectedLook ? Look("connected_normal", "connect_pressed", "connect_disabled")
                      : Look("connect_normal", "connect_pressed", "connect_disabled"));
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
    RemoveTabs();
    // Blocking currentChanged keeps addTab and setCurrentIndex from calling OnTabChanged; Connect
    // shows the product page itself.
    const QSignalBlocker quiet(tabBar_);  // only the operator's choice switches pages
    for (const PageRow& page : kPageTable)
        tabBar_->addTab(QCoreApplication::translate("PageTable", page.caption));
    tabBar_->setCurrentIndex(0);
    tabBar_->setFocusPolicy(Qt::StrongFocus);
}

// Removes every tab with signals blocked, then hides the shown page and forgets it.
void MultiKDR_userconfigDlg::RemoveTabs() {
    {
        const QSignalBlocker quiet(tabBar_);
        while (tabBar_->count() > 0)
            tabBar_->removeTab(0);
    }
    tabBar_->setFocusPolicy(Qt::NoFocus);  // no stop for Tab with nothing to choose
    if (curPage != nullptr) {
        curPage->hide();
        curPage = nullptr;
    }
}

void MultiKDR_userconfigDlg::ShowPage(ConfigPage* page) {
    page->show();
    page->raise();
    curPage = page;
}

// Returns false and changes nothing when the table has no transition for this state and event; the
// connect tooltip changes only where the transition names one.
bool MultiKDR_userconfigDlg::Enter(WindowEvent event) {
    const WindowTransition* transition = FindTransition(state_, event);
    if (transition == nullptr)
        return false;
    state_ = transition->to;
    if (transition->connectToolTip != nullptr)
        connectButton_->setToolTip(tr(transition->connectToolTip));
    ApplyState();
    return true;
}

// Every listed control follows its column in the state's row of WindowStateTable.h.
void MultiKDR_userconfigDlg::ApplyState() {
    const WindowStateRow& row = RowOf(state_);
    const std::pair<QWidget*, bool> controls[] = {
        {serialRadio_, row.radios},      {ethernetRadio_, row.radios},
        {portSelector_, row.ports},      {deviceAddress_, row.address},
        {searchButton_, row.search},     {searchAddresses_, row.searchAt},
        {connectButton_, row.connect},   {loadButton_, row.loadSaveInfo},
        {saveButton_, row.loadSaveInfo}, {infoButton_, row.loadSaveInfo},
        {firmupButton_, row.firmup},     {deviceList_, row.list},
    };
    // Enables first, so that the focus of a control this state disables ends on a control
    // that stays enabled.
    for (const auto& [control, enabled] : controls)
        if (enabled)
            control->setEnabled(true);
    for (const auto& [control, enabled] : controls)
        if (!enabled)
            control->setEnabled(false);
    SetSearchLook(row.searchingLook);
    SetConnectLook(row.connectedLook);
}

}  // namespace tunewise::ui
