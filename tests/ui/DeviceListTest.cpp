// The device list for many devices: several rows selected at once (Ctrl and Shift clicks,
// Ctrl+A, "Select all"), what the window hands on as the selected devices, sorting by a
// column (the address by its bytes), Connect on the current row of several, and the warning
// on rows whose address two devices answer from.
#include <QAction>
#include <QHeaderView>
#include <algorithm>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"
#include "model/ValueText.h"
#include "ui/window/DeviceList.h"

namespace tunewise::ui::test {
namespace {

FoundDevice Answer(Ipv4 address, const std::string& model, const std::string& description) {
    FoundDevice device;
    device.address = address;
    device.block = sim::SimDiscovery::MakeBlock(model, description);
    return device;
}

class DeviceListTest : public DeviceWindowFixture {
  protected:
    DeviceList* Devices() { return Control<DeviceList>("deviceList"); }
    // The list's texts of `column`, top to bottom.
    QStringList Column(int column) {
        QStringList texts;
        for (int row = 0; row < List()->rowCount(); ++row)
            texts << List()->item(row, column)->text();
        return texts;
    }
    int RowOf(const QString& address) {
        for (int row = 0; row < List()->rowCount(); ++row) {
            if (List()->item(row, 0)->text() == address)
                return row;
        }
        ADD_FAILURE() << "no row " << address.toStdString();
        return -1;
    }
    void ClickRow(const QString& address, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect cell = List()->visualItemRect(List()->item(RowOf(address), 1));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    void ClickHeader(int column) {
        QHeaderView* header = List()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
    }
    QStringList SelectedAddresses() {
        QStringList addresses;
        for (const FoundDevice& device : window->SelectedDevices())
            addresses << QString::fromStdString(DottedText(device.address));
        return addresses;
    }
};

TEST_F(DeviceListTest, SortsByAddressBytesModelAndDescription) {
    StartDevice();
    Click(Control("ethernetRadio"));
    const FoundDevice answers[] = {
        Answer({10, 0, 0, 10}, "QVL-VKT-A2704", "b hall"),
        Answer({10, 0, 0, 9}, "QVL-TD-318", "c yard"),
        Answer({9, 255, 0, 1}, "QVL-VKT-A2304", "a lab"),
        Answer({10, 0, 0, 100}, "QVL-TD-318", "d gate"),
    };
    for (const FoundDevice& answer : answers)
        window->OnLinkMessage(WM_DEVICE_FOUND, answer);
    // Unsorted, the rows keep the order the answers came in.
    EXPECT_EQ(Column(0), QStringList({"10.0.0.10", "10.0.0.9", "9.255.0.1", "10.0.0.100"}));

    ClickHeader(0);
    EXPECT_EQ(Column(0), QStringList({"9.255.0.1", "10.0.0.9", "10.0.0.10", "10.0.0.100"}));
    ClickHeader(0);
    EXPECT_EQ(Column(0), QStringList({"10.0.0.100", "10.0.0.10", "10.0.0.9", "9.255.0.1"}));
    ClickHeader(0);
    // A device that answers later takes its place in the order.
    window->OnLinkMessage(WM_DEVICE_FOUND, Answer({10, 0, 0, 50}, "QVL-TD-318", "e roof"));
    EXPECT_EQ(Column(0),
              QStringList({"9.255.0.1", "10.0.0.9", "10.0.0.10", "10.0.0.50", "10.0.0.100"}));
    // Each row keeps its own texts.
    EXPECT_EQ(List()->item(RowOf(QStringLiteral("10.0.0.9")), 2)->text(), QStringLiteral("c yard"));

    ClickHeader(1);
    EXPECT_EQ(Column(1), QStringList({"QVL-TD-318", "QVL-TD-318", "QVL-TD-318", "QVL-VKT-A2304",
                                      "QVL-VKT-A2704"}));
    ClickHeader(2);
    EXPECT_EQ(Column(2), QStringList({"a lab", "b hall", "c yard", "d gate", "e roof"}));
    EXPECT_EQ(Column(0),
              QStringList({"9.255.0.1", "10.0.0.10", "10.0.0.9", "10.0.0.100", "10.0.0.50"}));
}

TEST_F(DeviceListTest, SeveralRowsAreSelectedAndHandedOnInTheListsOrder) {
    StartDevice();
    Click(Control("ethernetRadio"));
    for (const Ipv4& address :
         {Ipv4{10, 0, 0, 10}, Ipv4{10, 0, 0, 9}, Ipv4{10, 0, 0, 11}, Ipv4{10, 0, 0, 12}})
        window->OnLinkMessage(WM_DEVICE_FOUND, Answer(address, "QVL-TD-318", "yard"));
    EXPECT_TRUE(window->SelectedDevices().empty());
    ClickHeader(0);

    ClickRow(QStringLiteral("10.0.0.9"));
    ClickRow(QStringLiteral("10.0.0.11"), Qt::ControlModifier);
    EXPECT_EQ(SelectedAddresses(), QStringList({"10.0.0.9", "10.0.0.11"}));
    // Connect goes to the row clicked last.
    EXPECT_EQ(Address()->text(), QStringLiteral("10.0.0.11"));
    ClickRow(QStringLiteral("10.0.0.12"), Qt::ShiftModifier);
    EXPECT_EQ(SelectedAddresses(), QStringList({"10.0.0.9", "10.0.0.11", "10.0.0.12"}));

    // The devices handed on are the answers as they came, block and all.
    const std::vector<FoundDevice> selected = window->SelectedDevices();
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[1], Answer({10, 0, 0, 11}, "QVL-TD-318", "yard"));

    // Select all: from the list's context menu, and Ctrl+A.
    EXPECT_EQ(List()->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> menu = List()->actions();
    const auto selectAll = std::find_if(menu.begin(), menu.end(), [](const QAction* action) {
        return action->text() == QStringLiteral("Select all");
    });
    ASSERT_NE(selectAll, menu.end());
    (*selectAll)->trigger();
    const QStringList all({"10.0.0.9", "10.0.0.10", "10.0.0.11", "10.0.0.12"});
    EXPECT_EQ(SelectedAddresses(), all);

    ClickRow(QStringLiteral("10.0.0.10"));
    ASSERT_EQ(SelectedAddresses(), QStringList({"10.0.0.10"}));
    QTest::keyClick(List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedAddresses(), all);

    // A new search starts with nothing selected.
    Click(Control("searchButton"));
    Click(Control("searchButton"));
    EXPECT_TRUE(window->SelectedDevices().empty());
}

TEST_F(DeviceListTest, ConnectGoesToTheCurrentRowOfSeveralSelected) {
    StartDevice();
    Click(Control("ethernetRadio"));
    window->OnLinkMessage(WM_DEVICE_FOUND, Answer({127, 0, 0, 1}, "QVL-VKT-A2704", "sim"));
    window->OnLinkMessage(WM_DEVICE_FOUND, Answer({10, 0, 0, 9}, "QVL-TD-318", "away"));
    ClickRow(QStringLiteral("10.0.0.9"));
    ClickRow(QStringLiteral("127.0.0.1"), Qt::ControlModifier);
    ASSERT_EQ(window->SelectedDevices().size(), 2u);
    Click(Control("connectButton"));
    EXPECT_EQ(ReadState(window.get()), kConnectedEthernet) << prompts.messages.size();
    EXPECT_EQ(Status()->Device(), QStringLiteral("QVL-VKT-A2704 at 127.0.0.1 (Ethernet)"));
}

TEST_F(DeviceListTest, TwoDevicesAnsweringFromOneAddressAreFlagged) {
    // Two devices left at one address (each with its own identity) and one of their own.
    const Ipv4 shared{127, 0, 0, 1};
    sim::SimDiscovery::Options options;
    options.devices = {
        {shared, sim::SimDiscovery::MakeBlock("QVL-VKT-A2704", "Simulated device 1"), 132},
        {shared, sim::SimDiscovery::MakeBlock("QVL-TD-318", "Simulated device 2"), 132},
        {{127, 0, 0, 3}, sim::SimDiscovery::MakeBlock("QVL-TD-318", "Simulated device 3"), 132},
    };
    sim::SimDiscovery answers(options);
    ASSERT_EQ(answers.Start(), 0);
    StartWindow(LoopbackOptions(answers.Port()));
    auto* where = Control<QLineEdit>("searchAddresses");
    where->setText(QStringLiteral("127.0.0.1"));
    Click(Control("searchButton"));
    QTRY_COMPARE_WITH_TIMEOUT(List()->rowCount(), 3, 5000);
    Click(Control("searchButton"));
    ClickHeader(0);

    // The rows by their description: what the address cell's tooltip says (empty: no flag).
    const std::pair<const char*, const char*> rows[] = {
        {"Simulated device 1",
         "Another device answers from this address too (QVL-TD-318, \"Simulated device 2\"): a "
         "duplicate or factory-default address."},
        {"Simulated device 2",
         "Another device answers from this address too (QVL-VKT-A2704, \"Simulated device "
         "1\"): a duplicate or factory-default address."},
        {"Simulated device 3", ""},
    };
    ASSERT_EQ(Column(0), QStringList({"127.0.0.1", "127.0.0.1", "127.0.0.3"}));
    for (const auto& [description, tip] : rows) {
        SCOPED_TRACE(description);
        const int row = static_cast<int>(Column(2).indexOf(QString::fromLatin1(description)));
        ASSERT_GE(row, 0);
        const QTableWidgetItem* cell = List()->item(row, 0);
        EXPECT_EQ(cell->toolTip(), QString::fromLatin1(tip));
        EXPECT_EQ(cell->icon().isNull(), tip[0] == '\0');
    }
    List()->selectRow(0);
    Screenshot(window.get(), QStringLiteral("window-duplicate-address"));
    answers.Stop();
}

}  // namespace
}  // namespace tunewise::ui::test
