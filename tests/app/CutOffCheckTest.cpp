// Settings that would leave a device out of reach: found in what changes, worded with what the
// device would do.
#include <gtest/gtest.h>

#include "app/CutOffCheck.h"
#include "app/OperatorTexts.h"
#include "model/FieldTable.h"

namespace tunewise {
namespace {

// A device at 192.168.1.20/24, fixed address, Ethernet sessions on.
ProductDataStruct Reachable() {
    // DHCP is off, so the fixed address and mask are the ones in use, and telnet is on; every case
    // changes this baseline in one way.
    ProductDataStruct record;
    record.SetDhcp(0);
    record.SetIp({192, 168, 1, 20});
    record.SetSubmask({255, 255, 255, 0});
    record.SetTelnet(1);
    return record;
}

std::string Kinds(const std::vector<CutOffRisk>& risks) {
    std::string text;
    for (const CutOffRisk& risk : risks)
        text += (text.empty() ? "" : ", ") + risk.key + " " + risk.value;
    return text;
}

TEST(CutOffCheck, FindsWhatWouldCutTheDeviceOff) {
    const struct {
        const char* name;
        void (*change)(ProductDataStruct&);
        bool overEthernet;
        std::string risks;
    } cases[] = {
        {"no address",
         [](ProductDataStruct& r) {
             r.SetIp({0, 0, 0, 0});
         },
         true, "ip 0.0.0.0"},
        {"limited broadcast",
         [](ProductDataStruct& r) {
             r.SetIp({255, 255, 255, 255});
         },
         true, "ip 255.255.255.255"},
        {"its subnet's broadcast",
         [](ProductDataStruct& r) {
             r.SetIp({192, 168, 1, 255});
         },
         true, "ip 192.168.1.255"},
        {"multicast",
         [](ProductDataStruct& r) {
             r.SetIp({224, 0, 0, 1});
         },
         true, "ip 224.0.0.1"},
        {"multicast, top",
         [](ProductDataStruct& r) {
             r.SetIp({239, 255, 255, 250});
         },
         true, "ip 239.255.255.250"},
        {"mask with a hole",
         [](ProductDataStruct& r) {
             r.SetSubmask({255, 0, 255, 0});
         },
         true, "submask 255.0.255.0"},
        {"no mask",
         [](ProductDataStruct& r) {
             r.SetSubmask({0, 0, 0, 0});
         },
         true, "submask 0.0.0.0"},
        {"telnet off over Ethernet", [](ProductDataStruct& r) { r.SetTelnet(0); }, true,
         "telnet 0"},
        // Nothing to refuse.
        {"telnet off over the serial port", [](ProductDataStruct& r) { r.SetTelnet(0); }, false,
         ""},
        {"another address",
         [](ProductDataStruct& r) {
             r.SetIp({10, 0, 0, 254});
         },
         true, ""},
        {"a /32 mask",
         [](ProductDataStruct& r) {
             r.SetSubmask({255, 255, 255, 255});
         },
         true, ""},
        {"DHCP on: the fixed address is not used",
         [](ProductDataStruct& r) {
             // With DHCP on, the zero fixed address is not in use, so it is no risk.
             r.SetDhcp(1);
             r.SetIp({0, 0, 0, 0});
         },
         true, ""},
        {"description only", [](ProductDataStruct& r) { r.SetDescription("x"); }, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The before record is a second fresh baseline, so only the case's change differs between
        // the two.
        ProductDataStruct after = Reachable();
        c.change(after);
        EXPECT_EQ(Kinds(CutOffRisks(Reachable(), after, c.overEthernet)), c.risks);
    }
}

// A device that already holds a setting is reached some other way: only what changes counts,
// and turning DHCP off brings the fixed address and mask into use.
TEST(CutOffCheck, OnlyWhatChangesCounts) {
    ProductDataStruct before = Reachable();
    before.SetDhcp(1);
    before.SetIp({0, 0, 0, 0});
    ProductDataStruct after = before;
    after.SetDescription("x");
    EXPECT_TRUE(CutOffRisks(before, after, true).empty());
    after.SetDhcp(0);
    EXPECT_EQ(Kinds(CutOffRisks(before, after, true)), "ip 0.0.0.0");

    // Where the device's values are not known, only the fields given count.
    ProductDataStruct file = Reachable();
    file.SetIp({0, 0, 0, 0});
    file.SetTelnet(0);
    const FieldRef ip = *FieldTable::FindKey("ip");
    const FieldRef telnet = *FieldTable::FindKey("telnet");
    const FieldRef description = *FieldTable::FindKey("description");
    EXPECT_EQ(Kinds(CutOffRisks(file, std::vector<FieldRef>{description}, true)), "");
    EXPECT_EQ(Kinds(CutOffRisks(file, std::vector<FieldRef>{ip, telnet}, true)),
              "ip 0.0.0.0, telnet 0");
}

TEST(CutOffCheck, MessagesSayWhatTheDeviceWouldDo) {
    ProductDataStruct after = Reachable();
    after.SetIp({0, 0, 0, 0});
    after.SetTelnet(0);
    const std::vector<CutOffRisk> risks = CutOffRisks(Reachable(), after, true);
    // The size is asserted first so that indexing risks[1] cannot read past a shorter vector.
    ASSERT_EQ(risks.size(), 2u);
    // Each message is the risk's key and value, a colon, then what the device would do.
    EXPECT_EQ(texts::CutOffMessage(risks[0]),
              "ip 0.0.0.0: the device would have no address and answer nobody over Ethernet");
    EXPECT_EQ(texts::CutOffMessage(risks[1]),
              "telnet 0: sent over Ethernet, the device would refuse every later Ethernet "
              "session (only its serial port could configure it again)");
}

}  // namespace
}  // namespace tunewise
