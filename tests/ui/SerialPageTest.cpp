/*
 * Checks the serial page against a product record: the page shows whichever port its port list
 * selects and writes each edit back into that port alone. The fixture starts from SupportedRecord,
 * gives ports 1 to 3 settings that differ from one another, and builds the page on that record.
 * The tests then read the record directly to see what an edit stored and what it left alone.
 * Widgets are found by object name, so renaming one in the page breaks these tests.
 */
#include <QRadioButton>

#include "PageTestSupport.h"
#include "ui/pages/SerialConf_Dlg.h"

namespace tunewise::ui {
namespace {

using namespace pagetest;

class SerialPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        record = SupportedRecord();
        // Ports that differ, so that showing the wrong one shows.
        record.SetBps(1, 57600);
        record.SetData(1, 7);
        record.SetParity(1, 0);
        record.SetSerialDlyT(1, 250);
        record.SetBps(2, 230400);
        record.SetParity(2, 2);
        record.SetSerialDlyT(2, 1500);
        record.SetBps(3, 300);
        record.SetData(3, 5);
        record.SetParity(3, 9);
    }
    QRadioButton* Radio(const char* name) { return Find<QRadioButton>(&page, name); }
    QComboBox* Ports() { return Find<QComboBox>(&page, "portList"); }
    QComboBox* Speeds() { return Find<QComboBox>(&page, "speedList"); }
    QLineEdit* TxDelay() { return Find<QLineEdit>(&page, "txDelay"); }

    ProductDataStruct record;
    // Members are built in declaration order, so record exists before the page is built on it.
    // SetUp changes record only after that, so each test calls Refresh or ShowPage before reading
    // the widgets.
    SerialConf_Dlg page{record};
};

TEST_F(SerialPageTest, ListsPortsAndSpeeds) {
    page.Refresh();
    // Four ports are listed even though SetUp changes only ports 1 to 3.
    ASSERT_EQ(Ports()->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Ports()->itemText(i), QStringLiteral("Serial%1").arg(i + 1));
    const QStringList speeds = {"1200",  "2400",  "4800",  "9600",  "14400",
                                "19200", "38400", "57600", "115200"};
    ASSERT_EQ(Speeds()->count(), speeds.size());
    for (int i = 0; i < speeds.size(); ++i)
        EXPECT_EQ(Speeds()->itemText(i), speeds[i]);
}

TEST_F(SerialPageTest, ShowsEachPort) {
    ShowPage(&page);
    struct Case {
        int port;
        QString speed;     // empty: no entry selected
        const char* data;  // nullptr: neither data radio checked
        const char* parity;
        bool noneEnabled;
        QString delay;
    };
    const Case cases[] = {
        {0, "9600", "data8", "parityNone", true, "0"},
        // 7 data bits show a stored None as Even.
        {1, "57600", "data7", "parityEven", false, "250"},
        {2, "", "data8", "parityOdd", true, "1500"},
        // A speed outside the table shows the first entry; other data and parity values
        // leave the radios as the previous port had them.
        {3, "1200", "data8", "parityOdd", true, "0"},
    };
    // The cases share one page and run in order. Port 3's expected data8 and parityOdd are what
    // port 2 left checked, so reordering the cases changes what they must expect.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        Choose(Ports(), c.port);
        EXPECT_EQ(Speeds()->currentText(), c.speed);
        EXPECT_TRUE(Radio(c.data)->isChecked());
        EXPECT_TRUE(Radio(c.parity)->isChecked());
        EXPECT_EQ(Radio("parityNone")->isEnabled(), c.noneEnabled);
        EXPECT_EQ(TxDelay()->text(), c.delay);
        EXPECT_TRUE(Radio("stop1")->isChecked());
        if (c.port == 1)
            Screenshot(&page, QStringLiteral("serial_page_7bit"));
    }
    // Display only: the record keeps what it had.
    EXPECT_EQ(record.GetParity(1), 0);
    EXPECT_EQ(record.GetBps(3), 300u);
    EXPECT_EQ(record.GetBps(2), 230400u);
}

TEST_F(SerialPageTest, EditsStoreIntoTheSelectedPort) {
    ShowPage(&page);
    Screenshot(&page, QStringLiteral("serial_page"));
    Choose(Ports(), 2);
    Choose(Speeds(), 8);  // from no selection to 115200
    // This checks that choosing a speed for a port that showed none stores the new value.
    EXPECT_EQ(record.GetBps(2), 115200u);

    Click(Radio("data7"));  // Odd stays Odd
    EXPECT_EQ(record.GetData(2), 7);
    EXPECT_TRUE(Radio("parityOdd")->isChecked());
    Click(Radio("parityEven"));
    EXPECT_EQ(record.GetParity(2), 1);

    // Seven data bits while None is checked: Even is shown, only the data bits are stored.
    Choose(Ports(), 0);
    Click(Radio("data7"));
    EXPECT_EQ(record.GetData(0), 7);
    EXPECT_EQ(record.GetParity(0), 0);
    EXPECT_TRUE(Radio("parityEven")->isChecked());
    EXPECT_FALSE(Radio("parityNone")->isEnabled());
    Click(Radio("parityOdd"));
    EXPECT_EQ(record.GetParity(0), 2);
    Click(Radio("data8"));
    EXPECT_EQ(record.GetData(0), 8);
    EXPECT_TRUE(Radio("parityNone")->isEnabled());
    Click(Radio("parityNone"));
    EXPECT_EQ(record.GetParity(0), 0);
    EXPECT_FALSE(Radio("parityOdd")->isChecked());

    // Tx delay: above 2000 becomes 2000; an empty edit stores 0 and stays empty.
    TypeInto(TxDelay(), QStringLiteral("2500"));
    EXPECT_EQ(TxDelay()->text(), "2000");
    EXPECT_EQ(record.GetSerialDlyT(0), 2000);
    ClearByKeys(TxDelay());
    EXPECT_EQ(TxDelay()->text(), "");
    EXPECT_EQ(record.GetSerialDlyT(0), 0);

    // The other ports are untouched.
    EXPECT_EQ(record.GetData(1), 7);
    EXPECT_EQ(record.GetSerialDlyT(1), 250);
    EXPECT_EQ(record.GetParity(3), 9);
}

// A repaint keeps the chosen port (2, delay 1500). Hiding the page returns it to port 0, and so
// does a Refresh after port 3 was chosen.
TEST_F(SerialPageTest, RepaintKeepsThePortShowAndHideReturnToTheFirst) {
    ShowPage(&page);
    Choose(Ports(), 2);
    page.repaint();
    page.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(Ports()->currentIndex(), 2);
    EXPECT_EQ(TxDelay()->text(), "1500");
    page.hide();
    EXPECT_EQ(Ports()->currentIndex(), 0);
    EXPECT_EQ(TxDelay()->text(), "0");
    page.show();
    Choose(Ports(), 3);
    page.Refresh();
    EXPECT_EQ(Ports()->currentIndex(), 0);
}

TEST_F(SerialPageTest, ShowSerialPortSelectsThePortItShows) {
    ShowPage(&page);
    // ShowSerialPort must also move the list's selection, because the delay typed next is stored
    // in port 2 and port 0 stays at 0.
    page.ShowSerialPort(2);
    EXPECT_EQ(Ports()->currentIndex(), 2);
    TypeInto(TxDelay(), QStringLiteral("33"));
    EXPECT_EQ(record.GetSerialDlyT(2), 33);
    EXPECT_EQ(record.GetSerialDlyT(0), 0);
}

// Once CheckModel marks the model unsupported, Refresh lists no port. Edits then have no port to
// land in, so the whole record must compare equal to the copy taken before them.
TEST_F(SerialPageTest, UnsupportedModelListsNoPortAndStoresNothing) {
    ShowPage(&page);
    record.SetProductInfo(sim::SimDevice::DefaultProductInfo("QVL-OTHER-1"));
    record.CheckModel();
    ASSERT_EQ(record.IsSupportedModel(), 0);
    page.Refresh();
    EXPECT_EQ(Ports()->count(), 0);
    const ProductDataStruct before = record;
    Choose(Speeds(), 5);
    Click(Radio("data7"));
    Click(Radio("parityOdd"));
    TypeInto(TxDelay(), QStringLiteral("42"));
    EXPECT_TRUE(record == before);
}

}  // namespace
}  // namespace tunewise::ui
