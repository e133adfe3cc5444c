/*
 * Builds the Ethernet configuration page on the shared record, through ConfigPage alone.
 */
#include "ui/EthernetConf_Dlg.h"

namespace tunewise::ui {

EthernetConf_Dlg::EthernetConf_Dlg(ProductDataStruct& record, QWidget* parent)
    : ConfigPage(record, parent) {}

}  // namespace tunewise::ui
