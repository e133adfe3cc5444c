// The window's Save goes through the configuration history as the command line's does: what the
// device held and what it got are recorded; a history that cannot be written asks the operator,
// who may save without it or not at all.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"
#include "history/HistoryStore.h"

namespace tunewise::ui::test {
namespace {

class WindowHistoryTest : public DeviceWindowFixture {
  protected:
    void SetUp() override {
        DeviceWindowFixture::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tunewise-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        DeviceWindowFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }
    void SaveDescription(const QString& text) {
        ConnectEthernet();
        ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
        EditDescription(text);
        Click(Control("saveButton"));
    }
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
    HistoryResult<HistoryStore> store = HistoryStore::Open(folder_ / "history");
    ASSERT_TRUE(store.Ok()) << store.Error().reason;
    ProductDataStruct held;
    held.SetProductInfo(device.ProductInfo());
    const HistoryResult<std::vector<HistoryVersion>> log = store->Log(held.GetMac());
    ASSERT_TRUE(log.Ok());
    ASSERT_EQ(log->size(), 2u);
    EXPECT_EQ(log->front().subject.rfind("tunewise save by ", 0), 0u) << log->front().subject;
}

TEST_F(WindowHistoryTest, AHistoryThatCannotBeWrittenAsksFirst) {
    StartDevice();
    std::ofstream(folder_ / "a-file") << "not a folder\n";
    window->UseHistory(folder_ / "a-file");
    const std::string before = Description();
    prompts.answers = {false};
    SaveDescription(QStringLiteral("never"));
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions[0].contains(
        QStringLiteral("Save to the device without recording it in the history?")));
    EXPECT_EQ(device.SaveCount(), 0);
    EXPECT_EQ(Description(), before);

    prompts.answers = {true};
    Click(Control("saveButton"));
    EXPECT_EQ(device.SaveCount(), 1);
    EXPECT_EQ(Description(), "never");
}

}  // namespace
}  // namespace tunewise::ui::test
