// The main window's flow against the simulated device: unsaved edits marked on their tabs and
// asked about before Load and Disconnect, failure messages that say what failed and what to
// do, the INFO box, the tool buttons' keys, and the demo device.
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <cstring>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"
#include "model/FieldTable.h"
#include "ui/window/DemoDevice.h"
#include "ui/window/PageEdits.h"
#include "ui/window/PageTable.h"
#include "ui/window/ToolKeys.h"

namespace tunewise::ui::test {
namespace {

// The tabs' captions, as the page table lists them.
QStringList Captions() {
    // Builds the tab captions in page-table order, so they line up with the tab indices that
    // TabTexts reads and that Marked changes.
    QStringList captions;
    for (const PageRow& page : kPageTable)
        captions << QString::fromLatin1(page.caption);
    return captions;
}
// The unmarked tab texts that every test compares with.
const QStringList kCaptions = Captions();

class WindowFlowTest : public DeviceWindowFixture {
  protected:
    void StartDevice(sim::SimTcpSession::Faults tcpFaults = {}) {
        // Set before the fixture's StartDevice runs, so it is already in effect when the simulated
        // device starts.
        searchFollowsDevice = true;
        DeviceWindowFixture::StartDevice({}, tcpFaults);
    }
    // The tabs' texts once the marks have caught up with the last input.
    QStringList TabTexts() {
        QApplication::processEvents();
        QStringList texts;
        // Reads the tabs by index, so comparing with kCaptions or Marked assumes that the tabs
        // follow the page table's order.
        for (int i = 0; i < Tabs()->count(); ++i)
            texts << Tabs()->tabText(i);
        return texts;
    }
    // Appends " *" to the caption at each listed index; for example, Marked({0}) gives the first
    // caption with " *" and leaves the others unchanged.
    static QStringList Marked(std::initializer_list<int> pages) {
        QStringList texts = kCaptions;
        for (int page : pages)
            texts[page] += QStringLiteral(" *");
        return texts;
    }
    void ChangeOnDevice(const std::string& description) {
        // Copies the device's current image into a scratch record and stores it back with only the
        // description changed. The window's own record is untouched, so only a later Load can
        // bring the change in.
        ProductDataStruct changed;
        changed.SetConfigImage(device.Image());
        changed.SetDescription(description);
        device.StoreImage(changed.GetConfigImage());
    }
    QString Description() { return Control<QLineEdit>("descriptionEdit")->text(); }
};

// ---- Unsaved edits ----

TEST_F(WindowFlowTest, AnEditMarksItsTabUntilTheBytesAreBackAsLoaded) {
    StartDevice();
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    // Right after connecting, nothing differs from what was loaded, so no tab is marked.
    EXPECT_EQ(TabTexts(), kCaptions);

    EditDescription(QStringLiteral("bench seven"));
    EXPECT_EQ(TabTexts(), Marked({0}));
    Screenshot(window.get(), QStringLiteral("main-edited-tab"));
    // The same bytes as loaded: no edit left, whatever way the text got there.
    EditDescription(QStringLiteral("Simulated device"));
    EXPECT_EQ(TabTexts(), kCaptions);
    EXPECT_FALSE(window->Edits().AnyEdited());
}

TEST_F(WindowFlowTest, EachFieldCountsForThePageThatShowsIt) {
    StartDevice();
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    struct Case {
        const char* key;
        const char* value;
        int page;
    };
    const Case cases[] = {
        {"description", "elsewhere", 0}, {"telnetpw", "abcd", 0},
        {"ip", "10.1.2.3", 1},           {"telnet", "0", 1},
        {"unicastport", "5001", 1},      {"bps[1]", "115200", 2},
        {"parity[0]", "2", 2},           {"ethport[2]", "4100", 3},
        {"timeout[0]", "7", 3},
    };
    // A snapshot that each case restores, so every case starts from the loaded bytes.
    const ConfigImage loaded = record.GetConfigImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Every key in the table must be known to FieldTable; otherwise the case stops here.
        const auto ref = FieldTable::FindKey(c.key);
        ASSERT_TRUE(ref.has_value());
        const ConfigField& field = *ref->field;
        const FieldValue value =
            field.kind == FieldKind::Text
                ? FieldValue(std::string(c.value))
                : (field.kind == FieldKind::Ipv4 ? FieldValue(std::uint32_t{0x0A010203})
                                                 : FieldValue(std::uint32_t(std::stoul(c.value))));
        // Sets the record directly, bypassing the widgets. That is why UpdateMarks is called by
        // hand before the tabs are read.
        ASSERT_TRUE(ref->Set(record, value));
        // A value equal to the loaded one would leave no mark, and the case would prove nothing.
        ASSERT_NE(record.GetConfigImage(), loaded) << "the value was the loaded one";
        window->Edits().UpdateMarks();
        EXPECT_EQ(TabTexts(), Marked({c.page}));
        record.SetConfigImage(loaded);
        window->Edits().UpdateMarks();
        EXPECT_EQ(TabTexts(), kCaptions);
    }
}

TEST_F(WindowFlowTest, LoadAndDisconnectAskBeforeThrowingEditsAway) {
    StartDevice();
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);

    // Without edits nothing is asked.
    ChangeOnDevice("first change");
    Click(Control("loadButton"));
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(Description(), QStringLiteral("first change"));

    // No keeps the edits and the connection.
    EditDescription(QStringLiteral("mine"));
    ChangeOnDevice("second change");
    // Two scripted Noes: one for Load and one for Disconnect. Both are declined, so the edit, the
    // connection and the mark all stay.
    prompts.answers = {false, false};
    Click(Control("loadButton"));
    Click(Control("connectButton"));
    ASSERT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(prompts.questions[0],
              QStringLiteral("Edits on Product Infomation have not been saved.\n"
                             "Load the configuration from the device again and lose them?"));
    EXPECT_EQ(prompts.questions[1],
              QStringLiteral("Edits on Product Infomation have not been saved.\n"
                             "Disconnect and lose them?"));
    EXPECT_EQ(Description(), QStringLiteral("mine"));
    EXPECT_EQ(ReadState(window.get()), kConnectedEthernet);
    EXPECT_EQ(TabTexts(), Marked({0}));

    // Yes loads, and what was loaded is the new reference.
    prompts.answers = {true};
    Click(Control("loadButton"));
    EXPECT_EQ(Description(), QStringLiteral("second change"));
    EXPECT_EQ(TabTexts(), kCaptions);

    // Yes to Disconnect disconnects; a save needs no question.
    EditDescription(QStringLiteral("again"));
    prompts.answers = {true};
    Click(Control("connectButton"));
    // Four questions so far: the two declined ones, the Load accepted above, and this Disconnect.
    EXPECT_EQ(prompts.questions.size(), 4u);
    EXPECT_FALSE(window->Connected());
    ConnectEthernet();
    EditDescription(QStringLiteral("saved"));
    // A save with edits pending asks nothing, so the count stays at four. Saving also ends the
    // connection.
    Click(Control("saveButton"));
    EXPECT_EQ(prompts.questions.size(), 4u);
    EXPECT_FALSE(window->Connected());
    EXPECT_TRUE(prompts.messages.empty() || prompts.messages.back().startsWith("Save Success"));
}

// ---- Failure messages ----

TEST_F(WindowFlowTest, EthernetConnectFailuresSayWhatFailedAndWhatToDo) {
    sim::SimTcpSession::Faults shortGreeting;
    // The simulated session sends 10 bytes, which is the number the expected message quotes.
    shortGreeting.greetingLength = 10;
    sim::SimTcpSession::Faults refuses;
    refuses.wrongPassword = true;
    struct Case {
        const char* name;
        sim::SimTcpSession::Faults faults;
        bool listening;
        std::optional<std::string> password;
        QString expected;  // %1: the session's port, %2: the system's reason; empty: no
                           // message from the window
    };
    const Case cases[] = {
        {"short greeting", shortGreeting, true, "9417",
         QStringLiteral("Connect Fail\n127.0.0.1:%1: the device answered with 10 bytes instead "
                        "of its greeting. Check the address and that the device is on, then "
                        "connect again.")},
        {"nothing listening",
         {},
         false,
         "9417",
         QStringLiteral("Connect Fail\n127.0.0.1:%1: %2. Check the address and that the device "
                        "is on, then connect again.")},
        {"wrong password", refuses, true, "1111",
         QStringLiteral("Password Error\nThe device refused the password: connect again with "
                        "the device's password.")},
        {"login cancelled", {}, true, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartDevice(c.faults);
        // The port is read before Stop, because the expected text names it even when nothing
        // listens.
        const std::uint16_t port = tcp->Port();
        // With the session stopped, the connect is refused. %2 becomes strerror(ECONNREFUSED) in
        // the local 8-bit encoding.
        if (!c.listening)
            tcp->Stop();
        // The single scripted answer; nullopt stands for the operator cancelling the password
        // prompt.
        prompts.passwords = {c.password};
        ConnectEthernet();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.back().toStdString();
            // Called off by the operator: no failure in the status line either.
            EXPECT_TRUE(Status()->Result().isEmpty()) << Status()->Result().toStdString();
        } else {
            // Both the connect failures and the refused password put a result starting with
            // "Connect Fail" in the status line.
            EXPECT_TRUE(Status()->Result().startsWith(QStringLiteral("Connect Fail")))
                << Status()->Result().toStdString();
            ASSERT_FALSE(prompts.messages.empty());
            EXPECT_EQ(prompts.messages.back(),
                      QString(c.expected)
                          .replace(QStringLiteral("%1"), QString::number(port))
                          .replace(QStringLiteral("%2"),
                                   QString::fromLocal8Bit(std::strerror(ECONNREFUSED))));
        }
        // Every case, failed or cancelled, leaves the window idle on Ethernet.
        EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
        // Each case gets a new window, device and script; StartDevice at the top of the loop
        // builds them again.
        TearDown();
        prompts = ScriptedPrompts();
    }
}

// ---- INFO ----

TEST_F(WindowFlowTest, InfoShowsTheConnectedDeviceAndCopiesIt) {
    StartDevice();
    // INFO is disabled until a device is connected.
    EXPECT_FALSE(Control("infoButton")->isEnabled());
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    // Cleared so that the final comparison proves the copy button put the text there.
    QApplication::clipboard()->clear();

    QString shown;
    QString title;
    // Queued before the click because the dialog is modal and Click does not return until it
    // closes. The timer fires inside the dialog's loop, reads it, copies and closes it. With no
    // modal dialog, the title and text stay empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        title = dialog->windowTitle();
        shown = Find<QPlainTextEdit>(dialog, "infoText")->toPlainText();
        Screenshot(dialog, QStringLiteral("info-dialog"));
        Click(Find(dialog, "copyButton"));
        Click(Find(dialog, "closeButton"));
    });
    Click(Control("infoButton"));
    EXPECT_EQ(title, QStringLiteral("Device Infomation"));
    // The link line carries the simulated session's port, which differs from run to run.
    const QString expectedLink =
        QStringLiteral("Connected: Ethernet 127.0.0.1:%1\n").arg(tcp->Port());
    for (const QString& line :
         {QStringLiteral("Model: QVL-VKT-A2704\n"),
          QStringLiteral("Description: Simulated device\n"), expectedLink,
          QStringLiteral("Serial 1: bps="), QStringLiteral("Gate 1: ethport=")})
        EXPECT_TRUE(shown.contains(line)) << line.toStdString() << " in\n" << shown.toStdString();
    // The password is not given away.
    ASSERT_FALSE(record.GetTelnetPw().empty());
    EXPECT_TRUE(shown.contains(QStringLiteral("telnetpw=********")));
    EXPECT_FALSE(shown.contains(QString::fromStdString(record.GetTelnetPw())));
    EXPECT_EQ(QApplication::clipboard()->text(), shown);
    EXPECT_EQ(ReadState(window.get()), kConnectedEthernet);
}

// ---- Keys ----

TEST_F(WindowFlowTest, ToolButtonsTakeShortcutsEnterAndSpace) {
    StartDevice();
    // The shortcut is in the tool tip the operator sees.
    auto* search = Control<QAbstractButton>("searchButton");
    // The tool tip is the button's text, two spaces, and the shortcut in the platform's own
    // notation.
    EXPECT_EQ(window->Keys().ShownToolTip(search),
              QStringLiteral("Searching the devices.  (%1)")
                  .arg(QKeySequence(Qt::CTRL | Qt::Key_F).toString(QKeySequence::NativeText)));
    // A real tool-tip event must show the same text that ShownToolTip reports.
    QHelpEvent help(QEvent::ToolTip, search->rect().center(),
                    search->mapToGlobal(search->rect().center()));
    QApplication::sendEvent(search, &help);
    EXPECT_EQ(QToolTip::text(), window->Keys().ShownToolTip(search));
    // Hidden so the tip does not linger over the later key presses.
    QToolTip::hideText();

    // A shortcut presses its button only while the button is enabled.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(ReadState(window.get()), kSearching);
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
    // Load has nothing to load while disconnected, so Ctrl+L brings up neither a message nor a
    // question.
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(prompts.messages.empty());

    // Enter on the focused Connect button connects, Space on it disconnects.
    Address()->setAddress({127, 0, 0, 1});
    Control("connectButton")->setFocus();
    QTest::keyClick(Control("connectButton"), Qt::Key_Return);
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    // Ctrl+S saves, and the save ends the connection.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->Connected());  // saved, and so disconnected
    ConnectEthernet();
    ASSERT_TRUE(window->Connected());
    Control("connectButton")->setFocus();
    QTest::keyClick(Control("connectButton"), Qt::Key_Space);
    EXPECT_FALSE(window->Connected());

    // Escape does nothing on a tool button, nor anywhere else in the window.
    Control("searchButton")->setFocus();
    QTest::keyClick(Control("searchButton"), Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
}

// ---- The demo ----

// The demo's own device, as the program runs it: its serial port is the one Serial mode
// offers, and a search shows the description the device holds now.
TEST_F(WindowFlowTest, DemoPicksItsOwnPortAndItsDeviceAnswersWithItsDescription) {
    DemoDevice demo;
    LinkOptions link;
    std::string error;
    // Starts the demo's device for the built program at TUNEWISE_WINDOW and fills the link options
    // with its ports; on failure, error says why.
    ASSERT_TRUE(demo.Start(QStringLiteral(TUNEWISE_WINDOW), link, error)) << error;
    // A port that stands for a real one of the machine, listed before the demo's.
    link.extraSerialPorts.insert(link.extraSerialPorts.begin(), "/dev/ttyS0");
    StartWindow(link);
    demo.AimWindow(*window);
    Click(Control("serialRadio"));
    EXPECT_EQ(Control<QComboBox>("portSelector")->currentText(), demo.SerialPort());
    Click(Control("connectButton"));
    // Any message here means the serial connect failed; the first one is printed.
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages[0].toStdString();
    ASSERT_EQ(ReadState(window.get()), kConnectedSerial);
    EditDescription(QStringLiteral("demo bench"));
    // The save writes "demo bench" to the demo's device and disconnects, which the search below
    // relies on.
    Click(Control("saveButton"));
    ASSERT_FALSE(window->Connected());

    Click(Control("ethernetRadio"));
    Click(Control("searchButton"));
    // Waits up to 5000 ms for the demo's device to answer the search.
    QTRY_COMPARE_WITH_TIMEOUT(List()->rowCount(), 1, 5000);
    EXPECT_EQ(List()->item(0, 0)->text(), QStringLiteral("127.0.0.1"));
    // Column 2 shows the description just saved, so the answer reflects the device's current
    // state.
    EXPECT_EQ(List()->item(0, 2)->text(), QStringLiteral("demo bench"));
}

}  // namespace
}  // namespace tunewise::ui::test
