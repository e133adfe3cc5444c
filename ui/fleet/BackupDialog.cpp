/*
 * Runs RunBackup for the selected addresses on the FleetRunner's worker thread. Because no
 * per-device callback is passed, the results table fills only once the whole run has returned, and
 * until then the progress bar shows busy. Start refuses while a run is going, when there is no
 * history path, when the history store fails to open, or when the password prompt is declined. The
 * opened store stays in history_ for later runs, and Close and the window's close button both go
 * through MayClose.
 */
#include "ui/fleet/BackupDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/OperatorTexts.h"
#include "ui/fleet/FleetRunner.h"
#include "ui/fleet/ResultsTable.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Prompts.h"
#include "ui/widgets/QtText.h"

namespace tunewise::ui {

BackupDialog::BackupDialog(FleetSetup setup, Prompts& prompts, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), prompts_(prompts) {
    setObjectName(QStringLiteral("backupDialog"));
    setWindowTitle(tr("Backup selected devices"));
    runner_ = new FleetRunner(this);
    results_ =
        new ResultsTable({tr("Address"), tr("MAC"), tr("Status"), tr("Version"), tr("Time (s)")},
                         setup_.addresses, this);
    results_->setObjectName(QStringLiteral("backupResults"));
    results_->setAccessibleName(tr("Results"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("backupProgress"));
    progress_->setAccessibleName(tr("Backup under way"));
    // Range 0 to 1 at value 0 shows an idle, empty bar; Start switches it to busy.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    startButton_ = new QPushButton(tr("&Back up"), this);
    startButton_->setObjectName(QStringLiteral("backUp"));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(startButton_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("Each device's configuration is recorded in the history."), this));
    layout->addWidget(results_, 1);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    resize(640, 360);
    MakeAccessible(this);
    connect(startButton_, &QPushButton::clicked, this, &BackupDialog::Start);
    connect(close, &QPushButton::clicked, this, &BackupDialog::reject);
    // Re-enables Back up. If a close was requested during the run, this calls the base reject, so
    // the stop question is not asked again.
    connect(runner_, &FleetRunner::Finished, this, [this] {
        startButton_->setEnabled(true);
        if (closeWhenDone_)
            QDialog::reject();
    });
}

BackupDialog::~BackupDialog() {
    delete runner_;  // joins the run's thread before the members it reports to go
}

bool BackupDialog::Running() const {
    return runner_->Running();
}

bool BackupDialog::Start() {
    if (runner_->Running())
        return false;
    // Without a history path there is nowhere to store the backups, so the run never starts.
    if (!setup_.history) {
        prompts_.ShowMessage(this, tr("The window keeps no history (--no-history): there is "
                                      "nowhere to back up to."));
        return false;
    }
    if (!history_) {
        HistoryOptions options;
        options.codePage = setup_.codePage;
        HistoryResult<HistoryStore> opened = HistoryStore::Open(*setup_.history, options);
        if (!opened.Ok()) {
            prompts_.ShowMessage(this,
                                 Text(texts::HistoryRefusal(opened.Error().reason, Translated)));
            return false;
        }
        history_.emplace(std::move(*opened));
    }
    // The password is asked on every Start and moved into the options, not kept by the dialog.
    std::optional<std::string> password = prompts_.AskPassword(this);
    if (!password)
        return false;
    BackupOptions options;
    options.link = setup_.link;
    options.password = std::move(*password);
    options.history = &*history_;
    options.requester = Requester::Here("tunewise", "backup");
    options.lookup = Translated;  // the reasons as the window shows them
    results_->Clear();
    // A 0 to 0 range makes the bar an indeterminate busy indicator.
    progress_->setRange(0, 0);  // busy: the engine tells of the devices at its end
    startButton_->setEnabled(false);
    // The worker copies the address list, so later changes to setup_ do not reach it.
    runner_->Start([this, options = std::move(options),
                    addresses = setup_.addresses](const std::atomic<bool>& cancel) {
        std::vector<BackupReport> reports = RunBackup(options, addresses, cancel);
        runner_->Post([this, reports = std::move(reports)] { OnEnded(reports); });
    });
    return true;
}

void BackupDialog::OnEnded(const std::vector<BackupReport>& reports) {
    reports_ = reports;
    for (std::size_t n = 0; n < reports.size(); ++n) {
        const BackupReport& report = reports[n];
        results_->SetRow(
            static_cast<int>(n),
            {Text(report.mac), QString::fromStdString(BackupStatus(report, Translated)),
             Text(report.version.substr(0, 12)), ResultsTable::Seconds(report.elapsed)},
            report.outcome == BackupOutcome::Failed);
    }
    // Restores the 0 to 1 range so the bar shows full instead of busy.
    progress_->setRange(0, 1);
    progress_->setValue(1);
}

// Returns false while running, even after the operator agrees to stop; Start stays disabled until
// Finished arrives.
bool BackupDialog::MayClose() {
    if (!runner_->Running())
        return true;
    if (prompts_.AskYesNo(this, tr("Devices are being backed up. Stop? Devices under way "
                                   "finish first."))) {
        runner_->Cancel();
        closeWhenDone_ = true;
    }
    return false;
}

void BackupDialog::reject() {
    if (MayClose())
        QDialog::reject();
}

void BackupDialog::closeEvent(QCloseEvent* event) {
    if (MayClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace tunewise::ui
