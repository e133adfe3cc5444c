// On a screen smaller than the window's controls, the control with the focus is scrolled into
// sight however the focus got there: by Tab, by a shortcut's or a program's setFocus.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "WindowFixture.h"

namespace tunewise::ui::test {
namespace {

class FocusInSightTest : public WindowFixture {
  protected:
    void ExpectInSight(const QWidget* control) {
        auto* scroll = Find<QScrollArea>(window.get(), "windowScroll");
        const QWidget* viewport = scroll->viewport();
        const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
        EXPECT_TRUE(viewport->rect().contains(shown))
            << control->objectName().toStdString() << " at y " << shown.y() << " height "
            << shown.height() << " is out of the view of height " << viewport->height();
    }
};

TEST_F(FocusInSightTest, TheFocusedControlIsAlwaysInTheView) {
    StartWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* scroll = Find<QScrollArea>(window.get(), "windowScroll");
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible()) << "the screen must be too small";

    // Set by the program, from the top to the bottom and back.
    for (const char* name : {"tabBar", "serialRadio", "deviceList", "tabBar", "connectButton"}) {
        SCOPED_TRACE(name);
        QWidget* control = Control(name);
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(control->hasFocus());
        ExpectInSight(control);
    }
    // Tab and Shift+Tab round the window.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        for (int press = 0; press < 20; ++press) {
            QWidget* at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            QTest::keyClick(at, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            ExpectInSight(QApplication::focusWidget());
        }
    }
}

}  // namespace
}  // namespace tunewise::ui::test
