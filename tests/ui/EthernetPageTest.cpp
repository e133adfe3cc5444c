/*
 * Tests the Ethernet settings page against a product record it is built on. Each test fills the
 * record, then either reloads the page (Refresh, show or hide) and checks the controls, or clicks
 * and types into the controls and checks what the record now holds. The checks cover the enable
 * rules for the DHCP, unicast and telnet radios, clamping of the numeric edits, whole-address
 * storage from one changed field, and the reduced storing for an unsupported model.
 */
#include <QLabel>
#include <QRadioButton>

#include "PageTestSupport.h"
#include "ui/pages/EthernetConf_Dlg.h"
#include "ui/widgets/Ipv4AddressEdit.h"

namespace tunewise::ui {
namespace {

using namespace pagetest;

class EthernetPageTest : public ::testing::Test {
  protected:
    // SetUp runs after the fixture's members are built, so the page first shows the record as
    // SupportedRecord left it; tests call Refresh or ShowPage before reading these addresses.
    void SetUp() override {
        record = SupportedRecord();
        record.SetIp({10, 1, 2, 3});
        record.SetSubmask({255, 255, 0, 0});
        record.SetGateway({10, 1, 0, 254});
    }
    QRadioButton* Radio(const char* name) { return Find<QRadioButton>(&page, name); }
    Ipv4AddressEdit* Address(const char* name) { return Find<Ipv4AddressEdit>(&page, name); }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(&page, name); }

    // Must stay declared before the page: members are built in declaration order, and the page is
    // constructed from this record.
    ProductDataStruct record;
    EthernetConf_Dlg page{record};
};

TEST_F(EthernetPageTest, ShowsTheRecordWithTheEnableRules) {
    struct Case {
        std::uint8_t dhcp, unicast, telnet;
    };
    // Any non-zero flag shows "Enable".
    for (const Case c : {Case{1, 0, 0}, Case{0, 1, 1}, Case{7, 255, 2}}) {
        record.SetImageU8(layout::kDhcp, c.dhcp);
        record.SetImageU8(layout::kUnicast, c.unicast);
        record.SetImageU8(layout::kTelnet, c.telnet);
        page.Refresh();
        // The int casts make the flags print as numbers rather than as characters.
        SCOPED_TRACE(::testing::Message() << int(c.dhcp) << int(c.unicast) << int(c.telnet));
        const bool dhcp = c.dhcp != 0, unicast = c.unicast != 0, telnet = c.telnet != 0;
        EXPECT_EQ(Radio("dhcpEnable")->isChecked(), dhcp);
        EXPECT_EQ(Radio("dhcpDisable")->isChecked(), !dhcp);
        for (const char* name : {"ipAddress", "subnetMask", "gatewayIp"})
            EXPECT_EQ(Address(name)->isEnabled(), !dhcp) << name;
        EXPECT_EQ(Radio("unicastEnable")->isChecked(), unicast);
        EXPECT_EQ(Radio("unicastDisable")->isChecked(), !unicast);
        EXPECT_EQ(Address("unicastIp")->isEnabled(), unicast);
        EXPECT_EQ(Edit("unicastPort")->isEnabled(), unicast);
        EXPECT_EQ(Edit("cycleTime")->isEnabled(), unicast);
        EXPECT_EQ(Radio("telnetEnable")->isChecked(), telnet);
        EXPECT_EQ(Radio("telnetDisable")->isChecked(), !telnet);
    }
    // Disabled by DHCP, the addresses are still shown.
    EXPECT_EQ(Address("ipAddress")->text(), "10.1.2.3");
    EXPECT_EQ(Address("subnetMask")->text(), "255.255.0.0");
    EXPECT_EQ(Address("gatewayIp")->text(), "10.1.0.254");
    EXPECT_EQ(Address("unicastIp")->text(), "192.168.0.200");
    // With the last case, DHCP is 7, so the three address fields are disabled here, yet their text
    // is still checked.
    EXPECT_EQ(Edit("unicastPort")->text(), "10000");
    EXPECT_EQ(Edit("cycleTime")->text(), "60");
    EXPECT_TRUE(Find<QLabel>(&page, "telnetWarning")->isVisibleTo(&page));
}

// Each radio click writes 1 or 0 into the record at once and switches the dependent controls.
TEST_F(EthernetPageTest, RadioClicksStoreAndSwitchControls) {
    ShowPage(&page);
    Click(Radio("dhcpEnable"));
    EXPECT_EQ(record.GetDhcp(), 1);
    EXPECT_FALSE(Address("ipAddress")->isEnabled());
    Screenshot(&page, QStringLiteral("ethernet_page_dhcp"));
    Click(Radio("dhcpDisable"));
    EXPECT_EQ(record.GetDhcp(), 0);
    EXPECT_TRUE(Address("gatewayIp")->isEnabled());

    Click(Radio("unicastEnable"));
    EXPECT_EQ(record.GetUnicast(), 1);
    EXPECT_TRUE(Edit("cycleTime")->isEnabled());
    Click(Radio("unicastDisable"));
    EXPECT_EQ(record.GetUnicast(), 0);
    EXPECT_FALSE(Address("unicastIp")->isEnabled());

    Click(Radio("telnetDisable"));
    EXPECT_EQ(record.GetTelnet(), 0);
    Click(Radio("telnetEnable"));
    EXPECT_EQ(record.GetTelnet(), 1);
    // The telnet choice enables nothing.
    EXPECT_FALSE(Edit("unicastPort")->isEnabled());
    EXPECT_TRUE(Address("ipAddress")->isEnabled());
}

TEST_F(EthernetPageTest, ChangingOneFieldStoresTheWholeAddress) {
    ShowPage(&page);
    Ipv4AddressEdit* ip = Address("ipAddress");
    // Typing into the fourth field alone stores all four bytes, so the first three keep the
    // record's 10.1.2.
    TypeInto(ip->field(3), QStringLiteral("77"));
    EXPECT_EQ(record.GetIp(), (Ipv4{10, 1, 2, 77}));
    // A blank field reads 0.
    ClearByKeys(Address("gatewayIp")->field(0));
    EXPECT_EQ(record.GetGateway(), (Ipv4{0, 1, 0, 254}));
    // Unicast is enabled first because its address field is disabled while unicast is off.
    Click(Radio("unicastEnable"));
    TypeInto(Address("unicastIp")->field(1), QStringLiteral("5"));
    EXPECT_EQ(record.GetUnicastIp(), (Ipv4{192, 5, 0, 200}));
    TypeInto(Address("subnetMask")->field(2), QStringLiteral("128"));
    EXPECT_EQ(record.GetSubmask(), (Ipv4{255, 255, 128, 0}));
}

TEST_F(EthernetPageTest, NumericEditsCorrectAndStore) {
    // Unicast is set before showing so the port and cycle edits are enabled and accept typing.
    record.SetUnicast(1);
    ShowPage(&page);
    Screenshot(&page, QStringLiteral("ethernet_page"));
    QLineEdit* port = Edit("unicastPort");
    QLineEdit* cycle = Edit("cycleTime");
    struct Case {
        QLineEdit* edit;
        QString typed, shown;
        std::uint16_t stored;
    };
    // The port is clamped to 65000 and cut to 5 characters, letters are dropped and an empty field
    // becomes 1; the cycle is clamped to 3600, raised from 0 to 1 and cut to 4 characters, so
    // "12345" shows and stores 1234.
    const Case cases[] = {
        {port, "70000", "65000", 65000}, {port, "123456", "12345", 12345},  // 5 characters
        {port, "abc9", "9", 9},          {port, "", "1", 1},                // clearing
        {cycle, "5000", "3600", 3600},   {cycle, "0", "1", 1},
        {cycle, "12345", "1234", 1234},  {cycle, "", "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.edit->objectName() + " <- " + c.typed).toStdString());
        if (c.typed.isEmpty())
            ClearByKeys(c.edit);
        else
            TypeInto(c.edit, c.typed);
        EXPECT_EQ(c.edit->text(), c.shown);
        // Each case reads back the record field that belongs to its edit.
        EXPECT_EQ(c.edit == port ? record.GetUnicastPort() : record.GetUnicycle(), c.stored);
    }
    // A sixth digit cannot be typed.
    TypeInto(port, QStringLiteral("65000"));
    QTest::keyClick(port, Qt::Key_9);
    EXPECT_EQ(port->text(), "65000");
}

TEST_F(EthernetPageTest, ShowingCorrectsStoredValues) {
    record.SetUnicastPort(0);
    // The raw image write puts an out-of-range cycle into the record, so the page meets it when it
    // loads.
    record.SetImageU16(layout::kUnicycle, 40000);
    page.Refresh();
    // Loading corrects the shown value and writes it back: port 0 becomes 1, cycle 40000 becomes
    // 3600.
    EXPECT_EQ(Edit("unicastPort")->text(), "1");
    EXPECT_EQ(record.GetUnicastPort(), 1);
    EXPECT_EQ(Edit("cycleTime")->text(), "3600");
    EXPECT_EQ(record.GetUnicycle(), 3600);
}

TEST_F(EthernetPageTest, UnsupportedModelStoresOnlyTheRadios) {
    ShowPage(&page);
    ProductDataStruct unknown;  // its model is not in the catalogue
    ASSERT_EQ(unknown.IsSupportedModel(), 0);
    // Copying the product info of a default record makes this record's model unknown once
    // CheckModel runs.
    record.SetProductInfo(unknown.GetProductInfo());
    record.CheckModel();
    page.Refresh();
    // The snapshot taken after the refresh is what every later edit is compared against.
    const ProductDataStruct before = record;

    Click(Radio("unicastEnable"));
    TypeInto(Edit("unicastPort"), QStringLiteral("555"));
    TypeInto(Edit("cycleTime"), QStringLiteral("77"));
    TypeInto(Address("ipAddress")->field(0), QStringLiteral("11"));
    ProductDataStruct expected = before;
    expected.SetUnicast(1);
    // Of the unicast, port, cycle and address edits, only the unicast radio reached the record.
    EXPECT_TRUE(record == expected);
    Click(Radio("telnetDisable"));
    EXPECT_EQ(record.GetTelnet(), 0);
}

TEST_F(EthernetPageTest, ReloadsOnShowAndHideButNotOnRepaint) {
    ShowPage(&page);
    record.SetIp({1, 2, 3, 4});
    page.repaint();
    QCoreApplication::processEvents();
    // A repaint does not reload, so the old address stays on screen even though the record
    // changed.
    EXPECT_EQ(Address("ipAddress")->text(), "10.1.2.3");
    page.hide();
    EXPECT_EQ(Address("ipAddress")->text(), "1.2.3.4");
    record.SetIp({5, 6, 7, 8});
    page.show();
    EXPECT_EQ(Address("ipAddress")->text(), "5.6.7.8");
}

}  // namespace
}  // namespace tunewise::ui
