// The product page: the device's identity, the two editable texts, and file import/export.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "WindowFixture.h"
#include "sim/RecordingHost.h"
#include "sim/SimDevice.h"
#include "ui/pages/ProductInfo_Dlg.h"

namespace tunewise::ui::test {
namespace {

class ProductInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The model and serial number given here are what the identity checks read back.
        ProductInfoBlock block = sim::SimDevice::DefaultProductInfo("QVL-VKT-A2704", "QV-SN-0042");
        const std::uint8_t mac[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
        // The six MAC bytes go into the product block from byte 36 on, and the page shows them as
        // colon-separated hex.
        std::copy(std::begin(mac), std::end(mac), block.begin() + 36);
        record.SetProductInfo(block);
        const ConfigImage image = sim::SimDevice::DefaultImage();
        record.SetConfigImage(image);
        record.SetImageU16(2, 0x0110);  // ver
        record.SetDescription("front desk");
        record.SetTelnetPw("pw12");
        // A fatal failure in SetUp skips the test body, so no test runs against a refused model.
        ASSERT_EQ(record.CheckModel(), 0);
        page = std::make_unique<ProductInfo_Dlg>(record, prompts, "CP1252");
        // The texts start locked, before the page is shown, which the edit test relies on.
        page->ResetEditState();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    QString Text(const char* name) { return Find<QLabel>(page.get(), name)->text(); }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(page.get(), name); }
    // A failed ASSERT here ends only this helper; the calling test goes on.
    void WriteFile(const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The page is declared after the record and prompts it is built from, so it is destroyed
    // before them; the temporary directory is removed with its files when the fixture ends.
    ProductDataStruct record;
    ScriptedPrompts prompts;
    std::unique_ptr<ProductInfo_Dlg> page;
    QTemporaryDir dir;
};

TEST_F(ProductInfoTest, ShowsTheDeviceIdentity) {
    EXPECT_EQ(Text("modelValue"), QStringLiteral("QVL-VKT-A2704"));
    EXPECT_EQ(Text("companyValue"), QString::fromStdString(record.GetCompany()));
    EXPECT_EQ(Text("macValue"), QStringLiteral("00:1A:2B:3C:4D:5E"));
    EXPECT_EQ(Text("serialNoValue"), QStringLiteral("QV-SN-0042"));
    EXPECT_EQ(Edit("descriptionEdit")->text(), QStringLiteral("front desk"));
    EXPECT_EQ(Edit("passwordEdit")->text(), QStringLiteral("pw12"));
    EXPECT_EQ(Edit("passwordEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Find(page.get(), "loadFileButton")->toolTip(),
              QStringLiteral("Load Configuration File"));
    EXPECT_EQ(Find(page.get(), "saveFileButton")->toolTip(),
              QStringLiteral("Save Configuration File"));
    Screenshot(page.get(), QStringLiteral("product-page"));

    const std::pair<std::uint16_t, const char*> versions[] = {
        {0x0110, "v 1.10"}, {0x1203, "v12.03"}, {0x0A0F, "v A.0F"}};
    for (const auto& [ver, shown] : versions) {
        record.SetImageU16(2, ver);
        // Refresh reads the record again, so the label follows each new value.
        page->Refresh();
        EXPECT_EQ(Text("versionValue"), QString::fromLatin1(shown)) << std::hex << ver;
    }
}

TEST_F(ProductInfoTest, TextsChangeOnlyAfterChangeAndEveryKeyIsStored) {
    QLineEdit* description = Edit("descriptionEdit");
    QLineEdit* password = Edit("passwordEdit");
    EXPECT_FALSE(description->isEnabled());
    EXPECT_FALSE(password->isEnabled());
    // Keys typed into the locked edit must not reach the record.
    QTest::keyClicks(description, QStringLiteral("x"));
    EXPECT_EQ(record.GetDescription(), "front desk");

    auto* changeDescription = Find<QPushButton>(page.get(), "descriptionChange");
    Click(changeDescription);
    EXPECT_TRUE(description->isEnabled());
    EXPECT_FALSE(changeDescription->isEnabled());
    EXPECT_FALSE(password->isEnabled());
    description->selectAll();
    // The record follows each key, with no confirm step, and the description keeps 30 characters:
    // the 4 typed plus 26 of the 40 z.
    QTest::keyClicks(description, QStringLiteral("dock"));
    EXPECT_EQ(record.GetDescription(), "dock");
    QTest::keyClicks(description, QString(40, QLatin1Char('z')));
    EXPECT_EQ(record.GetDescription(), "dock" + std::string(26, 'z'));  // 30 characters at most

    Click(Find(page.get(), "passwordChange"));
    password->selectAll();
    QTest::keyClicks(password, QStringLiteral("abcdefghij"));
    // The password keeps 8 of the 10 typed characters.
    EXPECT_EQ(record.GetTelnetPw(), "abcdefgh");

    // ResetEditState locks both texts again and enables their change buttons.
    page->ResetEditState();
    EXPECT_FALSE(description->isEnabled());
    EXPECT_FALSE(password->isEnabled());
    EXPECT_TRUE(changeDescription->isEnabled());
}

TEST_F(ProductInfoTest, SaveFileProposesTheSerialNumberAndReportsFailure) {
    // An empty answer stands for a cancelled dialog: no file is written and no message is shown.
    prompts.saveAnswer.clear();  // cancelled
    Click(Find(page.get(), "saveFileButton"));
    EXPECT_EQ(prompts.proposedName, QStringLiteral("QV-SN-0042"));
    EXPECT_TRUE(prompts.messages.empty());

    prompts.saveAnswer = dir.filePath(QStringLiteral("QV-SN-0042.xml"));
    Click(Find(page.get(), "saveFileButton"));
    // ReadUser and WriteUser describe the current user, who owns the new file, so they appear with
    // the owner bits; group and others get nothing.
    EXPECT_TRUE(QFile::exists(prompts.saveAnswer));
    EXPECT_TRUE(prompts.messages.empty());
    // The file holds the device password: the owner's alone.
    EXPECT_EQ(QFile::permissions(prompts.saveAnswer),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // A directory that does not exist makes the write fail, which must show one message with the
    // failure prefix.
    prompts.saveAnswer = dir.filePath(QStringLiteral("missing/dir/out.xml"));
    Click(Find(page.get(), "saveFileButton"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("[Error] Config Data Save Failed!")));
}

TEST_F(ProductInfoTest, LoadFileImportsAndShowsTheValues) {
    prompts.saveAnswer = dir.filePath(QStringLiteral("saved.xml"));
    Click(Find(page.get(), "saveFileButton"));
    // Changing the description after the save shows that the load brings back the saved value, in
    // the record and in the edit.
    record.SetDescription("changed");
    page->Refresh();

    prompts.openAnswer = prompts.saveAnswer;
    Click(Find(page.get(), "loadFileButton"));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(record.GetDescription(), "front desk");
    EXPECT_EQ(Edit("descriptionEdit")->text(), QStringLiteral("front desk"));
}

TEST_F(ProductInfoTest, LoadFileFailures) {
    struct Case {
        const char* file;
        const char* message;  // the first line of the one message shown
    };
    // A Product without paraID and ver is broken data, one of another model is refused, and text
    // that is not XML has no Product at all.
    const Case cases[] = {
        {"<Quorvel><Product name=\"QVL-VKT-A2704\"/><Config/></Quorvel>", "Error!!!\nBroken data"},
        {"<Quorvel><Product name=\"OTHER-1\" paraID=\"1\" ver=\"1\"/><Config/></Quorvel>",
         "do not support this model.\nPlease execute a utility program that fits in this model."},
        // A second line gives the parser's account of the file.
        {"not xml at all", "No Quorvel Product"},
    };
    for (const Case& c : cases) {
        // The messages are cleared and the same file is rewritten for each case, so each case is
        // judged on its own.
        prompts.messages.clear();
        prompts.openAnswer = dir.filePath(QStringLiteral("case.xml"));
        WriteFile(prompts.openAnswer, c.file);
        Click(Find(page.get(), "loadFileButton"));
        ASSERT_EQ(prompts.messages.size(), 1u) << c.file;
        const QString shown = prompts.messages.front();
        // The message must match exactly or as its first line, since a reason may follow on later
        // lines.
        EXPECT_TRUE(shown == QLatin1String(c.message) ||
                    shown.startsWith(QLatin1String(c.message) + QLatin1Char('\n')))
            << c.file << ": " << shown.toStdString();
        // A refused file leaves the record as it was.
        EXPECT_EQ(record.GetDescription(), "front desk") << c.file;
    }
}

// What is not a regular file is refused at once: a FIFO without a writer would otherwise hold
// the window for ever.
TEST_F(ProductInfoTest, LoadFileRefusesWhatIsNotARegularFile) {
    const QString fifo = dir.filePath(QStringLiteral("fifo.xml"));
    // Mode 0600 lets only the owner read or write the FIFO, and nothing ever opens it for writing.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // /dev/zero is a character device that never ends, the second kind of file that is not
    // regular.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        prompts.messages.clear();
        prompts.openAnswer = path;
        Click(Find(page.get(), "loadFileButton"));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages.front(), QStringLiteral("No Quorvel Product\n") + path +
                                                QStringLiteral(": not a regular file"));
        EXPECT_EQ(record.GetDescription(), "front desk");
    }
}

}  // namespace
}  // namespace tunewise::ui::test
