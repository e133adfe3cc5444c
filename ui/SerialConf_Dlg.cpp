/*
 * Builds the serial configuration page on the shared record, through ConfigPage alone.
 */
#include "ui/SerialConf_Dlg.h"

namespace tunewise::ui {

SerialConf_Dlg::SerialConf_Dlg(ProductDataStruct& record, QWidget* parent)
    : ConfigPage(record, parent) {}

}  // namespace tunewise::ui
