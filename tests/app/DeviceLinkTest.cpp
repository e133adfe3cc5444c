// The one link interface against the simulated device: what a failed connect leaves each
// front end to say, that it leaves nothing open behind it, and which failures mean the line
// itself went away.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/DeviceLink.h"
#include "sim/RecordingHost.h"
#include "sim/SimSerialPort.h"
#include "sim/SimTcpSession.h"
#include "tests/link/TcpTestSupport.h"

namespace tunewise {
namespace {

using sim::SimTcpSession;

using test::DeviceAwareHost;

class EthernetLinkTest : public ::testing::Test {
  protected:
    void Start(const SimTcpSession::Faults& faults = {}) {
        session_ = std::make_unique<SimTcpSession>(device_, faults);
        ASSERT_EQ(session_->Start("127.0.0.1", 0), 0);
        host_.device = session_.get();
        LinkOptions options;
        options.tcpPort = session_->Port();
        comm_ = std::make_unique<CommTools>(record_, options);
        comm_->InitSerial(host_);
        comm_->InitSocket();
        link_ = MakeDeviceLink(*comm_, {LinkKind::Ethernet, "127.0.0.1"});
    }
    std::string Where() const { return "127.0.0.1:" + std::to_string(session_->Port()); }

    sim::SimDevice device_;
    ProductDataStruct record_;
    DeviceAwareHost host_;
    std::unique_ptr<SimTcpSession> session_;
    std::unique_ptr<CommTools> comm_;
    std::unique_ptr<DeviceLink> link_;
};

TEST_F(EthernetLinkTest, ConnectOutcomes) {
    SimTcpSession::Faults refuses;
    refuses.wrongPassword = true;
    SimTcpSession::Faults shortGreeting;
    shortGreeting.greetingLength = 25;
    const struct {
        const char* name;
        SimTcpSession::Faults faults;
        std::optional<std::string> password;  // the operator's answer; none: cancelled
        ConnectStatus status;
        std::string message;  // "@" stands for the device's address and port
        std::string headline;
    } cases[] = {
        {"connected", {}, "9417", ConnectStatus::Connected, "", ""},
        {"password refused", refuses, "1111", ConnectStatus::Failed,
         "Password Error\nThe device refused the password: connect again with the device's "
         "password.",
         "Password Error"},
        {"login cancelled", {}, std::nullopt, ConnectStatus::Cancelled, "", "Login Failed"},
        {"greeting too short", shortGreeting, "9417", ConnectStatus::Failed,
         "Connect Fail\n@: the device answered with 25 bytes instead of its greeting. Check the "
         "address and that the device is on, then connect again.",
         "Connect Fail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.faults);
        host_.SetPassword(c.password);
        const ConnectOutcome outcome = link_->Connect();
        EXPECT_EQ(outcome.status, c.status);
        std::string message = c.message;
        if (const auto at = message.find('@'); at != std::string::npos)
            message.replace(at, 1, Where());
        EXPECT_EQ(outcome.message, message);
        EXPECT_EQ(outcome.headline, c.headline);
        if (c.status == ConnectStatus::Connected) {
            EXPECT_EQ(record_.GetConfigImage(), device_.Image());
            EXPECT_FALSE(session_->WaitForClosedConnections(1, 0));
            link_->Disconnect();
        }
        // A failed connect leaves no session open, a refused password's included.
        EXPECT_TRUE(session_->WaitForClosedConnections(1, 5000));
        session_->Stop();
    }
}

// Only a serial line that went away is a lost line; a TCP session that ends is not (the
// front ends say "the connection ended" then, not that the port went away).
TEST_F(EthernetLinkTest, AnEndedSessionIsNoLostLine) {
    Start();
    ASSERT_EQ(link_->Connect().status, ConnectStatus::Connected);
    session_->Stop();
    EXPECT_EQ(link_->Load(), TransferResult::ConnectionLost);
    EXPECT_FALSE(link_->LineLost());
}

struct SerialRig {
    explicit SerialRig(sim::SerialFaults faults = {}) {
        simPort = std::make_unique<sim::SimSerialPort>(device, faults);
        EXPECT_TRUE(simPort->Start()) << simPort->Error();
        comm.InitSerial(host);
        link = MakeDeviceLink(comm, {LinkKind::Serial, simPort->Path()});
    }
    ~SerialRig() {
        link->Disconnect();
        simPort->Stop();
    }

    sim::SimDevice device;
    std::unique_ptr<sim::SimSerialPort> simPort;
    sim::RecordingHost host;
    ProductDataStruct record;
    CommTools comm{record};
    std::unique_ptr<DeviceLink> link;
};

TEST(SerialLinkTest, AFailedConnectLeavesTheMessageToTheLinkAndThePortClosed) {
    sim::SerialFaults faults;
    faults.silent = true;
    SerialRig rig(faults);
    rig.host.SetRealPauses(false);  // a silent device: waiting proves nothing
    const ConnectOutcome outcome = rig.link->Connect();
    EXPECT_EQ(outcome.status, ConnectStatus::Failed);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(outcome.headline, "");
    EXPECT_EQ(rig.host.Messages().size(), 1u) << "the link's own message";
    EXPECT_FALSE(rig.comm.SerialIsOpen());
}

// A device that stops at frame 2 of a save in the way `fault` says.
sim::SerialFaults AtSaveFrame2(int sim::SerialFaults::*fault) {
    sim::SerialFaults faults;
    faults.*fault = 2;
    return faults;
}

TEST(SerialLinkTest, LineLostOnlyWhenTheLineWentAway) {
    const struct {
        const char* name;
        sim::SerialFaults faults;
        TransferResult save;
        bool lost;
    } cases[] = {
        {"line goes dead", AtSaveFrame2(&sim::SerialFaults::hangUpSaveFrame),
         TransferResult::ConnectionLost, true},
        {"save refused", AtSaveFrame2(&sim::SerialFaults::refuseSaveFrame), TransferResult::Refused,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SerialRig rig(c.faults);
        ASSERT_EQ(rig.link->Connect().status, ConnectStatus::Connected);
        EXPECT_FALSE(rig.link->LineLost());
        rig.record.SetDescription("Edited");
        EXPECT_EQ(rig.link->Save(), c.save);
        EXPECT_EQ(rig.link->LineLost(), c.lost);
    }
}

}  // namespace
}  // namespace tunewise
