/*
 * Builds the gate page's controls in dialog units, then shows and edits one gate of the record at
 * a time. Refresh fills the gate list and calls ShowGate, which loads every control from the
 * record and decides which ones are enabled. The radio groups and edits store changes into the
 * gate selected in the list, and most handlers call ShowGate again so the enable rules follow each
 * change. Because the handlers read the selection from the list, ShowGate first makes the list
 * name the gate it shows. BuildControls runs before ConnectHandlers, since the handlers connect to
 * the controls it creates.
 */
#include "ui/pages/GateConf_Dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include "model/FieldTable.h"
#include "ui/widgets/DialogLayout.h"
#include "ui/widgets/PageControls.h"
#include "ui/widgets/ToolTipStyle.h"

namespace tunewise::ui {

namespace {

// Looks up a field in the gate scope of the field table; its min and max feed the range labels and
// the bound edits.
const ConfigField& GateField(const char* key) {
    return FieldTable::Get(key, FieldScope::Gate);
}

// An end-data text may hold only the marks "!" to "*" and upper-case hex digits.
bool IsEndDataText(const QString& text) {
    // Every character must pass. An empty text passes, since the loop never runs. Lower-case hex
    // is refused, so "0d" fails where "0D" passes.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool mark = u >= u'!' && u <= u'*';
        const bool digit = u >= u'0' && u <= u'9';
        const bool hex = u >= u'A' && u <= u'F';
        if (!mark && !digit && !hex)
            return false;
    }
    return true;
}

// Indexed by the edit's position: the first of the four end-data edits gets "[EndData - 3]" and
// the last gets "[EndData]".
const char* const kEndDataTips[4] = {
    QT_TRANSLATE_NOOP("tunewise::ui::GateConf_Dlg", "specifies the end of the data.[EndData - 3]"),
    QT_TRANSLATE_NOOP("tunewise::ui::GateConf_Dlg", "specifies the end of the data.[EndData - 2]"),
    QT_TRANSLATE_NOOP("tunewise::ui::GateConf_Dlg", "specifies the end of the data.[EndData - 1]"),
    QT_TRANSLATE_NOOP("tunewise::ui::GateConf_Dlg", "specifies the end of the data.[EndData]")};

// An entry of the gate list: the gate, its Ethernet port and its serial port.
const char* const kGateEntry =
    QT_TRANSLATE_NOOP("tunewise::ui::GateConf_Dlg", "%1-Ethernet:%2 ↔ Serial:%3");

}  // namespace

GateConf_Dlg::GateConf_Dlg(ProductDataStruct& record, QWidget* parent)
    : ConfigPage(record, parent) {
    setObjectName(QStringLiteral("GateConfPage"));
    setStyleSheet(ToolTipStyle());
    BuildControls();
    ConnectHandlers();
}

void GateConf_Dlg::BuildControls() {
    const DialogUnits du(this);

    auto* box = new QGroupBox(tr("Ethernet to Serial Gate Config"), this);
    du.Place(box, 0, 0, 255, 171);
    const auto label = [&](const QString& text, int x, int y, int w, int h) {
        return AddLabel(this, du, text, x, y, w, h);
    };
    const auto radio = [&](const char* name, const QString& text, int x, int y, int w, int h) {
        return AddRadio(this, du, name, text, x, y, w, h);
    };
    const auto edit = [&](const char* name, int x, int y, int w, int h) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        du.Place(e, x, y, w, h);
        return e;
    };

    QLabel* gateLabel = label(tr("Gate List"), 12, 18, 30, 10);
    gateList_ = new QComboBox(this);
    gateList_->setObjectName(QStringLiteral("gateList"));
    du.Place(gateList_, 48, 18, 102, 12);
    // The template's width holds the English entries; a translation's longer ones get the
    // difference, the controls after the list moving right for it.
    const auto entryWidth = [&](const QString& entry) {
        // Fills both wordings with the same sample gate 0, port 65000 and serial 1, so only the
        // wording differs between the two measurements.
        return gateList_->fontMetrics().horizontalAdvance(entry.arg(0).arg(65000).arg(1));
    };
    // Without a translation, tr returns the English text and the difference is 0. A translated
    // entry 130 pixels wide against 110 in English widens the list by 20.
    const int longer = entryWidth(tr(kGateEntry)) - entryWidth(QString::fromUtf8(kGateEntry));
    if (longer > 0)
        gateList_->resize(gateList_->width() + longer, gateList_->height());
    QLabel* portLabel = label(tr("Port No"), 153, 21, 25, 8);
    port_ = edit("gatePort", 180, 18, 30, 15);
    QLabel* portRange = label(RangeText(tr("(%1-%2)"), GateField("ethport")), 216, 21, 31, 8);

    QLabel* socketLabel = label(tr("Socket Type"), 12, 36, 41, 8);
    socket_ = new QButtonGroup(this);
    QRadioButton* tcp = radio("socketTcp", tr("TCP"), 60, 36, 30, 10);
    QRadioButton* udp = radio("socketUdp", tr("UDP"), 111, 36, 30, 10);
    // The ids are the record's socket values; the socket handler treats id 1 as UDP.
    socket_->addButton(tcp, 0);
    socket_->addButton(udp, 1);

    QLabel* multiLabel = label(tr("Multi Connect"), 12, 51, 45, 10);
    multi_ = new QButtonGroup(this);
    QRadioButton* multiDisable = radio("multiDisable", tr("Disable"), 60, 51, 40, 10);
    multi_->addButton(multiDisable, 0);
    // Kept as a member so ShowGate can disable Enable while UDP is chosen.
    multiEnable_ = radio("multiEnable", tr("Enable"), 111, 51, 40, 10);
    multi_->addButton(multiEnable_, 1);
    QLabel* timeoutLabel = label(tr("Multi Switch Timeout"), 12, 69, 70, 10);
    timeout_ = edit("timeout", 111, 66, 36, 15);
    QLabel* timeoutRange =
        label(RangeText(tr("Range(ms) %1 - %2"), GateField("timeout")), 150, 69, 75, 10);

    QLabel* frameEnd = label(tr("Frame End"), 12, 90, 45, 10);
    QLabel* type = label(tr("Type"), 21, 105, 20, 10);
    mode_ = new QButtonGroup(this);
    modeRadios_ = {radio("modeNormal", tr("Normal"), 60, 90, 45, 10),
                   radio("modeDataSize", tr("DataSize"), 60, 105, 45, 10),
                   radio("modeTimeWait", tr("TimeWait"), 60, 123, 45, 10),
                   radio("modeEndData", tr("EndData"), 60, 141, 45, 10)};
    // Each button's id is its FetMode value, so idClicked hands the handler the number to store.
    for (int m = kNormal; m <= kEndData; ++m)
        mode_->addButton(modeRadios_[static_cast<std::size_t>(m)], m);
    dataSize_ = edit("dataSize", 111, 102, 36, 15);
    dataSize_->setToolTip(tr("Collect the data up to the size that specify."));
    QLabel* sizeRange =
        label(RangeText(tr("Range(Bytes) %1 - %2"), GateField("fetdatasize")), 150, 105, 75, 10);
    timeWait_ = edit("timeWait", 111, 120, 36, 15);
    timeWait_->setToolTip(tr("wait until the specified time and collect the data."));
    QLabel* waitRange =
        label(RangeText(tr("Range(ms) %1 - %2"), GateField("fettimewait")), 150, 123, 75, 10);
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "endData" + QByteArray::number(i + 1);
        // The four edits stand 24 units apart, each holding up to three characters.
        QLineEdit* e = edit(name.constData(), 111 + 24 * i, 138, 21, 16);
        e->setAlignment(Qt::AlignCenter);
        e->setMaxLength(3);
        e->setToolTip(tr(kEndDataTips[i]));
        e->setAccessibleName(tr("End data, byte %1 of 4").arg(i + 1));
        endData_[static_cast<std::size_t>(i)] = e;
    }
    QLabel* hex = label(tr("Unit: HEX"), 211, 141, 35, 10);

    // Columns move right where a text before them needs the room; every field at its natural
    // height, each row level with its field, the box round them all.
    const auto& [normal, bySize, byTime, byEnd] = modeRadios_;
    // The moves go from left to right, so each column is placed after the columns before it have
    // already moved.
    MakeRoomAfter(this, {gateLabel}, gateList_->x());
    MakeRoomAfter(this, {socketLabel, multiLabel, frameEnd, type}, tcp->x());
    MakeRoomAfter(this, {timeoutLabel, tcp, multiDisable, normal, bySize, byTime, byEnd},
                  timeout_->x());
    MakeRoomAfter(this, {timeout_, dataSize_, timeWait_, gateList_}, timeoutRange->x());
    // The port label only has to move when the gate list grew for a longer translated entry.
    if (longer > 0)
        MakeRoomAfter(this, {gateList_}, portLabel->x());
    MakeRoomAfter(this, {portLabel}, port_->x());
    MakeRoomAfter(this, {port_}, portRange->x());
    // Each end-data edit makes room after its left neighbour; the HEX unit then follows the
    // fourth.
    for (std::size_t i = 1; i < endData_.size(); ++i)
        MakeRoomAfter(this, {endData_[i - 1]}, endData_[i]->x());
    MakeRoomAfter(this, {endData_[3]}, hex->x());
    // Heights grow before the rows are levelled, so each row lines up with its field's final
    // height.
    GrowFieldsToHint(this);
    LevelRow(gateList_, {gateLabel, portLabel, port_, portRange});
    LevelRow(tcp, {socketLabel, udp});
    LevelRow(multiDisable, {multiLabel, multiEnable_});
    LevelRow(timeout_, {timeoutLabel, timeoutRange});
    LevelRow(normal, {frameEnd});
    LevelRow(dataSize_, {bySize, type, sizeRange});
    LevelRow(timeWait_, {byTime, waitRange});
    LevelRow(endData_[0], {byEnd, endData_[1], endData_[2], endData_[3], hex});
    // Every control of the page is the box's, however far a translation's longer texts moved it.
    QRect frame = box->geometry();
    // Only direct children that are not windows count. The box's right edge moves out to the
    // rightmost of them and never moves left.
    for (const QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control != box && !control->isWindow())
            frame.setRight(std::max(frame.right(), control->geometry().right()));
    box->setGeometry(frame);
    FitBoxes(this, kBoxSpacing);
    setMinimumSize(FittingSize(this, du.Size(262, 179), 4));
}

std::optional<std::uint8_t> GateConf_Dlg::SelectedGate() const {
    // An empty list gives index -1, and an index past the record's gate count gives no gate
    // either: with two gates, index 2 yields nullopt.
    const int gate = gateList_->currentIndex();
    if (gate < 0 || gate >= record_.GetGateCount())
        return std::nullopt;
    return static_cast<std::uint8_t>(gate);
}

void GateConf_Dlg::StoreAndShow(const char* key, std::uint32_t value) {
    const auto gate = SelectedGate();
    if (!gate)
        return;
    // Showing the gate again reapplies the enable rules. Enabling multi-connect therefore disables
    // Normal at once and may rewrite the stored mode as DataSize.
    Store(GateField(key), *gate, value);
    ShowGate(*gate);
}

void GateConf_Dlg::ConnectHandlers() {
    // activated fires on the operator's choice only, not on the setCurrentIndex calls in Refresh
    // and ShowGate.
    connect(gateList_, &QComboBox::activated, this, [this] {
        if (const auto gate = SelectedGate())
            ShowGate(*gate);
    });
    connect(mode_, &QButtonGroup::idClicked, this,
            [this](int mode) { StoreAndShow("fetmode", static_cast<std::uint32_t>(mode)); });
    connect(multi_, &QButtonGroup::idClicked, this,
            [this](int multi) { StoreAndShow("multiconn", static_cast<std::uint32_t>(multi)); });
    connect(socket_, &QButtonGroup::idClicked, this, [this](int type) {
        const auto gate = SelectedGate();
        if (!gate)
            return;
        Store(GateField("socktype"), *gate, static_cast<std::uint32_t>(type));
        // Choosing UDP also stores multi-connect as 0 in the record. ShowGate, by contrast, only
        // shows 0 for UDP.
        if (type == 1)
            Store(GateField("multiconn"), *gate, 0);  // UDP has no multi-connect
        ShowGate(*gate);
    });

    // The numeric edits store into the selected gate; the record's setters clamp as well.
    const auto selected = [this] { return SelectedGate(); };
    // Each edit stores into whichever gate SelectedGate returns when its text changes, so the
    // list's selection decides the target.
    BindFieldEdit(port_, GateField("ethport"), selected, false);
    BindFieldEdit(timeout_, GateField("timeout"), selected, false);
    BindFieldEdit(timeWait_, GateField("fettimewait"), selected, false);
    BindFieldEdit(dataSize_, GateField("fetdatasize"), selected, false);

    // ShowGate blocks these signals while it fills the four edits, then runs the check once
    // itself.
    for (QLineEdit* e : endData_)
        connect(e, &QLineEdit::textChanged, this, &GateConf_Dlg::CheckEndData);
}

// A change in any end-data edit checks all four; only four valid texts are stored.
void GateConf_Dlg::CheckEndData() {
    const auto gate = SelectedGate();
    if (!gate)
        return;
    EndDataTexts texts;
    for (std::size_t i = 0; i < endData_.size(); ++i) {
        const QString text = endData_[i]->text();
        // One invalid text ends the check before any Store, so the record never takes some of the
        // four texts without the others. An empty edit passes.
        if (!IsEndDataText(text))
            return;
        texts[i] = text.toStdString();
    }
    // The key at each index belongs to the edit at the same index, left to right.
    const char* const keys[] = {"fetenddata0", "fetenddata1", "fetenddata2", "fetenddata3"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        Store(GateField(keys[i]), *gate, ProductDataStruct::EndDataTextToWord(texts[i]));
}

void GateConf_Dlg::Refresh() {
    if (Guarded())
        return;
    gateList_->clear();
    for (int g = 0; g < record_.GetGateCount(); ++g) {
        const auto n = static_cast<std::uint8_t>(g);
        // Gates are listed from 0 with the serial port numbered from 1: gate 0 on port 5000 reads
        // "0-Ethernet:5000 ↔ Serial:1".
        gateList_->addItem(tr(kGateEntry).arg(g).arg(record_.GetEthPort(n)).arg(g + 1));
    }
    // The first gate is selected when there is one. With none, index -1 leaves SelectedGate empty,
    // so no handler stores.
    gateList_->setCurrentIndex(gateList_->count() > 0 ? 0 : -1);
    if (const auto gate = SelectedGate())
        ShowGate(*gate);
    port_->setEnabled(true);
}

void GateConf_Dlg::ShowGate(int gate) {
    // Out-of-range numbers are ignored, so nothing below reads a gate the record lacks.
    if (Guarded() || gate < 0 || gate >= record_.GetGateCount())
        return;
    const auto g = static_cast<std::uint8_t>(gate);
    // The edits' handlers store into the listed selection, so it must name this gate.
    if (gateList_->currentIndex() != gate)
        gateList_->setCurrentIndex(gate);
    ShowText(port_, QString::number(record_.GetEthPort(g)));

    socketValue_ = record_.GetSockType(g);
    // Only socket type 0, TCP, allows multi-connect. Any other type shows Disable and greys out
    // Enable.
    if (socketValue_ == 0) {
        multiValue_ = record_.GetMultiConn(g);
        multiEnable_->setEnabled(true);
    } else {
        multiValue_ = 0;  // shown only; the record keeps its value
        multiEnable_->setEnabled(false);
    }
    int mode = record_.GetFetMode(g);
    CheckOnly(socket_, socketValue_);
    CheckOnly(multi_, multiValue_);

    const bool multi = multiValue_ != 0;
    QRadioButton* normal = modeRadios_[kNormal];
    if (multi) {
        // Several connections need a frame rule other than Normal.
        normal->setEnabled(false);
        // A stored Normal under multi-connect is rewritten as DataSize in the record, not only on
        // screen.
        if (mode == kNormal) {
            Store(GateField("fetmode"), g, kDataSize);
            mode = kDataSize;
        }
    } else {
        normal->setEnabled(true);
    }

    // Every mode-dependent edit is disabled first; the switch then enables only what the mode
    // uses.
    dataSize_->setEnabled(false);
    timeWait_->setEnabled(false);
    for (QLineEdit* e : endData_)
        e->setEnabled(false);
    timeout_->setEnabled(false);
    CheckOnly(mode_, mode);  // a mode above 3 checks none
    switch (mode) {
        // DataSize enables the size and the wait time, TimeWait only the wait time, and EndData
        // only the four bytes; Normal enables none.
        case kDataSize:
            dataSize_->setEnabled(true);
            timeWait_->setEnabled(true);
            break;
        case kTimeWait:
            timeWait_->setEnabled(true);
            break;
        case kEndData:
            for (QLineEdit* e : endData_)
                e->setEnabled(true);
            break;
        default:
            break;
    }
    // The timeout needs multi-connect and a mode from 1 to 3. For example, TCP with multi-connect
    // on and a stored mode 0 ends here with mode 1, and data size, wait time and timeout all
    // enabled.
    if (multi && mode >= kDataSize && mode <= kEndData)
        timeout_->setEnabled(true);

    // ShowText signals even an unchanged text, so the bound handlers store the shown value back
    // into this gate.
    ShowText(dataSize_, QString::number(record_.GetFetDataSize(g)));
    ShowText(timeWait_, QString::number(record_.GetFetTimeWait(g)));
    // The four texts go in together and are checked once, so that no mixture of this gate's
    // and the previous gate's texts is ever stored.
    const EndDataTexts texts = record_.GetFetEndData(g);
    bool changed = false;
    for (std::size_t i = 0; i < endData_.size(); ++i) {
        const QString text = QString::fromStdString(texts[i]);
        if (endData_[i]->text() != text) {
            const QSignalBlocker block(endData_[i]);
            endData_[i]->setText(text);
            changed = true;
        }
    }
    // Only a change calls CheckEndData, which stores all four texts if every one is valid.
    if (changed)
        CheckEndData();
    ShowText(timeout_, QString::number(record_.GetTimeout(g)));
}

}  // namespace tunewise::ui
