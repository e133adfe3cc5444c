// The serial port selector: every entry in one form (a device path), the whole path in the
// tooltip and the opened list, the closed box eliding a long path in the middle.
#include <QAbstractItemView>
#include <QStyledItemDelegate>

#include "WindowFixture.h"
#include "ui/widgets/PortSelector.h"

namespace tunewise::ui::test {
namespace {

const QString kLongPort = QStringLiteral("/tmp/tunewise-demo-424242/simulated-serial-port");

// What the opened list shows for entry `row`.
QString ListText(const QComboBox* selector, int row) {
    const auto* delegate = qobject_cast<QStyledItemDelegate*>(selector->view()->itemDelegate());
    EXPECT_NE(delegate, nullptr);
    return delegate == nullptr ? QString()
                               : delegate->displayText(selector->itemText(row), QLocale());
}

TEST(PortSelectorTest, EveryEntryIsShownAsADevicePathAndKeepsItsName) {
    PortSelector selector;
    selector.addItems({QStringLiteral("None"), QStringLiteral("ttyS0"), QStringLiteral("COM3"),
                       QStringLiteral("/dev/pts/7"), kLongPort});
#ifdef _WIN32
    // Windows opens a port by its name: the name is what is shown.
    const QString shown[] = {QStringLiteral("None"), QStringLiteral("ttyS0"),
                             QStringLiteral("COM3"), QStringLiteral("/dev/pts/7"), kLongPort};
#else
    const QString shown[] = {QStringLiteral("None"), QStringLiteral("/dev/ttyS0"),
                             QStringLiteral("/dev/COM3"), QStringLiteral("/dev/pts/7"), kLongPort};
#endif
    for (int row = 0; row < selector.count(); ++row) {
        EXPECT_EQ(selector.shownText(row), shown[row]);
        EXPECT_EQ(ListText(&selector, row), shown[row]);
    }
    // The link manager is given the name it listed.
    selector.setCurrentIndex(1);
    EXPECT_EQ(selector.currentText(), QStringLiteral("ttyS0"));
    EXPECT_EQ(selector.toolTip(), shown[1]);
}

class PortSelectorWindowTest : public WindowFixture {};

TEST_F(PortSelectorWindowTest, ElidesInTheMiddleAndShowsTheWholePathElsewhere) {
    StartWindow(LoopbackOptions(45871, 45872, {kLongPort.toStdString()}));
    auto* selector = Control<PortSelector>("portSelector");
    ASSERT_NE(selector, nullptr);
    selector->setCurrentIndex(selector->findText(kLongPort));
    ASSERT_EQ(selector->currentText(), kLongPort);
    EXPECT_EQ(selector->toolTip(), kLongPort);

    const QString closed = selector->closedText();
    EXPECT_TRUE(closed.contains(QChar(0x2026))) << closed.toStdString();
    EXPECT_TRUE(closed.startsWith(QStringLiteral("/tmp/"))) << closed.toStdString();
    EXPECT_TRUE(closed.endsWith(QStringLiteral("port"))) << closed.toStdString();
    EXPECT_LT(selector->fontMetrics().horizontalAdvance(closed), selector->width());
    Screenshot(window.get(), QStringLiteral("main-long-port"));

    selector->showPopup();
    QAbstractItemView* list = selector->view();
    QTRY_VERIFY(list->isVisible());
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(kLongPort));
    selector->hidePopup();
}

}  // namespace
}  // namespace tunewise::ui::test
