// "Backup selected": the devices chosen in the window pulled into the window's history, as
// the command line's `backup` does (app/fleet/FleetBackup.h), off the window's thread, each
// device's result in a table as the run ends. Closing during the run asks first and lets the
// devices under way finish.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "app/fleet/FleetBackup.h"
#include "ui/fleet/ApplyDialog.h"

class QProgressBar;
class QPushButton;

namespace tunewise::ui {

class BackupDialog : public QDialog {
    Q_OBJECT
  public:
    BackupDialog(FleetSetup setup, Prompts& prompts, QWidget* parent = nullptr);
    ~BackupDialog() override;

    // Asks for the password and starts the backup; false when it did not start.
    bool Start();
    bool Running() const;
    ResultsTable& Results() const { return *results_; }
    const std::vector<BackupReport>& Reports() const { return reports_; }

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void OnEnded(const std::vector<BackupReport>& reports);
    bool MayClose();

    FleetSetup setup_;
    Prompts& prompts_;
    FleetRunner* runner_ = nullptr;
    std::optional<HistoryStore> history_;
    std::vector<BackupReport> reports_;
    bool closeWhenDone_ = false;
    ResultsTable* results_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* startButton_ = nullptr;
};

}  // namespace tunewise::ui
