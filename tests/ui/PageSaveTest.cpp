// Edits made on the pages reach the device: connect to the simulated device over its TCP
// session (loopback), edit on the three pages, save, and read the device's stored image.
#include <QRadioButton>

#include "PageTestSupport.h"
#include "link/CommTools.h"
#include "sim/RecordingHost.h"
#include "sim/SimTcpSession.h"
#include "ui/pages/EthernetConf_Dlg.h"
#include "ui/pages/GateConf_Dlg.h"
#include "ui/pages/SerialConf_Dlg.h"
#include "ui/widgets/Ipv4AddressEdit.h"

namespace tunewise::ui {
namespace {

using namespace pagetest;

TEST(PageSaveTest, EditsOnThePagesArriveInTheDevice) {
    sim::SimDevice device;
    sim::SimTcpSession session(device);
    // Port 0 lets the session take a free loopback port, and Port() then reports that port for the
    // link options.
    ASSERT_EQ(session.Start("127.0.0.1", 0), 0);
    ProductDataStruct record;
    sim::RecordingHost host;
    LinkOptions options;
    options.tcpPort = session.Port();
    CommTools comm(record, options);
    // The serial side is set up on the recording host and the socket before the connect; the
    // Ethernet connect fills the record from the device, and CheckModel returning 0 shows the
    // model is supported.
    comm.InitSerial(host);
    comm.InitSocket();
    ASSERT_EQ(comm.EthernetConnect("127.0.0.1"), EthernetConnectResult::Connected);
    ASSERT_EQ(record.CheckModel(), 0);

    // All three pages edit the same record, and the save below sends the record as they left it,
    // so each page is shown, edited and hidden first.
    EthernetConf_Dlg ethernet(record);
    ShowPage(&ethernet);
    Click(Find<QRadioButton>(&ethernet, "unicastEnable"));
    // 70000 is typed, but the checks below expect 65000 on the device, so the port is held at
    // 65000 at most.
    TypeInto(Find<QLineEdit>(&ethernet, "unicastPort"), QStringLiteral("70000"));
    // Field 3 is the last part of the address: the device is expected to hold 192.168.0.42.
    TypeInto(Find<Ipv4AddressEdit>(&ethernet, "ipAddress")->field(3), QStringLiteral("42"));
    ethernet.hide();

    SerialConf_Dlg serial(record);
    ShowPage(&serial);
    // Index 2 of the port list edits channel 2, and index 8 of the speed list is expected to store
    // 115200 for it.
    Choose(Find<QComboBox>(&serial, "portList"), 2);
    Choose(Find<QComboBox>(&serial, "speedList"), 8);
    Click(Find<QRadioButton>(&serial, "data7"));
    // The checks expect 2000 for the 2500 typed, so the delay is held at 2000.
    TypeInto(Find<QLineEdit>(&serial, "txDelay"), QStringLiteral("2500"));
    serial.hide();

    GateConf_Dlg gates(record);
    ShowPage(&gates);
    Choose(Find<QComboBox>(&gates, "gateList"), 1);
    TypeInto(Find<QLineEdit>(&gates, "gatePort"), QStringLiteral("5101"));
    Click(Find<QRadioButton>(&gates, "multiEnable"));
    Click(Find<QRadioButton>(&gates, "modeEndData"));
    // This is the third of the four end-data texts of gate 1.
    TypeInto(Find<QLineEdit>(&gates, "endData3"), QStringLiteral("!1B"));
    gates.hide();

    ASSERT_EQ(comm.EthernetSaveConfig(), TransferResult::Done);
    EXPECT_EQ(device.SaveCount(), 1);
    ProductDataStruct saved;
    saved.SetConfigImage(device.Image());
    EXPECT_EQ(saved.GetUnicast(), 1);
    EXPECT_EQ(saved.GetUnicastPort(), 65000);
    EXPECT_EQ(saved.GetIp(), (Ipv4{192, 168, 0, 42}));
    EXPECT_EQ(saved.GetBps(2), 115200u);
    EXPECT_EQ(saved.GetData(2), 7);
    EXPECT_EQ(saved.GetParity(2), 0);  // Even was only shown
    EXPECT_EQ(saved.GetSerialDlyT(2), 2000);
    EXPECT_EQ(saved.GetEthPort(1), 5101);
    EXPECT_EQ(saved.GetMultiConn(1), 1);
    EXPECT_EQ(saved.GetFetMode(1), 3);
    EXPECT_EQ(saved.GetFetEndData(1), (EndDataTexts{"0D", "0A", "!1B", "*"}));
    // Everything else went back as it came, unnamed bytes included.
    ProductDataStruct expected;
    expected.SetConfigImage(sim::SimDevice::DefaultImage());
    expected.SetUnicast(1);
    expected.SetUnicastPort(65000);
    expected.SetIp({192, 168, 0, 42});
    expected.SetBps(2, 115200);
    expected.SetData(2, 7);
    expected.SetSerialDlyT(2, 2000);
    expected.SetEthPort(1, 5101);
    expected.SetMultiConn(1, 1);
    expected.SetFetMode(1, 3);
    expected.SetFetEndData(1, {"0D", "0A", "!1B", "*"});
    EXPECT_EQ(device.Image(), expected.GetConfigImage());
}

}  // namespace
}  // namespace tunewise::ui
