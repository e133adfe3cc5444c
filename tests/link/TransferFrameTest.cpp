#include "link/TransferFrame.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tunewise {
namespace {

TEST(TransferFrame, CrcCheckValue) {
    constexpr std::string_view check = "123456789";
    EXPECT_EQ(
        Crc16Modbus(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())),
        0x4B37);
}

TEST(TransferFrame, BuildPadsAndLaysOutLittleEndian) {
    const std::uint8_t data[] = {1, 2, 3};
    const TransferFrame frame = TransferFrame::Build(0x8006, data);
    EXPECT_EQ(frame.bytes[0], 0x06);
    EXPECT_EQ(frame.bytes[1], 0x80);
    EXPECT_EQ(frame.bytes[2], 1);
    EXPECT_EQ(frame.bytes[4], 3);
    EXPECT_EQ(frame.bytes[5], 0xFF);
    EXPECT_EQ(frame.bytes[129], 0xFF);
    EXPECT_TRUE(frame.CrcOk());
    EXPECT_EQ(frame.bytes[130] | frame.bytes[131] << 8, Crc16Modbus(frame.Data()));
}

}  // namespace
}  // namespace tunewise
