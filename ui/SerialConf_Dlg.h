// Placeholder page until the real one lands.
#pragma once

#include "ui/ConfigPage.h"

namespace tunewise::ui {

class SerialConf_Dlg : public ConfigPage {
    Q_OBJECT
  public:
    SerialConf_Dlg(ProductDataStruct& record, QWidget* parent = nullptr);
    void Refresh() override {}
};

}  // namespace tunewise::ui
