/*
 * Builds the apply dialog's controls and wires them together: a file picker, a column chooser and
 * a CSV import that fill the ValuesTable, the run options, and the run buttons. UpdateButtons
 * recomputes which buttons are enabled from the runner's state, the chosen file and whether the
 * table accepts every row. Start, SaveReport and the close path are connected here, but their
 * bodies live in ApplyRun.cpp. AddressesOf turns found devices into the dotted address list that
 * both tables use as rows, in selection order.
 */
#include "ui/fleet/ApplyDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/JsonText.h"
#include "app/fleet/FleetReport.h"
#include "configfile/ConfigFileSource.h"
#include "model/FieldTable.h"
#include "model/ValueText.h"
#include "ui/fleet/FleetFiles.h"
#include "ui/fleet/FleetRunner.h"
#include "ui/fleet/ResultsTable.h"
#include "ui/fleet/ValuesTable.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Prompts.h"
#include "ui/widgets/QtText.h"

namespace tunewise::ui {

namespace {

// The object name lets code look the button up with findChild.
QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

// One entry per device, in the same order; duplicates are kept.
std::vector<std::string> FleetSetup::AddressesOf(const std::vector<FoundDevice>& devices) {
    std::vector<std::string> addresses;
    for (const FoundDevice& device : devices)
        addresses.push_back(DottedText(device.address));
    return addresses;
}

ApplyDialog::ApplyDialog(FleetSetup setup, Prompts& prompts, FleetFiles& files, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), prompts_(prompts), files_(files) {
    setObjectName(QStringLiteral("applyDialog"));
    setWindowTitle(tr("Apply to selected devices"));
    runner_ = new FleetRunner(this);

    fileEdit_ = new QLineEdit(this);
    fileEdit_->setObjectName(QStringLiteral("configFile"));
    fileEdit_->setReadOnly(true);
    fileEdit_->setAccessibleName(tr("Configuration file"));
    auto* chooseFile = Button(tr("Choose &file..."), "chooseFile", this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(chooseFile);

    fieldChoice_ = new QComboBox(this);
    fieldChoice_->setObjectName(QStringLiteral("fieldChoice"));
    fieldChoice_->setAccessibleName(tr("Field to add"));
    fieldChoice_->setEditable(true);
    // The combo is editable, so the operator can type any text besides these keys and "model" and
    // "mac"; AddColumn decides whether the text names a field.
    for (const FieldRef& ref : FieldTable::Refs())
        fieldChoice_->addItem(QString::fromStdString(ref.Key()));
    fieldChoice_->addItems({QStringLiteral("model"), QStringLiteral("mac")});
    auto* addField = Button(tr("&Add column"), "addField", this);
    auto* fromCsv = Button(tr("Values from &CSV..."), "valuesFromCsv", this);
    auto* valuesRow = new QHBoxLayout;
    valuesRow->addWidget(fieldChoice_, 1);
    valuesRow->addWidget(addField);
    valuesRow->addWidget(fromCsv);
    values_ = new ValuesTable(setup_.addresses, setup_.codePage, this);

    verify_ = new QCheckBox(tr("&Verify after reboot"), this);
    verify_->setObjectName(QStringLiteral("verify"));
    auto* jobs = new QSpinBox(this);
    jobs->setObjectName(QStringLiteral("jobs"));
    // The default of 8 matches jobs_'s initial value. jobs_ changes only through valueChanged, so
    // the two defaults must stay equal.
    jobs->setRange(1, 256);
    jobs->setValue(8);
    auto* options = new QFormLayout;
    options->addRow(verify_);
    options->addRow(tr("Devices at &once:"), jobs);

    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("problems"));
    problems_->setWordWrap(true);
    problems_->setStyleSheet(QStringLiteral("color: #b00000"));
    problems_->hide();
    changes_ = new QPlainTextEdit(this);
    changes_->setObjectName(QStringLiteral("changeLists"));
    changes_->setAccessibleName(tr("Change list of each device"));
    changes_->setReadOnly(true);
    changes_->setPlaceholderText(tr("A dry run lists here what each device would change."));
    results_ = new ResultsTable({tr("Address"), tr("Status"), tr("Fields changed"), tr("Time (s)")},
                                setup_.addresses, this);
    results_->setObjectName(QStringLiteral("results"));
    results_->setAccessibleName(tr("Results"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setAccessibleName(tr("Devices done"));
    // The maximum is the device count; each OnDeviceDone call adds one.
    progress_->setRange(0, static_cast<int>(setup_.addresses.size()));
    progress_->setValue(0);

    dryRunButton_ = Button(tr("&Dry run"), "dryRun", this);
    runButton_ = Button(tr("&Run"), "run", this);
    cancelButton_ = Button(tr("C&ancel"), "cancelRun", this);
    reportButton_ = Button(tr("Save &report..."), "saveReport", this);
    auto* close = Button(tr("Close"), "close", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {dryRunButton_, runButton_, cancelButton_, reportButton_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    // %n selects the plural form from the device count.
    layout->addWidget(new QLabel(
        tr("%n device(s) selected", nullptr, static_cast<int>(setup_.addresses.size())), this));
    layout->addLayout(fileRow);
    layout->addLayout(valuesRow);
    layout->addWidget(values_, 2);
    layout->addLayout(options);
    layout->addWidget(problems_);
    layout->addWidget(changes_, 1);
    layout->addWidget(results_, 2);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    resize(720, 680);
    MakeAccessible(this);

    connect(chooseFile, &QPushButton::clicked, this, &ApplyDialog::ChooseFile);
    connect(addField, &QPushButton::clicked, this, &ApplyDialog::AddField);
    connect(fromCsv, &QPushButton::clicked, this, &ApplyDialog::ChooseTargets);
    // Edits in the values table can change whether Dry run and Run are allowed.
    connect(values_, &ValuesTable::AcceptanceChanged, this, &ApplyDialog::UpdateButtons);
    connect(dryRunButton_, &QPushButton::clicked, this, [this] { Start(true); });
    connect(runButton_, &QPushButton::clicked, this, [this] { Start(false); });
    // Cancel only disables its own button; the run continues until the runner reports Finished,
    // and then UpdateButtons restores the controls.
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        runner_->Cancel();
        cancelButton_->setEnabled(false);
    });
    connect(reportButton_, &QPushButton::clicked, this, &ApplyDialog::SaveReport);
    connect(close, &QPushButton::clicked, this, &ApplyDialog::reject);
    connect(jobs, &QSpinBox::valueChanged, this, [this](int value) { jobs_ = value; });
    // When MayClose has asked to close after the run, this calls the base reject directly, so the
    // override's stop question is not asked again.
    connect(runner_, &FleetRunner::Finished, this, [this] {
        UpdateButtons();
        if (closeWhenDone_)
            QDialog::reject();
    });
    UpdateButtons();
}

// Before the optional is destroyed, the password's characters are overwritten with zeros.
ApplyDialog::~ApplyDialog() {
    delete runner_;  // joins the run's thread before the members it reports to go
    if (password_)
        std::fill(password_->begin(), password_->end(), '\0');
}

bool ApplyDialog::Running() const {
    return runner_->Running();
}

// Dry run and Run require no run under way, a non-empty file path and every table row accepted.
// Cancel stays enabled only while a run is going and has not been cancelled. Save report needs a
// finished run with reports. The values table is locked during a run.
void ApplyDialog::UpdateButtons() {
    const bool running = runner_->Running();
    const bool ready = !running && !fileEdit_->text().isEmpty() && values_->AllAccepted();
    dryRunButton_->setEnabled(ready);
    runButton_->setEnabled(ready);
    cancelButton_->setEnabled(running && !runner_->Cancelled());
    reportButton_->setEnabled(!running && !reports_.empty());
    values_->setEnabled(!running);
}

// An empty path means the chooser was cancelled, and the previous file stays selected.
void ApplyDialog::ChooseFile() {
    const QString path = prompts_.OpenConfigFile(this);
    if (path.isEmpty())
        return;
    fileEdit_->setText(path);
    UpdateButtons();
}

// AddColumn returns false for text that names no field; the message repeats what was typed.
void ApplyDialog::AddField() {
    if (!values_->AddColumn(fieldChoice_->currentText()))
        prompts_.ShowMessage(this, tr("%1 is not a field").arg(fieldChoice_->currentText()));
}

// The file is read under the kTargetsFileMaxBytes cap and parsed in the device code page. On a
// refusal or any parse problem, the table is left as it was. Take returns the addresses that are
// not selected; their rows are dropped and listed in one message.
void ApplyDialog::ChooseTargets() {
    const QString path = files_.OpenTargets(this);
    if (path.isEmpty())
        return;
    const ConfigFileRead read = ReadConfigFileBytes(path.toStdString(), kTargetsFileMaxBytes);
    if (!read.Ok()) {
        prompts_.ShowMessage(this, Text(texts::FileRefusal(read, Translated)));
        return;
    }
    const TargetsFile targets =
        TargetsFile::Parse(read.bytes, DeviceText(setup_.codePage), Translated);
    if (!targets.Ok()) {
        std::vector<std::string> problems;
        for (const TargetProblem& problem : targets.Problems())
            problems.push_back(path.toStdString() + ": " + problem.Text(Translated));
        ShowProblems(problems);
        return;
    }
    const std::vector<std::string> strangers = values_->Take(targets);
    QStringList left;
    for (const std::string& address : strangers)
        left << QString::fromStdString(address);
    if (!left.isEmpty())
        prompts_.ShowMessage(this, tr("Rows for devices that are not selected were left out: %1")
                                       .arg(left.join(QStringLiteral(", "))));
    UpdateButtons();
}

}  // namespace tunewise::ui
