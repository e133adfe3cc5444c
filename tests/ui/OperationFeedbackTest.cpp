// What the main window shows while an operation holds its input (busy cursor, controls that look
// disabled, a click refused with a note) and after it has ended (the bar back at empty after a
// failure, the information icon only for a success).
#include <QApplication>
#include <QTimer>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"

namespace tunewise::ui::test {
namespace {

const QString kBusy = QStringLiteral("Busy: wait until the running operation has ended");

class OperationFeedbackTest : public DeviceWindowFixture {};

TEST_F(OperationFeedbackTest, BlockingConnectShowsBusyAndRefusesInputWithASign) {
    StartDevice();
    struct Seen {
        Qt::CursorShape cursor = Qt::ArrowCursor;
        bool searchEnabled = true;
        bool listEnabled = true;
        int searchCountdown = -1;
        QString note;
        bool closed = true;
    };
    std::optional<Seen> seen;
    // Timers keep running while the link waits for the device; the first one that finds the
    // window busy acts as the operator would.
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (seen.has_value() || QApplication::overrideCursor() == nullptr)
            return;
        Seen now;
        now.cursor = QApplication::overrideCursor()->shape();
        now.searchEnabled = Control("searchButton")->isEnabled();
        now.listEnabled = List()->isEnabled();
        Click(Control("searchButton"));
        now.searchCountdown = window->SearchCountdown();
        now.note = Status()->Result();
        now.closed = window->close();
        seen = now;
    });
    probe.start();
    ConnectEthernet();
    probe.stop();

    ASSERT_TRUE(seen.has_value()) << "no timer ran while the connect held the window";
    EXPECT_EQ(seen->cursor, Qt::WaitCursor);
    EXPECT_FALSE(seen->searchEnabled);
    EXPECT_FALSE(seen->listEnabled);
    EXPECT_EQ(seen->searchCountdown, 0) << "the refused click started a search";
    EXPECT_EQ(seen->note, kBusy);
    EXPECT_FALSE(seen->closed);

    // Afterwards the window is itself again, with the state table's row of the result.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadState(window.get()), kConnectedEthernet);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(window->SearchCountdown(), 0);
}

// A message the operation shows stands without the busy look, in front of the window's state.
TEST_F(OperationFeedbackTest, MessageStandsWithoutTheBusyLook) {
    sim::SimTcpSession::Faults refuses;
    refuses.wrongPassword = true;
    StartDevice({}, refuses);
    std::optional<bool> busyBehindMessage;
    prompts.onMessage = [&](const QString&) {
        busyBehindMessage =
            QApplication::overrideCursor() != nullptr || !Control("connectButton")->isEnabled();
    };
    ConnectEthernet();
    ASSERT_TRUE(busyBehindMessage.has_value());
    EXPECT_FALSE(*busyBehindMessage);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A full bar reads as success: after a failure the bar is empty again (a failed connect is
// in LinkedWindowTest), and a failure is never shown with the information icon.
TEST_F(OperationFeedbackTest, FailureEmptiesTheBar) {
    struct Case {
        const char* name;
        sim::SimTcpSession::Faults faults;
        bool sessionEnds;  // before the button is pressed
        const char* button;
        const char* message;
    };
    sim::SimTcpSession::Faults refuseSave;
    refuseSave.refuseSaveAtFrame = 0;
    const Case cases[] = {
        {"save refused", refuseSave, false, "saveButton", "Save Failed"},
        {"load after the session ended", {}, true, "loadButton", "Load Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartDevice({}, c.faults);
        ConnectEthernet();
        ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
        QTRY_COMPARE(Progress()->value(), Progress()->maximum());
        if (c.sessionEnds)
            tcp->Stop();
        Click(Control(c.button));
        ASSERT_FALSE(prompts.messages.empty());
        // The failure on the first line; the reason may follow.
        EXPECT_EQ(prompts.messages.back().section(QLatin1Char('\n'), 0, 0),
                  QString::fromLatin1(c.message));
        EXPECT_EQ(Progress()->value(), 0);
        EXPECT_TRUE(prompts.successes.empty());
        TearDown();
        prompts = ScriptedPrompts();
    }
}

TEST_F(OperationFeedbackTest, SuccessfulSaveInforms) {
    StartDevice();
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    Click(Control("saveButton"));
    const std::vector<QString> saved{QStringLiteral("Save Success\nDevice Rebooting...")};
    EXPECT_EQ(prompts.successes, saved);
    EXPECT_EQ(prompts.messages, saved);
}

}  // namespace
}  // namespace tunewise::ui::test
