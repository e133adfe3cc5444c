// The window's Save goes through the configuration history as the command line's does: what the
// device held and what it got are recorded; a history that cannot be written asks the operator,
// who may save without it or not at all.
#include <stdio.h>
#include <stdlib.h>

#include <QLineEdit>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"
#include "history/HistoryStore.h"

namespace tunewise::ui::test {
namespace {

// Each test gets a fresh temporary folder for the history, or for a plain file standing where the
// history should be; the folder and all it holds are removed after the device window fixture's own
// teardown.
class WindowHistoryTest : public DeviceWindowFixture {
  protected:
    void SetUp() override {
        DeviceWindowFixture::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tunewise-window-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX inside the buffer itself, so once it succeeds
        // `pattern` holds the path of the folder it created.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        DeviceWindowFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }
    // Connects over Ethernet, requires the connected row of the enable table, edits the
    // description and clicks Save; any question the save asks takes its answer from
    // `prompts.answers`.
    void SaveDescription(const QString& text) {
        ConnectEthernet();
        ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
        EditDescription(text);
        Click(Control("saveButton"));
    }
    // Reads the description from the image the device holds now, not from the window, so it shows
    // what a save actually reached.
    std::string Description() const {
        ProductDataStruct saved;
        saved.SetConfigImage(device.Image());
        return saved.GetDescription();
    }

    std::filesystem::path folder_;
};

TEST_F(WindowHistoryTest, ASaveRecordsWhatTheDeviceHeldAndWhatItGot) {
    StartDevice();
    window->UseHistory(folder_ / "history");
    SaveDescription(QStringLiteral("hall b"));
    EXPECT_EQ(Description(), "hall b");
    EXPECT_TRUE(prompts.questions.empty());
    // The history is opened only after the save, straight from the folder, so these checks see
    // what was written to disk.
    HistoryResult<HistoryStore> store = HistoryStore::Open(folder_ / "history");
    ASSERT_TRUE(store.Ok()) << store.Error().reason;
    ProductDataStruct held;
    held.SetProductInfo(device.ProductInfo());
    const HistoryResult<std::vector<HistoryVersion>> log = store->Log(held.GetMac());
    ASSERT_TRUE(log.Ok());
    // Two versions are expected: one of what the device held before the save and one of what it
    // got.
    ASSERT_EQ(log->size(), 2u);
    // rfind with position 0 only matches at the start, so this is a starts-with test on the first
    // logged version's subject.
    EXPECT_EQ(log->front().subject.rfind("tunewise save by ", 0), 0u) << log->front().subject;
}

TEST_F(WindowHistoryTest, AHistoryThatCannotBeWrittenAsksFirst) {
    StartDevice();
    // A plain file stands where the history folder should go, so the history cannot be written
    // there.
    std::ofstream(folder_ / "a-file") << "not a folder\n";
    window->UseHistory(folder_ / "a-file");
    const std::string before = Description();
    // The one answer declines saving without the history, so the device must keep its old image
    // and count no save.
    prompts.answers = {false};
    SaveDescription(QStringLiteral("never"));
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions[0].contains(
        QStringLiteral("Save to the device without recording it in the history?")));
    EXPECT_EQ(device.SaveCount(), 0);
    EXPECT_EQ(Description(), before);

    // The second click comes without reconnecting; this time the answer accepts saving without the
    // history, and the device takes the new description.
    prompts.answers = {true};
    Click(Control("saveButton"));
    EXPECT_EQ(device.SaveCount(), 1);
    EXPECT_EQ(Description(), "never");
}

// `status` stays -1 when the pipe cannot be opened; otherwise it is pclose's status, which is 0
// only when the command exited cleanly.
struct CommandRun {
    int status = -1;
    std::string output;
};

CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    // Standard error is merged into the pipe, so a failing command's message reaches `output` and
    // can be printed with a failed assertion.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer{};
    // fread returns 0 at the end of the output or on an error, which ends the loop.
    while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    run.status = pclose(pipe);
    return run;
}

// Writes two digits per byte, high nibble first, taken from a 16-character digit table; for
// example "A" (0x41) gives "41". Both the lower-case and the upper-case table are used by the
// caller, so a password hex-encoded in either case is still found.
std::string Hex(std::string_view text, const char* digits) {
    std::string hex;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

TEST_F(WindowHistoryTest, ANewPasswordSavedWithHistoryLeavesNeitherPasswordInTheRepository) {
    // Passwords no commit id or time could hold by chance.
    const std::string oldPassword = "Oq7#vKx2";
    const std::string newPassword = "Wm4$zRj8";
    ProductDataStruct held;
    held.SetConfigImage(device.Image());
    // The old password is put into the device's image before the window starts, so the version
    // recorded from before the save would contain it.
    ASSERT_EQ(held.SetTelnetPw(oldPassword), 0);
    device.StoreImage(held.GetConfigImage());
    StartDevice();
    window->UseHistory(folder_ / "history");
    // This is the password handed over when the connect step asks for one.
    prompts.passwords = {oldPassword};
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    // The password and a field the history shows, so that both a version before and one after
    // (with its change list) are written.
    Click(Control("passwordChange"));
    auto* password = Control<QLineEdit>("passwordEdit");
    password->setFocus();
    password->selectAll();
    QTest::keyClicks(password, QString::fromStdString(newPassword));
    EditDescription(QStringLiteral("hall c"));
    Click(Control("saveButton"));
    ProductDataStruct saved;
    saved.SetConfigImage(device.Image());
    ASSERT_EQ(saved.GetTelnetPw(), newPassword);

    // A status of -1 (no pipe) and a non-zero exit both count as git being unavailable.
    if (RunCommand("git --version").status != 0)
        GTEST_SKIP() << "no git to read the repository's objects with";
    // cat-file --batch-all-objects --batch prints the content of every object in the repository,
    // so a password stored in any version or change list would appear in this output.
    const CommandRun objects = RunCommand("git --git-dir='" + (folder_ / "history").string() +
                                          "' cat-file --batch-all-objects --batch");
    ASSERT_EQ(objects.status, 0) << objects.output;
    // Finding the edited description proves the output holds readable object contents, which is
    // what gives the absence checks below their meaning.
    EXPECT_NE(objects.output.find("description=hall c"),
              std::string::npos);  // the objects were read
    // Each password is searched for as plain text and as hexadecimal in both letter cases.
    for (const std::string& secret : {oldPassword, newPassword}) {
        for (const std::string& form :
             {secret, Hex(secret, "0123456789abcdef"), Hex(secret, "0123456789ABCDEF")})
            EXPECT_EQ(objects.output.find(form), std::string::npos) << form;
    }
}

}  // namespace
}  // namespace tunewise::ui::test
