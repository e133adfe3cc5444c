// The one way every save goes through the history: what the device held is recorded before the
// save is sent, what it got only once it took it, and a history that cannot be written keeps the
// save from being sent at all.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/history/HistorySave.h"
#include "sim/SimDevice.h"

namespace tunewise {
namespace {

// Fixture giving each test its own temporary folder and two records: loaded_, built from the
// simulated device's default product info and image, and updated_, a copy of it with only
// ethport[1] changed to 6002.
class HistorySave : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the trailing XXXXXX in place and creates the folder, so afterwards
        // pattern holds the real path. That is why it needs a writable std::string buffer rather
        // than a temporary.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tunewise-history-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        loaded_.SetProductInfo(sim::SimDevice::DefaultProductInfo());
        loaded_.CheckModel();
        loaded_.SetConfigImage(sim::SimDevice::DefaultImage());
        // Copying loaded_ keeps the same MAC and differs in ethport[1] alone, so both records land
        // in one device history and the change between them is a single field.
        updated_ = loaded_;
        updated_.SetEthPort(1, 6002);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Returns how many versions the store logs for loaded_'s MAC. On a failed Log it records a
    // test failure and returns 0, so the caller's count check fails too instead of dereferencing
    // an error.
    std::size_t Versions(HistoryStore& store) {
        const HistoryResult<std::vector<HistoryVersion>> log = store.Log(loaded_.GetMac());
        EXPECT_TRUE(log.Ok()) << log.Error().reason;
        return log.Ok() ? log->size() : 0;
    }

    std::filesystem::path folder_;
    ProductDataStruct loaded_;
    ProductDataStruct updated_;
    // Fields go tool, command, host, user, as the subject "tunewise-cli set by ana@bench-7"
    // checked at the end shows.
    const Requester requester_{"tunewise-cli", "set", "bench-7", "ana"};
    const DeviceText text_{"CP1252"};
};

TEST_F(HistorySave, RecordsBeforeTheSaveAndAfterOnlyWhenTheDeviceTookIt) {
    const struct {
        TransferResult transfer;
        HistorySaveStatus status;
        std::size_t versions;
    } cases[] = {
        {TransferResult::Done, HistorySaveStatus::Saved, 2},
        {TransferResult::Timeout, HistorySaveStatus::SaveFailed, 1},
    };
    for (const auto& c : cases) {
        // Each case opens its own history directory, named by the transfer result's number, so one
        // case's versions never add to the other's count.
        const std::filesystem::path directory = folder_ / std::to_string(int(c.transfer));
        HistoryResult<HistoryStore> store = HistoryStore::Open(directory);
        ASSERT_TRUE(store.Ok()) << store.Error().reason;
        std::size_t versionsAtSave = 0;
        const HistorySaveResult result =
            SaveWithHistory(&*store, requester_, loaded_, updated_, text_, [&] {
                versionsAtSave = Versions(*store);
                return c.transfer;
            });
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(versionsAtSave, 1u);  // what the device held was in before anything was sent
        EXPECT_EQ(Versions(*store), c.versions);
        EXPECT_FALSE(result.beforeVersion.empty());
        // An after version exists only when the transfer came back Done. With Timeout, only the
        // before version is recorded and afterVersion stays empty.
        EXPECT_EQ(result.afterVersion.empty(), c.versions == 1);
    }
}

TEST_F(HistorySave, AHistoryThatCannotBeWrittenSendsNothing) {
    const std::filesystem::path directory = folder_ / "history";
    HistoryResult<HistoryStore> store = HistoryStore::Open(directory);
    ASSERT_TRUE(store.Ok()) << store.Error().reason;
    // The folder goes away under the open history; a file takes its place.
    std::filesystem::remove_all(directory);
    std::ofstream(directory) << "not a history\n";
    bool sent = false;
    const HistorySaveResult result =
        SaveWithHistory(&*store, requester_, loaded_, updated_, text_, [&] {
            sent = true;
            return TransferResult::Done;
        });
    EXPECT_EQ(result.status, HistorySaveStatus::HistoryRefused);
    EXPECT_FALSE(result.why.empty());
    EXPECT_FALSE(sent);

    // Without a history (the operator's choice) the save goes on.
    const HistorySaveResult without =
        SaveWithHistory(nullptr, requester_, loaded_, updated_, text_, [&] {
            sent = true;
            return TransferResult::Done;
        });
    EXPECT_EQ(without.status, HistorySaveStatus::Saved);
    EXPECT_TRUE(sent);
}

TEST_F(HistorySave, DeviceVersionsCompareEachWithTheOneBeforeItBeyondTheLimitToo) {
    HistoryResult<HistoryStore> store = HistoryStore::Open(folder_ / "history");
    ASSERT_TRUE(store.Ok()) << store.Error().reason;
    ProductDataStruct third = updated_;
    third.SetDescription("hall c");
    // Records the three versions oldest first, so the log shows third, then updated_, then
    // loaded_.
    for (const ProductDataStruct* version : {&loaded_, &updated_, &third})
        ASSERT_TRUE(store->Record(*version, VersionMessage(requester_, SaveStage::Backup)).Ok());

    // The fields each version changed, newest first; "-" for the first version.
    const auto changed = [&](std::size_t limit) {
        std::vector<std::string> keys;
        const HistoryResult<std::vector<DeviceVersion>> versions =
            DeviceVersions(*store, loaded_.GetMac(), limit, text_);
        EXPECT_TRUE(versions.Ok()) << versions.Error().reason;
        if (!versions.Ok())
            return keys;
        for (const DeviceVersion& entry : *versions) {
            // Only the oldest version has no predecessor to compare with, so its changes are empty
            // and it shows as "-".
            std::string line = entry.changes ? "" : "-";
            if (entry.changes)
                for (const FieldChange& change : entry.changes->Changes())
                    line += (line.empty() ? "" : " ") + change.key;
            keys.push_back(line);
        }
        return keys;
    };
    using Keys = std::vector<std::string>;
    // Limit 0 lists every version, and 9 lists all three that exist. With limit 1, the newest
    // still shows "description" rather than "-", because it is compared with the version just
    // outside the limit.
    EXPECT_EQ(changed(0), (Keys{"description", "ethport[1]", "-"}));
    EXPECT_EQ(changed(2), (Keys{"description", "ethport[1]"}));
    EXPECT_EQ(changed(1), (Keys{"description"}));
    EXPECT_EQ(changed(9), (Keys{"description", "ethport[1]", "-"}));

    Mac other = loaded_.GetMac();
    // Flipping every bit of the MAC's last byte gives a device with no history; that reads as an
    // empty list, not an error.
    other[5] = static_cast<std::uint8_t>(other[5] ^ 0xffu);
    const HistoryResult<std::vector<DeviceVersion>> none = DeviceVersions(*store, other, 0, text_);
    ASSERT_TRUE(none.Ok()) << none.Error().reason;
    EXPECT_TRUE(none->empty());
}

TEST(VersionMessage, NamesToolCommandUserAndHostWithTheChanges) {
    ProductDataStruct before;
    before.SetProductInfo(sim::SimDevice::DefaultProductInfo());
    before.CheckModel();
    before.SetConfigImage(sim::SimDevice::DefaultImage());
    ProductDataStruct after = before;
    after.SetEthPort(1, 6002);
    after.SetDescription("X");
    const ChangeList changes = ChangeList::Between(before, after, DeviceText("CP1252"));
    const HistoryMessage message =
        VersionMessage({"tunewise-cli", "set", "bench-7", "ana"}, SaveStage::Saved, &changes);
    EXPECT_EQ(message.subject, "tunewise-cli set by ana@bench-7: saved");
    EXPECT_EQ(message.command, "set");
    EXPECT_EQ(message.host, "bench-7");
    EXPECT_EQ(message.user, "ana");
    ASSERT_EQ(message.changes.size(), 2u);
    // Each change reads "key: old -> new"; 4002 is ethport[1] in the default image.
    EXPECT_EQ(message.changes[0], "ethport[1]: 4002 -> 6002");
}

}  // namespace
}  // namespace tunewise
