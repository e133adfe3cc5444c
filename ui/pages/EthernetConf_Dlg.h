// The "Ethernet Config" page: DHCP with the fixed addresses, unicast reporting to a fixed
// destination, and whether the device accepts configuration over Ethernet.
#pragma once

#include "ui/pages/ConfigPage.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace tunewise::ui {

class Ipv4AddressEdit;

class EthernetConf_Dlg : public ConfigPage {
    Q_OBJECT
  public:
    EthernetConf_Dlg(ProductDataStruct& record, QWidget* parent = nullptr);
    void Refresh() override;

  private:
    void BuildControls();
    void ConnectHandlers();
    void EnableStaticAddress(bool enable);
    void EnableUnicastTarget(bool enable);

    QRadioButton* dhcpDisable_ = nullptr;
    QRadioButton* dhcpEnable_ = nullptr;
    Ipv4AddressEdit* ip_ = nullptr;
    Ipv4AddressEdit* submask_ = nullptr;
    Ipv4AddressEdit* gateway_ = nullptr;
    QRadioButton* unicastDisable_ = nullptr;
    QRadioButton* unicastEnable_ = nullptr;
    Ipv4AddressEdit* unicastIp_ = nullptr;
    QLineEdit* unicastPort_ = nullptr;
    QLineEdit* cycleTime_ = nullptr;
    QRadioButton* telnetDisable_ = nullptr;
    QRadioButton* telnetEnable_ = nullptr;
};

}  // namespace tunewise::ui
