// The "Serial Config" page: speed, data bits, parity and transmit delay of one serial port
// at a time; the port selector picks the port.
#pragma once

#include <optional>

#include "ui/pages/ConfigPage.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tunewise::ui {

class SerialConf_Dlg : public ConfigPage {
    Q_OBJECT
  public:
    SerialConf_Dlg(ProductDataStruct& record, QWidget* parent = nullptr);
    void Refresh() override;
    // Loads the controls of one port (index from 0) from the record.
    void ShowSerialPort(int port);

  private:
    void BuildControls();
    void ConnectHandlers();
    // The selected port, when one is selected and the record has it.
    std::optional<std::uint8_t> SelectedPort() const;

    QComboBox* portList_ = nullptr;
    QComboBox* speedList_ = nullptr;
    QRadioButton* data7_ = nullptr;
    QRadioButton* data8_ = nullptr;
    QButtonGroup* parity_ = nullptr;
    QRadioButton* parityNone_ = nullptr;
    QRadioButton* parityEven_ = nullptr;
    QRadioButton* parityOdd_ = nullptr;
    QRadioButton* stop1_ = nullptr;
    QLineEdit* txDelay_ = nullptr;
};

}  // namespace tunewise::ui
