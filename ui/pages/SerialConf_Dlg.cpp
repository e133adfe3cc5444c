#include "ui/pages/SerialConf_Dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "model/FieldTable.h"
#include "ui/widgets/DialogLayout.h"
#include "ui/widgets/PageControls.h"

namespace tunewise::ui {

namespace {

const ConfigField& PortField(const char* key) {
    return FieldTable::Get(key, FieldScope::SerialPort);
}
const ConfigField& TxDelay() {
    return PortField("dlyT");
}

// The speeds the list offers: the first nine of the record's table, so that a list
// position is also a table index.
constexpr int kListedSpeeds = 9;

enum Parity { kNone = 0, kEven = 1, kOdd = 2 };

}  // namespace

SerialConf_Dlg::SerialConf_Dlg(ProductDataStruct& record, QWidget* parent)
    : ConfigPage(record, parent) {
    setObjectName(QStringLiteral("SerialConfPage"));
    BuildControls();
    ConnectHandlers();
}

void SerialConf_Dlg::BuildControls() {
    const DialogUnits du(this);

    auto* box = new QGroupBox(tr("Serial Config"), this);
    du.Place(box, 5, 0, 196, 141);
    const auto label = [&](const QString& text, int x, int y, int w, int h) {
        return AddLabel(this, du, text, x, y, w, h);
    };
    const auto radio = [&](const char* name, const QString& text, int x, int y, int w, int h) {
        return AddRadio(this, du, name, text, x, y, w, h);
    };

    QLabel* port = label(tr("Serial Port"), 18, 18, 35, 10);
    portList_ = new QComboBox(this);
    portList_->setObjectName(QStringLiteral("portList"));
    du.Place(portList_, 57, 15, 54, 12);
    QLabel* speed = label(tr("Bps"), 18, 33, 35, 10);
    speedList_ = new QComboBox(this);
    speedList_->setObjectName(QStringLiteral("speedList"));
    du.Place(speedList_, 57, 30, 54, 12);
    for (int i = 0; i < kListedSpeeds; ++i)
        speedList_->addItem(QString::number(BaudRateTable[static_cast<std::size_t>(i)]));

    QLabel* data = label(tr("Data-bit"), 18, 51, 35, 10);
    data7_ = radio("data7", tr("7-bit"), 57, 51, 33, 12);
    data8_ = radio("data8", tr("8-bit"), 90, 51, 33, 12);
    auto* dataGroup = new QButtonGroup(this);
    dataGroup->addButton(data7_, 7);
    dataGroup->addButton(data8_, 8);

    QLabel* parity = label(tr("Parity-bit"), 18, 69, 35, 10);
    parityNone_ = radio("parityNone", tr("None"), 57, 69, 33, 12);
    parityEven_ = radio("parityEven", tr("Even"), 90, 69, 33, 12);
    parityOdd_ = radio("parityOdd", tr("Odd"), 123, 69, 36, 12);
    parity_ = new QButtonGroup(this);
    parity_->addButton(parityNone_, kNone);
    parity_->addButton(parityEven_, kEven);
    parity_->addButton(parityOdd_, kOdd);

    QLabel* stop = label(tr("Stop-bit"), 18, 87, 35, 10);
    stop1_ = radio("stop1", tr("1-bit"), 57, 87, 36, 12);
    auto* stopGroup = new QButtonGroup(this);
    stopGroup->addButton(stop1_);

    QLabel* delay = label(tr("Tx-Delay"), 18, 102, 35, 10);
    txDelay_ = new QLineEdit(this);
    txDelay_->setObjectName(QStringLiteral("txDelay"));
    du.Place(txDelay_, 57, 102, 54, 12);
    QLabel* range = label(RangeText(tr("Range: %1-%2"), TxDelay()), 114, 99, 54, 10);
    QLabel* unit = label(tr("(unit: ms)"), 114, 111, 35, 10);

    // Columns move right where a text before them needs the room; every field at its natural
    // height, each row's label and radio buttons level with it, the range and its unit as a
    // pair round the delay's middle, the box round them all.
    MakeRoomAfter(this, {port, speed, data, parity, stop, delay}, portList_->x());
    MakeRoomAfter(this, {data7_, parityNone_}, data8_->x());
    MakeRoomAfter(this, {parityEven_, portList_, speedList_, txDelay_}, range->x());
    MakeRoomAfter(this, {data8_, parityEven_}, parityOdd_->x());
    // The three parity buttons stand evenly spaced where the range column leaves room.
    const int step = parityEven_->x() - parityNone_->x();
    if (parityEven_->x() + step > parityEven_->geometry().right() + kBoxSpacing)
        parityOdd_->move(std::min(parityOdd_->x(), parityEven_->x() + step), parityOdd_->y());
    GrowFieldsToHint(this);
    LevelRow(portList_, {port});
    LevelRow(speedList_, {speed});
    LevelRow(data7_, {data, data8_});
    LevelRow(parityNone_, {parity, parityEven_, parityOdd_});
    LevelRow(stop1_, {stop});
    LevelRow(txDelay_, {delay});
    const int middle = txDelay_->y() + txDelay_->height() / 2;
    range->move(range->x(), middle - range->height());
    unit->move(unit->x(), middle);
    FitBoxes(this, kBoxSpacing);
    setMinimumSize(FittingSize(this, du.Size(222, 164), 4));
}

std::optional<std::uint8_t> SerialConf_Dlg::SelectedPort() const {
    const int port = portList_->currentIndex();
    if (port < 0 || port >= record_.GetSerialCount())
        return std::nullopt;
    return static_cast<std::uint8_t>(port);
}

void SerialConf_Dlg::ConnectHandlers() {
    // `activated` comes from the operator only, never from the page filling the lists.
    connect(portList_, &QComboBox::activated, this, [this] {
        if (const auto port = SelectedPort())
            ShowSerialPort(*port);
    });
    connect(speedList_, &QComboBox::activated, this, [this](int index) {
        const auto port = SelectedPort();
        if (port && index >= 0 && index < kListedSpeeds)
            Store(PortField("bps"), *port, BaudRateTable[static_cast<std::size_t>(index)]);
    });
    connect(data7_, &QRadioButton::clicked, this, [this] {
        const auto port = SelectedPort();
        if (!port || !data7_->isChecked())
            return;
        // Seven data bits go with a parity: None shows as Even, the record keeps its value.
        if (parityNone_->isChecked())
            CheckOnly(parity_, kEven);
        parityNone_->setEnabled(false);
        Store(PortField("data"), *port, 7);
    });
    connect(data8_, &QRadioButton::clicked, this, [this] {
        const auto port = SelectedPort();
        if (!port || !data8_->isChecked())
            return;
        parityNone_->setEnabled(true);
        Store(PortField("data"), *port, 8);
    });
    connect(parity_, &QButtonGroup::idClicked, this, [this](int parity) {
        if (const auto port = SelectedPort()) {
            CheckOnly(parity_, parity);
            Store(PortField("parity"), *port, static_cast<std::uint32_t>(parity));
        }
    });
    BindFieldEdit(txDelay_, TxDelay(), [this] { return SelectedPort(); });
}

void SerialConf_Dlg::Refresh() {
    portList_->clear();
    // The record has serial ports only for a supported model; otherwise nothing is listed
    // and no port is selected, so no handler touches the record.
    const int count = record_.IsSupportedModel() ? record_.GetSerialCount() : 0;
    for (int i = 1; i <= count; ++i)
        portList_->addItem(tr("Serial%1").arg(i));
    portList_->setCurrentIndex(count > 0 ? 0 : -1);
    if (const auto port = SelectedPort())
        ShowSerialPort(*port);
    stop1_->setChecked(true);
}

void SerialConf_Dlg::ShowSerialPort(int port) {
    if (port < 0 || port >= record_.GetSerialCount())
        return;
    const auto n = static_cast<std::uint8_t>(port);
    // The Tx delay handler stores into the selected port, so it must be this one.
    if (portList_->currentIndex() != port)
        portList_->setCurrentIndex(port);
    const int speed = record_.GetBpsIndex(n);
    speedList_->setCurrentIndex(speed < kListedSpeeds ? speed : -1);

    const std::uint8_t data = record_.GetData(n);
    if (data == 7) {
        data7_->setChecked(true);
        parityNone_->setEnabled(false);
    } else if (data == 8) {
        data8_->setChecked(true);
        parityNone_->setEnabled(true);
    }

    int parity = record_.GetParity(n);
    if (data == 7 && parity == kNone)
        parity = kEven;  // display only
    if (parity == kNone || parity == kEven || parity == kOdd)
        CheckOnly(parity_, parity);

    ShowText(txDelay_, QString::number(record_.GetSerialDlyT(n)));
}

}  // namespace tunewise::ui
