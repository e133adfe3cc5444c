/*
 * Shows the connected device's identity as read from the record, lets the operator edit its
 * description and login password, and imports or exports the configuration through files. Device
 * texts pass through text_, which converts between the device code page and UTF-8. Refresh fills
 * the labels and edits. An edit stores into the record only while it is enabled, and it becomes
 * enabled only after its Change button is clicked, so Refresh's own setText calls are not stored
 * while the edits are disabled. A successful import calls Refresh so the page shows the new
 * values.
 */
#include "ui/pages/ProductInfo_Dlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "app/OperatorTexts.h"
#include "configfile/ConfigFile.h"
#include "model/FieldTable.h"
#include "model/ValueText.h"
#include "ui/widgets/DialogLayout.h"
#include "ui/widgets/PictureButton.h"
#include "ui/widgets/Prompts.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/ToolTipStyle.h"

namespace tunewise::ui {

namespace {

// Device-scope fields. Their max sets the edit's length limit and is the limit passed to FromUtf8.
const ConfigField& Description() {
    return FieldTable::Get("description", FieldScope::Device);
}
const ConfigField& Password() {
    return FieldTable::Get("telnetpw", FieldScope::Device);
}

// Value labels all start at x 78 and read "Null." until Refresh sets them. Mouse selection lets
// the operator copy a value.
QLabel* AddValue(QWidget* page, const DialogUnits& du, const char* name, int y) {
    auto* label =
        new QLabel(QCoreApplication::translate("tunewise::ui::ProductInfo_Dlg", "Null."), page);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    du.Place(label, 78, y, 100, 10);
    return label;
}

}  // namespace

// deviceCodePage_ is declared before text_, so it is already filled when text_ is built from it;
// the moved-from parameter is never read.
ProductInfo_Dlg::ProductInfo_Dlg(ProductDataStruct& record, Prompts& prompts,
                                 std::string deviceCodePage, QWidget* parent)
    : ConfigPage(record, parent),
      prompts_(prompts),
      deviceCodePage_(std::move(deviceCodePage)),
      text_(deviceCodePage_) {
    setObjectName(QStringLiteral("ProductInfoPage"));
    CreateControls();
}

void ProductInfo_Dlg::CreateControls() {
    const DialogUnits du(this);
    auto* product = new QGroupBox(tr("Product Infomation"), this);
    du.Place(product, 5, 0, 180, 90);
    auto* setting = new QGroupBox(tr("Product setting"), this);
    du.Place(setting, 3, 96, 220, 55);

    AddLabel(this, du, tr("Model"), 18, 12, 35, 10);
    modelValue_ = AddValue(this, du, "modelValue", 12);
    AddLabel(this, du, tr("Company"), 18, 28, 35, 10);
    companyValue_ = AddValue(this, du, "companyValue", 28);
    AddLabel(this, du, tr("Ethernet MAC"), 18, 42, 45, 10);
    macValue_ = AddValue(this, du, "macValue", 42);
    AddLabel(this, du, tr("Serial No."), 18, 57, 35, 10);
    serialNoValue_ = AddValue(this, du, "serialNoValue", 57);
    AddLabel(this, du, tr("Firmware Ver"), 18, 73, 50, 10);
    versionValue_ = AddValue(this, du, "versionValue", 73);

    QLabel* description = AddLabel(this, du, tr("Description"), 18, 111, 40, 10);
    descriptionEdit_ = new QLineEdit(this);
    descriptionEdit_->setObjectName(QStringLiteral("descriptionEdit"));
    // The edit stays disabled until Change is clicked, so text set by Refresh is not stored.
    descriptionEdit_->setEnabled(false);
    PlaceFitting(du, descriptionEdit_, 78, 111, 105, 15);
    descriptionChange_ = new QPushButton(tr("Change"), this);
    descriptionChange_->setObjectName(QStringLiteral("descriptionChange"));
    PlaceFitting(du, descriptionChange_, 187, 111, 30, 15);

    QLabel* password = AddLabel(this, du, tr("Login Password"), 18, 129, 55, 10);
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    passwordEdit_->setEnabled(false);
    PlaceFitting(du, passwordEdit_, 78, 129, 105, 15);
    passwordChange_ = new QPushButton(tr("Change"), this);
    passwordChange_->setObjectName(QStringLiteral("passwordChange"));
    PlaceFitting(du, passwordChange_, 187, 129, 30, 15);
    // The edits start after the longer label; the buttons follow the edits with a gap.
    const int editsLeft =
        std::max(descriptionEdit_->x(), password->geometry().right() + kBoxSpacing);
    for (QLineEdit* edit : {descriptionEdit_, passwordEdit_})
        edit->setGeometry(editsLeft, edit->y(), edit->width(), edit->height());
    // Both buttons follow the description edit's right edge, which the password edit shares
    // because both edits keep the same width.
    for (QPushButton* change : {descriptionChange_, passwordChange_})
        change->move(std::max(change->x(), descriptionEdit_->geometry().right() + kBoxSpacing),
                     change->y());
    LevelRow(descriptionEdit_, {description, descriptionChange_});
    LevelRow(passwordEdit_, {password, passwordChange_});

    loadFileButton_ = new PictureButton(tr("LoadFile"), this);
    loadFileButton_->setObjectName(QStringLiteral("loadFileButton"));
    du.Place(loadFileButton_, 189, 6, 27, 30);
    saveFileButton_ = new PictureButton(tr("SaveFile"), this);
    saveFileButton_->setObjectName(QStringLiteral("saveFileButton"));
    du.Place(saveFileButton_, 216, 6, 27, 30);
    for (PictureButton* button : {loadFileButton_, saveFileButton_}) {
        button->setStyleSheet(ToolTipStyle());
    }
    loadFileButton_->setToolTip(tr("Load Configuration File"));
    saveFileButton_->setToolTip(tr("Save Configuration File"));

    // The groups stay behind the controls they frame.
    product->lower();
    setting->lower();
    FitBoxes(this, kBoxSpacing);
    setMinimumSize(FittingSize(this, du.Size(255, 158), 4));
    // The page opens at its minimum size.
    resize(minimumSize());

    // Change enables its edit for good; only ResetEditState disables the edit again and re-enables
    // the button.
    connect(descriptionChange_, &QPushButton::clicked, this, [this] {
        descriptionEdit_->setEnabled(true);
        descriptionChange_->setEnabled(false);
    });
    connect(passwordChange_, &QPushButton::clicked, this, [this] {
        passwordEdit_->setEnabled(true);
        passwordChange_->setEnabled(false);
    });
    connect(descriptionEdit_, &QLineEdit::textChanged, this,
            &ProductInfo_Dlg::OnDescriptionChanged);
    connect(passwordEdit_, &QLineEdit::textChanged, this, &ProductInfo_Dlg::OnPasswordChanged);
    connect(loadFileButton_, &QAbstractButton::clicked, this, &ProductInfo_Dlg::LoadFile);
    connect(saveFileButton_, &QAbstractButton::clicked, this, &ProductInfo_Dlg::SaveFile);
}

void ProductInfo_Dlg::showEvent(QShowEvent* event) {
    loadFileButton_->SetPictures(
        {QStringLiteral("loadfile_normal"), QStringLiteral("loadfile_pressed"),
         QStringLiteral("loadfile_normal"), QStringLiteral("loadfile_normal")});
    saveFileButton_->SetPictures(
        {QStringLiteral("savefile_normal"), QStringLiteral("savefile_pressed"),
         QStringLiteral("savefile_normal"), QStringLiteral("savefile_normal")});
    ConfigPage::showEvent(event);
}

void ProductInfo_Dlg::Refresh() {
    // The limits are set before the texts, since QLineEdit cuts any text longer than its max
    // length.
    passwordEdit_->setMaxLength(static_cast<int>(Password().max));
    descriptionEdit_->setMaxLength(static_cast<int>(Description().max));
    modelValue_->setText(QString::fromStdString(text_.ToUtf8(record_.GetModelName())));
    companyValue_->setText(QString::fromStdString(text_.ToUtf8(record_.GetCompany())));
    descriptionEdit_->setText(QString::fromStdString(text_.ToUtf8(record_.GetDescription())));
    macValue_->setText(QString::fromStdString(MacText(record_.GetMac())));
    serialNoValue_->setText(QString::fromStdString(text_.ToUtf8(record_.GetSerialNo())));
    const unsigned ver = record_.GetVer();
    // Prints the high byte, then the low byte, in hex. %2X pads with a space, so 0x0103 shows as
    // "v 1.03".
    versionValue_->setText(QString::asprintf("v%2X.%02X", (ver >> 8) & 0xFFu, ver & 0xFFu));
    passwordEdit_->setText(QString::fromStdString(text_.ToUtf8(record_.GetTelnetPw())));
}

void ProductInfo_Dlg::ResetEditState() {
    descriptionChange_->setEnabled(true);
    passwordChange_->setEnabled(true);
    descriptionEdit_->setEnabled(false);
    passwordEdit_->setEnabled(false);
}

void ProductInfo_Dlg::OnDescriptionChanged(const QString& text) {
    // Storing only while enabled keeps Refresh's setText from writing back. The text is converted
    // to the device code page within the field's max.
    if (descriptionEdit_->isEnabled())
        StoreText(Description(), text_.FromUtf8(text.toStdString(), Description().max));
}

void ProductInfo_Dlg::OnPasswordChanged(const QString& text) {
    if (passwordEdit_->isEnabled())
        StoreText(Password(), text_.FromUtf8(text.toStdString(), Password().max));
}

void ProductInfo_Dlg::LoadFile() {
    const QString path = prompts_.OpenConfigFile(window());
    // An empty path stops here with nothing loaded.
    if (path.isEmpty())
        return;
    const ConfigLoadResult result =
        LoadConfigFile(record_, std::filesystem::path(path.toStdString()), deviceCodePage_);
    // Every load message is shown, whether or not the load succeeded.
    for (const std::string& message : texts::ConfigLoadMessages(result, Translated))
        prompts_.ShowMessage(window(), Text(message));
    if (result.Ok()) {
        Refresh();  // the shown page brings the imported values on at once
        prompts_.ReportResult(window(), Text(texts::ImportedFrom(path.toStdString(), Translated)));
    }
}

void ProductInfo_Dlg::SaveFile() {
    // The serial number is offered as the file name.
    const QString proposed = QString::fromStdString(text_.ToUtf8(record_.GetSerialNo()));
    const QString path = prompts_.SaveConfigFile(window(), proposed);
    if (path.isEmpty())
        return;
    const ConfigSaveResult result =
        SaveConfigFile(record_, std::filesystem::path(path.toStdString()), deviceCodePage_);
    // A failure shows one message; success reports the path that was written.
    if (!result.Ok())
        prompts_.ShowMessage(window(), Text(texts::ConfigSaveMessage(result, Translated)));
    else
        prompts_.ReportResult(window(), Text(texts::ExportedTo(path.toStdString(), Translated)));
}

}  // namespace tunewise::ui
