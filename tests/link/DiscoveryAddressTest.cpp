/*
 * Checks that ParseDiscoveryAddress turns a single IPv4 address or CIDR range into the first and
 * last hosts to probe, with a host count and the text a report uses. It also checks that refused
 * entries fill the error string with the entry and its reason. Each case is also run through
 * DiscoveryAddressError, which must agree with the parser: no error for accepted entries, and the
 * same message for refused ones.
 */
#include "link/codec/DiscoveryAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace tunewise {
namespace {

std::string Dotted(std::uint32_t address) {
    return std::to_string(address >> 24) + '.' + std::to_string(address >> 16 & 0xFF) + '.' +
           std::to_string(address >> 8 & 0xFF) + '.' + std::to_string(address & 0xFF);
}

TEST(DiscoveryAddress, AddressesAndRangesGiveTheHostsToProbe) {
    struct Case {
        const char* entry;
        const char* first;
        const char* last;
        std::uint32_t count;
        const char* text;  // how a report names the entry
    };
    const Case cases[] = {
        {"192.168.1.255", "192.168.1.255", "192.168.1.255", 1, "192.168.1.255"},
        {"255.255.255.255", "255.255.255.255", "255.255.255.255", 1, "255.255.255.255"},
        {"10.0.0.0/24", "10.0.0.1", "10.0.0.254", 254, "10.0.0.0/24"},
        // Host bits after the prefix do not move the range.
        {"10.0.0.77/24", "10.0.0.1", "10.0.0.254", 254, "10.0.0.0/24"},
        {"127.0.0.8/29", "127.0.0.9", "127.0.0.14", 6, "127.0.0.8/29"},
        {"10.0.0.4/30", "10.0.0.5", "10.0.0.6", 2, "10.0.0.4/30"},
        // /31 and /32 have no network or broadcast address: every address is probed.
        {"10.0.0.4/31", "10.0.0.4", "10.0.0.5", 2, "10.0.0.4/31"},
        {"10.0.0.5/31", "10.0.0.4", "10.0.0.5", 2, "10.0.0.4/31"},
        {"10.0.0.7/32", "10.0.0.7", "10.0.0.7", 1, "10.0.0.7/32"},
        {"172.16.0.0/16", "172.16.0.1", "172.16.255.254", 65534, "172.16.0.0/16"},
        {"172.16.200.9/16", "172.16.0.1", "172.16.255.254", 65534, "172.16.0.0/16"},
        // The ends of the address space.
        {"255.255.0.0/16", "255.255.0.1", "255.255.255.254", 65534, "255.255.0.0/16"},
        {"0.0.0.0/16", "0.0.0.1", "0.0.255.254", 65534, "0.0.0.0/16"},
        {"255.255.255.254/31", "255.255.255.254", "255.255.255.255", 2, "255.255.255.254/31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::string error;
        const auto parsed = ParseDiscoveryAddress(c.entry, error);
        // ASSERT ends the whole test on failure, so parsed is never dereferenced when empty and
        // later cases are not run.
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(Dotted(parsed->first), c.first);
        EXPECT_EQ(Dotted(parsed->last), c.last);
        EXPECT_EQ(parsed->Count(), c.count);
        EXPECT_EQ(parsed->Text(), c.text);
        EXPECT_EQ(DiscoveryAddressError(c.entry), std::nullopt);
    }
}

TEST(DiscoveryAddress, RefusedEntriesAreNamedWithTheReason) {
    struct Case {
        std::string entry;
        std::string error;
    };
    // A refusal message is the entry followed by one of these two reasons. An empty entry is named
    // as a pair of quote marks.
    const std::string notAddress = ": not an IPv4 address or CIDR range";
    const std::string tooLarge = ": ranges larger than /16 are refused";
    // /16 and longer prefixes are accepted, while /15 and shorter are too large. Out-of-range
    // prefixes, signs, leading zeros, extra parts, trailing spaces and names are not addresses at
    // all.
    const Case cases[] = {
        {"10.0.0.0/8", "10.0.0.0/8" + tooLarge},
        {"10.0.0.0/15", "10.0.0.0/15" + tooLarge},
        {"0.0.0.0/0", "0.0.0.0/0" + tooLarge},
        {"10.0.0.0/33", "10.0.0.0/33" + notAddress},
        {"10.0.0.0/", "10.0.0.0/" + notAddress},
        {"10.0.0.0/-8", "10.0.0.0/-8" + notAddress},
        {"10.0.0.0/+24", "10.0.0.0/+24" + notAddress},
        {"10.0.0.0/024", "10.0.0.0/024" + notAddress},
        {"10.0.0.0/24/2", "10.0.0.0/24/2" + notAddress},
        {"10.0.0.0/2x", "10.0.0.0/2x" + notAddress},
        {"/24", "/24" + notAddress},
        {"10.0.0/24", "10.0.0/24" + notAddress},
        {"10.0.0.256", "10.0.0.256" + notAddress},
        {"10.0.0.1 ", "10.0.0.1 " + notAddress},
        {"device.example", "device.example" + notAddress},
        {"", "\"\"" + notAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::string error;
        EXPECT_FALSE(ParseDiscoveryAddress(c.entry, error).has_value());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(DiscoveryAddressError(c.entry), c.error);
    }
}

}  // namespace
}  // namespace tunewise
