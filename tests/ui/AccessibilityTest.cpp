// What the window gives assistive technology and the keyboard: every control that takes the
// focus has a name, the address fields say which byte they are, a password edit gives away
// neither its text nor its length, and Tab visits the controls in the order they stand, leaves
// each of them, and comes round to where it started.
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/FirmupDlg.h"
#include "ui/dialogs/InfoDlg.h"
#include "ui/dialogs/LoginDlg.h"
#include "ui/widgets/Accessibility.h"

namespace tunewise::ui::test {
namespace {

// How a control is named in the expected orders: its object name, an address field as
// "<address>.<byte>".
std::string Label(const QWidget* widget) {
    if (widget == nullptr)
        return "(none)";
    if (const auto* address = qobject_cast<const Ipv4AddressEdit*>(widget->parentWidget())) {
        for (int i = 0; i < 4; ++i) {
            if (address->field(i) == widget)
                return address->objectName().toStdString() + "." + std::to_string(i);
        }
    }
    return widget->objectName().toStdString();
}

QString AccessibleText(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(kind) : QString();
}

// The name a screen reader says: the one set for the control, else its label's (on Linux Qt
// gives a drop-down list's label as a relation and its text as its name), else Qt's.
QString SpokenName(QWidget* widget) {
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    for (const auto& [other, relation] : face->relations(QAccessible::Label))
        return other->text(QAccessible::Name);
    return face->text(QAccessible::Name);
}

// Every control of `root`'s window that Tab can reach has a name for assistive technology.
void ExpectNamedControls(QWidget* root) {
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (control->window() != root->window() || !control->isVisibleTo(root) ||
            (control->focusPolicy() & Qt::TabFocus) != Qt::TabFocus ||
            control->focusProxy() != nullptr ||
            control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        EXPECT_FALSE(AccessibleText(control, QAccessible::Name).trimmed().isEmpty())
            << Label(control) << " (" << control->metaObject()->className() << ") has no name";
    }
}

// Presses Tab from the focused control until the focus comes back to it: the controls in the
// order visited. Each press must move the focus on.
std::vector<std::string> WalkTab(QWidget* window) {
    QWidget* start = QApplication::focusWidget();
    EXPECT_NE(start, nullptr);
    std::vector<std::string> visited{Label(start)};
    QWidget* at = start;
    for (int press = 0; press < 100 && at != nullptr; ++press) {
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (next == start)
            break;
        EXPECT_NE(next, at) << "Tab does not leave " << Label(at);
        if (next == at || next == nullptr || next->window() != window)
            break;
        visited.push_back(Label(next));
        at = next;
    }
    EXPECT_EQ(QApplication::focusWidget(), start) << "Tab does not come round";
    return visited;
}

// `visited` turned round to begin with `first` (a walk starts wherever the focus is).
std::vector<std::string> From(std::vector<std::string> visited, const std::string& first) {
    const auto at = std::find(visited.begin(), visited.end(), first);
    if (at != visited.end())
        std::rotate(visited.begin(), at, visited.end());
    return visited;
}

std::string Join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

void Activate(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

class AccessibilityTest : public DeviceWindowFixture {
  protected:
    void StartConnected() {
        StartDevice();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ConnectEthernet();
        ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    }
};

TEST_F(AccessibilityTest, EveryControlOfTheWindowAndItsPagesHasAName) {
    StartConnected();
    for (int tab = 0; tab < Tabs()->count(); ++tab) {
        SCOPED_TRACE("page " + std::to_string(tab));
        Tabs()->setCurrentIndex(tab);
        ExpectNamedControls(window.get());
    }
    // Named after their labels, or for themselves where they have none.
    const struct {
        const char* control;
        const char* name;
    } names[] = {
        {"portSelector", "Serial port"},
        {"progressBar", "Progress"},
        {"deviceList", "Device list"},
        {"tabBar", "Configuration pages"},
        {"searchButton", "Search"},
        {"infoButton", "INFO"},
        {"unicastPort", "Destination Port"},
        {"gateList", "Gate List"},
        {"descriptionEdit", "Description"},
        {"dataSize", "DataSize"},
        {"endData2", "End data, byte 2 of 4"},
    };
    for (const auto& n : names)
        EXPECT_EQ(SpokenName(Control(n.control)), QString::fromLatin1(n.name)) << n.control;
    // The tool buttons say what they do, as their tool tips do.
    EXPECT_EQ(AccessibleText(Control("loadButton"), QAccessible::Description),
              Control("loadButton")->toolTip());
    const struct {
        const char* address;
        int byte;
        const char* name;
    } fields[] = {
        {"deviceAddress", 0, "Device address, byte 1 of 4"},
        {"deviceAddress", 3, "Device address, byte 4 of 4"},
        {"subnetMask", 1, "Subnet Mask, byte 2 of 4"},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(
            AccessibleText(Control<Ipv4AddressEdit>(f.address)->field(f.byte), QAccessible::Name),
            QString::fromLatin1(f.name));
    }
}

TEST_F(AccessibilityTest, EveryControlOfTheDialogsHasAName) {
    StartWindow();
    LoginDlg login(prompts);
    FirmupDlg firmware(*comm);
    InfoDlg info(QStringLiteral("Model QVL"));
    AboutDlg about;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&login, &firmware, &info, &about}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ExpectNamedControls(dialog);
        dialog->hide();
    }
}

// The password edits of the login dialog and of the product page: typed characters reach no
// accessible text, value or count.
TEST_F(AccessibilityTest, PasswordEditsExposeNoText) {
    // As with a screen reader running: Qt makes each control's interface as the control comes,
    // before a password edit is set to hide its text.
    QAccessible::setActive(true);
    StartConnected();
    LoginDlg login(prompts);
    Activate(&login);
    Tabs()->setCurrentIndex(0);
    const QString secret = QStringLiteral("s3cret");
    for (QLineEdit* edit :
         {Find<QLineEdit>(&login, "passwordEdit"), Control<QLineEdit>("passwordEdit")}) {
        SCOPED_TRACE(Label(edit->window()));
        edit->setEnabled(true);
        edit->setText(secret);
        ASSERT_EQ(edit->echoMode(), QLineEdit::Password);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(face->state().passwordEdit);
        for (auto kind :
             {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
            const QString text = face->text(kind);
            EXPECT_FALSE(text.contains(secret)) << kind;
            EXPECT_FALSE(text.contains(QStringLiteral("******"))) << "the length shows: " << kind;
        }
        if (QAccessibleTextInterface* text = face->textInterface()) {
            EXPECT_EQ(text->characterCount(), 0);
            EXPECT_FALSE(text->text(0, secret.size()).contains(secret));
        }
    }
    QAccessible::setActive(false);
}

// The name of the modal dialog that `open` brings up (closed at once), or "(none)".
std::string ModalOpenedBy(const std::function<void()>& open) {
    std::string opened = "(none)";
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName().toStdString();
            modal->close();
        }
    });
    closer.start();
    open();
    QTest::qWait(0);
    return opened;
}

// The entries of the menu that `open` pops up (closed at once), each with "(off)" when it is
// disabled; empty when no menu came up.
std::vector<std::string> MenuOpenedBy(const std::function<void()>& open) {
    std::vector<std::string> entries;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                if (!action->objectName().isEmpty())
                    entries.push_back(action->objectName().toStdString() +
                                      (action->isEnabled() ? "" : " (off)"));
            menu->close();
        }
    });
    closer.start();
    open();
    QTest::qWait(0);
    return entries;
}

// What a mouse does in the main window, the keys do too: the device list's row chosen with
// Space (or the arrow keys) becomes the device address, the window's menu (the fleet commands,
// the history) comes up with the Menu key and with Shift+F10 wherever the focus is, and INFO
// opens with its key and with Space.
TEST_F(AccessibilityTest, EveryOperationOfTheWindowHasItsKeys) {
    StartDevice();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(List()->rowCount(), 1, 5000);
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(ReadState(window.get()), kEthernetIdle);
    Address()->setAddress({10, 9, 8, 7});
    List()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(List(), Qt::Key_Space);
    ASSERT_EQ(List()->selectedItems().size(), 3);
    EXPECT_EQ(Address()->text(), List()->item(0, 0)->text());
    const std::vector<std::string> idleMenu{"historyAction (off)", "applyToSelected",
                                            "backupSelected"};
    for (QWidget* focus : {static_cast<QWidget*>(List()), Control("searchButton")}) {
        focus->setFocus(Qt::TabFocusReason);
        for (const QKeySequence& keys :
             {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
            SCOPED_TRACE(focus->objectName().toStdString() + " " + keys.toString().toStdString());
            EXPECT_EQ(MenuOpenedBy([&] { QTest::keySequence(focus, keys); }), idleMenu);
        }
    }

    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(window->Connected(), 10000);
    EXPECT_EQ(ModalOpenedBy([&] { QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier); }),
              "infoDialog");
    Control("infoButton")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ModalOpenedBy([&] { QTest::keyClick(Control("infoButton"), Qt::Key_Space); }),
              "infoDialog");
}

// Under a dark system palette every control of the window and its pages draws in it: its text
// colour stands out from its ground (a control with colours of its own would not). The
// window's picture is docs/screenshots/window-dark.png.
TEST_F(AccessibilityTest, TheWindowFollowsADarkPalette) {
    const QPalette before = QApplication::palette();
    QPalette dark;
    const QColor ground(0x2b, 0x2b, 0x2b), field(0x1e, 0x1e, 0x1e), text(0xf0, 0xf0, 0xf0);
    for (auto [role, colour] : {std::pair{QPalette::Window, ground},
                                {QPalette::Base, field},
                                {QPalette::Button, QColor(0x35, 0x35, 0x35)},
                                {QPalette::WindowText, text},
                                {QPalette::Text, text},
                                {QPalette::ButtonText, text}}) {
        dark.setColor(QPalette::All, role, colour);
        dark.setColor(QPalette::Disabled, role,
                      colour.darker(role == QPalette::Window ? 100 : 150));
    }
    QApplication::setPalette(dark);
    StartConnected();
    for (int tab = 0; tab < Tabs()->count(); ++tab) {
        SCOPED_TRACE("page " + std::to_string(tab));
        Tabs()->setCurrentIndex(tab);
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!control->isVisible() || !control->isEnabled())
                continue;
            const QPalette& palette = control->palette();
            const QColor fore = palette.color(control->foregroundRole());
            const QColor back = palette.color(control->backgroundRole());
            EXPECT_GE(ContrastRatio(fore, back), 4.5)
                << Label(control) << " (" << control->metaObject()->className() << ") draws "
                << fore.name().toStdString() << " on " << back.name().toStdString();
        }
        if (tab == 1)
            Screenshot(window.get(), QStringLiteral("window-dark"));
    }
    QApplication::setPalette(before);
}

// Tab stops at the enabled controls only, and at the checked one of a group of radio buttons.
TEST_F(AccessibilityTest, TabFollowsTheLayoutOfTheWindowAndEachPage) {
    StartDevice();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Before a connection: the Device Search box row by row, the Search button after the two
    // rows it stands beside, then the search addresses below them.
    Control("ethernetRadio")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(From(WalkTab(window.get()), "ethernetRadio"),
              (std::vector<std::string>{"ethernetRadio", "deviceAddress.0", "deviceAddress.1",
                                        "deviceAddress.2", "deviceAddress.3", "searchButton",
                                        "searchAddresses", "connectButton", "deviceList"}));

    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    // The tool buttons, the tabs, then the page: its boxes row by row, each box's controls
    // together.
    const std::vector<std::string> tools = {"connectButton", "loadButton", "saveButton",
                                            "infoButton", "tabBar"};
    const std::vector<std::vector<std::string>> pages = {
        {"loadFileButton", "saveFileButton", "descriptionChange", "passwordChange"},
        {"dhcpDisable", "ipAddress.0", "ipAddress.1", "ipAddress.2", "ipAddress.3", "subnetMask.0",
         "subnetMask.1", "subnetMask.2", "subnetMask.3", "gatewayIp.0", "gatewayIp.1",
         "gatewayIp.2", "gatewayIp.3", "telnetDisable", "unicastDisable"},
        {"portList", "speedList", "data7", "parityNone", "stop1", "txDelay"},
        {"gateList", "gatePort", "socketTcp", "multiDisable", "modeNormal"},
    };
    for (int tab = 0; tab < Tabs()->count(); ++tab) {
        SCOPED_TRACE("page " + std::to_string(tab));
        Tabs()->setCurrentIndex(tab);
        Control("connectButton")->setFocus(Qt::TabFocusReason);
        std::vector<std::string> expected = tools;
        expected.insert(expected.end(), pages[static_cast<std::size_t>(tab)].begin(),
                        pages[static_cast<std::size_t>(tab)].end());
        const std::vector<std::string> visited = WalkTab(window.get());
        EXPECT_EQ(visited, expected) << Join(visited);
    }
}

TEST_F(AccessibilityTest, TabFollowsTheLayoutOfEachDialog) {
    StartWindow();
    LoginDlg login(prompts);
    FirmupDlg firmware(*comm);
    InfoDlg info(QStringLiteral("Model QVL"));
    AboutDlg about;
    const struct {
        QDialog* dialog;
        std::vector<std::string> order;
    } cases[] = {
        // OK stands level with the account, above the password and Cancel.
        {&login, {"okButton", "passwordEdit", "cancelButton"}},
        {&firmware, {"imageList", "cancelButton"}},  // Run comes with a chosen file
        {&info, {"infoText", "copyButton", "closeButton"}},
        {&about, {"okButton"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        Activate(c.dialog);
        const std::vector<std::string> visited =
            From(WalkTab(c.dialog), c.order.empty() ? std::string() : c.order.front());
        EXPECT_EQ(visited, c.order) << Join(visited);
        c.dialog->hide();
    }
}

}  // namespace
}  // namespace tunewise::ui::test
