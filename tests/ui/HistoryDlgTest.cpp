// The window's History dialog: the connected device's versions, newest first, what the chosen
// one changes on the pages, and "Load into pages", after which the operator's Save puts that
// version on the device as the command line's restore does (the device keeps its password).
#include <stdlib.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <functional>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"
#include "app/history/HistorySave.h"
#include "ui/dialogs/HistoryDlg.h"
#include "ui/window/PageEdits.h"

namespace tunewise::ui::test {
namespace {

class HistoryDlgTest : public DeviceWindowFixture {
  protected:
    void SetUp() override {
        DeviceWindowFixture::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tunewise-historydlg-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        DeviceWindowFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }

    // Opens the History dialog of the window and runs `look` on it once it has read the
    // versions; the dialog is closed afterwards unless `look` closed it.
    void WithDialog(const std::function<void(HistoryDlg&)>& look) {
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<HistoryDlg*>(QApplication::activeModalWidget());
            EXPECT_NE(dialog, nullptr) << "no History dialog";
            if (dialog == nullptr)
                return;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!dialog->Read() && std::chrono::steady_clock::now() < deadline)
                QTest::qWait(10);
            EXPECT_TRUE(dialog->Read()) << "the versions were not read in time";
            looked = true;
            look(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        window->History();
        EXPECT_TRUE(looked);
    }
    ProductDataStruct DeviceRecord() const {
        ProductDataStruct held;
        held.SetProductInfo(device.ProductInfo());
        held.SetConfigImage(device.Image());
        return held;
    }

    std::filesystem::path folder_;
};

TEST_F(HistoryDlgTest, AnOlderVersionLoadedIntoThePagesIsWhatSaveGivesTheDevice) {
    StartDevice();
    window->UseHistory(folder_ / "history");
    const ProductDataStruct first = DeviceRecord();
    const std::string password = first.GetTelnetPw();
    ConnectEthernet();
    EditDescription(QStringLiteral("hall b"));
    Click(Control("saveButton"));
    ASSERT_EQ(DeviceRecord().GetDescription(), "hall b");
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);

    WithDialog([&](HistoryDlg& dialog) {
        auto* versions = Find<QTreeWidget>(&dialog, "historyVersions");
        ASSERT_EQ(versions->topLevelItemCount(), 2);
        // Newest first: the save, which changed the description; then what the device held.
        EXPECT_EQ(versions->topLevelItem(0)->text(2), QStringLiteral("description"));
        EXPECT_TRUE(versions->topLevelItem(0)->text(1).endsWith(QStringLiteral(": saved")));
        EXPECT_TRUE(versions->topLevelItem(1)->text(1).endsWith(QStringLiteral(": before")));
        auto* load = Find<QPushButton>(&dialog, "loadVersionButton");
        auto* changes = Find<QPlainTextEdit>(&dialog, "historyChanges");
        // The latest version is what the pages hold: nothing to load.
        versions->setCurrentItem(versions->topLevelItem(0));
        EXPECT_FALSE(load->isEnabled());
        versions->setCurrentItem(versions->topLevelItem(1));
        EXPECT_TRUE(changes->toPlainText().contains(
            QString::fromStdString("description: \"hall b\" -> \"" + first.GetDescription())))
            << changes->toPlainText().toStdString();
        EXPECT_FALSE(changes->toPlainText().contains(QStringLiteral("telnetpw")));
        ASSERT_TRUE(load->isEnabled());
        Click(load);
    });
    // The pages hold the version and are marked edited; nothing went to the device yet.
    EXPECT_EQ(record.GetDescription(), first.GetDescription());
    EXPECT_TRUE(window->Edits().AnyEdited());
    EXPECT_TRUE(Tabs()->tabText(0).endsWith(QStringLiteral(" *")));
    EXPECT_EQ(device.SaveCount(), 1);

    Click(Control("saveButton"));
    EXPECT_EQ(device.SaveCount(), 2);
    EXPECT_EQ(DeviceRecord().GetConfigImage(), first.GetConfigImage());
    EXPECT_EQ(DeviceRecord().GetTelnetPw(), password);
    // The Save recorded as usual: the restored configuration is the newest version.
    HistoryResult<HistoryStore> store = HistoryStore::Open(folder_ / "history");
    ASSERT_TRUE(store.Ok()) << store.Error().reason;
    const HistoryResult<std::vector<HistoryVersion>> log = store->Log(first.GetMac());
    ASSERT_TRUE(log.Ok()) << log.Error().reason;
    ASSERT_EQ(log->size(), 3u);
    const HistoryResult<HistoryLoaded> newest = store->Load(log->front());
    ASSERT_TRUE(newest.Ok()) << newest.Error().reason;
    EXPECT_EQ(VersionRecord(newest->content).GetDescription(), first.GetDescription());
}

TEST_F(HistoryDlgTest, ADeviceWithoutVersionsSaysSo) {
    StartDevice();
    window->UseHistory(folder_ / "history");
    ConnectEthernet();
    ASSERT_EQ(ReadState(window.get()), kConnectedEthernet);
    const ConfigImage before = record.GetConfigImage();
    WithDialog([&](HistoryDlg& dialog) {
        auto* empty = Find<QLabel>(&dialog, "historyEmpty");
        EXPECT_TRUE(empty->isVisible());
        EXPECT_TRUE(empty->text().contains(QStringLiteral("holds no version of the device")))
            << empty->text().toStdString();
        EXPECT_EQ(Find<QTreeWidget>(&dialog, "historyVersions")->topLevelItemCount(), 0);
        EXPECT_FALSE(Find<QPushButton>(&dialog, "loadVersionButton")->isEnabled());
    });
    EXPECT_EQ(record.GetConfigImage(), before);
    EXPECT_FALSE(window->Edits().AnyEdited());
}

}  // namespace
}  // namespace tunewise::ui::test
