// The main window against the simulated device: serial and Ethernet connect, load, save and
// disconnect, search with answers, and every failure message of the operations.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"
#include "ui/pages/ConfigPage.h"

namespace tunewise::ui::test {
namespace {

const QString kSaved = QStringLiteral("Save Success\nDevice Rebooting...");
// The second line of the message when the serial port disappears, appended after "Load Failed\n"
// or "Save Failed\n".
const QString kPortGone =
    QStringLiteral("The serial port went away (is the adapter still plugged in?); connect again.");

class LinkedWindowTest : public DeviceWindowFixture {
  protected:
    // The checks every disconnect must pass on either link: the idle state the caller gives, no
    // current page, the product page hidden, the connect button's tooltip back to its connect
    // text, and the product info block reset.
    void ExpectDisconnected(const WindowState& idle) {
        EXPECT_EQ(ReadState(window.get()), idle);
        EXPECT_FALSE(window->Connected());
        EXPECT_EQ(window->CurrentPage(), nullptr);
        EXPECT_FALSE(Control("ProductInfoPage")->isVisible());
        EXPECT_EQ(Control("connectButton")->toolTip(),
                  QStringLiteral("connect to the select device."));
        // The test expects every byte of the record's product info block to read 0xFF once the
        // window has disconnected.
        const ProductInfoBlock& block = record.GetProductInfo();
        EXPECT_TRUE(
            std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0xFF; }));
    }
};

TEST_F(LinkedWindowTest, SerialConnectLoadSaveDisconnect) {
    StartDevice();
    ChooseSerial();
    Screenshot(window.get(), QStringLiteral("main-serial-idle"));
    Click(Control("connectButton"));
    // The streamed message is evaluated only when the assertion fails, that is when at least one
    // message exists, so messages[0] is never read from an empty vector.
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages[0].toStdString();
    EXPECT_EQ(ReadState(window.get()), kConnectedSerial);
    EXPECT_EQ(Tabs()->tabText(0), QStringLiteral("Product Infomation"));
    EXPECT_EQ(Tabs()->tabText(3), QStringLiteral("Gate Config"));
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(window->CurrentPage(), Control("ProductInfoPage"));
    EXPECT_TRUE(Control("ProductInfoPage")->isVisible());
    EXPECT_EQ(Control("connectButton")->toolTip(),
              QStringLiteral("Disconnect to the select device."));
    // QTRY_COMPARE keeps processing events until the bar reaches its maximum or the default wait
    // runs out.
    QTRY_COMPARE(Progress()->value(), Progress()->maximum());
    EXPECT_EQ(Control<QLabel>("modelValue")->text(), QStringLiteral("QVL-VKT-A2704"));
    EXPECT_FALSE(Control("descriptionEdit")->isEnabled());
    Screenshot(window.get(), QStringLiteral("main-connected-serial"));

    Click(Control("loadButton"));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(ReadState(window.get()), kConnectedSerial);
    // After a load, the test expects the link's frame sequence to stand at 0.
    EXPECT_EQ(comm->frameSeq, 0u);

    EditDescription(QStringLiteral("bench seven"));
    Click(Control("saveButton"));
    EXPECT_EQ(prompts.messages, std::vector<QString>{kSaved});
    ExpectDisconnected(kSerialIdle);
    // A fresh record fed the device's stored image reads the description from what the device
    // holds, not from the window's own record.
    ProductDataStruct saved;
    saved.SetConfigImage(device.Image());
    EXPECT_EQ(saved.GetDescription(), "bench seven");
}

TEST_F(LinkedWindowTest, SearchThenDoubleClickConnectsOverEthernet) {
    StartDevice();
    // The first click starts a search and the list is polled for up to 5000 ms until the simulated
    // device's answer shows; the second click stops the search before the row is used.
    Click(Control("searchButton"));
    QTRY_COMPARE_WITH_TIMEOUT(List()->rowCount(), 1, 5000);
    EXPECT_EQ(List()->item(0, 0)->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(List()->item(0, 1)->text(), QStringLiteral("QVL-VKT-A2704"));
    Click(Control("searchButton"));
    Screenshot(window.get(), QStringLiteral("main-search-results"));

    const QRect row = List()->visualItemRect(List()->item(0, 0));
    // The platform delivers a click, then the double-click.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    // The Ethernet connect asks for the password exactly once, so the single click that comes
    // before the double-click starts no connect of its own.
    EXPECT_EQ(prompts.passwordQuestions, 1);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages[0].toStdString();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    EXPECT_EQ(Address()->text(), QStringLiteral("127.0.0.1"));
    Screenshot(window.get(), QStringLiteral("main-connected-ethernet"));
    // Tab 0 comes last, so the product page is shown again when the load and the disconnect
    // follow.
    for (int tab : {1, 2, 3, 0}) {
        Tabs()->setCurrentIndex(tab);
        EXPECT_TRUE(window->CurrentPage()->isVisible());
        Screenshot(window.get(), QStringLiteral("main-connected-tab%1").arg(tab));
    }

    Click(Control("loadButton"));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(ReadState(window.get()), kConnectedEthernet);

    Click(Control("connectButton"));
    ExpectDisconnected(kEthernetIdle);
    EXPECT_TRUE(List()->isEnabled());
}

TEST_F(LinkedWindowTest, FirmUpRunsTheDialogThenDisconnects) {
    StartDevice();
    ChooseSerial();
    Click(Control("connectButton"));
    ASSERT_EQ(ReadState(window.get()), kConnectedSerial);
    bool dialogShown = false;
    // The zero-delay timer is queued before the click and fires inside the modal dialog's own
    // event loop; it records whether a modal widget is up and rejects it, so Click returns instead
    // of blocking.
    QTimer::singleShot(0, [&dialogShown] {
        QWidget* dialog = QApplication::activeModalWidget();
        dialogShown = dialog != nullptr;
        if (auto* firmup = qobject_cast<QDialog*>(dialog))
            firmup->reject();
    });
    Click(Control("firmupButton"));
    EXPECT_TRUE(dialogShown);
    ExpectDisconnected(kSerialIdle);
}

TEST_F(LinkedWindowTest, EthernetSaveLandsInTheDeviceAndDisconnects) {
    StartDevice();
    // The bar moves while the link works, not only once it has returned.
    int stepsWhileWorking = 0;
    // Counts bar changes above 0 and below 300 seen while Connected() is still false, which are
    // the steps made during the connect itself; a reset to 0 is not counted.
    const QMetaObject::Connection watch =
        QObject::connect(Progress(), &QProgressBar::valueChanged, window.get(), [&](int value) {
            if (!window->Connected() && value > 0 && value < 300)
                ++stepsWhileWorking;
        });
    ConnectEthernet();
    // Disconnected right after the connect, so the steps of the later save are not counted.
    QObject::disconnect(watch);
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    EXPECT_GT(stepsWhileWorking, 0);
    EditDescription(QStringLiteral("over tcp"));
    Click(Control("saveButton"));
    EXPECT_EQ(prompts.messages, std::vector<QString>{kSaved});
    ExpectDisconnected(kEthernetIdle);
    ProductDataStruct saved;
    saved.SetConfigImage(device.Image());
    EXPECT_EQ(saved.GetDescription(), "over tcp");
}

TEST_F(LinkedWindowTest, EthernetConnectFailures) {
    struct Case {
        const char* name;
        sim::SimTcpSession::Faults faults;
        std::optional<std::string> password;
        const char* message;
    };
    // One fault set changes the greeting length to 10, the other makes the session refuse the
    // password; each case expects its own first line of the message.
    sim::SimTcpSession::Faults shortGreeting;
    shortGreeting.greetingLength = 10;
    sim::SimTcpSession::Faults refuses;
    refuses.wrongPassword = true;
    const Case cases[] = {
        {"short greeting", shortGreeting, "9417", "Connect Fail"},
        {"wrong password", refuses, "1111", "Password Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a device with its own faults, and the password prompt is scripted with
        // one answer.
        StartDevice({}, c.faults);
        prompts.passwords = {c.password};
        ConnectEthernet();
        ASSERT_FALSE(prompts.messages.empty());
        // What failed and what to do follow on a second line (WindowFlowTest).
        EXPECT_EQ(prompts.messages.back().section(QLatin1Char('\n'), 0, 0),
                  QString::fromLatin1(c.message));
        EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
        EXPECT_EQ(Progress()->value(), 0);  // a full bar would read as success
        // The window keeps no session open to a device it is not connected to.
        EXPECT_TRUE(tcp->WaitForClosedConnections(1, 5000));
        // The fixture is torn down and the prompts replaced by hand, so the next case starts its
        // device with an empty message list.
        TearDown();
        prompts = ScriptedPrompts();
    }
}

TEST_F(LinkedWindowTest, UnknownModelIsRefusedAfterTheLinkAcceptsIt) {
    struct Case {
        const char* name;
        bool serial;
        // References to the shared state constants, which outlive the cases array.
        const WindowState& behindMessage;
        const WindowState& after;
    };
    const Case cases[] = {
        {"serial", true, kSerialChecking, kSerialIdle},
        {"ethernet", false, kEthernetChecking, kEthernetIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A model name the window does not accept: the link connects, and only the window's own
        // check then refuses it.
        device.SetProductInfo(sim::SimDevice::DefaultProductInfo("QVL-VKT-Z9999"));
        StartDevice();
        std::optional<WindowState> shown;
        // Records the window state at the moment the message is shown; that must be the checking
        // state, while the state read after the call must be idle.
        prompts.onMessage = [&](const QString&) { shown = ReadState(window.get()); };
        if (c.serial) {
            ChooseSerial();
            Click(Control("connectButton"));
        } else {
            ConnectEthernet();
        }
        EXPECT_EQ(
            prompts.messages,
            std::vector<QString>{QStringLiteral("[Developers error]\nProduct Parameter Error")});
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(*shown, c.behindMessage);
        EXPECT_EQ(ReadState(window.get()), c.after);
        EXPECT_FALSE(window->Connected());
        TearDown();
        prompts = ScriptedPrompts();
    }
}

TEST_F(LinkedWindowTest, FailedLoadAndSaveEndTheConnection) {
    sim::SerialFaults refuseSave;
    // Both the serial and the TCP simulation refuse saves, set before the device starts; each half
    // then checks the failure message and the disconnect that follows.
    refuseSave.refuseSaveFrame = 0;
    sim::SimTcpSession::Faults refuseTcpSave;
    refuseTcpSave.refuseSaveAtFrame = 0;
    StartDevice(refuseSave, refuseTcpSave);

    // Serial: the device refuses a save.
    ChooseSerial();
    Click(Control("connectButton"));
    ASSERT_EQ(ReadState(window.get()), kConnectedSerial);
    Click(Control("saveButton"));
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back(), QStringLiteral("Save Failed"));
    QTRY_VERIFY(!window->Connected());  // through the posted link failure
    ExpectDisconnected(kSerialIdle);

    // Serial: the line goes away before a load (the other side is gone): the load fails at
    // once, and the window says why on a second line.
    prompts.messages.clear();
    Click(Control("connectButton"));
    ASSERT_EQ(ReadState(window.get()), kConnectedSerial);
    // Stopping the serial side and waiting until comm reports the port closed makes the load start
    // on a line that is already gone.
    serial->Stop();
    QTRY_VERIFY(!comm->SerialIsOpen());
    Click(Control("loadButton"));
    EXPECT_EQ(prompts.messages, std::vector<QString>{QStringLiteral("Load Failed\n") + kPortGone});
    ExpectDisconnected(kSerialIdle);

    // Ethernet: a refused save, then a session that ends before a load.
    Click(Control("ethernetRadio"));
    prompts.messages.clear();
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    Click(Control("saveButton"));
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back(), QStringLiteral("Save Failed"));
    QTRY_VERIFY(!window->Connected());
    ExpectDisconnected(kEthernetIdle);

    prompts.messages.clear();
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    // Stopping the TCP side ends the session before the load, so the failure must be reported as
    // the device closing the connection, not as a time-out.
    tcp->Stop();
    Click(Control("loadButton"));
    // One message that says why: not a time-out, since the device ended the connection.
    EXPECT_EQ(prompts.messages,
              std::vector<QString>{
                  QStringLiteral("Load Failed\nThe device ended the connection; connect again.")});
    QTRY_VERIFY(!window->Connected());
    // The disconnect that follows keeps the failure in the status line.
    EXPECT_TRUE(Status()->Result().startsWith(QStringLiteral("Load Failed ")))
        << Status()->Result().toStdString();
    ExpectDisconnected(kEthernetIdle);
}

// The adapter is pulled in the middle of a save: the save fails at once with its time-out
// message, and the window goes back to the disconnected state saying the port went away.
TEST_F(LinkedWindowTest, SerialLineThatGoesAwayMidSaveDisconnects) {
    sim::SerialFaults goneMidSave;
    // The serial simulation hangs up during the save; two messages must arrive in order, the
    // link's time-out first and then the window's Save Failed with the port-gone line.
    goneMidSave.hangUpSaveFrame = 2;
    StartDevice(goneMidSave);
    ChooseSerial();
    Click(Control("connectButton"));
    ASSERT_EQ(ReadState(window.get()), kConnectedSerial);
    Click(Control("saveButton"));
    EXPECT_EQ(prompts.messages,
              (std::vector<QString>{QStringLiteral("Error! [Save config] send timeout. (Serial)"),
                                    QStringLiteral("Save Failed\n") + kPortGone}));
    ExpectDisconnected(kSerialIdle);
    // The port must be closed as well, not only the window's state reset.
    EXPECT_FALSE(comm->SerialIsOpen());
    Screenshot(window.get(), QStringLiteral("main-serial-port-gone"));
}

TEST_F(LinkedWindowTest, SilentSerialDeviceLeavesSerialIdle) {
    sim::SerialFaults silent;
    silent.silent = true;
    StartDevice(silent);
    ChooseSerial();
    Click(Control("connectButton"));
    // The link explains; the window adds nothing and stays where it was.
    EXPECT_FALSE(prompts.messages.empty());
    // A silent device leaves the window in serial idle and the bar at 0.
    EXPECT_EQ(ReadState(window.get()), kSerialIdle);
    EXPECT_EQ(Progress()->value(), 0);
}

TEST_F(LinkedWindowTest, ConfigurationArrivingRefreshesOnlyTheShownPage) {
    StartDevice();
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    // A change behind the page's back shows after a load, not after a mere repaint.
    ConfigImage image = device.Image();
    ProductDataStruct changed;
    changed.SetConfigImage(image);
    changed.SetDescription("changed on device");
    device.StoreImage(changed.GetConfigImage());
    record.SetDescription("local");
    // After a repaint the edit still shows the description loaded at connect time; only the load
    // replaces it with the device's text.
    Control("ProductInfoPage")->repaint();
    EXPECT_EQ(Control<QLineEdit>("descriptionEdit")->text(), QStringLiteral("Simulated device"));
    Click(Control("loadButton"));
    EXPECT_EQ(Control<QLineEdit>("descriptionEdit")->text(), QStringLiteral("changed on device"));
}

}  // namespace
}  // namespace tunewise::ui::test
