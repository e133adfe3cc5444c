// The first page: the connected device's identity (model, company, MAC, serial number,
// firmware version), its description and login password (editable after "Change"), and the
// two buttons that import the configuration from a file and export it to one.
#pragma once

#include <string>

#include "model/DeviceText.h"
#include "ui/pages/ConfigPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tunewise::ui {

class PictureButton;
class Prompts;

class ProductInfo_Dlg : public ConfigPage {
    Q_OBJECT
  public:
    // Messages of the file buttons go through `prompts`; `deviceCodePage` is the code page of
    // the device's texts.
    ProductInfo_Dlg(ProductDataStruct& record, Prompts& prompts, std::string deviceCodePage,
                    QWidget* parent = nullptr);

    void Refresh() override;
    // Both edits disabled, both "Change" buttons enabled: the state after a connect.
    void ResetEditState();

    void LoadFile();
    void SaveFile();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    void OnDescriptionChanged(const QString& text);
    void OnPasswordChanged(const QString& text);

    Prompts& prompts_;
    std::string deviceCodePage_;
    DeviceText text_;

    QLabel* modelValue_ = nullptr;
    QLabel* companyValue_ = nullptr;
    QLabel* macValue_ = nullptr;
    QLabel* serialNoValue_ = nullptr;
    QLabel* versionValue_ = nullptr;
    QLineEdit* descriptionEdit_ = nullptr;
    QPushButton* descriptionChange_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QPushButton* passwordChange_ = nullptr;
    PictureButton* loadFileButton_ = nullptr;
    PictureButton* saveFileButton_ = nullptr;
};

}  // namespace tunewise::ui
