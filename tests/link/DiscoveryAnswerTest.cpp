#include "link/codec/DiscoveryAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tunewise {
namespace {

// A datagram of `length` bytes whose byte i is i + 1 (mod 256), so that a block taken from
// the wrong offset shows.
std::vector<std::uint8_t> Datagram(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    return bytes;
}

TEST(DiscoveryAnswer, OnlyA132ByteDatagramIsAnAnswerAndItsBlockIsBytes2To129) {
    const std::array<std::uint8_t, 4> sender{192, 168, 0, 100};
    const auto answer = Datagram(132);
    const auto device = DecodeDiscoveryAnswer(answer, 132, sender);
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->linkType, 'E');
    EXPECT_EQ(device->address, sender);
    EXPECT_EQ(device->block.front(), 3);
    EXPECT_EQ(device->block.back(), 130);

    // Taken bytes and the datagram's whole length, as the socket reports them.
    struct Case {
        const char* name;
        std::size_t taken;
        std::size_t length;
    };
    const Case refused[] = {
        {"empty", 0, 0},
        {"one byte short", 131, 131},
        {"one byte long (the socket took 132 of 133)", 132, 133},
        {"much longer (cut to 132 by the socket)", 132, 65507},
        {"the length says 132 but fewer bytes were taken", 100, 132},
    };
    for (const Case& c : refused) {
        const auto bytes = Datagram(c.taken);
        EXPECT_FALSE(DecodeDiscoveryAnswer(bytes, c.length, sender).has_value()) << c.name;
    }
}

}  // namespace
}  // namespace tunewise
