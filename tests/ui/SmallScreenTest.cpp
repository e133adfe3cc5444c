// The main window at 200 % on a screen 900 pixels high, less room than its controls need: the
// window fits the screen, and every control can be scrolled into view.
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "WindowFixture.h"
#include "ui/window/StatusLine.h"

namespace tunewise::ui::test {
namespace {

class SmallScreenTest : public WindowFixture {};

TEST_F(SmallScreenTest, WindowFitsAndEveryControlCanBeReached) {
    StartWindow();
    const QRect room = window->screen()->availableGeometry();
    ASSERT_EQ(window->screen()->devicePixelRatio(), 2.0);
    EXPECT_LE(window->minimumHeight(), room.height());
    EXPECT_LE(window->frameGeometry().height(), room.height());
    EXPECT_LE(window->frameGeometry().width(), room.width());

    auto* scroll = Find<QScrollArea>(window.get(), "windowScroll");
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the screen is wide enough";
    // The status line stays in view below the scrolled controls.
    const auto* status = Find<StatusLine>(window.get(), "statusLine");
    EXPECT_TRUE(
        window->rect().contains(QRect(status->mapTo(window.get(), QPoint(0, 0)), status->size())));

    // The scroll range covers the whole of the controls...
    QWidget* viewport = scroll->viewport();
    const QWidget* controls = scroll->widget();
    EXPECT_GE(viewport->width() + scroll->horizontalScrollBar()->maximum(), controls->width());
    EXPECT_GE(viewport->height() + scroll->verticalScrollBar()->maximum(), controls->height());
    // ... and each control that fits the view comes into it whole.
    for (QWidget* control : scroll->widget()->findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() ||
            control->objectName().startsWith(QLatin1String("qt_")) ||
            !control->isVisibleTo(window.get()))
            continue;
        EXPECT_TRUE(controls->rect().contains(
            QRect(control->mapTo(controls, QPoint(0, 0)), control->size())))
            << control->objectName().toStdString() << " lies outside the controls";
        if (control->width() > viewport->width() || control->height() > viewport->height())
            continue;
        scroll->ensureWidgetVisible(control, 0, 0);
        const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
        EXPECT_TRUE(viewport->rect().contains(shown))
            << control->objectName().toStdString() << " cannot be scrolled into view";
    }
    Screenshot(window.get(), QStringLiteral("main-small-screen-200"));
}

}  // namespace
}  // namespace tunewise::ui::test
