// The window's Search addresses: it starts from the window's --discovery-address, takes
// addresses and ranges as that option does, refuses what the option refuses at once and sends
// nothing then, says where the probe went when nobody answered, and finds a device on another
// subnet through a range (two network namespaces joined by a veth pair, with a route).
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "DeviceWindowFixture.h"
#include "WindowStates.h"
#include "link/codec/DiscoveryAddress.h"
#include "tests/link/PrivateNetwork.h"
#include "tests/link/VethPair.h"
#include "ui/window/SearchAddressEdit.h"

namespace tunewise::ui::test {
namespace {

class SearchAddressesTest : public DeviceWindowFixture {
  protected:
    SearchAddressEdit* Where() { return Control<SearchAddressEdit>("searchAddresses"); }
    // Types `text` into Search addresses as the operator does.
    void Type(const QString& text) {
        Where()->setFocus();
        Where()->selectAll();
        QTest::keyClick(Where(), Qt::Key_Delete);
        QTest::keyClicks(Where(), text);
    }
    // Whether the edit's frame is drawn red (left edge, half way down).
    bool RedFrame() {
        const QImage picture = Where()->grab().toImage();
        const QColor edge = picture.pixelColor(0, picture.height() / 2);
        return edge.red() > 150 && edge.green() < 90 && edge.blue() < 90;
    }
};

TEST_F(SearchAddressesTest, StartsWithTheWindowsOptionAndSearchesWhereItSays) {
    StartDevice();
    EXPECT_EQ(Where()->text(), QStringLiteral("127.255.255.255"));
    EXPECT_TRUE(Where()->isEnabled());
    EXPECT_FALSE(Where()->Refused());

    Type(QStringLiteral("127.0.0.1, 127.0.0.8/30  127.0.0.2/31"));
    EXPECT_FALSE(Where()->Refused());
    EXPECT_FALSE(RedFrame());
    Click(Control("searchButton"));
    EXPECT_FALSE(Where()->isEnabled()) << "changed while a search runs";
    QTRY_COMPARE_WITH_TIMEOUT(List()->rowCount(), 1, 5000);
    Click(Control("searchButton"));
    std::vector<std::string> went;
    for (const ProbeDestinationReport& entry : comm->ProbeReport())
        went.push_back(entry.Summary());
    const std::string port = std::to_string(discovery->Port());
    EXPECT_EQ(went, (std::vector<std::string>{"127.0.0.1:" + port + ": 1 sent",
                                              "127.0.0.8/30:" + port + " (2 hosts): 2 sent",
                                              "127.0.0.2/31:" + port + " (2 hosts): 2 sent"}));
    EXPECT_TRUE(Status()->Result().startsWith(QStringLiteral("Search: 1 device found")));
    Screenshot(window.get(), QStringLiteral("window-search-addresses"));

    // The value stays for the session: through Serial and back, and into the next search.
    Click(Control("serialRadio"));
    EXPECT_FALSE(Where()->isEnabled());
    Click(Control("ethernetRadio"));
    EXPECT_EQ(Where()->text(), QStringLiteral("127.0.0.1, 127.0.0.8/30  127.0.0.2/31"));
    EXPECT_TRUE(Where()->isEnabled());
}

TEST_F(SearchAddressesTest, ARefusedEntryShowsAtOnceAndSearchSendsNothing) {
    StartDevice();
    struct Case {
        const char* text;
        const char* refused;  // the entry the option refuses
    };
    const Case cases[] = {
        {"127.0.0.1, 10.0.0.0/8", "10.0.0.0/8"},
        {"127.0.0.1 127.0.0.300", "127.0.0.300"},
        {"localhost", "localhost"},
        {"127.0.0.1,127.0.0.0/33", "127.0.0.0/33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Type(QString::fromLatin1(c.text));
        // The option's own words for the entry.
        const QString why = QString::fromStdString(*DiscoveryAddressError(c.refused));
        EXPECT_TRUE(Where()->Refused());
        EXPECT_EQ(Where()->toolTip(), why);
        EXPECT_TRUE(RedFrame());
        prompts.messages.clear();
        Click(Control("searchButton"));
        EXPECT_EQ(prompts.messages, std::vector<QString>{why});
        EXPECT_EQ(ReadState(window.get()), kEthernetIdle);
        EXPECT_TRUE(comm->ProbeReport().empty());
    }
    Type(QStringLiteral("127.0.0.1, 10.0.0.0/8"));
    EXPECT_EQ(Where()->toolTip(), QStringLiteral("10.0.0.0/8: ranges larger than /16 are refused"));
    // Mended, the search goes out: the device's first probe is this one (the refused searches
    // named 127.0.0.1 too, and sent nothing there).
    Type(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(Where()->Refused());
    EXPECT_FALSE(RedFrame());
    Click(Control("searchButton"));
    QTRY_COMPARE_WITH_TIMEOUT(List()->rowCount(), 1, 5000);
    EXPECT_EQ(discovery->Probes(), 1);
}

TEST_F(SearchAddressesTest, WithNoAnswerTheStatusLineSaysWhereTheProbeWent) {
    const bool isolated = InPrivateNetwork();
    struct Case {
        const char* text;
        const char* went;  // the destinations' summaries, port 45871
        bool beyondLoopback;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1:45871: 1 sent", false},
        {"127.0.0.1 10.1.0.0/30",
         "127.0.0.1:45871: 1 sent; 10.1.0.0/30:45871 (2 hosts): 0 sent, 2 not sent (first "
         "10.1.0.1: Network is unreachable)",
         true},
        // Empty: the local broadcast, as before there was a choice.
        {"", "255.255.255.255:45871 (limited broadcast): ", true},
    };
    StartWindow(LoopbackOptions(45871));  // nobody answers there
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.beyondLoopback && !isolated) {
            skipped = true;
            continue;
        }
        auto* where = Control<QLineEdit>("searchAddresses");
        where->setText(QString::fromLatin1(c.text));
        Click(Control("searchButton"));
        Click(Control("searchButton"));
        auto* status = Control<StatusLine>("statusLine");
        const QString line = status->Result();
        const QString start = QStringLiteral("Search: no device answered; the probe went to ") +
                              QString::fromLatin1(c.went);
        EXPECT_TRUE(line.startsWith(start)) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
        // The tooltip: one destination a line.
        const QString tip = Control<QWidget>("statusResult")->toolTip();
        EXPECT_TRUE(
            tip.startsWith(QStringLiteral("Search: no device answered; the probe went to:\n")))
            << tip.toStdString();
        const QString firstLine = QString::fromLatin1(c.went).section(QStringLiteral("; "), 0, 0);
        EXPECT_TRUE(tip.contains(QLatin1Char('\n') + firstLine)) << tip.toStdString();
    }
    if (skipped)
        GTEST_SKIP() << "the probes beyond loopback: " << kNeedsPrivateNetwork;
}

// ---- Across a router ----

using tunewise::test::InNamespace;
using tunewise::test::VethPair;

TEST_F(SearchAddressesTest, ARangeFindsADeviceOnAnotherSubnet) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "creating network namespaces needs root";
    // A holds the window, B the device at 10.88.0.5 on a subnet of its own, which A reaches
    // through a route via B.
    const VethPair pair("search");
    if (!pair.Ok())
        GTEST_SKIP() << "cannot create two network namespaces joined by veth (ip netns add)";
    ASSERT_TRUE(VethPair::Ip(pair.B(), "addr add 10.88.0.5/24 dev " + pair.VethB()));
    ASSERT_TRUE(VethPair::Ip(pair.A(), "route add 10.88.0.0/24 via 10.77.0.2"));

    // The device hears only probes to its own address, as one on that subnet does.
    sim::SimDiscovery::Options options;
    options.address = {10, 88, 0, 5};
    options.devices = {
        {{10, 88, 0, 5}, sim::SimDiscovery::MakeBlock("QVL-TD-318", "behind the router"), 132}};
    sim::SimDiscovery device(options);
    int started = -1;
    {
        const InNamespace inB(pair.B());
        ASSERT_TRUE(inB.Entered());
        started = device.Start();
    }
    ASSERT_EQ(started, 0);

    const InNamespace inA(pair.A());
    ASSERT_TRUE(inA.Entered());
    LinkOptions link;  // no --discovery-address: the field starts empty
    link.discoveryPort = device.Port();
    StartWindow(link);
    auto* where = Control<QLineEdit>("searchAddresses");
    EXPECT_TRUE(where->text().isEmpty());
    where->setText(QStringLiteral("10.88.0.0/24"));
    Click(Control("searchButton"));
    QTRY_COMPARE_WITH_TIMEOUT(List()->rowCount(), 1, 10000);
    Click(Control("searchButton"));
    EXPECT_EQ(List()->item(0, 0)->text(), QStringLiteral("10.88.0.5"));
    EXPECT_EQ(List()->item(0, 2)->text(), QStringLiteral("behind the router"));
    ASSERT_EQ(comm->ProbeReport().size(), 1u);
    EXPECT_EQ(comm->ProbeReport()[0].Summary(),
              "10.88.0.0/24:" + std::to_string(device.Port()) + " (254 hosts): 254 sent");
    window.reset();
    comm.reset();
    device.Stop();
}

}  // namespace
}  // namespace tunewise::ui::test
