// Where the keyboard focus goes in the main window: Tab leaves the device list as it leaves
// every other control, and a click on a page's tab never leaves the focus on a tool button,
// where Enter would press it.
#include <QApplication>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"
#include "ui/pages/ConfigPage.h"

namespace tunewise::ui::test {
namespace {

class WindowFocusTest : public DeviceWindowFixture {
  protected:
    void StartActive() {
        StartDevice();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
};

TEST_F(WindowFocusTest, TabAndShiftTabLeaveTheDeviceList) {
    StartActive();
    // As the operator gets there: Ctrl+F, a row comes, the search is stopped.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(List()->rowCount(), 1, 5000);
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(ReadState(window.get()), kEthernetIdle);

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(List()->hasFocus());
        // A list of one row has three cells to cycle through: one key must be enough to leave.
        QTest::keyClick(List(), c.key, c.modifiers);
        EXPECT_FALSE(List()->hasFocus());
        EXPECT_NE(QApplication::focusWidget(), nullptr);
    }
}

TEST_F(WindowFocusTest, AClickOnAPageTabLeavesTheFocusOnTheTabsOrInThePage) {
    StartActive();
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    // Where the focus was before the click: on the button that connected, or inside a page.
    const char* const startingFocus[] = {"connectButton", "descriptionChange"};
    for (const char* start : startingFocus) {
        for (int tab : {1, 2, 3, 0}) {
            SCOPED_TRACE(std::string(start) + " then tab " + std::to_string(tab));
            if (tab == 1) {
                Tabs()->setCurrentIndex(0);
                Control(start)->setFocus(Qt::MouseFocusReason);
                ASSERT_TRUE(Control(start)->hasFocus());
            }
            QTest::mouseClick(Tabs(), Qt::LeftButton, Qt::NoModifier,
                              Tabs()->tabRect(tab).center());
            ASSERT_EQ(Tabs()->currentIndex(), tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(focus == Tabs() || window->CurrentPage()->isAncestorOf(focus))
                << "the focus is on " << focus->objectName().toStdString();
            // Enter where the focus is now presses no tool button.
            QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_TRUE(window->Connected());
            EXPECT_TRUE(prompts.questions.empty());
        }
    }
}

}  // namespace
}  // namespace tunewise::ui::test
