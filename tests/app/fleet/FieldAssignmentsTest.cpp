// Values given as KEY=VALUE: everything is checked before anything reaches a device, every
// problem names its key and value, and only the named fields change.
#include <gtest/gtest.h>

#include "app/fleet/FieldAssignments.h"
#include "model/FieldText.h"

namespace tunewise {
namespace {

const DeviceText kText("CP1252");

TEST(FieldAssignments, EveryProblemIsListedWithItsKey) {
    const std::vector<std::string> args = {
        "bogus=1",     "ethport[1]=0", "ethport[4]=5000",    "description",  "ip=10.0.0.300",
        "ip=10.0.0.5", "ip=10.0.0.6",  "fetenddata0[3]=!41", "name=OTHER-1", "enable[0]=1",
    };
    const FieldAssignments parsed = FieldAssignments::Parse(args, kText);
    const std::vector<std::string> starts = {
        "bogus: no such field",      "ethport[1]: \"0\" is out of range; allowed: 1-65000",
        "ethport[4]: no such field", "\"description\": give KEY=VALUE",
        "ip: \"10.0.0.300\"",        "ip: given more than once",
        "name: no such field",       "enable[0]: no such field",
    };
    ASSERT_EQ(parsed.Errors().size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_TRUE(parsed.Errors()[i].starts_with(starts[i])) << parsed.Errors()[i];
    EXPECT_EQ(parsed.Values().size(), 2u) << "ip=10.0.0.5 and fetenddata0[3]=!41 were good";
}

TEST(FieldAssignments, OnlyTheNamedFieldsChange) {
    ProductDataStruct record;
    const ProductDataStruct before = record;
    const std::vector<std::string> args = {"description=Hall A", "ethport[1]=6002",
                                           "fetenddata0[3]=!41", "fettimewait[2]=12.5"};
    const FieldAssignments parsed = FieldAssignments::Parse(args, kText);
    ASSERT_TRUE(parsed.Ok());
    parsed.ApplyTo(record);
    EXPECT_EQ(record.GetDescription(), "Hall A");
    EXPECT_EQ(record.GetEthPort(1), 6002);
    EXPECT_EQ(record.GetFetEndWord(3, 0), 0x8141);
    EXPECT_EQ(record.ImageU32(216 + 200 + 16), 12500u);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < CONFIG_IMAGE_SIZE; ++i)
        changed += record.GetConfigImage()[i] != before.GetConfigImage()[i];
    EXPECT_LE(changed, 31u + 2 + 2 + 4);
}

TEST(FieldAssignments, CarriedFieldsTakeOnlyTheirOwnValue) {
    ProductDataStruct record;
    record.SetTelnetPw("1234");
    record.SetStop(0, 1);
    const struct {
        const char* arg;
        bool accepted;
    } cases[] = {
        {"stop[0]=1", true},  // what `show` printed
        {"stop[0]=2", false},
        {"telnetpw=********", true},  // the mask `show` prints keeps the password
        {"telnetpw=abcd", false},     // a password never comes from the command line
        {"telnetpw=1234", true},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> args = {c.arg};
        const FieldAssignments parsed = FieldAssignments::Parse(args, kText);
        ASSERT_TRUE(parsed.Ok()) << c.arg;
        EXPECT_EQ(parsed.CheckAgainst(record).empty(), c.accepted) << c.arg;
        ProductDataStruct copy = record;
        parsed.ApplyTo(copy);
        EXPECT_EQ(copy, record) << c.arg;
    }
}

// Given as `show` prints them, values the tool does not set are taken where the record holds
// them and then left alone; refused otherwise, or at once where no device could hold them.
TEST(FieldAssignments, ValuesTheToolDoesNotSetAreTakenOnlyAsHeld) {
    ProductDataStruct record;  // the unknown model's defaults: company "unknown", MAC 12:34:...
    record.SetImageU16(layout::kGateTable + layout::kGateEthPort, 0);
    record.SetImageU8(layout::kUnicast, 7);
    const struct {
        const char* arg;
        bool parsed;    // taken before the record is known
        bool accepted;  // taken against the record
    } cases[] = {
        {"ethport[0]=0", true, true},
        {"ethport[1]=0", true, false},
        {"ethport[0]=70000", false, false},
        {"unicast=7", true, true},
        {"unicast=1", true, true},
        {"unicast=6", true, false},
        {"company=unknown", true, true},
        {"company=Quorvel", true, false},
        {"model=unknown", true, true},
        {"mac=12:34:56:78:90:AB", true, true},
        {"mac=12:34:56:78:90:AC", true, false},
        {"ver=0.00", true, true},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> args = {c.arg};
        const FieldAssignments parsed =
            FieldAssignments::Parse(args, kText, OutsideValues::Deferred);
        ASSERT_EQ(parsed.Ok(), c.parsed) << c.arg;
        if (!c.parsed)
            continue;
        EXPECT_EQ(parsed.CheckAgainst(record).empty(), c.accepted) << c.arg;
        if (c.accepted && std::string_view(c.arg) != "unicast=1") {
            ProductDataStruct copy = record;
            parsed.ApplyTo(copy);
            EXPECT_EQ(copy, record) << c.arg << " is left as the record holds it";
        }
    }
    // A targets file's new values are refused at once when the tool does not set them.
    const std::vector<std::string> args = {"ethport[0]=0"};
    EXPECT_FALSE(FieldAssignments::Parse(args, kText).Ok());
}

}  // namespace
}  // namespace tunewise
