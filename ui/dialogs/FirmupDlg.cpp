#include "ui/dialogs/FirmupDlg.h"
#include "app/OperatorTexts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <thread>

#include "ui/dialogs/CommToolsFirmwareLink.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/PageControls.h"
#include "ui/widgets/QtText.h"

namespace tunewise::ui {

namespace {

const char* const kFromFile = QT_TRANSLATE_NOOP("tunewise::ui::FirmupDlg", "From file...");
constexpr int kStartCount = 5;
constexpr int kBarRange = 10000;
constexpr int kBarStep = 10;
constexpr int kWatchPeriodMs = 50;

// How the download worker ended (fwResult).
constexpr std::uint16_t kRunning = 0;
constexpr std::uint16_t kSuccess = 1;
constexpr std::uint16_t kFailure = 2;

}  // namespace

FirmupDlg::FirmupDlg(CommTools& comm, QWidget* parent)
    : QDialog(parent), ownLink_(std::make_unique<CommToolsFirmwareLink>(comm)), link_(*ownLink_) {
    BuildControls();
}

FirmupDlg::FirmupDlg(FirmwareLink& link, QWidget* parent) : QDialog(parent), link_(link) {
    BuildControls();
}

FirmupDlg::~FirmupDlg() {
    StopDownload();
}

void FirmupDlg::BuildControls() {
    setObjectName(QStringLiteral("FirmupDlg"));
    setWindowTitle(tr("Firmware Update"));
    setModal(true);
    const DialogUnits du(this);
    setFixedSize(du.Size(194, 145));

    AddLabel(this, du, tr("Select Firmware"), 27, 15, 54, 10);
    imageList_ = new QComboBox(this);
    imageList_->setObjectName(QStringLiteral("imageList"));
    du.Place(imageList_, 84, 12, 69, 12);
    imageList_->setMinimumWidth(imageList_->width());
    imageList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* picture = new QLabel(this);
    const QRect area = du.Rect(6, 36, 44, 41);
    picture->setGeometry(area);
    picture->setAlignment(Qt::AlignCenter);
    const int side = std::min(area.width(), area.height());
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("instructions"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    du.Place(text_, 54, 36, 135, 50);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setTextVisible(false);
    progress_->setAccessibleName(tr("Download progress"));
    du.Place(progress_, 6, 96, 185, 10);

    run_ = new QPushButton(tr("Run"), this);
    run_->setObjectName(QStringLiteral("runButton"));
    du.Place(run_, 6, 114, 55, 25);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    du.Place(cancel_, 96, 114, 95, 25);
    // Enter must never start a download: no button is a default button, and the key filter
    // below drops Enter wherever the focus is.
    run_->setAutoDefault(false);
    cancel_->setAutoDefault(false);

    connect(run_, &QPushButton::clicked, this, [this] {
        if (fwRunning.load() == 0)
            StartDownload();
    });
    connect(cancel_, &QPushButton::clicked, this, &FirmupDlg::reject);
    connect(imageList_, &QComboBox::activated, this, &FirmupDlg::OnImageChosen);

    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    MakeAccessible(this);
}

std::optional<FirmwareResult> FirmupDlg::LastResult() const {
    if (fwRunning.load() != 0 || fwResult.load() == kRunning)
        return std::nullopt;
    return linkResult_.load();
}

void FirmupDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        InitDialog();
}

// Runs each time the dialog opens.
void FirmupDlg::InitDialog() {
    JoinWorker();
    fwRunning = 0;
    fwResult = kRunning;
    fileLoaded_ = false;
    closing_ = false;
    cancel_->setEnabled(true);

    imageList_->clear();
    for (int i = 0; i < link_.ImageCount(); ++i) {
        const std::uint16_t version = link_.ImageVersion(i);
        imageList_->addItem(QString::asprintf("v %2X.%02X", version >> 8, version & 0xFF));
    }
    imageList_->addItem(tr(kFromFile));
    imageList_->setCurrentIndex(0);
    imageList_->setEnabled(true);
    text_->setText(Text(texts::FirmwareProcedure(Translated)));

    run_->setEnabled(false);
    countdown = kStartCount;
    run_->setText(tr("Wait..%1").arg(countdown));
    progress_->setValue(kStartCount);
    progress_->setRange(0, kStartCount);
    progress_->setValue(kStartCount);
    watchTimer_.stop();
    countdownTimer_.start(static_cast<int>(countdownTick_.count()), this);
}

void FirmupDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == countdownTimer_.timerId())
        OnCountdown();
    else if (event->timerId() == watchTimer_.timerId())
        OnWatch();
    else
        QDialog::timerEvent(event);
}

void FirmupDlg::OnCountdown() {
    const int c = countdown;
    countdown = c - 1;
    if (c > 0) {
        run_->setText(tr("Wait...%1").arg(countdown));
        progress_->setValue(countdown);
    } else {
        countdownTimer_.stop();
        progress_->setValue(0);
        run_->setText(tr("Run"));
        run_->setEnabled(true);
    }
}

// The selector's last entry takes an image file; a file that cannot be used leaves the
// selection on the first entry.
void FirmupDlg::OnImageChosen(int index) {
    const int fileEntry = link_.ImageCount();
    if (index != fileEntry)
        return;
    fileLoaded_ = false;
    imageList_->setItemText(fileEntry, tr(kFromFile));
    const QString path = prompts_->AskFirmwareFile(this);
    if (!path.isEmpty()) {
        const std::string error = link_.LoadImageFile(path.toStdString());
        if (error.empty()) {
            fileLoaded_ = true;
            imageList_->setItemText(fileEntry, QFileInfo(path).fileName());
            imageList_->setItemData(fileEntry, path, Qt::ToolTipRole);
            return;
        }
        prompts_->ShowMessage(this, QString::fromStdString(error));
    }
    imageList_->setCurrentIndex(0);
}

void FirmupDlg::StartDownload() {
    const int selected = imageList_->currentIndex();
    if (selected < 0 || (selected == link_.ImageCount() && !fileLoaded_))
        return;
    JoinWorker();
    fwRunning = 1;
    fwResult = kRunning;
    progress_->setRange(0, kBarRange);
    progress_->setValue(0);
    run_->setEnabled(false);
    text_->setText(Text(texts::kFirmwareWarning));
    fwSelected = static_cast<std::uint16_t>(selected);
    imageList_->setEnabled(false);
    link_.TakeActivity();  // a flag left from an earlier run means nothing now
    const bool fromFile = selected == link_.ImageCount();
    downloadThread_ = std::thread([this, fromFile, index = fwSelected] {
        const FirmwareResult result = fromFile ? link_.DownloadFile() : link_.Download(index);
        linkResult_ = result;
        fwResult = result == FirmwareResult::Updated ? kSuccess : kFailure;
    });
    watchTimer_.start(kWatchPeriodMs, this);
}

void FirmupDlg::OnWatch() {
    const std::uint16_t result = fwResult.load();
    if (result == kRunning) {
        // A stop made before the worker reached the download is dropped by the link; it is
        // made again until the download has ended.
        if (closing_)
            link_.Stop();
        if (link_.TakeActivity() && progress_->value() < progress_->maximum())
            progress_->setValue(std::min(progress_->value() + kBarStep, progress_->maximum()));
        return;
    }
    FinishDownload();
    if (closing_) {
        closing_ = false;
        countdownTimer_.stop();
        QDialog::done(closeResult_);
        return;
    }
    // A failure says which step failed on a second line.
    const std::string text =
        result == kSuccess ? std::string(texts::kUpdateSuccess)
                           : texts::FirmwareResultMessage(linkResult_.load(), link_.BlocksSent(),
                                                          link_.BlocksTotal(), Translated);
    const QString shown = Text(text);
    if (result == kSuccess)
        prompts_->ShowSuccess(this, shown);
    else
        prompts_->ShowMessage(this, shown);
}

void FirmupDlg::FinishDownload() {
    JoinWorker();  // the worker has set its result and is ending: no wait to speak of
    fwRunning = 0;
    watchTimer_.stop();
    text_->setText(Text(texts::FirmwareProcedure(Translated)));
    // A full bar reads as success: after a failure it goes back to empty.
    progress_->setValue(fwResult.load() == kSuccess ? progress_->maximum() : 0);
    imageList_->setEnabled(true);
    run_->setEnabled(true);
}

// The stop is taken within milliseconds, so the wait here is short; it is made again in case
// it came before the worker reached the download.
void FirmupDlg::StopDownload() {
    constexpr auto kRepeat = std::chrono::milliseconds(10);
    constexpr auto kGiveUp = std::chrono::seconds(5);
    const auto end = std::chrono::steady_clock::now() + kGiveUp;
    while (downloadThread_.joinable() && fwResult.load() == kRunning &&
           std::chrono::steady_clock::now() < end) {
        link_.Stop();
        std::this_thread::sleep_for(kRepeat);
    }
    JoinWorker();
    watchTimer_.stop();
    fwRunning = 0;
}

// Asks the download to stop and lets the event loop run on; OnWatch closes the dialog with
// `result` once the worker has returned.
void FirmupDlg::StopThenClose(int result) {
    closing_ = true;
    closeResult_ = result;
    link_.Stop();
    run_->setEnabled(false);
    cancel_->setEnabled(false);
    if (!watchTimer_.isActive())
        watchTimer_.start(kWatchPeriodMs, this);
}

void FirmupDlg::JoinWorker() {
    if (downloadThread_.joinable())
        downloadThread_.join();
}

void FirmupDlg::reject() {
    if (closing_)
        return;  // already stopping; the dialog closes when the download has ended
    if (fwRunning.load() != 0 && fwResult.load() == kRunning) {
        // Hold the result back while the operator decides.
        watchTimer_.stop();
        const bool stop = prompts_->AskYesNo(this, Text(texts::kFirmwareStopQuestion));
        if (!stop) {
            watchTimer_.start(kWatchPeriodMs, this);
            return;
        }
        // The download may have ended meanwhile; either way the worker is not waited for here.
        StopThenClose(QDialog::Rejected);
        return;
    }
    QDialog::reject();
}

void FirmupDlg::done(int result) {
    if (closing_)
        return;
    if (fwRunning.load() != 0) {
        StopThenClose(result);
        return;
    }
    countdownTimer_.stop();
    watchTimer_.stop();
    QDialog::done(result);
}

// Enter is dropped wherever it is addressed, so it neither presses Run nor closes the dialog.
bool FirmupDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tunewise::ui
