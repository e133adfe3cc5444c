/*
 * Tests the gate settings page against a product record it reads and writes. The page shows one
 * gate at a time, picked in the gate list. Its radios and numeric edits store straight into that
 * gate, and each stored value is clamped to a range; Refresh reads the record back and decides
 * which frame-end controls are enabled. Each test changes the fixture's record, then either calls
 * Refresh or shows the page and drives it with clicks and typing, and checks the widgets and the
 * record.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QRadioButton>

#include "PageTestSupport.h"
#include "ui/pages/GateConf_Dlg.h"

namespace tunewise::ui {
namespace {

using namespace pagetest;

const char* const kModeRadios[] = {"modeNormal", "modeDataSize", "modeTimeWait", "modeEndData"};

// The record is declared before the page, so it is built first. The tests rely on the page reading
// from and writing to this same record, so changes made to it in SetUp or in a test are what the
// next Refresh shows.
class GatePageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        record = SupportedRecord();
        // Gate 2 gets values that differ from gate 0's, so a test can tell which gate the page is
        // showing or writing.
        record.SetEthPort(2, 5000);
        record.SetFetEndData(2, {"!0A", "1F", "*", "0D"});
    }
    QRadioButton* Radio(const char* name) { return Find<QRadioButton>(&page, name); }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(&page, name); }
    QComboBox* Gates() { return Find<QComboBox>(&page, "gateList"); }
    // The index is zero-based, while the widget names are one-based: EndData(0) is "endData1".
    QLineEdit* EndData(int i) {
        return Find<QLineEdit>(&page, ("endData" + std::to_string(i + 1)).c_str());
    }
    EndDataTexts EndTexts() {
        EndDataTexts texts;
        for (int i = 0; i < 4; ++i)
            texts[static_cast<std::size_t>(i)] = EndData(i)->text().toStdString();
        return texts;
    }

    ProductDataStruct record;
    GateConf_Dlg page{record};
};

TEST_F(GatePageTest, ListsTheGates) {
    page.Refresh();
    // Each entry reads index, Ethernet port and a serial number one above the index. Gate 0 keeps
    // the record's port 4001, and gate 2 has the 5000 set in SetUp. After Refresh the edits show
    // gate 0.
    ASSERT_EQ(Gates()->count(), 4);
    EXPECT_EQ(Gates()->itemText(0), QString::fromUtf8("0-Ethernet:4001 \u2194 Serial:1"));
    EXPECT_EQ(Gates()->itemText(2), QString::fromUtf8("2-Ethernet:5000 \u2194 Serial:3"));
    EXPECT_TRUE(Edit("gatePort")->isEnabled());
    EXPECT_EQ(Edit("gatePort")->text(), "4001");
}

// The enable table of the frame-end controls, for every mode with multi-connect off and on.
TEST_F(GatePageTest, EnableTable) {
    // One row per combination of the record's multi-connect and mode values: which mode radio ends
    // up checked, which controls are enabled, and which mode the record holds after Refresh.
    struct Case {
        std::uint8_t multi, mode;
        int checked;  // index into kModeRadios, -1 for none
        bool normal, dataSize, timeWait, endData, timeout;
        std::uint8_t storedMode;
    };
    const Case cases[] = {
        {0, 0, 0, true, false, false, false, false, 0},
        {0, 1, 1, true, true, true, false, false, 1},
        {0, 2, 2, true, false, true, false, false, 2},
        {0, 3, 3, true, false, false, true, false, 3},
        {0, 4, -1, true, false, false, false, false, 4},
        {1, 0, 1, false, true, true, false, true, 1},  // Normal is stored as DataSize
        {1, 1, 1, false, true, true, false, true, 1},
        {1, 2, 2, false, false, true, false, true, 2},
        {1, 3, 3, false, false, false, true, true, 3},
        {1, 9, -1, false, false, false, false, false, 9},
        {2, 2, 2, false, false, true, false, true, 2},  // any non-zero is on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "multi " << int(c.multi) << " mode " << int(c.mode));
        record.SetMultiConn(0, c.multi);
        record.SetFetMode(0, c.mode);
        // Refresh can write to the record. With multi-connect on and mode 0, for example, it
        // checks modeDataSize and stores 1, as the row {1, 0, 1, ...} expects.
        page.Refresh();
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(Radio(kModeRadios[m])->isChecked(), m == c.checked) << kModeRadios[m];
        EXPECT_EQ(Radio("modeNormal")->isEnabled(), c.normal);
        EXPECT_EQ(Edit("dataSize")->isEnabled(), c.dataSize);
        EXPECT_EQ(Edit("timeWait")->isEnabled(), c.timeWait);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(EndData(i)->isEnabled(), c.endData);
        EXPECT_EQ(Edit("timeout")->isEnabled(), c.timeout);
        // Unknown modes such as 4 or 9 check no radio and stay stored as they were.
        EXPECT_EQ(record.GetFetMode(0), c.storedMode);
        EXPECT_EQ(Radio("multiDisable")->isChecked(), c.multi == 0);
        // A multi-connect value of 2 counts as on for enabling, yet it leaves both multi-connect
        // radios unchecked.
        EXPECT_EQ(Radio("multiEnable")->isChecked(), c.multi == 1);
    }
}

TEST_F(GatePageTest, SocketTypeAndMultiConnectRadios) {
    struct Case {
        std::uint8_t sock, multi;
        bool tcp, udp, disable, enable, enableEnabled;
    };
    // Each row gives the record's socket type and multi-connect values, then the expected check
    // and enable state of the radios.
    const Case cases[] = {
        {0, 1, true, false, false, true, true},
        // UDP shows multi-connect off and cannot turn it on; the record keeps it.
        {1, 1, false, true, true, false, false},
        // Values outside the pair check neither button.
        {5, 0, false, false, true, false, false},
        {0, 3, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.sock) << "/" << int(c.multi));
        record.SetSockType(0, c.sock);
        record.SetMultiConn(0, c.multi);
        page.Refresh();
        EXPECT_EQ(Radio("socketTcp")->isChecked(), c.tcp);
        EXPECT_EQ(Radio("socketUdp")->isChecked(), c.udp);
        EXPECT_EQ(Radio("multiDisable")->isChecked(), c.disable);
        EXPECT_EQ(Radio("multiEnable")->isChecked(), c.enable);
        // multiEnable can be clicked only with socket type 0 (TCP). UDP and out-of-range types
        // both disable it.
        EXPECT_EQ(Radio("multiEnable")->isEnabled(), c.enableEnabled);
        // Refresh only changes what is shown here; the stored multi-connect value stays as it was.
        EXPECT_EQ(record.GetMultiConn(0), c.multi);
    }
}

TEST_F(GatePageTest, RadioClicksStoreIntoTheSelectedGate) {
    ShowPage(&page);
    Choose(Gates(), 1);
    // Choosing gate 1 makes it the target of every later click in this test; the last checks
    // confirm that gate 0 stays at its defaults.
    Click(Radio("multiEnable"));  // mode Normal becomes DataSize
    EXPECT_EQ(record.GetMultiConn(1), 1);
    EXPECT_EQ(record.GetFetMode(1), 1);
    EXPECT_TRUE(Radio("modeDataSize")->isChecked());
    EXPECT_FALSE(Radio("modeNormal")->isEnabled());
    EXPECT_TRUE(Edit("timeout")->isEnabled());
    Screenshot(&page, QStringLiteral("gate_page_multiconnect"));

    Click(Radio("socketUdp"));  // also stores multi-connect off
    EXPECT_EQ(record.GetSockType(1), 1);
    EXPECT_EQ(record.GetMultiConn(1), 0);
    EXPECT_FALSE(Radio("multiEnable")->isEnabled());
    Click(Radio("socketTcp"));
    EXPECT_EQ(record.GetSockType(1), 0);
    EXPECT_EQ(record.GetMultiConn(1), 0);
    EXPECT_TRUE(Radio("modeNormal")->isEnabled());

    // The modes are clicked out of order, so each click has to move the check away from a radio
    // other than its neighbour.
    for (int m : {3, 2, 0, 1}) {
        Click(Radio(kModeRadios[m]));
        EXPECT_EQ(record.GetFetMode(1), m);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(Radio(kModeRadios[other])->isChecked(), other == m);
    }
    Click(Radio("modeEndData"));
    Screenshot(&page, QStringLiteral("gate_page_enddata"));
    // Turning multi-connect on and back off leaves it stored as 0. Mode EndData is not stored as
    // DataSize in between.
    Click(Radio("multiEnable"));
    Click(Radio("multiDisable"));
    EXPECT_EQ(record.GetMultiConn(1), 0);
    // Gate 0 was never touched.
    EXPECT_EQ(record.GetFetMode(0), 0);
    EXPECT_EQ(record.GetMultiConn(0), 0);
}

TEST_F(GatePageTest, NumericEditsCorrectAndStore) {
    // Multi-connect on with mode DataSize enables dataSize, timeWait and timeout at once, so all
    // four edits can be typed into.
    record.SetMultiConn(0, 1);
    record.SetFetMode(0, 1);
    ShowPage(&page);
    Screenshot(&page, QStringLiteral("gate_page"));
    struct Case {
        const char* edit;
        QString typed, shown;
        std::uint32_t stored;
    };
    // Each row has the edit, what is typed, what the edit then shows, and what the record holds.
    // For timeout, typing 50 leaves "50" in the edit while the record's setter raises it to 100.
    // An empty edit stores its minimum, and a value above the range is shown and stored as the
    // maximum.
    const Case cases[] = {
        {"gatePort", "", "1", 1},           {"gatePort", "70000", "65000", 65000},
        {"gatePort", "8080", "8080", 8080}, {"timeout", "50", "50", 100},  // setter's minimum
        {"timeout", "", "100", 100},        {"timeout", "9999", "3000", 3000},
        {"timeWait", "", "10", 10},         {"timeWait", "99999", "10000", 10000},
        {"timeWait", "5", "5", 10},         {"dataSize", "999", "256", 256},
        {"dataSize", "0", "10", 10},        {"dataSize", "64", "64", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " <- " + c.typed.toStdString());
        if (c.typed.isEmpty())
            ClearByKeys(Edit(c.edit));
        else
            TypeInto(Edit(c.edit), c.typed);
        EXPECT_EQ(Edit(c.edit)->text(), c.shown);
        const std::string name = c.edit;
        // Picks the record getter that matches the edit named in the row.
        const std::uint32_t stored = name == "gatePort"   ? record.GetEthPort(0)
                                     : name == "timeout"  ? record.GetTimeout(0)
                                     : name == "timeWait" ? record.GetFetTimeWait(0)
                                                          : record.GetFetDataSize(0);
        EXPECT_EQ(stored, c.stored);
    }
    // The list entry shows the new port after the next refresh only.
    EXPECT_EQ(Gates()->itemText(0), QString::fromUtf8("0-Ethernet:4001 \u2194 Serial:1"));
    // The edit shows "50" while the record holds 100. The Refresh below rereads the record, so it
    // shows "100" and the list entry gets the port 8080 typed earlier.
    TypeInto(Edit("timeout"), QStringLiteral("50"));
    page.Refresh();
    EXPECT_EQ(Gates()->itemText(0), QString::fromUtf8("0-Ethernet:8080 \u2194 Serial:1"));
    EXPECT_EQ(Edit("timeout")->text(), "100");
}

TEST_F(GatePageTest, ShowingCorrectsStoredValues) {
    // Writes gate 0's raw fields straight into the image, past the setters' clamping, so that
    // Refresh meets out-of-range values.
    record.SetImageU16(layout::kGateTable + layout::kGateEthPort, 0);
    record.SetImageU16(layout::kGateTable + layout::kGateFetDataSize, 1000);
    page.Refresh();
    EXPECT_EQ(Edit("gatePort")->text(), "1");
    EXPECT_EQ(record.GetEthPort(0), 1);
    EXPECT_EQ(Edit("dataSize")->text(), "256");
    EXPECT_EQ(record.GetFetDataSize(0), 256);
}

TEST_F(GatePageTest, EndDataIsStoredOnlyWhenAllFourAreValid) {
    record.SetFetMode(0, 3);
    ShowPage(&page);
    // The page shows gate 0's default frame-end texts, not the gate 2 texts set in SetUp.
    EXPECT_EQ(EndTexts(), (EndDataTexts{"0D", "0A", "*", "*"}));
    // Typing "0d" passes through the valid "0"; the lower-case letter then blocks all four.
    TypeInto(EndData(2), QStringLiteral("0d"));
    EXPECT_EQ(record.GetFetEndData(0), (EndDataTexts{"0D", "0A", "00", "*"}));
    TypeInto(EndData(0), QStringLiteral("!1B"));
    EXPECT_EQ(record.GetFetEndData(0), (EndDataTexts{"0D", "0A", "00", "*"}));
    TypeInto(EndData(2), QStringLiteral("2E"));
    // The third edit becomes valid, so all four edits are stored together, including the "!1B"
    // that was blocked before.
    EXPECT_EQ(record.GetFetEndData(0), (EndDataTexts{"!1B", "0A", "2E", "*"}));
    ClearByKeys(EndData(3));  // an empty edit passes and means byte 00
    // Clearing the fourth edit stores it as byte 00 in word 3.
    EXPECT_EQ(record.GetFetEndWord(0, 3), 0x8000);
    TypeInto(EndData(1), QStringLiteral("G1"));
    TypeInto(EndData(1), QStringLiteral("+1"));  // '+' is past the marks
    TypeInto(EndData(0), QStringLiteral("*"));
    // "G1" and "+1" leave the second edit invalid, so the "*" typed into the first edit is not
    // stored, and word 0 keeps what "!1B" stored.
    EXPECT_EQ(record.GetFetEndWord(0, 0), 0x811B);
    TypeInto(EndData(1), QStringLiteral("0A"));
    // Once the second edit is valid again, all four edits are stored, and the "*" in the first
    // edit changes word 0.
    EXPECT_EQ(record.GetFetEndWord(0, 0), 0);

    // Switching gates shows the other gate's texts and leaves both gates as they were.
    const EndDataTexts gate0 = record.GetFetEndData(0);
    // Changing gates reloads the edits from gate 2. Neither gate's texts are written to the other.
    Choose(Gates(), 2);
    EXPECT_EQ(EndTexts(), (EndDataTexts{"!0A", "1F", "*", "0D"}));
    EXPECT_EQ(record.GetFetEndData(2), (EndDataTexts{"!0A", "1F", "*", "0D"}));
    EXPECT_EQ(record.GetFetEndData(0), gate0);
}

TEST_F(GatePageTest, TooltipsAreWhiteOnBlack) {
    ShowPage(&page);
    const std::pair<const char*, const char*> tips[] = {
        {"dataSize", "Collect the data up to the size that specify."},
        {"timeWait", "wait until the specified time and collect the data."},
        {"endData1", "specifies the end of the data.[EndData - 3]"},
        {"endData2", "specifies the end of the data.[EndData - 2]"},
        {"endData3", "specifies the end of the data.[EndData - 1]"},
        {"endData4", "specifies the end of the data.[EndData]"},
    };
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(Edit(name)->toolTip(), QString::fromLatin1(tip)) << name;

    QLineEdit* dataSize = Edit("dataSize");
    const QPoint at = dataSize->rect().center();
    // A ToolTip help event at the edit's centre asks the edit to show its tooltip, the same way
    // hovering the mouse does.
    QHelpEvent help(QEvent::ToolTip, at, dataSize->mapToGlobal(at));
    QApplication::sendEvent(dataSize, &help);
    QWidget* label = nullptr;
    // QTRY_VERIFY_WITH_TIMEOUT runs the lambda again and again for up to 5000 ms, until a visible
    // top-level widget named "qtooltip_label" appears.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                    label = w;
            }
            return label != nullptr;
        }(),
        5000);
    Screenshot(label, QStringLiteral("gate_page_tooltip"));
    const QImage image = label->grab().toImage();
    // Pixel (3, 3) lies inside the tooltip's background, so it must be black.
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::black));
    // Any white pixel is taken as the tooltip text being drawn in white.
    bool white = false;
    for (int y = 0; y < image.height() && !white; ++y) {
        for (int x = 0; x < image.width() && !white; ++x)
            white = image.pixelColor(x, y) == QColor(Qt::white);
    }
    EXPECT_TRUE(white);
}

TEST_F(GatePageTest, RepaintKeepsTheGateRefreshReturnsToTheFirst) {
    ShowPage(&page);
    Choose(Gates(), 2);
    // Repainting and handling the pending events keep the chosen gate and its port.
    page.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(Gates()->currentIndex(), 2);
    EXPECT_EQ(Edit("gatePort")->text(), "5000");
    // Hiding the page brings the list back to gate 0 and its port 4001.
    page.hide();
    EXPECT_EQ(Gates()->currentIndex(), 0);
    EXPECT_EQ(Edit("gatePort")->text(), "4001");
}

TEST_F(GatePageTest, ShowGateSelectsTheGateItShows) {
    ShowPage(&page);
    // ShowGate also selects the gate in the list, so edits made afterwards are stored into gate 3
    // and not into gate 0.
    page.ShowGate(3);
    EXPECT_EQ(Gates()->currentIndex(), 3);
    TypeInto(Edit("gatePort"), QStringLiteral("6000"));
    EXPECT_EQ(record.GetEthPort(3), 6000);
    EXPECT_EQ(record.GetEthPort(0), 4001);
}

TEST_F(GatePageTest, UnsupportedModelChangesNothing) {
    // A copy of the record with other product info; after CheckModel, the page treats the model as
    // unsupported.
    ProductDataStruct unknown = record;
    unknown.SetProductInfo(sim::SimDevice::DefaultProductInfo("QVL-OTHER-1"));
    unknown.CheckModel();
    {
        // A fresh page shows nothing and stores nothing.
        GateConf_Dlg fresh(unknown);
        ShowPage(&fresh);
        EXPECT_EQ(Find<QComboBox>(&fresh, "gateList")->count(), 0);
        const ProductDataStruct before = unknown;
        Click(Find<QRadioButton>(&fresh, "socketUdp"));
        Click(Find<QRadioButton>(&fresh, "modeEndData"));
        TypeInto(Find<QLineEdit>(&fresh, "gatePort"), QStringLiteral("77"));
        EXPECT_TRUE(unknown == before);
    }
    // A page that showed gates before keeps its controls but stores nothing.
    ShowPage(&page);
    Choose(Gates(), 1);
    // The same record changes model while the page already shows gates. After Refresh the page
    // keeps gate 1 selected but stores none of the changes below.
    record.SetProductInfo(unknown.GetProductInfo());
    record.CheckModel();
    page.Refresh();
    EXPECT_EQ(Gates()->currentIndex(), 1);
    const ProductDataStruct before = record;
    Click(Radio("multiEnable"));
    Click(Radio("modeTimeWait"));
    TypeInto(Edit("timeWait"), QStringLiteral("500"));
    TypeInto(Edit("gatePort"), QStringLiteral("77"));
    EXPECT_TRUE(record == before);
}

}  // namespace
}  // namespace tunewise::ui
