#include "ui/FirmupDlg.h"

namespace tunewise::ui {

// Builds an empty dialog; the CommTools reference it is given is not kept.
FirmupDlg::FirmupDlg(CommTools&, QWidget* parent) : QDialog(parent) {}

}  // namespace tunewise::ui
