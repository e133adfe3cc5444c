/*
 * Builds the main window and runs everything that is not a tool-button operation. The constructor
 * routes the links' messages from host_ to OnLinkMessage, then CreateControls places and wires the
 * widgets and InitDialog fills them, creates the pages and helpers, starts timer100_ and the link
 * receivers. eventFilter, installed on each child that exists at that point and on the list's
 * viewport, swallows Enter, Escape and Space and turns list keys and clicks into OnListClick.
 * Shutdown stops the timer, link and discovery exactly once, whether through done or the
 * destructor.
 */
#include "ui/window/MultiKDR_userconfigDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTableWidget>

#include "app/DeviceSummary.h"
#include "model/DeviceText.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/FirmupDlg.h"
#include "ui/dialogs/HistoryDlg.h"
#include "ui/dialogs/InfoDlg.h"
#include "ui/fleet/FleetMenu.h"
#include "ui/pages/ProductInfo_Dlg.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/DialogLayout.h"
#include "ui/widgets/Ipv4AddressEdit.h"
#include "ui/widgets/PictureButton.h"
#include "ui/widgets/Pictures.h"
#include "ui/widgets/PortSelector.h"
#include "ui/widgets/ToolTipStyle.h"
#include "ui/window/DeviceList.h"
#include "ui/window/OperationFeedback.h"
#include "ui/window/PageEdits.h"
#include "ui/window/PageTable.h"
#include "ui/window/SearchAddressEdit.h"
#include "ui/window/ToolKeys.h"
#include "ui/window/WindowFrame.h"
#include "ui/window/WindowLinkHost.h"
#include "ui/window/WindowPrompts.h"
#include "ui/window/WindowStateTable.h"

namespace tunewise::ui {

namespace {

// The 25 by 30 box is converted by du and widened to the picture's size where it is smaller.
PictureButton* AddToolButton(QWidget* window, const DialogUnits& du, const QString& caption,
                             const char* name, int x, int y) {
    auto* button = new PictureButton(caption, window);
    button->setObjectName(QString::fromLatin1(name));
    const QRect rect = du.Rect(x, y, 25, 30);
    // The picture's own size when the template's box is smaller.
    button->setGeometry(rect.x(), rect.y(),
                        std::max(rect.width(), PictureButton::kPictureSize.width()),
                        std::max(rect.height(), PictureButton::kPictureSize.height()));
    button->setStyleSheet(ToolTipStyle());
    return button;
}

// Pictures("load") gives load_normal, load_pressed, load_normal, load_disabled; the optional names
// replace the stem of the pressed and disabled pictures.
PictureSet Pictures(const char* name, const char* pressedName = nullptr,
                    const char* disabledName = nullptr) {
    const auto path = [](const char* look, const char* state) {
        return QStringLiteral("%1_%2").arg(QLatin1String(look), QLatin1String(state));
    };
    const QString normal = path(name, "normal");
    return {normal, path(pressedName != nullptr ? pressedName : name, "pressed"), normal,
            path(disabledName != nullptr ? disabledName : name, "disabled")};
}

}  // namespace

// record_ is the record that comm holds, so the pages and the links work on one object. prompts_
// refers to the WindowPrompts that windowPrompts_ owns.
MultiKDR_userconfigDlg::MultiKDR_userconfigDlg(CommTools& comm, Prompts& prompts,
                                               std::string deviceCodePage, QWidget* parent)
    // A top-level window of its own, not a dialog: the desktop lists it as the application.
    : QDialog(parent, Qt::Window),
      comm_(comm),
      record_(comm.Record()),
      windowPrompts_(std::make_unique<WindowPrompts>(prompts)),
      prompts_(*windowPrompts_),
      deviceCodePage_(std::move(deviceCodePage)) {
    host_ = std::make_unique<WindowLinkHost>(
        *this, prompts_, [this](LinkMessage message, const LinkPayload& payload) {
            OnLinkMessage(message, payload);
        });
    setObjectName(QStringLiteral("mainWindow"));
    setFont(DialogFont(8));
    CreateControls();
    InitDialog();
}

// After done has run, the shutDown_ guard makes this call do nothing.
MultiKDR_userconfigDlg::~MultiKDR_userconfigDlg() {
    Shutdown();
}

LinkHost& MultiKDR_userconfigDlg::Host() {
    return *host_;
}

void MultiKDR_userconfigDlg::CreateControls() {
    const DialogUnits du(this);
    searchGroup_ = new QGroupBox(tr("Device Search"), this);
    searchGroup_->setObjectName(QStringLiteral("searchGroup"));
    du.Place(searchGroup_, 5, 5, 150, 45);
    serialRadio_ = new QRadioButton(tr("Serial"), this);
    serialRadio_->setObjectName(QStringLiteral("serialRadio"));
    PlaceFitting(du, serialRadio_, 15, 20, 30, 10);
    ethernetRadio_ = new QRadioButton(tr("Ethernet"), this);
    ethernetRadio_->setObjectName(QStringLiteral("ethernetRadio"));
    PlaceFitting(du, ethernetRadio_, 15, 35, 40, 10);
    portSelector_ = new PortSelector(this);
    portSelector_->setObjectName(QStringLiteral("portSelector"));
    du.Place(portSelector_, 60, 15, 60, 12);
    deviceAddress_ = new Ipv4AddressEdit(this);
    deviceAddress_->setObjectName(QStringLiteral("deviceAddress"));
    du.Place(deviceAddress_, 60, 30, 60, 15);

    searchButton_ = AddToolButton(this, du, tr("Search"), "searchButton", 125, 15);
    ArrangeSearchBox(searchGroup_, {serialRadio_, portSelector_}, {ethernetRadio_, deviceAddress_},
                     searchButton_);
    // How far the box grew for the added row; the controls below move by at least this much.
    const int searchBoxGrows = AddSearchAddressRow();
    connectButton_ = AddToolButton(this, du, tr("Connect"), "connectButton", 160, 10);
    loadButton_ = AddToolButton(this, du, tr("Load"), "loadButton", 190, 10);
    saveButton_ = AddToolButton(this, du, tr("Save"), "saveButton", 220, 10);
    firmupButton_ = AddToolButton(this, du, tr("FirmUp"), "firmupButton", 250, 10);
    infoButton_ = AddToolButton(this, du, tr("INFO"), "infoButton", 280, 10);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->setTextVisible(false);
    const QRect bar = du.Rect(160, 45, 145, 6);
    // Kept below the connect button and at least 8 pixels tall.
    progress_->setGeometry(bar.x(), std::max(bar.y(), connectButton_->geometry().bottom() + 2),
                           bar.width(), std::max(bar.height(), 8));
    // The tool buttons and the progress bar stand clear of the Device Search box.
    MakeRoomAfter(this, {searchGroup_}, connectButton_->x(),
                  {serialRadio_, ethernetRadio_, portSelector_, deviceAddress_, searchButton_});

    listGroup_ = new QGroupBox(tr("Device  List"), this);
    listGroup_->setObjectName(QStringLiteral("listGroup"));
    du.Place(listGroup_, 5, 55, 300, 75);
    deviceList_ = new DeviceList(deviceCodePage_, this);
    deviceList_->setObjectName(QStringLiteral("deviceList"));
    du.Place(deviceList_, 10, 65, 290, 60);
    // Mouse events reach the viewport, not the table, so the filter watches the viewport.
    deviceList_->viewport()->installEventFilter(this);

    tabControl_ = new QWidget(this);
    tabControl_->setObjectName(QStringLiteral("tabControl"));
    du.Place(tabControl_, 5, 130, 300, 225);
    // What stands below the Device Search box moves down as far as the box grew, and further
    // where a style's taller fields had made the box reach its place already.
    const int down = std::max(
        searchBoxGrows, searchGroup_->geometry().bottom() + 1 + kBoxSpacing - listGroup_->y());
    for (QWidget* below :
         {static_cast<QWidget*>(listGroup_), static_cast<QWidget*>(deviceList_), tabControl_})
        below->move(below->x(), below->y() + down);
    tabBar_ = new QTabBar(tabControl_);
    tabBar_->setObjectName(QStringLiteral("tabBar"));
    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(true);
    // A click on a tab keeps the focus on the tabs, never on a tool button that Enter presses;
    // without tabs (before a connection) the bar takes no focus (InsertTabs, RemoveTabs).
    tabBar_->setFocusPolicy(Qt::NoFocus);
    auto* pane = new QFrame(tabControl_);
    pane->setObjectName(QStringLiteral("tabPane"));
    pane->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // Provisional geometry; CreatePages sets it again from the real tab-bar height.
    pane->setGeometry(0, 22, tabControl_->width(), tabControl_->height() - 22);
    tabBar_->setGeometry(2, 0, tabControl_->width() - 4, 24);

    // The group boxes are siblings of the controls drawn on them, so they are lowered beneath
    // those controls.
    searchGroup_->lower();
    listGroup_->lower();

    connect(searchButton_, &QAbstractButton::clicked, this, &MultiKDR_userconfigDlg::Search);
    connect(connectButton_, &QAbstractButton::clicked, this,
            &MultiKDR_userconfigDlg::ConnectOrDisconnect);
    connect(loadButton_, &QAbstractButton::clicked, this, &MultiKDR_userconfigDlg::Load);
    connect(saveButton_, &QAbstractButton::clicked, this, &MultiKDR_userconfigDlg::Save);
    connect(firmupButton_, &QAbstractButton::clicked, this, &MultiKDR_userconfigDlg::FirmUp);
    connect(serialRadio_, &QRadioButton::clicked, this, &MultiKDR_userconfigDlg::OnModeSerial);
    connect(ethernetRadio_, &QRadioButton::clicked, this, &MultiKDR_userconfigDlg::OnModeEthernet);
    connect(tabBar_, &QTabBar::currentChanged, this, &MultiKDR_userconfigDlg::OnTabChanged);
    // The timer drives SearchTick, which steps a running search.
    connect(&timer100_, &QTimer::timeout, this, &MultiKDR_userconfigDlg::SearchTick);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &MultiKDR_userconfigDlg::About);
    auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(history, &QShortcut::activated, this, &MultiKDR_userconfigDlg::History);
    // The window's menu (History, About, the fleet commands) from the keyboard too: the Menu
    // key and Shift+F10, wherever the focus is, the menu standing at the focused control.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* menuKeys = new QShortcut(keys, this);
        connect(menuKeys, &QShortcut::activated, this, [this] {
            // Without a focused widget, the menu opens at the window's centre.
            const QWidget* at = focusWidget() != nullptr ? focusWidget() : this;
            ShowWindowMenu(at->mapToGlobal(at->rect().center()));
        });
    }

    connect(infoButton_, &QAbstractButton::clicked, this, &MultiKDR_userconfigDlg::Info);

    // Enter, Escape and Space never reach the window's own controls.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
    // But Enter and Space press a focused tool button (this filter sees them first).
    toolKeys_ = new ToolKeys(this);
    toolKeys_->Bind(searchButton_, QKeySequence(Qt::CTRL | Qt::Key_F));
    toolKeys_->Bind(connectButton_, QKeySequence(Qt::CTRL | Qt::Key_O));
    toolKeys_->Bind(loadButton_, QKeySequence(Qt::CTRL | Qt::Key_L));
    toolKeys_->Bind(saveButton_, QKeySequence(Qt::CTRL | Qt::Key_S));
    toolKeys_->Bind(firmupButton_, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    toolKeys_->Bind(infoButton_, QKeySequence(Qt::CTRL | Qt::Key_I));
}

// The row sits below the lower of the address field and the search button, with the label at the
// radios' x and the field reaching the box's right edge less the spacing. If the field's bottom
// ends 10 pixels past the box, the box grows 10 and 10 is returned; otherwise 0.
int MultiKDR_userconfigDlg::AddSearchAddressRow() {
    searchAddresses_ = new SearchAddressEdit(this);
    searchAddresses_->setObjectName(QStringLiteral("searchAddresses"));
    searchAddresses_->SetEntries(comm_.Options().discoveryAddresses);
    auto* label = new QLabel(tr("Search addresses"), this);
    label->setObjectName(QStringLiteral("searchAddressesLabel"));
    label->setBuddy(searchAddresses_);
    // A row below the two of the box, across it; the box grows to hold it.
    const QRect box = searchGroup_->geometry();
    const int top =
        std::max(deviceAddress_->geometry().bottom(), searchButton_->geometry().bottom()) + 1 +
        kBoxSpacing;
    const int height = searchAddresses_->sizeHint().height();
    label->setGeometry(serialRadio_->x(), top, label->sizeHint().width(),
                       label->sizeHint().height());
    const int left = label->geometry().right() + 1 + kBoxSpacing;
    searchAddresses_->setGeometry(left, top, box.right() - kBoxSpacing - left, height);
    LevelRow(searchAddresses_, {label});
    const int grow =
        std::max(0, searchAddresses_->geometry().bottom() + kBoxSpacing + 1 - box.bottom());
    searchGroup_->resize(box.width(), box.height() + grow);
    return grow;
}

// Creates each page from kPageTable in order. productPage is pages_[0] cast to ProductInfo_Dlg,
// and null if that cast fails.
void MultiKDR_userconfigDlg::CreatePages() {
    const PageMaking making{record_, prompts_, deviceCodePage_, tabControl_};
    for (std::size_t page = 0; page < pages_.size(); ++page)
        pages_[page] = kPageTable[page].make(making);
    productPage = qobject_cast<ProductInfo_Dlg*>(pages_[0]);

    // The tab control grows to hold the largest page rather than clip it.
    QSize needed;
    for (ConfigPage* page : pages_) {
        QRect used;
        for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            used = used.united(child->geometry());
        // Each page needs the union of its direct children's boxes plus an 8 pixel margin, and the
        // largest need wins.
        needed = needed.expandedTo(QSize(used.right() + 8, used.bottom() + 8));
    }
    // The pages start below the tab bar, and at least 25 pixels down.
    const int pageTop = std::max(25, tabBar_->sizeHint().height() + 3);
    const QSize tabSize = tabControl_->size().expandedTo(needed + QSize(10, pageTop + 5));
    const QSize grow = tabSize - tabControl_->size();
    tabControl_->resize(tabSize);
    // The list widens by the same amount as the tab control, so the two stay equally wide.
    if (grow.width() > 0) {
        listGroup_->resize(listGroup_->width() + grow.width(), listGroup_->height());
        deviceList_->resize(deviceList_->width() + grow.width(), deviceList_->height());
    }
    const int w = tabControl_->width();
    const int h = tabControl_->height();
    tabBar_->setGeometry(2, 0, w - 4, pageTop - 1);
    if (auto* pane = tabControl_->findChild<QFrame*>(QStringLiteral("tabPane")))
        pane->setGeometry(0, pageTop - 3, w, h - pageTop + 3);
    for (ConfigPage* page : pages_) {
        page->setGeometry(5, pageTop, w - 10, h - pageTop - 5);
        page->show();
        page->raise();
    }
    // Every page ends hidden; ShowPage shows one at a time.
    for (ConfigPage* page : pages_)
        page->hide();
}

void MultiKDR_userconfigDlg::InitDialog() {
    LoadPictures();
    setWindowIcon(ApplicationIcon());
    setWindowTitle(QString::fromStdString(texts::WindowTitle()));

    loadButton_->SetPictures(Pictures("load"));
    saveButton_->SetPictures(Pictures("save"));
    firmupButton_->SetPictures(Pictures("firmup"));
    infoButton_->SetPictures(Pictures("info"));

    std::vector<std::string> ports;
    comm_.FillPortList(ports);
    for (const std::string& port : ports)
        portSelector_->addItem(QString::fromStdString(port));
    portSelector_->setCurrentIndex(0);

    searchButton_->setToolTip(tr("Searching the devices."));
    connectButton_->setToolTip(tr("Connect to the select device."));
    loadButton_->setToolTip(tr("Load Configuration of the selected device."));
    saveButton_->setToolTip(tr("Save Configuration of the selected device."));
    firmupButton_->setToolTip(tr("F/W Update the select device."));
    infoButton_->setToolTip(tr("Device Infomation."));

    deviceList_->Reset(DeviceList::Columns::Blank);

    // Ethernet is checked before ApplyState so the radios agree with the starting state.
    ethernetRadio_->setChecked(true);
    ApplyState();
    // When there is a port after the first entry, the first port is preselected.
    if (portSelector_->count() > 1)
        portSelector_->setCurrentIndex(1);

    deviceAddress_->setAddress({192, 168, 0, 1});

    CreatePages();
    pageEdits_ = new PageEdits(record_, *tabBar_, this);
    curPage = nullptr;

    // The 200 ms period sets the search's length together with kSearchTicks.
    timer100_.start(200);

    // Found devices and serial data arrive through host_ as messages to OnLinkMessage; Shutdown
    // stops discovery.
    comm_.StartDiscovery(*host_);
    comm_.InitSocket();
    comm_.InitSerial(*host_);

    progress_->setRange(0, 100);
    progress_->setValue(0);

    firmupDlg = new FirmupDlg(comm_, this);
    frame_ = new WindowFrame(*this, {listGroup_, deviceList_, tabControl_},
                             FittingSize(this, DialogUnits(this).Size(311, 369), 8));
    feedback_ = new OperationFeedback(*this, frame_->Controls(), *progress_, frame_->Status());
    windowPrompts_->Attach(*feedback_);
    // host_ asks the feedback object, through HoldsInput, whether to let input through.
    host_->LetInputThrough([feedback = feedback_] { return feedback->HoldsInput(); });
    ShowConnection();

    // Names of the controls without a label of their own (the tool buttons are named by their
    // captions and described by their tool tips).
    portSelector_->setAccessibleName(tr("Serial port"));
    deviceAddress_->NameFields(tr("Device address"));
    progress_->setAccessibleName(tr("Progress"));
    deviceList_->setAccessibleName(tr("Device list"));
    tabBar_->setAccessibleName(tr("Configuration pages"));
    MakeAccessible(this);
}

// The shutDown_ guard makes a second call, from the destructor after done, do nothing.
void MultiKDR_userconfigDlg::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    timer100_.stop();
    CloseLink();
    comm_.StopDiscovery();
    host_->Pause(100);  // lets the discovery receiver see its stop flag
}

// Shutdown runs before QDialog::done, whose finished signal makes the application quit.
void MultiKDR_userconfigDlg::done(int result) {
    Shutdown();
    QDialog::done(result);
}

// ---- Messages of the links ----

void MultiKDR_userconfigDlg::OnLinkMessage(LinkMessage message, const LinkPayload& payload) {
    // Messages without a case here are ignored.
    switch (message) {
        case WM_DEVICE_FOUND:
            // One search can reach a device through several destinations; it is listed once.
            if (const auto* device = std::get_if<FoundDevice>(&payload))
                deviceList_->Add(*device);
            break;
        case WM_CONFIG_LOADED:
            if (curPage != nullptr)
                curPage->Refresh();
            FillProgress();
            break;
        case WM_PROGRESS_STEP:
            if (progress_->value() < progress_->maximum())
                StepProgress();
            break;
        // Posted by Load and Save after a failure they have already shown, so the disconnect
        // reports nothing.
        case WM_LINK_FAILED:
            if (Connected())
                Disconnect(false);
            break;
        default:
            break;
    }
}

// ---- Keys, menu, list, tabs ----

bool MultiKDR_userconfigDlg::eventFilter(QObject* watched, QEvent* event) {
    // Space chooses the device list's row the keys are on, as a click does.
    if (watched == deviceList_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        if (deviceList_->currentRow() >= 0)
            deviceList_->selectRow(deviceList_->currentRow());
        OnListClick();
        return true;
    }
    // These keys stop at every filtered child, so none of them can press a default button or close
    // the window.
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
                return true;
            case Qt::Key_Space:
                // Search addresses takes a space between its entries.
                return watched != searchAddresses_;
            default:
                break;
        }
    }
    // A row chosen with the arrow keys sets the device address, as a click on it does.
    if (watched == deviceList_ && event->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                OnListClick();
                break;
            default:
                break;
        }
    }
    if (watched == deviceList_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A click where there is no row leaves no row selected, as the list view does.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The click on empty space clears the selection first; the release then calls
            // OnListClick, which sets the address to 0.0.0.0.
            if (!deviceList_->indexAt(mouse->position().toPoint()).isValid())
                deviceList_->clearSelection();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            OnListClick();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            OnListDoubleClick();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Keys reach here when a page leaves them unhandled; accepting them keeps QDialog from acting on
// Enter or Escape.
void MultiKDR_userconfigDlg::keyPressEvent(QKeyEvent* event) {
    // Keys a page left unhandled end here: Enter and Escape must not end the window.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// A successful save lets the close go on; a failed one falls through and keeps the window open.
void MultiKDR_userconfigDlg::closeEvent(QCloseEvent* event) {
    switch (pageEdits_->AskSaveDiscard(this, prompts_, texts::kSaveBeforeClose)) {
        case EditsChoice::Save:
            if (SaveToDevice())
                break;
            [[fallthrough]];
        case EditsChoice::Cancel:
            event->ignore();
            return;
        case EditsChoice::Discard:
            break;
    }
    QDialog::closeEvent(event);
}

void MultiKDR_userconfigDlg::contextMenuEvent(QContextMenuEvent* event) {
    ShowWindowMenu(event->globalPos());
}

// History is enabled only while connected with a history directory set. The fleet commands get the
// selected devices' addresses and whether the window is idle in Ethernet mode.
void MultiKDR_userconfigDlg::ShowWindowMenu(QPoint where) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("windowMenu"));
    menu.addAction(tr("&Close"), this, &QWidget::close);
    menu.addSeparator();
    QAction* history = menu.addAction(tr("&History..."), this, &MultiKDR_userconfigDlg::History);
    history->setObjectName(QStringLiteral("historyAction"));
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    history->setEnabled(Connected() && historyDirectory_.has_value());
    menu.addAction(tr("&About Quorvel Tool"), this, &MultiKDR_userconfigDlg::About);
    menu.addSeparator();
    AddFleetActions(menu, this, state_ == MainWindowState::EthernetIdle,
                    {FleetSetup::AddressesOf(SelectedDevices()), comm_.Options(), deviceCodePage_,
                     historyDirectory_},
                    prompts_);
    menu.exec(where);
}

// Enter refuses when the table has no such transition, for example while connected, and then the
// list stays as it is.
void MultiKDR_userconfigDlg::OnModeSerial() {
    if (!serialRadio_->isChecked() || !Enter(WindowEvent::ChooseSerial))
        return;
    ClearDeviceList();
}

void MultiKDR_userconfigDlg::OnModeEthernet() {
    if (!ethernetRadio_->isChecked() || !Enter(WindowEvent::ChooseEthernet))
        return;
    ClearDeviceList();
    SetDeviceListColumns();
}

void MultiKDR_userconfigDlg::OnListClick() {
    // Connect goes to the current row's device (of several selected).
    const std::optional<FoundDevice> chosen = deviceList_->ChosenDevice();
    deviceAddress_->setAddress(chosen ? chosen->address : Ipv4{0, 0, 0, 0});
}

std::vector<FoundDevice> MultiKDR_userconfigDlg::SelectedDevices() const {
    return deviceList_->SelectedDevices();
}

// A double click on an empty area connects nothing, since that click has cleared the selection.
void MultiKDR_userconfigDlg::OnListDoubleClick() {
    if (!deviceList_->selectedItems().isEmpty())
        ConnectOrDisconnect();
}

void MultiKDR_userconfigDlg::OnTabChanged(int index) {
    // The focus in the page that goes stays with the tabs rather than move on to a tool button.
    if (curPage != nullptr && curPage->isAncestorOf(QApplication::focusWidget()))
        tabBar_->setFocus(Qt::OtherFocusReason);
    if (curPage != nullptr) {
        curPage->hide();
        curPage = nullptr;
    }
    // An index of -1, which comes when there are no tabs, or one beyond the pages, shows no page.
    if (index >= 0 && index < kPageCount)
        ShowPage(pages_[static_cast<std::size_t>(index)]);
}

void MultiKDR_userconfigDlg::About() {
    AboutDlg about(this);
    about.exec();
}

// Opens the store on first use, as SaveToDevice does; on failure the reason is shown and no dialog
// opens.
void MultiKDR_userconfigDlg::History() {
    if (!Connected() || !historyDirectory_)
        return;
    if (!history_) {
        HistoryOptions options;
        options.codePage = deviceCodePage_;
        HistoryResult<HistoryStore> opened = HistoryStore::Open(*historyDirectory_, options);
        if (!opened.Ok()) {
            prompts_.ShowMessage(this, QString::fromStdString(opened.Error().reason));
            return;
        }
        history_.emplace(std::move(*opened));
    }
    HistoryDlg dialog(*history_, record_, DeviceText(deviceCodePage_), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The version is in the record: the pages show it and are marked as edited until saved.
    if (curPage != nullptr)
        curPage->Refresh();
    // Accepting the dialog changed the record, so the pages' edit marks are recomputed.
    pageEdits_->UpdateMarks();
}

void MultiKDR_userconfigDlg::Info() {
    if (!Connected())
        return;
    // Shown only while connected, because it needs the link's name.
    const std::string text = DeviceSummary(record_, DeviceText(deviceCodePage_), link_->Name());
    InfoDlg info(QString::fromStdString(text), this);
    info.exec();
}

}  // namespace tunewise::ui
