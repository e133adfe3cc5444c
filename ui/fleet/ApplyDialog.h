// "Apply to selected": one configuration file to the devices chosen in the window, each with
// its own values (typed into a table, or taken from a targets file), as the command line's
// `apply` does and through the same checks (app/fleet/FleetApply.h). A dry run shows each
// device's change list; a run fills the results table as devices end. The work runs off the
// window's thread; Cancel (or closing the dialog) starts no new device and lets the saves
// under way finish.
#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/fleet/FleetApply.h"
#include "history/HistoryStore.h"
#include "link/LinkOptions.h"
#include "link/codec/FoundDevice.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tunewise::ui {

class FleetFiles;
class FleetRunner;
class Prompts;
class ResultsTable;
class ValuesTable;

// What a fleet dialog works with, from the window.
struct FleetSetup {
    std::vector<std::string> addresses;  // dotted, in the order of the selection
    LinkOptions link;
    std::string codePage;
    std::optional<std::filesystem::path> history;  // none: saves go unrecorded

    static std::vector<std::string> AddressesOf(const std::vector<FoundDevice>& devices);
};

class ApplyDialog : public QDialog {
    Q_OBJECT
  public:
    ApplyDialog(FleetSetup setup, Prompts& prompts, FleetFiles& files, QWidget* parent = nullptr);
    ~ApplyDialog() override;

    ValuesTable& Values() const { return *values_; }
    ResultsTable& Results() const { return *results_; }
    bool Running() const;
    // The last run's reports (a dry run's too).
    const std::vector<DeviceReport>& Reports() const { return reports_; }

  public slots:
    void reject() override;  // asks first while devices are worked on

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // ApplyDialog.cpp: the controls and what the operator chooses.
    void ChooseFile();
    void ChooseTargets();
    void AddField();
    // ApplyRun.cpp: the run and its results.
    void Start(bool dryRun);
    void OnDeviceDone(std::size_t index, const DeviceReport& report);
    void OnRunEnded(const std::vector<DeviceReport>& reports);
    void SaveReport();
    void UpdateButtons();
    // True when the dialog may close now; otherwise asks whether to stop the run.
    bool MayClose();
    void ShowProblems(const std::vector<std::string>& problems);

    FleetSetup setup_;
    Prompts& prompts_;
    FleetFiles& files_;
    FleetRunner* runner_ = nullptr;
    std::optional<HistoryStore> history_;
    std::optional<std::string> password_;  // asked once; forgotten when the dialog closes
    std::vector<DeviceReport> reports_;
    bool dryRun_ = false;
    bool verified_ = false;
    bool closeWhenDone_ = false;
    int jobs_ = 8;

    QLineEdit* fileEdit_ = nullptr;
    QComboBox* fieldChoice_ = nullptr;
    ValuesTable* values_ = nullptr;
    QCheckBox* verify_ = nullptr;
    QLabel* problems_ = nullptr;
    QPlainTextEdit* changes_ = nullptr;
    ResultsTable* results_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* dryRunButton_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* reportButton_ = nullptr;
};

}  // namespace tunewise::ui
