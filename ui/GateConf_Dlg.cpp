#include "ui/GateConf_Dlg.h"

namespace tunewise::ui {

// Builds the gate configuration page on the shared record, through ConfigPage alone.
GateConf_Dlg::GateConf_Dlg(ProductDataStruct& record, QWidget* parent)
    : ConfigPage(record, parent) {}

}  // namespace tunewise::ui
