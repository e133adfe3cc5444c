// The window's command line: the discovery destinations it takes and the ones it refuses
// before the window opens.
#include <gtest/gtest.h>

#include "ui/window/WindowOptions.h"

namespace tunewise::ui::test {
namespace {

// Each case either lists the destinations to be taken, in command-line order, or gives the exact
// error; a refused command line yields no options at all. Both "--discovery-address value" and
// "--discovery-address=value" are used. One case shows that a single bad range refuses the whole
// command line even after a valid address. Another shows that /33 is rejected as malformed, not as
// too large.
TEST(WindowOptions, DiscoveryAddressIsRepeatableAndTakesRangesUpToSlash16) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> destinations;  // when taken
        std::string error;                      // when refused
    };
    const Case cases[] = {
        {{}, {}, ""},
        {{"--discovery-address", "192.168.1.255"}, {"192.168.1.255"}, ""},
        {{"--discovery-address", "10.0.0.0/24", "--discovery-address=127.0.0.1",
          "--discovery-address", "172.16.0.0/16"},
         {"10.0.0.0/24", "127.0.0.1", "172.16.0.0/16"},
         ""},
        {{"--discovery-address", "127.0.0.1", "--discovery-address", "10.0.0.0/8"},
         {},
         "--discovery-address: 10.0.0.0/8: ranges larger than /16 are refused"},
        {{"--discovery-address", "nowhere"},
         {},
         "--discovery-address: nowhere: not an IPv4 address or CIDR range"},
        {{"--discovery-address", "10.0.0.0/33"},
         {},
         "--discovery-address: 10.0.0.0/33: not an IPv4 address or CIDR range"},
    };
    for (const Case& c : cases) {
        // A failure is labelled with the last argument of its case, or "(none)" for the empty
        // command line.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
        std::string error;
        const auto options = ParseWindowOptions(c.args, error);
        EXPECT_EQ(error, c.error);
        if (!c.error.empty()) {
            EXPECT_FALSE(options.has_value());
            continue;
        }
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(options->link.discoveryAddresses, c.destinations);
    }
}

}  // namespace
}  // namespace tunewise::ui::test
