/*
 * Drives the firmware update dialog through its widgets against a scripted link and scripted
 * prompts, with no serial port. FakeFirmwareLink holds each download inside Run on a condition
 * variable until the test calls Finish or the dialog calls Stop, so each test chooses when a
 * download ends and with which result. ScriptedPrompts records every message, success and
 * question, and answers questions from a queue. The fixture builds the dialog over both and
 * shortens the countdown tick. TearDown finishes any download still held, so the worker can return
 * before the dialog goes.
 */
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "PageTestSupport.h"
#include "ui/dialogs/FirmupDlg.h"

namespace tunewise::ui {
namespace {

using namespace pagetest;

// The label must show this text while no download runs; it is compared verbatim, so any change of
// wording in the dialog must be copied here.
const QString kInstructions = QStringLiteral(
    "Procedure\n1.connected to the Serial port of the product.\n2.Press the [Run] button.\n"
    "3.turn ON the power of the product, or press the RESET button.");
// The label must show this text while a download runs.
const QString kWarning = QStringLiteral(
    "WARNING!! Please do not turn off\nthe power during the update.\n(product may be damaged.)");

// A link whose download runs until the test ends it (or the dialog stops it, unless the stop
// is to be slow).
class FakeFirmwareLink : public FirmwareLink {
  public:
    int ImageCount() const override { return 2; }
    // Index 0 reports the higher of the two values; CountsDownBeforeOfferingRun expects it first
    // in the list and selected by default.
    std::uint16_t ImageVersion(int index) const override { return index == 0 ? 0x0091 : 0x0090; }
    std::string LoadImageFile(const std::string& path) override {
        loadedPath = path;
        // An empty string means the file was taken. Any path not ending in ".bin" returns the
        // error text the dialog shows, as ImageFromFile checks with a .txt path.
        return path.ends_with(".bin") ? std::string() : std::string("Not a firmware file.");
    }
    // Built-in images start Run with their index, and a loaded file starts it with -1, which
    // ImageFromFile expects in Started.
    FirmwareResult Download(int index) override { return Run(index); }
    FirmwareResult DownloadFile() override { return Run(-1); }
    // Wakes Run, which returns Stopped unless slowStop makes it ignore the stop.
    void Stop() override {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    // The exchange clears the flag, so each Activity call is reported once; DownloadSucceeds
    // expects each one to move the bar one step.
    bool TakeActivity() override { return activity_.exchange(false); }
    std::uint32_t BlocksSent() const override { return 0; }
    std::uint32_t BlocksTotal() const override { return 0; }

    // Sets the result that the held Run returns. If no download runs, the next Run clears it at
    // its start, so TearDown's call does no harm on an idle link.
    void Finish(FirmwareResult result) {
        std::lock_guard lock(mutex_);
        result_ = result;
        changed_.notify_all();
    }
    void Activity() { activity_ = true; }
    std::vector<int> Started() {
        std::lock_guard lock(mutex_);
        return started_;
    }
    bool Running() {
        std::lock_guard lock(mutex_);
        return running_;
    }
    bool StopRequested() {
        std::lock_guard lock(mutex_);
        return stopped_;
    }

    // Written by LoadImageFile and read by ImageFromFile.
    std::string loadedPath;
    // A stop is noted but the download goes on until Finish: a write the line does not drain.
    std::atomic<bool> slowStop{false};

  private:
    // Records the index, clears any earlier stop or result, then waits up to 30 s. A stop without
    // slowStop makes the predicate true while result_ is still empty, so value_or gives Stopped; a
    // timeout gives Stopped as well.
    FirmwareResult Run(int index) {
        std::unique_lock lock(mutex_);
        started_.push_back(index);
        running_ = true;
        stopped_ = false;
        result_.reset();
        changed_.wait_for(lock, std::chrono::seconds(30),
                          [&] { return (stopped_ && !slowStop) || result_.has_value(); });
        running_ = false;
        const FirmwareResult result = result_.value_or(FirmwareResult::Stopped);
        result_.reset();
        return result;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> started_;
    std::optional<FirmwareResult> result_;
    bool running_ = false;
    bool stopped_ = false;
    // Atomic because it is set and taken without the mutex.
    std::atomic<bool> activity_{false};
};

class ScriptedPrompts : public FirmupPrompts {
  public:
    void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
    void ShowSuccess(QWidget* parent, const QString& text) override {
        successes.push_back(text);
        ShowMessage(parent, text);
    }
    // Takes the front of the queue; once the queue is empty every question is answered No.
    bool AskYesNo(QWidget*, const QString& text) override {
        questions.push_back(text);
        const bool answer = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
    // An empty file counts as cancelled; ImageFromFile's first choice relies on that.
    QString AskFirmwareFile(QWidget*) override { return file; }

    std::vector<QString> messages;
    std::vector<QString> successes;  // also in messages
    std::vector<QString> questions;
    std::deque<bool> answers;
    QString file;
};

class FirmupDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog.SetPrompts(prompts);
        // A 10 ms tick lets the countdown end within the tests' waits.
        dialog.SetCountdownTick(std::chrono::milliseconds(10));
    }
    void TearDown() override {
        // Releases a download still held in Run, so the worker can return when the dialog is
        // destroyed.
        link.Finish(FirmwareResult::NoAnswer);
        dialog.hide();
    }
    QPushButton* Run() { return Find<QPushButton>(&dialog, "runButton"); }
    QComboBox* Images() { return Find<QComboBox>(&dialog, "imageList"); }
    QLabel* Text() { return Find<QLabel>(&dialog, "instructions"); }
    QProgressBar* Bar() { return Find<QProgressBar>(&dialog, "progress"); }
    void OpenAndWaitForRun() {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Run stays disabled until the countdown ends.
        QTRY_VERIFY_WITH_TIMEOUT(Run()->isEnabled(), 10000);
    }
    void StartDownload() {
        Click(Run());
        // Waits until the worker is inside Run. A Finish sent earlier would be cleared by Run's
        // reset, and the download would hang for 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(link.Running(), 10000);
    }

    FakeFirmwareLink link;
    ScriptedPrompts prompts;
    // Declared last, so it is built over link and prompts and destroyed before them.
    FirmupDlg dialog{link};
};

TEST_F(FirmupDlgTest, CountsDownBeforeOfferingRun) {
    // A one-second tick keeps each caption up long enough for the polling below to catch it.
    dialog.SetCountdownTick(std::chrono::milliseconds(1000));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Two built-in images plus the entry that loads a file.
    ASSERT_EQ(Images()->count(), 3);
    EXPECT_EQ(Images()->itemText(0), "v  0.91");
    EXPECT_EQ(Images()->itemText(1), "v  0.90");
    EXPECT_EQ(Images()->itemText(2), "From file...");
    EXPECT_EQ(Images()->currentIndex(), 0);
    EXPECT_EQ(Text()->text(), kInstructions);
    // The bar counts the countdown down from 5 to 0.
    EXPECT_EQ(Bar()->maximum(), 5);
    EXPECT_EQ(Bar()->value(), 5);
    Screenshot(&dialog, QStringLiteral("firmup_waiting"));

    QStringList captions{Run()->text()};
    bool disabledWhileWaiting = true;
    // QTRY polls this lambda: it records each caption when it changes, and it checks that Run
    // stays disabled while any "Wait" caption shows.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (captions.last() != Run()->text())
                captions << Run()->text();
            if (Run()->text().startsWith(QStringLiteral("Wait")))
                disabledWhileWaiting = disabledWhileWaiting && !Run()->isEnabled();
            return Run()->isEnabled();
        }(),
        15000);
    EXPECT_TRUE(disabledWhileWaiting);
    // The first caption has two dots and the later ones three.
    EXPECT_EQ(captions, (QStringList{"Wait..5", "Wait...4", "Wait...3", "Wait...2", "Wait...1",
                                     "Wait...0", "Run"}));
    EXPECT_EQ(Bar()->value(), 0);
    Screenshot(&dialog, QStringLiteral("firmup_ready"));
}

TEST_F(FirmupDlgTest, EnterNeitherRunsNorCloses) {
    OpenAndWaitForRun();
    Run()->setFocus();
    QTest::keyClick(Run(), Qt::Key_Return);
    // Return on the button and on the dialog, and Enter on the list, must neither start a download
    // nor accept the dialog.
    QTest::keyClick(Images(), Qt::Key_Enter);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(link.Started().empty());
    EXPECT_FALSE(dialog.DownloadRunning());
}

TEST_F(FirmupDlgTest, DownloadSucceeds) {
    OpenAndWaitForRun();
    Choose(Images(), 1);
    StartDownload();
    EXPECT_EQ(link.Started(), (std::vector<int>{1}));
    EXPECT_TRUE(dialog.DownloadRunning());
    EXPECT_EQ(Text()->text(), kWarning);
    EXPECT_FALSE(Run()->isEnabled());
    EXPECT_FALSE(Images()->isEnabled());
    // During a download the bar is rescaled to 10000.
    EXPECT_EQ(Bar()->maximum(), 10000);
    // Each activity seen by the watch timer moves the bar one step.
    for (int step = 1; step <= 3; ++step) {
        link.Activity();
        // Each step adds 10, so after the third Activity the bar reads 30 of 10000.
        QTRY_COMPARE_WITH_TIMEOUT(Bar()->value(), 10 * step, 5000);
    }
    Screenshot(&dialog, QStringLiteral("firmup_downloading"));
    link.Finish(FirmwareResult::Updated);
    QTRY_COMPARE_WITH_TIMEOUT(prompts.messages.size(), std::size_t{1}, 5000);
    EXPECT_EQ(prompts.messages[0], "Update Success.");
    EXPECT_FALSE(dialog.DownloadRunning());
    EXPECT_EQ(Text()->text(), kInstructions);
    // A success fills the bar to its maximum.
    EXPECT_EQ(Bar()->value(), 10000);
    EXPECT_TRUE(Run()->isEnabled());
    EXPECT_TRUE(Images()->isEnabled());
    Screenshot(&dialog, QStringLiteral("firmup_finished"));
}

TEST_F(FirmupDlgTest, FailureAllowsAnotherRun) {
    OpenAndWaitForRun();
    StartDownload();
    // NoAnswer is shown as the boot loader message below.
    link.Finish(FirmwareResult::NoAnswer);
    QTRY_COMPARE_WITH_TIMEOUT(prompts.messages.size(), std::size_t{1}, 5000);
    EXPECT_EQ(prompts.messages[0],
              "Update Fail.\nNo ready signal from the boot loader: check the cable, restart the "
              "device into its boot loader, then Run again.");
    EXPECT_TRUE(Run()->isEnabled());
    EXPECT_TRUE(Images()->isEnabled());
    StartDownload();
    link.Finish(FirmwareResult::Updated);
    QTRY_COMPARE_WITH_TIMEOUT(prompts.messages.size(), std::size_t{2}, 5000);
    EXPECT_EQ(prompts.messages[1], "Update Success.");
    // Both runs used the default selection, image 0.
    EXPECT_EQ(link.Started(), (std::vector<int>{0, 0}));
}

// A full bar and the information icon only for an update that succeeded.
TEST_F(FirmupDlgTest, BarAndIconFollowTheResult) {
    struct Case {
        FirmwareResult result;
        int bar;
        bool success;
    };
    const Case cases[] = {
        {FirmwareResult::NoAnswer, 0, false},
        {FirmwareResult::Updated, 10000, true},
    };
    OpenAndWaitForRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        prompts.messages.clear();
        prompts.successes.clear();
        StartDownload();
        link.Activity();
        // The bar must have moved first, so a reset to 0 after a failure means something.
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->value() > 0, 5000);
        link.Finish(c.result);
        QTRY_COMPARE_WITH_TIMEOUT(prompts.messages.size(), std::size_t{1}, 5000);
        EXPECT_EQ(Bar()->value(), c.bar);
        EXPECT_EQ(prompts.successes.size(), c.success ? 1u : 0u);
    }
}

TEST_F(FirmupDlgTest, ClosingDuringDownloadAsksAndStopsTheWorker) {
    OpenAndWaitForRun();
    StartDownload();
    // The first question is answered No and the second Yes.
    prompts.answers = {false, true};
    QTest::keyClick(&dialog, Qt::Key_Escape);  // "No": the download goes on
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(link.StopRequested());
    EXPECT_TRUE(dialog.DownloadRunning());

    Click(Find<QPushButton>(&dialog, "cancelButton"));  // "Yes": stopped, then closed
    // Both close attempts asked, and only the Yes stopped the link.
    ASSERT_EQ(prompts.questions.size(), 2u);
    EXPECT_TRUE(link.StopRequested());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    EXPECT_FALSE(link.Running());
    EXPECT_FALSE(dialog.DownloadRunning());
    EXPECT_TRUE(prompts.messages.empty());

    // The next opening starts afresh.
    OpenAndWaitForRun();
    EXPECT_FALSE(dialog.DownloadRunning());
    EXPECT_EQ(Text()->text(), kInstructions);
    StartDownload();
    // The earlier download plus the new one.
    EXPECT_EQ(link.Started().size(), 2u);
}

// The window's thread never waits for the worker: while a stop takes its time, the dialog
// stays open with its buttons off and its event loop running, and closes once the download
// has returned.
TEST_F(FirmupDlgTest, StopThatTakesTimeKeepsTheEventLoopRunning) {
    OpenAndWaitForRun();
    // The stop is noted, but Run keeps waiting until Finish.
    link.slowStop = true;
    StartDownload();
    prompts.answers = {true};
    Click(Find<QPushButton>(&dialog, "cancelButton"));
    EXPECT_TRUE(link.StopRequested());
    // The click returned while Run still waits, so the window's thread did not block on the
    // worker.
    EXPECT_TRUE(link.Running()) << "the click returned while the download still runs";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(Find<QPushButton>(&dialog, "cancelButton")->isEnabled());
    EXPECT_FALSE(Run()->isEnabled());
    // A second close meanwhile neither asks again nor waits.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Escape while stopping neither asks again nor closes.
    EXPECT_EQ(prompts.questions.size(), 1u);
    bool ticked = false;
    // The single-shot fires only if the dialog's event loop keeps running.
    QTimer::singleShot(0, &dialog, [&] { ticked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 5000);
    EXPECT_TRUE(dialog.isVisible());

    // Releases the held download; only then does the dialog close.
    link.Finish(FirmwareResult::Stopped);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    EXPECT_FALSE(dialog.DownloadRunning());
    // A stopped download shows no message.
    EXPECT_TRUE(prompts.messages.empty());

    // Opened again, it is whole.
    link.slowStop = false;
    OpenAndWaitForRun();
    EXPECT_TRUE(Find<QPushButton>(&dialog, "cancelButton")->isEnabled());
}

TEST_F(FirmupDlgTest, ImageFromFile) {
    OpenAndWaitForRun();
    // Cancelled, then refused: the selection goes back to the first image.
    Choose(Images(), 2);
    EXPECT_EQ(Images()->currentIndex(), 0);
    // The .txt path makes LoadImageFile return its error text, and the selection goes back to 0.
    prompts.file = QStringLiteral("/tmp/notes.txt");
    Choose(Images(), 2);
    EXPECT_EQ(Images()->currentIndex(), 0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], "Not a firmware file.");

    prompts.file = QStringLiteral("/tmp/images/device-0.92.bin");
    Choose(Images(), 2);
    EXPECT_EQ(Images()->currentIndex(), 2);
    // The entry is renamed after the loaded file.
    EXPECT_EQ(Images()->itemText(2), "device-0.92.bin");
    EXPECT_EQ(link.loadedPath, "/tmp/images/device-0.92.bin");
    StartDownload();
    // The file download starts Run with -1.
    EXPECT_EQ(link.Started(), (std::vector<int>{-1}));
    link.Finish(FirmwareResult::Updated);
    QTRY_COMPARE_WITH_TIMEOUT(prompts.messages.size(), std::size_t{2}, 5000);
    EXPECT_EQ(prompts.messages[1], "Update Success.");
}

}  // namespace
}  // namespace tunewise::ui
