// The History dialog: the connected device's versions in the configuration history, newest
// first (time, what made it, the fields it changed), and for the one chosen what it would change
// on the pages. "Load into pages" puts that version into the window's record as the command
// line's restore puts it onto a device: every byte of its configuration but the password, which
// stays the device's. Nothing goes to the device: the operator reviews the pages and saves.
// The versions are read off the UI thread (a thousand take seconds); closing the dialog
// meanwhile stops the reading.
#pragma once

#include <QDialog>
#include <optional>
#include <thread>
#include <vector>

#include "app/history/HistorySave.h"
#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tunewise::ui {

class HistoryDlg : public QDialog {
    Q_OBJECT
  public:
    // The versions of the device `record` holds; `record` gets the one loaded into the pages.
    HistoryDlg(HistoryStore& history, ProductDataStruct& record, DeviceText text,
               QWidget* parent = nullptr);

    // Puts the chosen version into the record and closes the dialog (accepted).
    void LoadIntoPages();
    // Whether the versions have been read (the list is filled, or says why it is empty).
    bool Read() const { return read_; }

  private:
    void ShowVersions(HistoryResult<std::vector<DeviceVersion>> versions);
    void ShowChosen();

    HistoryStore& history_;
    ProductDataStruct& record_;
    DeviceText text_;
    std::vector<DeviceVersion> versions_;
    // The chosen version as the record would hold it, when its file could be read.
    std::optional<ProductDataStruct> chosen_;

    QLabel* empty_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPlainTextEdit* changes_ = nullptr;
    QPushButton* load_ = nullptr;
    bool read_ = false;
    // Reads the versions; stopped and joined first when the dialog goes.
    std::jthread reader_;
};

}  // namespace tunewise::ui
