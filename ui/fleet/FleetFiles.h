// The files the fleet dialogs ask the operator for beside the configuration file (which the
// window's prompts ask for): a targets file to read values from, and where a report goes.
// The running program asks with file dialogs; tests answer in advance.
#pragma once

#include <QString>

class QWidget;

namespace tunewise::ui {

class FleetFiles {
  public:
    virtual ~FleetFiles() = default;
    // A targets file (CSV) to open; empty when cancelled.
    virtual QString OpenTargets(QWidget* owner) = 0;
    // Where to write a report (JSON), starting from `proposedName`; empty when cancelled.
    virtual QString SaveReport(QWidget* owner, const QString& proposedName) = 0;
};

class FleetFileDialogs : public FleetFiles {
  public:
    QString OpenTargets(QWidget* owner) override;
    QString SaveReport(QWidget* owner, const QString& proposedName) override;
};

// Writes `text` to `path` readable by its owner only, all or nothing; false with `why`.
bool WriteReportFile(const QString& path, const std::string& text, QString& why);

}  // namespace tunewise::ui
