// The window pointed at the simulated device (serial port, TCP session and search answers, all
// in process and on loopback), with the steps the operator takes to connect.
#pragma once

#include <QLineEdit>

#include "WindowFixture.h"
#include "sim/SimDevice.h"
#include "sim/SimDiscovery.h"
#include "sim/SimSerialPort.h"
#include "sim/SimTcpSession.h"
#include "ui/window/StatusLine.h"

namespace tunewise::ui::test {

class DeviceWindowFixture : public WindowFixture {
  protected:
    void StartDevice(sim::SerialFaults serialFaults = {},
                     sim::SimTcpSession::Faults tcpFaults = {}) {
        serial = std::make_unique<sim::SimSerialPort>(device, serialFaults);
        ASSERT_TRUE(serial->Start()) << serial->Error();
        tcp = std::make_unique<sim::SimTcpSession>(device, tcpFaults);
        ASSERT_EQ(tcp->Start("127.0.0.1", 0), 0);
        sim::SimDiscovery::Options options;
        if (searchFollowsDevice) {
            options.current = sim::SimDiscovery::Following(device);
        } else {
            options.devices.push_back(
                {{}, sim::SimDiscovery::MakeBlock("QVL-VKT-A2704", "Simulated device"), 132});
        }
        discovery = std::make_unique<sim::SimDiscovery>(options);
        ASSERT_EQ(discovery->Start(), 0);
        StartWindow(LoopbackOptions(discovery->Port(), tcp->Port(), {serial->Path()}));
    }
    void TearDown() override {
        WindowFixture::TearDown();
        discovery.reset();
        tcp.reset();
        serial.reset();
    }

    void ChooseSerial() {
        Click(Control("serialRadio"));
        auto* ports = Control<QComboBox>("portSelector");
        ports->setCurrentIndex(ports->findText(QString::fromStdString(serial->Path())));
        ASSERT_GT(ports->currentIndex(), 0);
    }
    void ConnectEthernet() {
        Address()->setAddress({127, 0, 0, 1});
        Click(Control("connectButton"));
    }
    // Changes the description on the product page as the operator does.
    void EditDescription(const QString& text) {
        Click(Control("descriptionChange"));
        auto* edit = Control<QLineEdit>("descriptionEdit");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    StatusLine* Status() { return Control<StatusLine>("statusLine"); }

    // The search answers with the device's current description instead of a fixed one.
    bool searchFollowsDevice = false;

    sim::SimDevice device;
    std::unique_ptr<sim::SimSerialPort> serial;
    std::unique_ptr<sim::SimTcpSession> tcp;
    std::unique_ptr<sim::SimDiscovery> discovery;
};

}  // namespace tunewise::ui::test
