// The main window's frame: it resizes from the size that holds every control, the device list
// and the tab control with its page grow with it; the status line names the connected device
// and the last result with its time; before anything is connected the lower half says what to
// do.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"

namespace tunewise::ui::test {
namespace {

const QString kHint = QStringLiteral("Search for devices or choose a port, then Connect");

QTime FixedClock() {
    return QTime(14, 2, 11);
}

// `widget`'s rectangle in `window`'s coordinates.
QRect InWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

class WindowFrameTest : public DeviceWindowFixture {
  protected:
    // Every shown control lies whole inside the window.
    void ExpectEveryControlInside() {
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            if (control->isWindow() || !control->isVisibleTo(window.get()))
                continue;
            EXPECT_TRUE(window->rect().contains(InWindow(control, window.get())))
                << control->objectName().toStdString() << " sticks out";
        }
    }
};

TEST_F(WindowFrameTest, DeviceListAndTabsGrowWithTheWindow) {
    StartDevice();
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    // The window starts at its smallest size, where nothing needs scrolling.
    const QSize smallest = window->minimumSize();
    EXPECT_EQ(window->size(), smallest);
    EXPECT_GT(window->maximumHeight(), smallest.height());
    auto* scroll = Control<QScrollArea>("windowScroll");
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    ExpectEveryControlInside();

    QWidget* tabs = Control("tabControl");
    QWidget* page = Control("ProductInfoPage");
    // The device list and the tab area reach as far right as the tool buttons above them.
    const int buttonsRight = Control("infoButton")->geometry().right();
    EXPECT_GE(Control("listGroup")->geometry().right(), buttonsRight);
    EXPECT_GE(tabs->geometry().right(), buttonsRight);
    const QRect list = List()->geometry();
    const QRect tabArea = tabs->geometry();
    const QRect pageArea = page->geometry();
    const QSize extra(300, 240);
    window->resize(smallest + extra);
    QTRY_COMPARE(window->size(), smallest + extra);
    QTRY_COMPARE(List()->width(), list.width() + extra.width());
    EXPECT_GT(List()->height(), list.height());
    EXPECT_EQ(tabs->width(), tabArea.width() + extra.width());
    EXPECT_GT(tabs->height(), tabArea.height());
    EXPECT_EQ(List()->height() - list.height() + tabs->height() - tabArea.height(), extra.height());
    EXPECT_GT(page->width(), pageArea.width());
    EXPECT_GT(page->height(), pageArea.height());
    EXPECT_GE(tabs->y(), List()->geometry().bottom());
    ExpectEveryControlInside();
    Screenshot(window.get(), QStringLiteral("main-resized"));

    // Back to the smallest size: everything where it started.
    window->resize(smallest);
    QTRY_COMPARE(List()->geometry(), list);
    EXPECT_EQ(tabs->geometry(), tabArea);
    EXPECT_EQ(page->geometry(), pageArea);
}

TEST_F(WindowFrameTest, HintStandsUntilADeviceIsConnected) {
    StartDevice();
    auto* hint = Control<QLabel>("connectHint");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), kHint);
    EXPECT_TRUE(Control("tabControl")->rect().contains(InWindow(hint, Control("tabControl"))));
    Screenshot(window.get(), QStringLiteral("main-hint"));

    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    EXPECT_FALSE(hint->isVisible());

    Click(Control("connectButton"));  // disconnect
    ASSERT_FALSE(window->Connected());
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(WindowFrameTest, StatusLineNamesTheDeviceOfEachLink) {
    StartDevice();
    EXPECT_EQ(Status()->Device(), QStringLiteral("Not connected"));
    EXPECT_TRUE(Status()->Result().isEmpty());
    Status()->SetClock(FixedClock);

    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    EXPECT_EQ(Status()->Device(), QStringLiteral("QVL-VKT-A2704 at 127.0.0.1 (Ethernet)"));
    EXPECT_EQ(Status()->Result(), QStringLiteral("Connected 14:02:11"));
    // Shown whole at once, not in the room the shorter "Not connected" had.
    const auto* device = Status()->findChild<QLabel*>(QStringLiteral("statusDevice"));
    ASSERT_NE(device, nullptr);
    EXPECT_GE(device->width(), device->fontMetrics().horizontalAdvance(device->text()));
    Click(Control("connectButton"));
    EXPECT_EQ(Status()->Device(), QStringLiteral("Not connected"));

    ChooseSerial();
    Click(Control("connectButton"));
    ASSERT_EQ(ReadState(window.get()), kConnectedSerial);
    EXPECT_EQ(
        Status()->Device(),
        QStringLiteral("QVL-VKT-A2704 on %1 (Serial)").arg(QString::fromStdString(serial->Path())));
    Screenshot(window.get(), QStringLiteral("main-status-serial"));
}

TEST_F(WindowFrameTest, StatusLineShowsTheLastResultWithItsTime) {
    StartDevice();
    Status()->SetClock(FixedClock);
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);

    Click(Control("loadButton"));
    EXPECT_EQ(Status()->Result(), QStringLiteral("Loaded 14:02:11"));

    // Export and import on the product page confirm there.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("QV2704-000001.xml"));
    prompts.saveAnswer = file;
    Click(Control("saveFileButton"));
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages[0].toStdString();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(Status()->Result(), QStringLiteral("Exported to %1 14:02:11").arg(file));
    // Shortened to fit, the file's name stays whole; the tooltip has it all.
    auto* shown = Control<QLabel>("statusResult");
    EXPECT_TRUE(shown->text().endsWith(QStringLiteral("/QV2704-000001.xml 14:02:11")))
        << shown->text().toStdString();
    EXPECT_EQ(shown->toolTip(), Status()->Result());
    Screenshot(window.get(), QStringLiteral("main-status-exported"));
    prompts.openAnswer = file;
    Click(Control("loadFileButton"));
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages[0].toStdString();
    EXPECT_EQ(Status()->Result(), QStringLiteral("Imported from %1 14:02:11").arg(file));

    // A cancelled file dialog leaves the last result.
    prompts.saveAnswer.clear();
    Click(Control("saveFileButton"));
    EXPECT_EQ(Status()->Result(), QStringLiteral("Imported from %1 14:02:11").arg(file));

    Click(Control("saveButton"));
    EXPECT_EQ(Status()->Result(), QStringLiteral("Saved 14:02:11"));
    EXPECT_EQ(Status()->Device(), QStringLiteral("Not connected"));

    // A failure says so, with its time.
    tcp->Stop();
    ConnectEthernet();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(Status()->Result(), QStringLiteral("Connect Fail 14:02:11"));
}

// Every operation, and every failure shown outside one, replaces the last result: nothing
// stale stays beside a device that has gone or a file that was refused.
TEST_F(WindowFrameTest, EveryOperationAndFailureLeavesItsResult) {
    StartDevice();
    Status()->SetClock(FixedClock);
    const auto at = [](const QString& result) { return result + QStringLiteral(" 14:02:11"); };

    Click(Control("searchButton"));
    QTRY_COMPARE_WITH_TIMEOUT(List()->rowCount(), 1, 5000);
    Click(Control("searchButton"));
    EXPECT_EQ(Status()->Result(), at(QStringLiteral("Search: 1 device found")));

    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    Click(Control("connectButton"));
    EXPECT_EQ(Status()->Result(), at(QStringLiteral("Disconnected")));

    // A refused import after a good one.
    ConnectEthernet();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    prompts.saveAnswer = prompts.openAnswer = folder.filePath(QStringLiteral("good.xml"));
    Click(Control("saveFileButton"));
    Click(Control("loadFileButton"));
    ASSERT_TRUE(Status()->Result().startsWith(QStringLiteral("Imported from")));
    prompts.openAnswer = folder.filePath(QStringLiteral("missing.xml"));
    Click(Control("loadFileButton"));
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(Status()->Result(),
              at(QString(prompts.messages.back()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    Click(Control("connectButton"));

    // A firmware update the operator closes without running it.
    ChooseSerial();
    Click(Control("connectButton"));
    ASSERT_EQ(ReadState(window.get()), kConnectedSerial);
    QTimer::singleShot(0, [] {
        if (auto* firmup = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            firmup->reject();
    });
    Click(Control("firmupButton"));
    EXPECT_EQ(Status()->Result(), at(QStringLiteral("Firmware update not run")));

    // A search nothing answers: where the probe went.
    Click(Control("ethernetRadio"));
    const QString port = QString::number(discovery->Port());
    discovery.reset();
    Click(Control("searchButton"));
    Click(Control("searchButton"));
    EXPECT_EQ(Status()->Result(), at(QStringLiteral("Search: no device answered; the probe went to "
                                                    "127.255.255.255:%1: 1 sent")
                                         .arg(port)));
}

}  // namespace
}  // namespace tunewise::ui::test
