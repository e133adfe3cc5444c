// The "Gate Config" page: one gate at a time, picked from the gate list: its Ethernet port,
// socket type, multi-connect with its switch timeout, and the frame-end rule with its data
// size, wait time and end-data bytes. The page keeps the combinations consistent by
// enabling and disabling controls.
#pragma once

#include <array>
#include <optional>

#include "ui/pages/ConfigPage.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tunewise::ui {

class GateConf_Dlg : public ConfigPage {
    Q_OBJECT
  public:
    GateConf_Dlg(ProductDataStruct& record, QWidget* parent = nullptr);
    void Refresh() override;
    // Loads the controls of one gate from the record and sets the enable states.
    void ShowGate(int gate);

    // Frame-end modes as the record stores them.
    enum FetMode { kNormal = 0, kDataSize = 1, kTimeWait = 2, kEndData = 3 };

  private:
    void BuildControls();
    void ConnectHandlers();
    // The selected gate, when one is selected and the record has it.
    std::optional<std::uint8_t> SelectedGate() const;
    // Stores `value` into the selected gate's field `key` and shows the gate again.
    void StoreAndShow(const char* key, std::uint32_t value);
    void CheckEndData();

    QComboBox* gateList_ = nullptr;
    QLineEdit* port_ = nullptr;
    QButtonGroup* socket_ = nullptr;
    QButtonGroup* multi_ = nullptr;
    QRadioButton* multiEnable_ = nullptr;
    QLineEdit* timeout_ = nullptr;
    QButtonGroup* mode_ = nullptr;
    std::array<QRadioButton*, 4> modeRadios_{};
    QLineEdit* dataSize_ = nullptr;
    QLineEdit* timeWait_ = nullptr;
    std::array<QLineEdit*, 4> endData_{};

    // The values the two radio pairs show.
    int socketValue_ = 0;
    int multiValue_ = 0;
};

}  // namespace tunewise::ui
