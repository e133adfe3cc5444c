// The link options both front ends take: each row's values as they are stored and refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/LinkOptionTable.h"

namespace {

using tunewise::LinkOptionRow;
using tunewise::LinkOptionRows;
using tunewise::LinkOptions;

const LinkOptionRow& Row(std::string_view name) {
    const auto rows = LinkOptionRows();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.name == name; });
    if (found == rows.end())
        throw std::runtime_error("no link option " + std::string(name));
    return *found;
}

// The options as the links take them, to compare whole.
struct Taken {
    std::uint16_t tcpPort;
    std::uint16_t discoveryPort;
    std::vector<std::string> discoveryAddresses;
    std::string transcriptPath;
    bool operator==(const Taken&) const = default;
};

Taken Of(const LinkOptions& options) {
    return {options.tcpPort, options.discoveryPort, options.discoveryAddresses,
            options.transcriptPath};
}

TEST(LinkOptionTable, GoodValuesAreStored) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> given;  // option, value, in order
        void (*differs)(Taken&);  // how the options differ from the links' defaults
    };
    const Case cases[] = {
        {{{"tcp-port", "2323"}}, [](Taken& t) { t.tcpPort = 2323; }},
        {{{"tcp-port", "1"}}, [](Taken& t) { t.tcpPort = 1; }},
        {{{"discovery-port", "65535"}}, [](Taken& t) { t.discoveryPort = 65535; }},
        // A later value replaces a single-valued option's earlier one ...
        {{{"tcp-port", "2001"}, {"tcp-port", "4001"}}, [](Taken& t) { t.tcpPort = 4001; }},
        // ... and adds to a repeatable option's list, in order.
        {{{"discovery-address", "127.255.255.255"},
          {"discovery-address", "10.0.0.0/24"},
          {"discovery-address", "172.16.0.0/16"}},
         [](Taken& t) {
             t.discoveryAddresses = {"127.255.255.255", "10.0.0.0/24", "172.16.0.0/16"};
         }},
        {{{"log", "my logs/tunewise session.txt"}},
         [](Taken& t) { t.transcriptPath = "my logs/tunewise session.txt"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.front().first + " " + c.given.front().second);
        LinkOptions options;
        Taken expected = Of(options);
        c.differs(expected);
        for (const auto& [name, value] : c.given)
            EXPECT_EQ(Row(name).take(value, options), std::nullopt);
        EXPECT_EQ(Of(options), expected);
    }
}

TEST(LinkOptionTable, BadValuesAreRefusedAndLeaveTheOptionsAlone) {
    struct Case {
        std::string option;
        std::string value;
        std::string refusal;  // as the front ends show it
    };
    const std::string range = " not in range 1 to 65535";
    const Case cases[] = {
        {"tcp-port", "0", "--tcp-port: Value 0" + range},
        {"tcp-port", "65536", "--tcp-port: Value 65536" + range},
        {"tcp-port", "23x", "--tcp-port: Value 23x" + range},
        {"tcp-port", "-5", "--tcp-port: Value -5" + range},
        {"tcp-port", "", "--tcp-port: Value " + range},
        // Decimal only: no sign, base or space that a reader could take two ways.
        {"tcp-port", "+23", "--tcp-port: Value +23" + range},
        {"tcp-port", "0x17", "--tcp-port: Value 0x17" + range},
        {"tcp-port", " 23", "--tcp-port: Value  23" + range},
        {"discovery-port", "0", "--discovery-port: Value 0" + range},
        {"discovery-port", "70000", "--discovery-port: Value 70000" + range},
        {"discovery-address", "10.0.0",
         "--discovery-address: 10.0.0: not an IPv4 address or CIDR range"},
        {"discovery-address", "device.local",
         "--discovery-address: device.local: not an IPv4 address or CIDR range"},
        {"discovery-address", "10.0.0.0/8",
         "--discovery-address: 10.0.0.0/8: ranges larger than /16 are refused"},
        {"discovery-address", "", "--discovery-address: \"\": not an IPv4 address or CIDR range"},
        // An empty path would silently mean no transcript.
        {"log", "", "--log: the file name is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " '" + c.value + "'");
        const LinkOptionRow& row = Row(c.option);
        LinkOptions options;
        options.discoveryAddresses = {"127.0.0.1"};
        options.transcriptPath = "kept.log";
        const Taken before = Of(options);
        const auto refusal = row.take(c.value, options);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(tunewise::LinkOptionRefusal(row, *refusal), c.refusal);
        EXPECT_EQ(Of(options), before);
    }
}

}  // namespace
