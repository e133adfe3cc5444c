// "Apply to selected" and "Backup selected" driven through their real widgets against eight
// simulated devices in this process, on loopback addresses, every prompt answered in advance:
// values typed per device, a dry run that sends nothing, a run whose results fill in as
// devices end and leaves each device holding the file plus its row; a stop in the middle that
// leaves no device half saved; a refused value that keeps every device untouched; a backup
// that records each device once.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "WindowFixture.h"
#include "configfile/ConfigFile.h"
#include "history/HistoryStore.h"
#include "model/FieldTable.h"
#include "model/ValueText.h"
#include "sim/SimFleet.h"
#include "ui/fleet/ApplyDialog.h"
#include "ui/fleet/BackupDialog.h"
#include "ui/fleet/FleetFiles.h"
#include "ui/fleet/ResultsTable.h"
#include "ui/fleet/ValuesTable.h"

namespace tunewise::ui::test {
namespace {

using sim::SimFleet;

constexpr int kDevices = 8;
constexpr int kTimeout = 60'000;  // milliseconds; a loaded machine is slow, not wrong

class AnsweredFiles : public FleetFiles {
  public:
    QString OpenTargets(QWidget*) override { return targets; }
    QString SaveReport(QWidget*, const QString&) override { return report; }
    QString targets;
    QString report;
};

std::string Address(int k) {
    return "127.0.21." + std::to_string(k + 1);
}

class FleetDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tunewise-fleet-ui-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        SimFleet::Options options;
        options.devices = kDevices;
        options.firstAddress = {127, 0, 21, 1};
        options.rebootMs = 200;
        fleet_ = std::make_unique<SimFleet>(options);
        ASSERT_EQ(fleet_->Start(), "");
        for (int k = 0; k < kDevices; ++k)
            before_.push_back(fleet_->Device(k).Image());
        // The file: device 1's configuration with its first gate on another port.
        ProductDataStruct record = Original(0);
        record.SetEthPort(0, 6001);
        file_ = folder_ / "base.xml";
        ASSERT_TRUE(SaveConfigFile(record, file_).Ok());
        prompts_.openAnswer = QString::fromStdString(file_.string());
    }
    void TearDown() override {
        fleet_->Stop();
        std::filesystem::remove_all(folder_);
    }

    ProductDataStruct Original(int k) const {
        ProductDataStruct record;
        record.SetProductInfo(fleet_->Device(k).ProductInfo());
        record.CheckModel();
        record.SetConfigImage(before_[static_cast<std::size_t>(k)]);
        return record;
    }
    // What device k holds after the run: the file over its own configuration, then its row.
    ConfigImage Expected(int k) const {
        ProductDataStruct record = Original(k);
        EXPECT_TRUE(LoadConfigFile(record, ReadConfigFileBytes(file_), "CP1252").Ok());
        record.SetIp(Original(k).GetIp());
        record.SetEthPort(1, static_cast<std::uint16_t>(5001 + k));
        // A row's text goes over the device's own bytes of its field, not the file's.
        ProductDataStruct own = Original(k);
        own.SetDescription("Line " + std::to_string(k + 1));
        ConfigImage image = record.GetConfigImage();
        const std::span<const std::uint8_t> text = FieldTable::FindKey("description")->Bytes(own);
        std::copy(text.begin(), text.end(),
                  image.begin() + (text.data() - own.GetConfigImage().data()));
        return image;
    }

    std::unique_ptr<ApplyDialog> OpenApply() {
        FleetSetup setup;
        for (int k = 0; k < kDevices; ++k)
            setup.addresses.push_back(Address(k));
        setup.link = LoopbackOptions(45881, fleet_->TcpPort());
        setup.codePage = "CP1252";
        setup.history = folder_ / "history";
        auto dialog = std::make_unique<ApplyDialog>(setup, prompts_, files_);
        dialog->show();
        Click(Find<QAbstractButton>(dialog.get(), "chooseFile"));
        return dialog;
    }
    // Types `value` into the cell of `key` (adding its column) of device k.
    static void Type(ApplyDialog& dialog, const char* key, int k, const QString& value) {
        Find<QComboBox>(&dialog, "fieldChoice")->setCurrentText(QString::fromLatin1(key));
        Click(Find<QAbstractButton>(&dialog, "addField"));
        ValuesTable& table = dialog.Values();
        for (int column = 1; column < table.columnCount(); ++column)
            if (table.horizontalHeaderItem(column)->text() == QLatin1String(key))
                table.item(k, column)->setText(value);
    }
    // Every device's own values: its address as its `ip` (the file's would send all eight to
    // one address), a description and a port of its own.
    static void TypeEachRow(ApplyDialog& dialog) {
        for (int k = 0; k < kDevices; ++k) {
            Type(dialog, "ip", k, QString::fromStdString(Address(k)));
            Type(dialog, "description", k, QStringLiteral("Line %1").arg(k + 1));
            Type(dialog, "ethport[1]", k, QString::number(5001 + k));
        }
    }
    int Saves() const {
        int saves = 0;
        for (int k = 0; k < kDevices; ++k)
            saves += fleet_->Device(k).SaveCount();
        return saves;
    }
    int Connections() const {
        int total = 0;
        for (int k = 0; k < kDevices; ++k)
            total += fleet_->Session(k).Connections();
        return total;
    }

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::unique_ptr<SimFleet> fleet_;
    std::vector<ConfigImage> before_;
    ScriptedPrompts prompts_;
    AnsweredFiles files_;
};

TEST_F(FleetDialogTest, TypedValuesADryRunThenTheRunGiveEachDeviceTheFileAndItsRow) {
    auto dialog = OpenApply();
    TypeEachRow(*dialog);
    ResultsTable& results = dialog->Results();

    Click(Find<QAbstractButton>(dialog.get(), "dryRun"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running() && dialog->Reports().size() == kDevices, kTimeout);
    const QString lists = Find<QPlainTextEdit>(dialog.get(), "changeLists")->toPlainText();
    for (int k = 0; k < kDevices; ++k) {
        EXPECT_EQ(results.Cell(k, 1).toStdString(), "would change") << k;
        EXPECT_EQ(results.Cell(k, 2).toStdString(), "3")
            << k;  // ethport[0], ethport[1], description
        EXPECT_TRUE(lists.contains(QStringLiteral("description: \"Simulated device %1\" -> "
                                                  "\"Line %2\"")
                                       .arg(k + 1)
                                       .arg(k + 1)))
            << lists.toStdString();
    }
    EXPECT_EQ(Saves(), 0) << "a dry run saves nothing";
    dialog->resize(760, 960);  // every device's row in the pictures
    Screenshot(dialog.get(), QStringLiteral("window-apply-dry-run"));

    Click(Find<QAbstractButton>(dialog.get(), "run"));
    // The first device's row fills in while others still run or wait.
    QTRY_VERIFY_WITH_TIMEOUT(!results.Cell(0, 1).isEmpty() || !results.Cell(7, 1).isEmpty(),
                             kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running() && results.Cell(7, 1) == "saved", kTimeout);
    for (int k = 0; k < kDevices; ++k) {
        EXPECT_EQ(results.Cell(k, 1).toStdString(), "saved") << k;
        EXPECT_EQ(fleet_->Device(k).SaveCount(), 1) << k;
        EXPECT_EQ(fleet_->Device(k).Image(), Expected(k)) << k;
    }
    EXPECT_EQ(Find<QProgressBar>(dialog.get(), "progress")->value(), kDevices);
    EXPECT_EQ(prompts_.passwordQuestions, 1) << "asked once for the dry run and the run";
    Screenshot(dialog.get(), QStringLiteral("window-apply-results"));

    // The report is the command line's.
    files_.report = QString::fromStdString((folder_ / "report.json").string());
    Click(Find<QAbstractButton>(dialog.get(), "saveReport"));
    std::stringstream json;
    json << std::ifstream(folder_ / "report.json").rdbuf();
    EXPECT_TRUE(json.str().starts_with(R"({"format": 1, "ok": true, "devices": [)")) << json.str();
    EXPECT_NE(json.str().find(R"({"address": "127.0.21.8", "status": "saved", "changedFields": 3)"),
              std::string::npos)
        << json.str();
    struct stat info {};
    ASSERT_EQ(stat((folder_ / "report.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Cancel, or closing the dialog (asked first), during a run: saves under way finish, no
// device starts after, and every device is either untouched or fully saved.
TEST_F(FleetDialogTest, AStopMidRunLeavesNoDeviceHalfSaved) {
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "closing" : "cancel");
        if (byClosing) {  // a second fleet in the first's state: the same addresses again
            TearDown();
            before_.clear();
            SetUp();
        }
        auto dialog = OpenApply();
        TypeEachRow(*dialog);
        Find<QSpinBox>(dialog.get(), "jobs")->setValue(1);
        Click(Find<QAbstractButton>(dialog.get(), "run"));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Results().Cell(0, 1).isEmpty(), kTimeout);
        if (byClosing) {
            prompts_.answers = {false, true};  // No: the run goes on; then Yes
            dialog->reject();
            EXPECT_TRUE(dialog->isVisible());
            dialog->reject();
        } else {
            Click(Find<QAbstractButton>(dialog.get(), "cancelRun"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running() && dialog->Reports().size() == kDevices,
                                 kTimeout);
        EXPECT_EQ(dialog->isVisible(), !byClosing);
        for (int k = 0; k < kDevices; ++k) {
            const QString status = dialog->Results().Cell(k, 1);
            if (fleet_->Device(k).SaveCount() == 0) {
                EXPECT_EQ(fleet_->Device(k).Image(), before_[static_cast<std::size_t>(k)]) << k;
                EXPECT_EQ(status, "not done") << k;
            } else {
                EXPECT_EQ(fleet_->Device(k).SaveCount(), 1) << k;
                EXPECT_EQ(fleet_->Device(k).Image(), Expected(k)) << k;
                EXPECT_EQ(status, "saved") << k;
            }
        }
        EXPECT_EQ(dialog->Results().Cell(kDevices - 1, 1), "not done");
    }
}

// A value refused as it is typed keeps Run disabled; values each fine but wrong together are
// refused when Run is clicked. Either way no device hears of it.
TEST_F(FleetDialogTest, AWrongValueIsRefusedBeforeAnythingIsSent) {
    auto dialog = OpenApply();
    QAbstractButton* run = Find<QAbstractButton>(dialog.get(), "run");
    ASSERT_TRUE(run->isEnabled());
    const struct {
        const char* key;
        const char* value;
    } cells[] = {{"ethport[0]", "70000"},
                 {"ip", "10.0.0.300"},
                 {"mac", "00:1B"},
                 {"bps[2]", "12345"},
                 {"nosuchkey", "1"}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.key);
        Type(*dialog, cell.key, 2, QString::fromLatin1(cell.value));
        ValuesTable& table = dialog->Values();
        const int column = table.columnCount() - 1;
        if (std::string(cell.key) == "nosuchkey") {
            EXPECT_NE(table.horizontalHeaderItem(column)->text(), "nosuchkey");
            EXPECT_FALSE(prompts_.messages.empty());
            continue;
        }
        EXPECT_FALSE(table.Problem(2, column).isEmpty());
        EXPECT_EQ(table.item(2, column)->toolTip(), table.Problem(2, column));
        EXPECT_FALSE(run->isEnabled());
        Click(run);
        table.item(2, column)->setText(QString());  // emptied: the file's value again
        EXPECT_TRUE(run->isEnabled());
    }
    // Two devices sent to one new address.
    Type(*dialog, "ip", 0, QStringLiteral("127.0.21.50"));
    Type(*dialog, "ip", 1, QStringLiteral("127.0.21.50"));
    ASSERT_TRUE(run->isEnabled());
    Click(run);
    QLabel* problems = Find<QLabel>(dialog.get(), "problems");
    EXPECT_TRUE(problems->isVisible());
    EXPECT_TRUE(problems->text().contains(QStringLiteral("Nothing was sent to any device.")))
        << problems->text().toStdString();
    EXPECT_FALSE(dialog->Running());
    EXPECT_EQ(prompts_.passwordQuestions, 0);
    EXPECT_EQ(Connections(), 0);
    EXPECT_EQ(Saves(), 0);
}

// A targets file fills the table by address: the rows of selected devices in the table's
// order, a row of another device left out and named; a file with a problem fills nothing.
TEST_F(FleetDialogTest, ValuesFromACsvFileFillTheTableByAddress) {
    auto dialog = OpenApply();
    const auto csv = folder_ / "targets.csv";
    std::ofstream(csv) << "address,description,ethport[1]\r\n"
                          "127.0.21.3,\"Hall, C\",5003\r\n"
                          "127.0.21.99,elsewhere,5099\r\n"
                          "127.0.21.1,Hall A,\r\n";
    files_.targets = QString::fromStdString(csv.string());
    Click(Find<QAbstractButton>(dialog.get(), "valuesFromCsv"));
    const std::string table = dialog->Values().Csv();
    EXPECT_TRUE(
        table.starts_with("address,\"description\",\"ethport[1]\"\n"
                          "127.0.21.1,\"Hall A\",\"\"\n"
                          "127.0.21.2,\"\",\"\"\n"
                          "127.0.21.3,\"Hall, C\",\"5003\"\n"))
        << table;
    EXPECT_EQ(table.find("5099"), std::string::npos);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_TRUE(prompts_.messages[0].endsWith(QStringLiteral("left out: 127.0.21.99")))
        << prompts_.messages[0].toStdString();

    std::ofstream(csv) << "address,ethport[1]\n127.0.21.4,70000\n";
    Click(Find<QAbstractButton>(dialog.get(), "valuesFromCsv"));
    EXPECT_EQ(dialog->Values().Csv(), table);
    ASSERT_EQ(prompts_.messages.size(), 2u);
    EXPECT_TRUE(prompts_.messages[1].contains(QStringLiteral("line 2, column 2")))
        << prompts_.messages[1].toStdString();
    EXPECT_EQ(Connections(), 0);
}

TEST_F(FleetDialogTest, BackupSelectedRecordsEachDeviceOnce) {
    FleetSetup setup;
    for (int k = 0; k < kDevices; ++k)
        setup.addresses.push_back(Address(k));
    setup.addresses.push_back("127.0.21.40");  // nobody there
    setup.link = LoopbackOptions(45881, fleet_->TcpPort());
    setup.codePage = "CP1252";
    setup.history = folder_ / "history";
    BackupDialog dialog(setup, prompts_);
    dialog.show();
    for (const char* expected : {"recorded", "unchanged"}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(dialog.Start());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running() && dialog.Reports().size() == kDevices + 1,
                                 kTimeout);
        for (int k = 0; k < kDevices; ++k)
            EXPECT_EQ(dialog.Results().Cell(k, 2), expected) << k;
        EXPECT_TRUE(dialog.Results().Cell(kDevices, 2).startsWith("failed: "));
    }
    HistoryResult<HistoryStore> history = HistoryStore::Open(folder_ / "history", {});
    ASSERT_TRUE(history.Ok());
    for (int k = 0; k < kDevices; ++k) {
        ProductDataStruct record = Original(k);
        const auto versions = history->Log(record.GetMac());
        ASSERT_TRUE(versions.Ok());
        EXPECT_EQ(versions->size(), 1u) << k;
    }
    EXPECT_EQ(Saves(), 0) << "a backup only reads";
}

// The window's two entries in its context menu: enabled in the Ethernet idle state with a
// device selected, and not otherwise.
class FleetMenuTest : public WindowFixture {
  protected:
    // The fleet entries of the context menu, each with whether it is enabled.
    std::map<QString, bool> Entries() {
        std::map<QString, bool> seen;
        QTimer::singleShot(0, window.get(), [&seen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (const QAction* action : menu->actions())
                if (action->objectName() == "applyToSelected" ||
                    action->objectName() == "backupSelected")
                    seen[action->objectName()] = action->isEnabled();
            menu->close();
        });
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
        QApplication::sendEvent(window.get(), &event);
        return seen;
    }
};

TEST_F(FleetMenuTest, TheEntriesNeedAnIdleEthernetWindowAndASelectedDevice) {
    StartWindow();
    const std::map<QString, bool> none = {{"applyToSelected", false}, {"backupSelected", false}};
    EXPECT_EQ(Entries(), none) << "no device selected";
    FoundDevice device;
    device.address = {127, 0, 21, 1};
    window->OnLinkMessage(WM_DEVICE_FOUND, device);
    ASSERT_EQ(List()->rowCount(), 1);
    List()->selectRow(0);
    const std::map<QString, bool> both = {{"applyToSelected", true}, {"backupSelected", true}};
    EXPECT_EQ(Entries(), both);
    Click(Control("serialRadio"));
    EXPECT_EQ(Entries(), none) << "serial";
}

}  // namespace
}  // namespace tunewise::ui::test
