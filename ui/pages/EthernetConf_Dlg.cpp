/*
 * Builds the Ethernet page's group boxes, radio pairs, address edits and numeric edits, then sizes
 * them to fit the current font. It wires each control so that an edit goes at once into its device
 * field of the record. Refresh does the reverse and sets every control from the record. The DHCP
 * choice enables or disables the fixed-address edits, and the unicast choice enables or disables
 * the destination controls. Radio clicks store values whatever the model, but address edits and
 * the numeric edits are guarded against an unsupported model.
 */
#include "ui/pages/EthernetConf_Dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <functional>

#include "model/FieldTable.h"
#include "ui/widgets/DialogLayout.h"
#include "ui/widgets/Ipv4AddressEdit.h"
#include "ui/widgets/PageControls.h"

namespace tunewise::ui {

namespace {

const ConfigField& Field(const char* key) {
    // Each key on this page is looked up among the device's own fields.
    return FieldTable::Get(key, FieldScope::Device);
}
const ConfigField& UnicastPort() {
    return Field("unicastport");
}
const ConfigField& CycleTime() {
    return Field("unicycle");
}

std::uint32_t AddressNumber(const Ipv4& a) {
    return static_cast<std::uint32_t>(a[0]) << 24 | static_cast<std::uint32_t>(a[1]) << 16 |
           static_cast<std::uint32_t>(a[2]) << 8 | a[3];
}

QRadioButton* MakeRadio(QWidget* page, const DialogUnits& du, const char* name, const QString& text,
                        QRect at) {
    return AddRadio(page, du, name, text, at.x(), at.y(), at.width(), at.height());
}

QLabel* MakeLabel(QWidget* page, const DialogUnits& du, const QString& text, QRect at) {
    return AddLabel(page, du, text, at.x(), at.y(), at.width(), at.height());
}

void Pair(QWidget* page, QRadioButton* first, QRadioButton* second) {
    // A QButtonGroup is exclusive by default, so checking one radio of the pair unchecks the
    // other. The page owns the group.
    auto* group = new QButtonGroup(page);
    group->addButton(first, 0);
    group->addButton(second, 1);
}

}  // namespace

EthernetConf_Dlg::EthernetConf_Dlg(ProductDataStruct& record, QWidget* parent)
    : ConfigPage(record, parent) {
    setObjectName(QStringLiteral("EthernetConfPage"));
    BuildControls();
    ConnectHandlers();
}

void EthernetConf_Dlg::BuildControls() {
    // Positions and sizes below are given in dialog units and converted by `du`. They are then
    // adjusted to the real text sizes further down.
    const DialogUnits du(this);

    auto* ipBox = new QGroupBox(tr("Ethernet IP Config"), this);
    du.Place(ipBox, 3, 0, 171, 81);
    auto* unicastBox = new QGroupBox(tr("Unicast Config"), this);
    du.Place(unicastBox, 3, 84, 171, 93);
    auto* telnetBox = new QGroupBox(tr("Telnet Config"), this);
    du.Place(telnetBox, 177, 0, 72, 81);

    const auto address = [&](const char* name, int y) {
        auto* edit = new Ipv4AddressEdit(this);
        edit->setObjectName(QLatin1String(name));
        du.Place(edit, 75, y, 90, 12);
        return edit;
    };

    QLabel* dhcp = MakeLabel(this, du, tr("DHCP"), {15, 15, 35, 10});
    dhcpDisable_ = MakeRadio(this, du, "dhcpDisable", tr("Disable"), {75, 15, 45, 10});
    dhcpEnable_ = MakeRadio(this, du, "dhcpEnable", tr("Enable"), {125, 15, 40, 10});
    Pair(this, dhcpDisable_, dhcpEnable_);
    QLabel* ip = MakeLabel(this, du, tr("IP"), {15, 30, 35, 10});
    ip_ = address("ipAddress", 30);
    QLabel* submask = MakeLabel(this, du, tr("Subnet Mask"), {15, 45, 45, 10});
    submask_ = address("subnetMask", 45);
    QLabel* gateway = MakeLabel(this, du, tr("Gateway IP"), {15, 60, 45, 10});
    gateway_ = address("gatewayIp", 60);

    QLabel* unicast = MakeLabel(this, du, tr("UNICAST"), {15, 99, 40, 10});
    unicastDisable_ = MakeRadio(this, du, "unicastDisable", tr("Disable"), {75, 99, 45, 10});
    unicastEnable_ = MakeRadio(this, du, "unicastEnable", tr("Enable"), {125, 99, 40, 10});
    Pair(this, unicastDisable_, unicastEnable_);
    QLabel* unicastIp = MakeLabel(this, du, tr("Destination IP"), {15, 114, 50, 10});
    unicastIp_ = address("unicastIp", 114);
    QLabel* port = MakeLabel(this, du, tr("Destination Port"), {15, 129, 55, 10});
    unicastPort_ = new QLineEdit(this);
    unicastPort_->setObjectName(QStringLiteral("unicastPort"));
    du.Place(unicastPort_, 75, 129, 45, 12);
    QLabel* portRange =
        MakeLabel(this, du, RangeText(tr("Range %1-%2"), UnicastPort()), {123, 129, 50, 10});
    QLabel* cycle = MakeLabel(this, du, tr("Cycle Time"), {15, 147, 40, 10});
    cycleTime_ = new QLineEdit(this);
    cycleTime_->setObjectName(QStringLiteral("cycleTime"));
    du.Place(cycleTime_, 75, 147, 45, 12);
    QLabel* cycleRange =
        MakeLabel(this, du, RangeText(tr("Range %1-%2"), CycleTime()), {123, 147, 50, 10});
    QLabel* unit = MakeLabel(this, du, tr("(unit: sec)"), {123, 162, 35, 10});

    telnetDisable_ = MakeRadio(this, du, "telnetDisable", tr("Disable"), {190, 15, 50, 10});
    telnetEnable_ = MakeRadio(this, du, "telnetEnable", tr("Enable"), {189, 27, 50, 10});
    Pair(this, telnetDisable_, telnetEnable_);
    auto* warning = new QLabel(tr("WARNING! If Disabled, can not be settings to Ethernet"), this);
    warning->setObjectName(QStringLiteral("telnetWarning"));
    warning->setWordWrap(true);
    warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    du.Place(warning, 183, 42, 60, 35);

    // Columns move right where a text before them needs the room; every field at its natural
    // height, each row's label and radio buttons level with it, the unit below its range, and
    // the boxes round what they hold.
    MakeRoomAfter(this, {dhcp, ip, submask, gateway, unicast, unicastIp, port, cycle}, ip_->x());
    MakeRoomAfter(this, {unicastPort_, cycleTime_}, portRange->x());
    MakeRoomAfter(this, {dhcpDisable_, unicastDisable_}, dhcpEnable_->x());
    GrowFieldsToHint(this);
    LevelRow(dhcpDisable_, {dhcp, dhcpEnable_});
    LevelRow(ip_, {ip});
    LevelRow(submask_, {submask});
    LevelRow(gateway_, {gateway});
    LevelRow(unicastDisable_, {unicast, unicastEnable_});
    LevelRow(unicastIp_, {unicastIp});
    LevelRow(unicastPort_, {port, portRange});
    LevelRow(cycleTime_, {cycle, cycleRange});
    // bottom() is the last row of the label, so +1 puts the unit on the first row below the range,
    // or leaves it lower if it already was.
    unit->move(unit->x(), std::max(unit->y(), cycleRange->geometry().bottom() + 1));
    // The warning takes as many lines as its words need at its width in this font.
    warning->resize(warning->width(),
                    std::max(warning->height(), warning->heightForWidth(warning->width())));
    // The first fit wraps each box round its contents.
    FitBoxes(this, kBoxSpacing);
    // The two boxes on the left are equally wide; the Telnet box keeps clear of them.
    const int right = std::max(ipBox->geometry().right(), unicastBox->geometry().right());
    for (QGroupBox* box : {ipBox, unicastBox})
        box->resize(right - box->x() + 1, box->height());
    // A second fit, because the widened boxes may now reach the Telnet box.
    FitBoxes(this, kBoxSpacing);
    // The page never gets smaller than its controls need, nor smaller than its nominal size in
    // dialog units.
    setMinimumSize(FittingSize(this, du.Size(257, 186), 4));
}

void EthernetConf_Dlg::ConnectHandlers() {
    // A radio button stores its value into its field when the operator checks it; `then`
    // sets the controls that depend on it.
    const auto bindRadio = [this](QRadioButton* radio, const char* key, std::uint32_t value,
                                  std::function<void()> then = {}) {
        connect(radio, &QRadioButton::clicked, this, [this, radio, key, value, then] {
            // Acts only when the click leaves the radio checked.
            if (!radio->isChecked())
                return;
            // Dependent controls are enabled or disabled before the value is stored.
            if (then)
                then();
            Store(Field(key), 0, value);
        });
    };
    // With DHCP on, the fixed addresses are greyed out because the device gets them elsewhere.
    bindRadio(dhcpDisable_, "dhcp", 0, [this] { EnableStaticAddress(true); });
    bindRadio(dhcpEnable_, "dhcp", 1, [this] { EnableStaticAddress(false); });
    bindRadio(unicastDisable_, "unicast", 0, [this] { EnableUnicastTarget(false); });
    bindRadio(unicastEnable_, "unicast", 1, [this] { EnableUnicastTarget(true); });
    bindRadio(telnetDisable_, "telnet", 0);
    bindRadio(telnetEnable_, "telnet", 1);

    // Any field change stores the control's whole address.
    const auto bindAddress = [this](Ipv4AddressEdit* edit, const char* key) {
        // Refresh's setChecked raises no clicked signal, but this handler has its own guard for an
        // unsupported model.
        connect(edit, &Ipv4AddressEdit::fieldChanged, this, [this, edit, key] {
            if (Guarded())
                return;
            Store(Field(key), 0, AddressNumber(edit->address()));
        });
    };
    bindAddress(ip_, "ip");
    bindAddress(submask_, "submask");
    bindAddress(gateway_, "gateway");
    bindAddress(unicastIp_, "unicastip");

    // Both edits are device fields and store into entry 0, clamped to the ranges their labels
    // show.
    BindFieldEdit(unicastPort_, UnicastPort());
    BindFieldEdit(cycleTime_, CycleTime());
}

void EthernetConf_Dlg::EnableStaticAddress(bool enable) {
    ip_->setEnabled(enable);
    submask_->setEnabled(enable);
    gateway_->setEnabled(enable);
}

void EthernetConf_Dlg::EnableUnicastTarget(bool enable) {
    unicastIp_->setEnabled(enable);
    unicastPort_->setEnabled(enable);
    cycleTime_->setEnabled(enable);
}

void EthernetConf_Dlg::Refresh() {
    // Only 1 counts as enabled; any other stored value shows Disable.
    const bool dhcp = record_.GetDhcp() == 1;
    dhcpEnable_->setChecked(dhcp);
    dhcpDisable_->setChecked(!dhcp);
    // The enabled state follows the record as well as the checked radio, because a refresh raises
    // no click.
    EnableStaticAddress(!dhcp);
    ip_->setAddress(record_.GetIp());
    submask_->setAddress(record_.GetSubmask());
    gateway_->setAddress(record_.GetGateway());

    const bool unicast = record_.GetUnicast() == 1;
    unicastEnable_->setChecked(unicast);
    unicastDisable_->setChecked(!unicast);
    EnableUnicastTarget(unicast);
    unicastIp_->setAddress(record_.GetUnicastIp());
    // Both numbers are shown as the record holds them.
    ShowText(unicastPort_, QString::number(record_.GetUnicastPort()));
    ShowText(cycleTime_, QString::number(record_.GetUnicycle()));

    // Telnet has no dependent controls, so only the radios change.
    const bool telnet = record_.GetTelnet() == 1;
    telnetEnable_->setChecked(telnet);
    telnetDisable_->setChecked(!telnet);
}

}  // namespace tunewise::ui
