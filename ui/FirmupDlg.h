// Placeholder firmware update dialog until the real one lands.
#pragma once

#include <QDialog>

#include "link/CommTools.h"

namespace tunewise::ui {

class FirmupDlg : public QDialog {
    Q_OBJECT
  public:
    FirmupDlg(CommTools& comm, QWidget* parent = nullptr);
};

}  // namespace tunewise::ui
