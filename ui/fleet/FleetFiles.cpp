/*
 * Opens modal file choosers for a targets CSV and a JSON report; each returns the chosen path, or
 * an empty string when cancelled. WriteReportFile writes a report through QSaveFile, so an
 * existing file is replaced only when the write commits.
 */
#include "ui/fleet/FleetFiles.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QSaveFile>
#include <string>

namespace tunewise::ui {

namespace {

// Returns the first selected file, or an empty string when the chooser was cancelled or nothing
// was selected.
QString Run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString FleetFileDialogs::OpenTargets(QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QCoreApplication::translate("FleetFiles", "Targets (*.csv)"));
    return Run(dialog);
}

QString FleetFileDialogs::SaveReport(QWidget* owner, const QString& proposedName) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QCoreApplication::translate("FleetFiles", "Reports (*.json)"));
    // json is appended when the typed name has no suffix.
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(proposedName);
    return Run(dialog);
}

// The steps stop at the first failure, and why then holds that error's text. Without commit,
// QSaveFile drops the temporary file and leaves the target as it was.
bool WriteReportFile(const QString& path, const std::string& text, QString& why) {
    QSaveFile file(path);
    // Owner-only from the start: the temporary file takes these permissions.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        why = file.errorString();
        return false;
    }
    return true;
}

}  // namespace tunewise::ui
