// The firmware dialog over the real serial port into the simulated boot loader.
#include <QProgressBar>
#include <QPushButton>
#include <deque>

#include "PageTestSupport.h"
#include "link/CommTools.h"
#include "link/FirmwareImageTable.h"
#include "sim/RecordingHost.h"
#include "sim/SimBootLoader.h"
#include "ui/dialogs/FirmupDlg.h"

namespace tunewise::ui {
namespace {

using namespace pagetest;
using namespace std::chrono_literals;

// Answers Yes to every question and counts them. The file chooser always returns empty.
class AnsweringPrompts : public FirmupPrompts {
  public:
    void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
    bool AskYesNo(QWidget*, const QString&) override {
        ++questions;
        return true;
    }
    QString AskFirmwareFile(QWidget*) override { return {}; }
    std::vector<QString> messages;
    int questions = 0;
};

class FirmupDownloadTest : public ::testing::Test {
  protected:
    // Starts the simulated boot loader, opens the firmware port to it, and only then builds the
    // dialog over that link. It returns once the countdown has enabled Run. Each call replaces the
    // boot loader and the dialog.
    void Open(sim::BootLoaderOptions options) {
        bootLoader = std::make_unique<sim::SimBootLoader>(options);
        std::string error;
        ASSERT_TRUE(bootLoader->Start(error)) << error;
        comm.InitSerial(host);
        ASSERT_EQ(comm.OpenSerialForFirmware(bootLoader->PortPath()), SerialOpenResult::Opened)
            << comm.SerialPortError();
        dialog = std::make_unique<FirmupDlg>(comm);
        dialog->SetPrompts(prompts);
        dialog->SetCountdownTick(10ms);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QTRY_VERIFY_WITH_TIMEOUT(Find<QPushButton>(dialog.get(), "runButton")->isEnabled(), 10000);
    }
    void TearDown() override {
        dialog.reset();  // stops and joins a download still running
        // Runs after dialog.reset, so the worker is joined before the port closes under it.
        comm.CloseSerialForFirmware();
        // Null when Open never ran.
        if (bootLoader)
            bootLoader->Stop();
    }

    ProductDataStruct record;
    sim::RecordingHost host;
    CommTools comm{record};
    AnsweringPrompts prompts;
    std::unique_ptr<sim::SimBootLoader> bootLoader;
    std::unique_ptr<FirmupDlg> dialog;
};

TEST_F(FirmupDownloadTest, WholeImageThroughTheDialog) {
    sim::BootLoaderOptions options;
    options.baudRate = 0;
    Open(options);
    ASSERT_GE(GetImageCount(), 2);
    Choose(Find<QComboBox>(dialog.get(), "imageList"), 1);
    auto* bar = Find<QProgressBar>(dialog.get(), "progress");
    Click(Find<QPushButton>(dialog.get(), "runButton"));
    // Either progress or a message must come within 30 s, so a stalled start fails here rather
    // than after the longer wait below.
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0 || !prompts.messages.empty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(prompts.messages.size(), std::size_t{1}, 120000);
    EXPECT_EQ(prompts.messages[0], "Update Success.");
    EXPECT_EQ(bar->value(), bar->maximum());
    const sim::BootLoaderReport report = bootLoader->Report();
    EXPECT_TRUE(report.complete);
    const auto data = GetImageData(1);
    // Only the image's own length is compared; the boot loader's copy may hold more bytes after
    // it.
    ASSERT_GE(report.image.size(), GetImageLength(1));
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + GetImageLength(1), report.image.begin()));
}

// "Update Fail." says on a second line which step failed.
TEST_F(FirmupDownloadTest, FailuresNameTheStepThatFailed) {
    struct Case {
        const char* name;
        sim::BootLoaderFaults faults;
        QString step;  // %1: the image's block count
    };
    sim::BootLoaderFaults silent;
    silent.noReady = true;
    sim::BootLoaderFaults refusing;
    refusing.repeatAtBlock = 2;
    refusing.repeatCount = 1000;
    sim::BootLoaderFaults mute;
    mute.silentAtBlock = 1;
    const Case cases[] = {
        {"no ready signal", silent,
         "No ready signal from the boot loader: check the cable, restart the device into its "
         "boot loader, then Run again."},
        {"block refused", refusing, "The boot loader refused block 3 of %1: Run again."},
        {"block not answered", mute, "The boot loader did not answer block 2 of %1: Run again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::BootLoaderOptions options;
        options.faults = c.faults;
        options.baudRate = 0;
        Open(options);
        Click(Find<QPushButton>(dialog.get(), "runButton"));
        QTRY_COMPARE_WITH_TIMEOUT(prompts.messages.size(), std::size_t{1}, 60000);
        EXPECT_EQ(prompts.messages[0],
                  QStringLiteral("Update Fail.\n") + c.step.arg(comm.FirmwareBlocksTotal()));
        EXPECT_TRUE(Find<QPushButton>(dialog.get(), "runButton")->isEnabled());
        // Closes this case's dialog, port and boot loader so the next Open starts fresh; the
        // fixture's TearDown runs again after the test.
        TearDown();
        // Cleared so each case expects exactly one message.
        prompts = AnsweringPrompts();
    }
}

TEST_F(FirmupDownloadTest, ClosingStopsTheDownloadBeforeThePortCloses) {
    Open({});  // paced like a real line, so the download lasts
    Click(Find<QPushButton>(dialog.get(), "runButton"));
    // Waits until three blocks have arrived, so the close lands in the middle of a download.
    ASSERT_TRUE(bootLoader->WaitForBlocks(3, 30s));
    Click(Find<QPushButton>(dialog.get(), "cancelButton"));
    // One close, one question, answered Yes.
    EXPECT_EQ(prompts.questions, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);
    EXPECT_FALSE(dialog->DownloadRunning());
    EXPECT_TRUE(prompts.messages.empty());
    // The boot loader never received the whole image.
    EXPECT_FALSE(bootLoader->Report().complete);
    // The worker has been joined, so the port can close under nobody.
    comm.CloseSerialForFirmware();
}

}  // namespace
}  // namespace tunewise::ui
