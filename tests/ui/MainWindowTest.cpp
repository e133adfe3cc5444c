// The main window without a device: start-up, modes, search, the device list, keys, the
// link messages and the product page's place in the tabs.
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>

#include "WindowStates.h"
#include "ui/pages/ConfigPage.h"

namespace tunewise::ui::test {
namespace {

// Builds a search answer for the address: the model is copied into the block from byte 2 and the
// description from byte 18, and the rest of the block is left as FoundDevice's default.
FoundDevice Answer(Ipv4 address, const std::string& model, const std::string& description) {
    FoundDevice device;
    device.address = address;
    std::copy(model.begin(), model.end(), device.block.begin() + 2);
    std::copy(description.begin(), description.end(), device.block.begin() + 18);
    return device;
}

// Columns without a header item read as empty strings, so a list with three bare columns gives
// {"", "", ""}.
QStringList Headers(QTableWidget* list) {
    QStringList headers;
    for (int column = 0; column < list->columnCount(); ++column) {
        const QTableWidgetItem* item = list->horizontalHeaderItem(column);
        headers << (item != nullptr ? item->text() : QString());
    }
    return headers;
}

class MainWindowTest : public WindowFixture {};

TEST_F(MainWindowTest, StartsInEthernetIdle) {
    StartWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vektaro Tunewise Tool - Ver 0.91"));
    EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
    EXPECT_TRUE(Control<QRadioButton>("ethernetRadio")->isChecked());
    EXPECT_EQ(Address()->text(), QStringLiteral("192.168.0.1"));
    auto* ports = Control<QComboBox>("portSelector");
    ASSERT_GE(ports->count(), 1);
    EXPECT_EQ(ports->itemText(0), QStringLiteral("None"));
    // Index 0 is the "None" entry; when at least one real port is listed, the first of them, index
    // 1, is selected.
    EXPECT_EQ(ports->currentIndex(), ports->count() > 1 ? 1 : 0);
    // At start-up the list has three columns but no header texts; the texts appear once the
    // Ethernet radio is clicked or a search starts.
    EXPECT_EQ(Headers(List()), QStringList({"", "", ""}));
    EXPECT_EQ(List()->rowCount(), 0);
    EXPECT_EQ(Progress()->minimum(), 0);
    EXPECT_EQ(Progress()->maximum(), 100);
    EXPECT_EQ(Progress()->value(), 0);
    EXPECT_EQ(window->CurrentPage(), nullptr);
    for (const char* page :
         {"ProductInfoPage", "EthernetConfPage", "SerialConfPage", "GateConfPage"})
        EXPECT_FALSE(Control(page)->isVisible()) << page;

    const std::pair<const char*, const char*> tips[] = {
        {"searchButton", "Searching the devices."},
        {"connectButton", "Connect to the select device."},
        {"loadButton", "Load Configuration of the selected device."},
        {"saveButton", "Save Configuration of the selected device."},
        {"firmupButton", "F/W Update the select device."},
        {"infoButton", "Device Infomation."},
    };
    for (const auto& [button, tip] : tips)
        EXPECT_EQ(Control(button)->toolTip(), QString::fromLatin1(tip)) << button;
    Screenshot(window.get(), QStringLiteral("main-ethernet-idle"));
}

TEST_F(MainWindowTest, GivenSerialPortIsListedAndSelected) {
    // The port path given in the options must appear in the selector and be selected right after
    // "None".
    StartWindow(LoopbackOptions(45871, 45872, {"/dev/pts/77"}));
    auto* ports = Control<QComboBox>("portSelector");
    EXPECT_NE(ports->findText(QStringLiteral("/dev/pts/77")), -1);
    EXPECT_EQ(ports->currentIndex(), 1);
}

TEST_F(MainWindowTest, ModeRadiosSwitchStateAndEmptyTheList) {
    StartWindow();
    // A found device is fed in directly, so there is a row for the radio to clear.
    window->OnLinkMessage(WM_DEVICE_FOUND, Answer({10, 0, 0, 7}, "QVL-VKT-A2704", "lab"));
    ASSERT_EQ(List()->rowCount(), 1);

    // Switching to serial removes the columns as well as the rows.
    Click(Control("serialRadio"));
    EXPECT_EQ(ReadState(window.get()), kSerialIdle);
    EXPECT_EQ(List()->rowCount(), 0);
    EXPECT_EQ(List()->columnCount(), 0);

    Click(Control("ethernetRadio"));
    EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
    EXPECT_EQ(Headers(List()), QStringList({"Ethernet IP", "Model", "Description"}));
    EXPECT_EQ(List()->columnWidth(0), 100);
    EXPECT_EQ(List()->columnWidth(1), 150);
    EXPECT_EQ(List()->columnWidth(2), 250);

    // Clicking the checked radio again empties the list again.
    window->OnLinkMessage(WM_DEVICE_FOUND, Answer({10, 0, 0, 8}, "QVL-VKT-A2704", "lab"));
    Click(Control("ethernetRadio"));
    EXPECT_EQ(List()->rowCount(), 0);
    EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
}

TEST_F(MainWindowTest, SearchRunsOutAfterTwentyFourTicks) {
    StartWindow();
    // The spy records every value the bar takes, so the last two positions can be checked once the
    // search ends.
    QSignalSpy positions(Progress(), &QProgressBar::valueChanged);
    Click(Control("searchButton"));
    EXPECT_EQ(ReadState(window.get()), kSearching);
    // A search sets the bar's maximum to 250 and the countdown to 25.
    EXPECT_EQ(Progress()->maximum(), 250);
    EXPECT_EQ(window->SearchCountdown(), 25);
    EXPECT_EQ(Headers(List()), QStringList({"Ethernet IP", "Model", "Description"}));
    Screenshot(window.get(), QStringLiteral("main-searching"));

    // Polled for up to 15 s; the bar moves in steps of 10, so its last two values are 240 and then
    // the full 250.
    QTRY_COMPARE_WITH_TIMEOUT(window->SearchCountdown(), 0, 15000);
    EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
    ASSERT_GE(positions.size(), 2);
    EXPECT_EQ(positions.at(positions.size() - 2).at(0).toInt(), 240);
    EXPECT_EQ(positions.last().at(0).toInt(), 250);
    EXPECT_EQ(Progress()->value(), 250);
}

TEST_F(MainWindowTest, SecondClickStopsSearchAndKeepsRows) {
    StartWindow();
    Click(Control("searchButton"));
    window->OnLinkMessage(WM_DEVICE_FOUND, Answer({192, 168, 0, 20}, "QVL-TD-318", "hall"));
    // The second click stops the search at once: countdown 0, the bar set full at 250, and the row
    // found so far kept.
    Click(Control("searchButton"));
    EXPECT_EQ(window->SearchCountdown(), 0);
    EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
    EXPECT_EQ(Progress()->value(), 250);
    EXPECT_EQ(List()->rowCount(), 1);
}

TEST_F(MainWindowTest, FoundDevicesAreListedAndClicksCopyTheAddress) {
    StartWindow();
    Click(Control("ethernetRadio"));
    // The description is cut at 30 characters; two answers from one address with different
    // blocks are two rows.
    const std::string longText = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The answers are posted through the window's host, so QTRY_COMPARE waits until both rows
    // arrive; the 36-character text shows only its first 30 characters.
    window->Host().Post(WM_DEVICE_FOUND, Answer({10, 1, 2, 3}, "QVL-VKT-A2304", longText));
    window->Host().Post(WM_DEVICE_FOUND, Answer({10, 1, 2, 3}, "QVL-VKT-A2304", "x"));
    QTRY_COMPARE(List()->rowCount(), 2);
    EXPECT_EQ(List()->item(0, 0)->text(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(List()->item(0, 1)->text(), QStringLiteral("QVL-VKT-A2304"));
    EXPECT_EQ(List()->item(0, 2)->text(), QString::fromStdString(longText.substr(0, 30)));

    const QRect row = List()->visualItemRect(List()->item(0, 1));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(Address()->text(), QStringLiteral("10.1.2.3"));

    // Clicking near the bottom of the viewport, under the two rows, hits no row and sets the
    // address to 0.0.0.0.
    const QPoint below(5, List()->viewport()->height() - 3);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(Address()->text(), QStringLiteral("0.0.0.0"));
}

TEST_F(MainWindowTest, EachDeviceIsListedOncePerSearch) {
    StartWindow();
    Click(Control("searchButton"));
    ASSERT_EQ(ReadState(window.get()), kSearching);
    // Answers in the order they arrive, and the rows the list holds after each.
    struct Step {
        const char* what;
        FoundDevice answer;
        int rows;
    };
    // Rows are keyed by address and block together: a repeat of both adds nothing, while a change
    // in either adds a row, giving 1, 1, 2, 3, 3, 3.
    const Step steps[] = {
        {"first answer", Answer({10, 0, 0, 7}, "QVL-VKT-A2704", "lab"), 1},
        {"same address and block", Answer({10, 0, 0, 7}, "QVL-VKT-A2704", "lab"), 1},
        {"same address, another block", Answer({10, 0, 0, 7}, "QVL-VKT-A2704", "hall"), 2},
        {"same block, another address", Answer({10, 0, 0, 8}, "QVL-VKT-A2704", "lab"), 3},
        {"the first device a third time", Answer({10, 0, 0, 7}, "QVL-VKT-A2704", "lab"), 3},
        {"the second block again", Answer({10, 0, 0, 7}, "QVL-VKT-A2704", "hall"), 3},
    };
    for (const Step& step : steps) {
        window->OnLinkMessage(WM_DEVICE_FOUND, step.answer);
        EXPECT_EQ(List()->rowCount(), step.rows) << step.what;
    }
    ASSERT_EQ(List()->rowCount(), 3);
    const std::pair<const char*, const char*> rows[] = {
        {"10.0.0.7", "lab"}, {"10.0.0.7", "hall"}, {"10.0.0.8", "lab"}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(List()->item(row, 0)->text(), QString::fromLatin1(rows[row].first));
        EXPECT_EQ(List()->item(row, 2)->text(), QString::fromLatin1(rows[row].second));
    }

    // A new search lists the same device again, once; answers arriving through the host take
    // the same path (the distinct last answer shows that the repeats before it were handled).
    Click(Control("searchButton"));
    Click(Control("searchButton"));
    ASSERT_EQ(ReadState(window.get()), kSearching);
    EXPECT_EQ(List()->rowCount(), 0);
    window->Host().Post(WM_DEVICE_FOUND, steps[0].answer);
    window->Host().Post(WM_DEVICE_FOUND, steps[0].answer);
    window->Host().Post(WM_DEVICE_FOUND, steps[3].answer);
    QTRY_COMPARE(List()->rowCount(), 2);
    EXPECT_EQ(List()->item(0, 0)->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(List()->item(1, 0)->text(), QStringLiteral("10.0.0.8"));

    // Emptying the list by the mode radios forgets its devices too.
    Click(Control("searchButton"));
    Click(Control("ethernetRadio"));
    ASSERT_EQ(List()->rowCount(), 0);
    window->OnLinkMessage(WM_DEVICE_FOUND, steps[0].answer);
    EXPECT_EQ(List()->rowCount(), 1);
}

// (Enter and Space press a focused tool button: WindowFlowTest.)
TEST_F(MainWindowTest, EnterEscapeAndSpaceDoNothing) {
    StartWindow();
    for (const char* name : {"ethernetRadio", "serialRadio", "deviceList"}) {
        QWidget* control = Control(name);
        // Return, Enter, Escape and Space go to each radio and to the list; Escape on the window
        // follows, and the window must stay open in Ethernet idle with no search and no message.
        control->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space})
            QTest::keyClick(control, key);
    }
    QTest::keyClick(window.get(), Qt::Key_Escape);
    // processEvents delivers anything the keys queued before the state is read.
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->SearchCountdown(), 0);
    EXPECT_TRUE(Control<QRadioButton>("ethernetRadio")->isChecked());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
}

TEST_F(MainWindowTest, SerialConnectWithoutPortRefusesAndEmptiesTheList) {
    StartWindow();
    window->OnLinkMessage(WM_DEVICE_FOUND, Answer({10, 0, 0, 7}, "QVL-VKT-A2704", "lab"));
    Click(Control("serialRadio"));
    // Index 0 is the "None" entry, which the connect refuses with a message.
    Control<QComboBox>("portSelector")->setCurrentIndex(0);
    Click(Control("connectButton"));
    EXPECT_EQ(prompts.messages, std::vector<QString>{QStringLiteral("Invalid serial port.")});
    EXPECT_EQ(List()->columnCount(), 0);
    EXPECT_EQ(ReadState(window.get()), kSerialIdle);
    EXPECT_FALSE(window->Connected());
}

TEST_F(MainWindowTest, ProgressMessages) {
    StartWindow();
    // Steps of 10 until the end of the range, then no further.
    for (int i = 0; i < 12; ++i)
        window->OnLinkMessage(WM_PROGRESS_STEP, {});
    // Twelve steps of 10 would reach 120, but the bar stops at its maximum of 100.
    EXPECT_EQ(Progress()->value(), 100);
    Click(Control("searchButton"));
    window->OnLinkMessage(WM_PROGRESS_STEP, {});
    // Starting a search resets the bar to 0 with a maximum of 250, so one step reads 10.
    EXPECT_EQ(Progress()->value(), 10);
    // A configuration arriving while no page is shown only fills the bar; a failure while
    // not connected changes nothing.
    window->OnLinkMessage(WM_CONFIG_LOADED, {});
    // With no page shown, a loaded configuration only fills the bar to its search maximum of 250.
    EXPECT_EQ(Progress()->value(), 250);
    window->OnLinkMessage(WM_LINK_FAILED, {});
    EXPECT_EQ(ReadState(window.get()), kSearching);
}

TEST_F(MainWindowTest, ContextMenuOffersAboutBox) {
    StartWindow();
    // Queued before F1, so it runs inside the modal about box's event loop; it checks the box's
    // title, takes a screenshot and clicks OK, letting keyClick return.
    QTimer::singleShot(0, [] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About Quorvel Config Tool"));
        Screenshot(about, QStringLiteral("about-box"));
        Click(Find(about, "okButton"));
    });
    // F1 on the main window opens the about box.
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace tunewise::ui::test
