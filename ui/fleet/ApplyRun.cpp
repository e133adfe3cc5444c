// The run of "Apply to selected": the checks before anything is sent, the work off the
// window's thread, and its results as they come.
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "app/fleet/FleetReport.h"
#include "configfile/ConfigFileSource.h"
#include "ui/fleet/ApplyDialog.h"
#include "ui/fleet/FleetFiles.h"
#include "ui/fleet/FleetRunner.h"
#include "ui/fleet/ResultsTable.h"
#include "ui/fleet/ValuesTable.h"
#include "ui/widgets/Prompts.h"
#include "ui/widgets/QtText.h"

namespace tunewise::ui {

// The lines, plus a closing line, appear both in the red label, which stays visible until the next
// Start hides it, and in a message box.
void ApplyDialog::ShowProblems(const std::vector<std::string>& problems) {
    QStringList lines;
    for (const std::string& problem : problems)
        lines << Text(problem);
    lines << tr("Nothing was sent to any device.");
    problems_->setText(lines.join(QLatin1Char('\n')));
    problems_->show();
    prompts_.ShowMessage(this, lines.join(QLatin1Char('\n')));
}

// Steps run in this order: refuse while a run is under way, check the file and values, confirm
// cut-offs, open the history, then get the password. Any early return comes before runner_->Start,
// so nothing has been sent.
void ApplyDialog::Start(bool dryRun) {
    if (runner_->Running())
        return;
    problems_->hide();
    // Everything is checked first, as the command line checks it. The file is read once:
    // every device gets these bytes, whatever happens to the file meanwhile.
    const std::string fileName = fileEdit_->text().toStdString();
    // This read is moved into options below, so later changes to the file on disk do not reach the
    // devices.
    ConfigFileRead file = ReadConfigFileBytes(fileName);
    const ConfigFileCheck check = CheckConfigFile(file, setup_.codePage, Translated);
    const TargetsFile targets =
        TargetsFile::Parse(values_->Csv(), DeviceText(setup_.codePage), Translated);
    const FleetRunCheck run = CheckFleetRun(check, fileName, targets, tr("values").toStdString(),
                                            setup_.codePage, Translated);
    if (!run.problems.empty()) {
        ShowProblems(run.problems);
        return;
    }
    // Only a real run asks about cut-offs; a dry run lists them without asking.
    if (!dryRun && !run.cutOffs.empty() &&
        !prompts_.AskYesNo(this, Text(texts::CutOffQuestion(run.cutOffs, Translated))))
        return;
    // The history every save records into, opened before any device is touched; when it
    // cannot be, the operator decides whether to save without it.
    if (!dryRun && setup_.history && !history_) {
        HistoryOptions options;
        options.codePage = setup_.codePage;
        HistoryResult<HistoryStore> opened = HistoryStore::Open(*setup_.history, options);
        if (opened.Ok())
            history_.emplace(std::move(*opened));
        else if (!prompts_.AskYesNo(this, Text(texts::SaveWithoutHistoryQuestion(
                                              opened.Error().reason, Translated))))
            return;
    }
    // One password for every device, asked once.
    if (!password_) {
        // An empty result means the operator declined, and the run does not start.
        password_ = prompts_.AskPassword(this);
        if (!password_)
            return;
    }

    FleetOptions options;
    options.link = setup_.link;
    options.deviceCodePage = setup_.codePage;
    options.configFile = std::move(file);
    options.password = *password_;
    options.jobs = jobs_;
    options.dryRun = dryRun;
    options.verify = verify_->isChecked();
    // A dry run never records into the history, even when one is open.
    options.history = dryRun || !history_ ? nullptr : &*history_;
    options.requester = Requester::Here("tunewise", "apply");
    options.lookup = Translated;  // the reasons as the window shows them
    // This is called on the worker thread. Post carries the index and a copy of the report to the
    // dialog's thread, where OnDeviceDone updates the widgets.
    options.deviceDone = [this](std::size_t index, const DeviceReport& report) {
        runner_->Post([this, index, report] { OnDeviceDone(index, report); });
    };
    // The previous run's reports, rows, change lists and progress are cleared before the new run
    // starts, so no results mix.
    dryRun_ = dryRun;
    verified_ = options.verify;
    reports_.clear();
    results_->Clear();
    changes_->clear();
    progress_->setValue(0);
    // The worker gets its own copies of the options and target rows; it reaches the dialog only
    // through runner_->Post.
    runner_->Start([this, options = std::move(options),
                    rows = targets.Rows()](const std::atomic<bool>& cancel) {
        std::vector<DeviceReport> reports = FleetApply(options, rows).Run(cancel);
        runner_->Post([this, reports = std::move(reports)] { OnRunEnded(reports); });
    });
    UpdateButtons();
}

void ApplyDialog::OnDeviceDone(std::size_t index, const DeviceReport& report) {
    const int row = static_cast<int>(index);
    // Failed devices get their row marked; the change count comes from the device's change list.
    results_->SetRow(
        row,
        {QString::fromStdString(report.Status(Translated)),
         QString::number(report.changes.Changes().size()), ResultsTable::Seconds(report.elapsed)},
        report.outcome == DeviceOutcome::Failed);
    progress_->setValue(progress_->value() + 1);
}

// Devices left NotDone never triggered deviceDone, so their rows are filled here. Progress is then
// set to full whatever the count reached.
void ApplyDialog::OnRunEnded(const std::vector<DeviceReport>& reports) {
    reports_ = reports;
    QString lists;
    for (std::size_t n = 0; n < reports.size(); ++n) {
        const DeviceReport& report = reports[n];
        if (report.outcome == DeviceOutcome::NotDone)  // never started: never told of
            OnDeviceDone(n, report);
        lists += Text(report.address) + QStringLiteral(": ") +
                 QString::fromStdString(report.Status(Translated)) + QLatin1Char('\n');
        if (!report.changes.Empty())
            lists += Text(report.changes.Text());
    }
    changes_->setPlainText(lists);
    progress_->setValue(progress_->maximum());
    // A real run clears the password. A dry run keeps it, so the run that follows does not ask
    // again.
    if (!dryRun_ && password_) {
        // The run is over: its password goes.
        std::fill(password_->begin(), password_->end(), '\0');
        password_.reset();
    }
}

void ApplyDialog::SaveReport() {
    if (reports_.empty())
        return;
    const QString path = files_.SaveReport(this, QStringLiteral("apply-report.json"));
    if (path.isEmpty())
        return;
    // verified_ records the checkbox as it was at Start, not its current state.
    const bool ok = FleetApply::AllWell(reports_, verified_);
    QString why;
    if (!WriteReportFile(path, JsonDocument(FleetJson(reports_, ok)), why))
        prompts_.ShowMessage(this, Text(texts::ReportNotWritten(why.toStdString(), Translated)));
}

// Returns false while a run is going, even after the operator agrees to stop; the dialog closes
// later, through the Finished handler.
bool ApplyDialog::MayClose() {
    if (!runner_->Running())
        return true;
    if (prompts_.AskYesNo(this, tr("Devices are being worked on. Stop the run? Saves under way "
                                   "finish first; devices not started are left as they are."))) {
        runner_->Cancel();
        closeWhenDone_ = true;  // once the saves under way have finished
        UpdateButtons();
    }
    return false;
}

void ApplyDialog::reject() {
    if (MayClose())
        QDialog::reject();
}

// Closing the window takes the same path as the Close button.
void ApplyDialog::closeEvent(QCloseEvent* event) {
    if (MayClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace tunewise::ui
