// Every text the window shows goes through the translation: under the
// pseudo-translation each visible text of the main window, the four pages and
// the dialogs, and each message given to the prompts, carries its frame; only
// device data and the product's name do not. A message that joins texts with
// values carries it on every line but a line that is only a value. And --lang.
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <chrono>
#include <fstream>

#include "DeviceWindowFixture.h"
#include "PageTestSupport.h"
#include "PseudoText.h"
#include "WindowFixture.h"
#include "app/OperatorTexts.h"
#include "app/fleet/FleetApply.h"
#include "app/fleet/FleetBackup.h"
#include "app/fleet/TargetsFile.h"
#include "configfile/ConfigFile.h"
#include "link/ProbeReport.h"
#include "link/session/SessionContext.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/FirmupDlg.h"
#include "ui/dialogs/InfoDlg.h"
#include "ui/dialogs/LoginDlg.h"
#include "ui/fleet/ApplyDialog.h"
#include "ui/fleet/BackupDialog.h"
#include "ui/fleet/FleetFiles.h"
#include "ui/fleet/ResultsTable.h"
#include "ui/fleet/ValuesTable.h"
#include "ui/pages/EthernetConf_Dlg.h"
#include "ui/pages/GateConf_Dlg.h"
#include "ui/pages/ProductInfo_Dlg.h"
#include "ui/pages/SerialConf_Dlg.h"
#include "ui/widgets/PortSelector.h"
#include "ui/widgets/QtText.h"
#include "ui/window/StatusLine.h"
#include "ui/window/WindowLanguage.h"
#include "ui/window/WindowLinkHost.h"
#include "ui/window/WindowOptions.h"

namespace tunewise::ui::test {
namespace {

// A catalogue (the pseudo-translation unless named) for as long as the object
// lives.
class ScopedLanguage {
  public:
    explicit ScopedLanguage(const QString& file = QStringLiteral(TUNEWISE_PSEUDO_CATALOGUE)) {
        AvailableLanguages();  // registers the catalogues the program carries
        loaded_ = translator_.load(file);
    }
    ~ScopedLanguage() { QCoreApplication::removeTranslator(&translator_); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    bool Install() { return loaded_ && QCoreApplication::installTranslator(&translator_); }

  private:
    QTranslator translator_;
    bool loaded_ = false;
};

// A text a person reads: one with a word in it (not "." or "v 1.02").
bool HasWords(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text.at(i).isLetter() && text.at(i + 1).isLetter())
            return true;
    return false;
}

// Device data: the product page's values and the port selector's port names.
bool IsDeviceData(const QWidget* widget) {
    return widget->objectName().endsWith(QStringLiteral("Value")) ||
           qobject_cast<const PortSelector*>(widget) != nullptr;
}

// Every text of `top` and its visible children that a person sees, and where it
// stands.
std::vector<std::pair<std::string, QString>> VisibleTexts(QWidget* top) {
    std::vector<std::pair<std::string, QString>> texts;
    const auto add = [&](const QWidget* w, const char* what, const QString& text) {
        if (HasWords(text) && !IsDeviceData(w))
            texts.emplace_back(
                w->metaObject()->className() + (" " + w->objectName().toStdString()) + " " + what,
                text);
    };
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.append(top);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(top) && w != top)
            continue;
        add(w, "tool tip", w->toolTip());
        if (w->isWindow())
            add(w, "title", w->windowTitle());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(w, "text", label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, "text", button->text());
        if (auto* list = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < list->count(); ++i)
                add(w, "item", list->itemText(i));
        if (auto* box = qobject_cast<QGroupBox*>(w))
            add(w, "title", box->title());
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, "tab", tabs->tabText(i));
        if (auto* table = qobject_cast<QTableWidget*>(w))
            for (int i = 0; i < table->columnCount(); ++i)
                if (const QTableWidgetItem* header = table->horizontalHeaderItem(i))
                    add(w, "header", header->text());
    }
    return texts;
}

// The product's name and version stand as they are in every language.
bool IsProductName(const QString& text) {
    return text == QString::fromStdString(texts::WindowTitle()) ||
           text == QString::fromStdString(texts::AboutVersion());
}

void ExpectAllTranslated(QWidget* top) {
    for (const auto& [where, text] : VisibleTexts(top))
        EXPECT_TRUE(IsPseudo(text) || IsProductName(text))
            << where << ": \"" << text.toStdString() << "\" is not translatable";
}

class TranslationTest : public WindowFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(pseudo_.Install()) << TUNEWISE_PSEUDO_CATALOGUE; }
    ScopedLanguage pseudo_;
};

TEST_F(TranslationTest, MainWindowShowsOnlyTranslatedTexts) {
    StartWindow();
    ExpectAllTranslated(window.get());
}

TEST_F(TranslationTest, PagesShowOnlyTranslatedTexts) {
    ProductDataStruct record = pagetest::SupportedRecord();
    ScriptedPrompts pagePrompts;
    std::vector<std::unique_ptr<QWidget>> pages;
    pages.push_back(std::make_unique<ProductInfo_Dlg>(record, pagePrompts, "CP1252"));
    pages.push_back(std::make_unique<EthernetConf_Dlg>(record));
    pages.push_back(std::make_unique<SerialConf_Dlg>(record));
    pages.push_back(std::make_unique<GateConf_Dlg>(record));
    for (const auto& page : pages) {
        SCOPED_TRACE(page->metaObject()->className());
        pagetest::ShowPage(page.get());
        ExpectAllTranslated(page.get());
    }
}

TEST_F(TranslationTest, DialogsAndMessagesShowOnlyTranslatedTexts) {
    StartWindow();
    AboutDlg about(window.get());
    InfoDlg info(QStringLiteral("QVL-VKT-A2704 00:11:22:33:44:55"), window.get());
    LoginDlg login(prompts, window.get());
    FirmupDlg firmware(*comm, window.get());
    for (QDialog* dialog : std::initializer_list<QDialog*>{&about, &info, &login, &firmware}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ExpectAllTranslated(dialog);
        dialog->hide();
    }
    // A message through the prompts: OK with no password.
    login.show();
    QTest::mouseClick(Find<QAbstractButton>(&login, "okButton"), Qt::LeftButton);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_TRUE(IsPseudo(prompts.messages.back())) << prompts.messages.back().toStdString();
}

// What of `line` is neither translated (framed by » and «, a frame within a frame where a
// translated value fills a translated text) nor one of `values`.
QString Untranslated(QString line, const QStringList& values) {
    for (const QString& value : values)
        line.remove(value);
    static const QRegularExpression innermost(QStringLiteral("\u00BB[^\u00BB\u00AB]*\u00AB"));
    for (qsizetype before = -1; before != line.size();) {
        before = line.size();
        line.remove(innermost);
    }
    return line;
}

// Every line of `message` is translated but for the values in it (an address, a
// path, a time, the system's reason, and `values`): no word stands outside the
// frame.
void ExpectEveryLineTranslated(const QString& message, const QStringList& values = {}) {
    for (const QString& line : message.split(QLatin1Char('\n')))
        EXPECT_FALSE(HasWords(Untranslated(line, values)))
            << '"' << line.toStdString() << "\" in \"" << message.toStdString() << '"';
}

class ComposedMessageTest : public DeviceWindowFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(pseudo_.Install()) << TUNEWISE_PSEUDO_CATALOGUE; }
    ScopedLanguage pseudo_;
};

// What the window itself shows with values in it: the search's result, the
// connected device, an export's result, the question before edits are lost.
TEST_F(ComposedMessageTest, WindowShowsMessagesWithValuesTranslated) {
    StartDevice();
    Click(Control("searchButton"));
    QTRY_COMPARE_WITH_TIMEOUT(List()->rowCount(), 1, 5000);
    Click(Control("searchButton"));
    ExpectEveryLineTranslated(Status()->Result());

    ConnectEthernet();
    ASSERT_TRUE(window->Connected());
    ExpectEveryLineTranslated(Status()->Device());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    prompts.saveAnswer = folder.filePath(QStringLiteral("QV2704-000001.xml"));
    Click(Control("saveFileButton"));
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages[0].toStdString();
    ExpectEveryLineTranslated(Status()->Result());
    prompts.openAnswer = prompts.saveAnswer;
    Click(Control("loadFileButton"));
    ExpectEveryLineTranslated(Status()->Result());

    EditDescription(QStringLiteral("edited"));
    Click(Control("connectButton"));  // disconnect: the edits would be lost
    ASSERT_EQ(prompts.questions.size(), 1u);
    ExpectEveryLineTranslated(prompts.questions[0]);
}

// The messages the window composes with the window's lookup (among them a fleet
// device's status and reason, where a search's probe went, a targets file's
// problems), and a link's time-out composed with the window's host's: each as
// the window shows it.
TEST_F(ComposedMessageTest, MessagesComposedWithTheWindowsLookupAreTranslated) {
    using namespace std::chrono_literals;
    StartWindow();
    ScriptedPrompts hostPrompts;
    WindowLinkHost host(*window, hostPrompts, [](LinkMessage, const LinkPayload&) {});
    ProductDataStruct record;
    LinkOptions options;
    SessionContext session(record, options);
    session.transcriptHost.SetTarget(&host);
    session.host = &session.transcriptHost;
    session.deadline.Begin(0ms);  // over at once

    const std::vector<std::string> risks = {
        texts::CutOffMessage({CutOffKind::NoAddress, "ip", "0.0.0.0"}, Translated),
        texts::CutOffMessage({CutOffKind::TelnetOff, "telnet", "0"}, Translated)};
    const auto failed = [](std::string reason) {
        DeviceReport report;
        report.outcome = DeviceOutcome::Failed;
        report.reason = std::move(reason);
        return report.Status(Translated);
    };
    const auto backup = [](BackupOutcome outcome, std::string reason) {
        BackupReport report;
        report.outcome = outcome;
        report.reason = std::move(reason);
        return BackupStatus(report, Translated);
    };
    const auto probe = [](ProbeDestinationKind kind, std::uint32_t hosts, std::uint32_t sent,
                          std::uint32_t refused) {
        ProbeDestinationReport entry;
        entry.address =
            kind == ProbeDestinationKind::Range ? "10.0.0.0/24:55000" : "10.0.0.255:55000";
        entry.kind = kind;
        entry.hosts = hosts;
        entry.interfaceName = "eth0";
        entry.sent = sent;
        entry.failed = refused;
        entry.firstFailedAddress = "10.0.0.7";
        entry.firstFailure = "Network is unreachable";
        return entry;
    };
    struct Case {
        std::string message;
        QStringList values;
    };
    std::vector<Case> cases = {
        {texts::CutOffQuestion(risks, Translated), {"ip 0.0.0.0", "telnet 0"}},
        {texts::EthernetConnectMessage(EthernetConnectResult::ConnectFailed, "10.0.0.9", 23,
                                       {"Connection refused", 0}, Translated),
         {}},
        {texts::EthernetConnectMessage(EthernetConnectResult::NoGreeting, "10.0.0.9", 23,
                                       {texts::TimeLimitReason(30s, host.Lookup()), 0}, Translated),
         {}},
        {texts::FirmwareResultMessage(FirmwareResult::BlockRefused, 3, 40, Translated), {}},
        {texts::FirmwareResultMessage(FirmwareResult::Stopped, 0, 40, Translated), {}},
        {texts::SaveWithoutHistoryQuestion("disk full", Translated), {}},
        {texts::FirmwareProcedure(Translated), {}},
        {session.TimedOut(texts::kSerialNoResponse), {}},
        {session.TimedOut(texts::kEthernetLoadConfigTimeout), {}},
        {texts::ConfigSaveMessage({ConfigSaveStatus::WriteFailed, "/tmp/x.xml: Permission denied"},
                                  Translated),
         {QStringLiteral("/tmp/x.xml: Permission denied")}},
        // A device of a fleet run: its status, and why it failed.
        {failed(texts::ModelDiffers("QVL-VKT-A2704", Translated)), {"QVL-VKT-A2704"}},
        {failed(texts::MacDiffers("00:11:22:33:44:55", Translated)), {}},
        {failed(texts::AnotherDeviceAnswered("10.0.0.9", "00:11:22:33:44:55", Translated)), {}},
        {failed(texts::CameBackDifferentIn("ethport[0], description", Translated)),
         {"ethport[0], description"}},
        {failed(texts::NotComeBackAt("10.0.0.9", "", Translated)), {}},
        {failed(
             texts::NotComeBackAt("10.0.0.9", texts::TimeLimitReason(30s, Translated), Translated)),
         {}},
        {failed(Translated(texts::kModelNotSupported)), {}},
        {DeviceReport{}.Status(Translated), {}},
        {backup(BackupOutcome::Recorded, ""), {}},
        {backup(BackupOutcome::Failed, texts::HistoryRefusal("disk full", Translated)),
         {"disk full"}},
        // Where a search's probe went when nobody answered.
        {probe(ProbeDestinationKind::LimitedBroadcast, 1, 1, 0).Summary(Translated), {}},
        {probe(ProbeDestinationKind::InterfaceBroadcast, 1, 0, 1).Summary(Translated),
         {"eth0", "Network is unreachable"}},
        {ProbeReportText({probe(ProbeDestinationKind::Range, 254, 250, 4),
                          probe(ProbeDestinationKind::Range, 1, 1, 0)},
                         Translated),
         {"Network is unreachable"}},
    };
    // The checks of a targets file before anything is sent: each problem at its place.
    const TargetsFile targets = TargetsFile::Parse(
        "address,mac,bogus,ip\n10.0.0.300,zz,1,10.0.0.5\n10.0.0.1,,,10.0.0.5\n10.0.0.2,,,10.0.0."
        "5\n",
        DeviceText("CP1252"), Translated);
    std::vector<TargetProblem> problems = targets.Problems();
    for (const TargetProblem& clash : targets.NewAddressClashes({10, 0, 0, 5}, false, Translated))
        problems.push_back(clash);
    ASSERT_EQ(problems.size(), 4u);
    for (const TargetProblem& problem : problems)
        cases.push_back({problem.Text(Translated), {"bogus", "10.0.0.300", "zz"}});
    cases.push_back(
        {TargetsFile::Parse("", DeviceText("CP1252"), Translated).Problems()[0].Text(Translated),
         {}});
    for (const auto& c : cases) {
        const QString shown = Text(c.message);
        ExpectEveryLineTranslated(shown, c.values);
    }
}

// A search nobody answers: the status line and its tooltip say where the probe went.
TEST_F(ComposedMessageTest, WhereTheSearchWentIsTranslated) {
    StartWindow(LoopbackOptions(45871));  // nobody answers there
    Control<QLineEdit>("searchAddresses")->setText(QStringLiteral("127.0.0.1, 127.0.0.8/30"));
    Click(Control("searchButton"));
    Click(Control("searchButton"));
    ASSERT_TRUE(Status()->Result().contains(QStringLiteral("127.0.0.8/30")))
        << Status()->Result().toStdString();
    ExpectEveryLineTranslated(Status()->Result());
    ExpectEveryLineTranslated(Control<QWidget>("statusResult")->toolTip());
}

class NoFiles : public FleetFiles {
  public:
    QString OpenTargets(QWidget*) override { return targets; }
    QString SaveReport(QWidget*, const QString&) override { return {}; }
    QString targets;
};

// Apply and Backup on two devices, one of another model and one that is not there: the
// checks before anything is sent, each device's status and reason, and the change lists.
TEST_F(ComposedMessageTest, FleetChecksAndResultsAreTranslated) {
    StartDevice();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath(QStringLiteral("base.xml")).toStdString();
    ASSERT_TRUE(SaveConfigFile(pagetest::SupportedRecord(), file).Ok());
    prompts.openAnswer = QString::fromStdString(file);
    FleetSetup setup;
    setup.addresses = {"127.0.0.1", "127.0.0.9"};  // the device, and nobody
    setup.link = LoopbackOptions(discovery->Port(), tcp->Port());
    setup.codePage = "CP1252";
    setup.history = folder.filePath(QStringLiteral("history")).toStdString();
    // Values the system refuses are shown as they are.
    const QStringList refusal = {QStringLiteral("Connection refused"),
                                 QStringLiteral("QVL-OTHER"),
                                 QStringLiteral("QVL-VKT-A2704"),
                                 QStringLiteral("bogus"),
                                 QStringLiteral("zz"),
                                 QString::fromStdString(file)};

    NoFiles files;
    ApplyDialog apply(setup, prompts, files);
    apply.show();
    Click(Find<QAbstractButton>(&apply, "chooseFile"));
    // A targets file with problems, and a cell the table refuses.
    files.targets = folder.filePath(QStringLiteral("targets.csv"));
    std::ofstream(files.targets.toStdString()) << "address,bogus\n127.0.0.1,1\n";
    Click(Find<QAbstractButton>(&apply, "valuesFromCsv"));
    ASSERT_FALSE(prompts.messages.empty());
    ExpectEveryLineTranslated(prompts.messages.back(), refusal + QStringList{files.targets});
    apply.Values().SetValue("127.0.0.1", QStringLiteral("mac"), QStringLiteral("zz"));
    ASSERT_FALSE(apply.Values().Problem(0, 1).isEmpty());
    ExpectEveryLineTranslated(apply.Values().Problem(0, 1), refusal);
    apply.Values().SetValue("127.0.0.1", QStringLiteral("mac"), QString());
    // Two devices given one new address.
    apply.Values().SetValue("127.0.0.1", QStringLiteral("ip"), QStringLiteral("10.0.0.5"));
    apply.Values().SetValue("127.0.0.9", QStringLiteral("ip"), QStringLiteral("10.0.0.5"));
    Click(Find<QAbstractButton>(&apply, "dryRun"));
    auto* problems = Find<QLabel>(&apply, "problems");
    ASSERT_TRUE(problems->isVisible());
    ExpectEveryLineTranslated(problems->text(), refusal);
    apply.Values().SetValue("127.0.0.9", QStringLiteral("ip"), QStringLiteral("10.0.0.6"));
    apply.Values().SetValue("127.0.0.1", QStringLiteral("model"), QStringLiteral("QVL-OTHER"));
    Click(Find<QAbstractButton>(&apply, "dryRun"));
    QTRY_VERIFY_WITH_TIMEOUT(!apply.Running() && apply.Reports().size() == 2, 30000);
    for (int row = 0; row < 2; ++row) {
        ASSERT_FALSE(apply.Results().Cell(row, 1).isEmpty()) << row;
        ExpectEveryLineTranslated(apply.Results().Cell(row, 1), refusal);
    }
    ExpectEveryLineTranslated(
        Find<QPlainTextEdit>(&apply, "changeLists")->toPlainText(),
        refusal + QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.9")});

    setup.addresses = {"127.0.0.9"};
    BackupDialog backup(setup, prompts);
    backup.show();
    ASSERT_TRUE(backup.Start());
    QTRY_VERIFY_WITH_TIMEOUT(!backup.Running() && backup.Reports().size() == 1, 30000);
    ASSERT_FALSE(backup.Results().Cell(0, 2).isEmpty());
    ExpectEveryLineTranslated(backup.Results().Cell(0, 2), refusal);
}

// Connected in German, the window shows every page's tab whole, however long
// the captions are next to the English ones.
class GermanWindowTest : public DeviceWindowFixture {};

TEST_F(GermanWindowTest, EveryPageTabShowsWhole) {
    ScopedLanguage german(QStringLiteral(":/translations/tunewise_de.qm"));
    ASSERT_TRUE(german.Install());
    StartDevice();
    ConnectEthernet();
    QTabBar* tabs = Tabs();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Produktinformationen"));
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = tabs->tabRect(i);
        const QRect shown(tabs->mapTo(window.get(), tab.topLeft()), tab.size());
        EXPECT_LE(tab.right(), tabs->width() - 1)
            << '"' << tabs->tabText(i).toStdString() << "\" is cut off by the tab bar";
        EXPECT_TRUE(window->rect().contains(shown))
            << '"' << tabs->tabText(i).toStdString() << "\" is cut off by the window";
    }
}

TEST(WindowLanguage, LangTakesTheCataloguesThereAreAndEnglish) {
    EXPECT_EQ(AvailableLanguages(), (QStringList{QStringLiteral("de"), QStringLiteral("en")}));
    const auto parse = [](const char* code) {
        return ParseWindowCommandLine(
            {QStringLiteral("tunewise"), QStringLiteral("--lang"), QString::fromLatin1(code)});
    };
    EXPECT_EQ(parse("de").options.language, "de");
    EXPECT_EQ(parse("en").action, WindowCommandLine::Action::Run);
    for (const char* unknown : {"xx", "", "DE", "de_DE"}) {
        SCOPED_TRACE(unknown);
        const WindowCommandLine bad = parse(unknown);
        EXPECT_EQ(bad.action, WindowCommandLine::Action::UsageError);
        EXPECT_NE(bad.text.find("'--lang' takes one of de, en"), std::string::npos) << bad.text;
    }
}

}  // namespace
}  // namespace tunewise::ui::test
