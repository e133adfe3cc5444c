#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "link/FirmwareImageTable.h"
#include "link/codec/FirmwareBlock.h"
#include "model/ToolSettings.h"

namespace tunewise {
namespace {

// Undoes the block key of block b and returns the 128 payload bytes as they were before.
std::vector<std::uint8_t> PlainPayload(const FirmwareBlock& block, std::uint16_t b) {
    std::vector<std::uint8_t> plain(block.Data().begin(), block.Data().end());
    for (auto& byte : plain) {
        byte = static_cast<std::uint8_t>(byte - settings::kBlockKeyTable[b % 128]);
    }
    return plain;
}

std::uint16_t CrcField(const FirmwareBlock& block) {
    return static_cast<std::uint16_t>(block.bytes[130] | block.bytes[131] << 8);
}

TEST(FirmwareImageTable, HoldsTheTwoImagesThenTheEndMarker) {
    EXPECT_EQ(GetImageCount(), 2);
    EXPECT_EQ(GetImageVersion(0), 0x0091);
    EXPECT_EQ(GetImageLength(0), 145413u);
    EXPECT_EQ(GetImageVersion(1), 0x0090);
    EXPECT_EQ(GetImageLength(1), 143365u);
    EXPECT_EQ(kFirmwareImageTable[2].version, 0);
    EXPECT_EQ(GetImageData(0).size(), 145413u);
    for (const int outside : {-1, 2, 255}) {
        EXPECT_EQ(GetImageVersion(outside), 0) << outside;
        EXPECT_EQ(GetImageLength(outside), 0u) << outside;
        EXPECT_TRUE(GetImageData(outside).empty()) << outside;
    }
    // Generated contents differ between the images and are not a constant fill.
    const auto a = GetImageData(0);
    const auto b = GetImageData(1);
    EXPECT_FALSE(std::equal(a.begin() + 4096, a.begin() + 8192, b.begin() + 4096));
    EXPECT_NE(std::count(a.begin(), a.end(), a[1000]), static_cast<long>(a.size()));
}

// The key is added after the CRC, one entry per block, repeating every 128 blocks. The entries
// are written out here so that a change of the shared table shows.
TEST(BuildFirmwareBlock, AddsTheKeyEntryOfTheBlockNumber) {
    const std::vector<std::uint8_t> zeros(200 * 128, 0);
    const struct {
        std::uint16_t b;
        std::uint8_t key;
    } cases[] = {{0, 0x9D}, {1, 0xAB}, {127, 0x72}, {128, 0x9D}, {129, 0xAB}};
    for (const auto& c : cases) {
        FirmwareBlock block;
        EXPECT_EQ(BuildFirmwareBlock(zeros, c.b, block), c.b * 128u);
        EXPECT_EQ(block.bytes[0] | block.bytes[1] << 8, c.b);
        EXPECT_TRUE(std::all_of(block.Data().begin(), block.Data().end(),
                                [&](std::uint8_t v) { return v == c.key; }))
            << "block " << c.b;
        const std::vector<std::uint8_t> plain(128, 0);
        EXPECT_EQ(CrcField(block), Crc16Modbus(plain));
    }
}

TEST(BuildFirmwareBlock, FullBlocksAndTheLastBlockOfImageZero) {
    const auto image = GetImageData(0);
    FirmwareBlock block;

    EXPECT_EQ(BuildFirmwareBlock(0, 1135, block), 1135u * 128);
    auto plain = PlainPayload(block, 1135);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), image.begin() + 1135 * 128));
    EXPECT_EQ(CrcField(block), Crc16Modbus(plain));

    // 1,137 blocks: the last holds 5 image bytes, then 123 bytes of 0xFF under the CRC.
    EXPECT_EQ(BuildFirmwareBlock(0, 1136, block), 145413u);
    EXPECT_EQ(block.bytes[0] | block.bytes[1] << 8, 0x0470);
    plain = PlainPayload(block, 1136);
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 5, image.begin() + 145408));
    EXPECT_EQ(std::count(plain.begin() + 5, plain.end(), 0xFF), 123);
    EXPECT_EQ(CrcField(block), Crc16Modbus(plain));
    EXPECT_EQ(FirmwareBlockCount(145413), 1137u);
    EXPECT_EQ(FirmwareBlockCount(143365), 1121u);
}

// Images whose end falls on a block boundary, and the shortest image.
TEST(BuildFirmwareBlock, LastBlockBoundaries) {
    std::vector<std::uint8_t> image(256);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7);
    }
    FirmwareBlock block;
    EXPECT_EQ(BuildFirmwareBlock(image, 0, block), 0u);
    EXPECT_EQ(BuildFirmwareBlock(image, 1, block), 256u);  // full, yet the last
    auto plain = PlainPayload(block, 1);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), image.begin() + 128));
    EXPECT_EQ(FirmwareBlockCount(256), 2u);

    const std::uint8_t one[] = {0x42};
    EXPECT_EQ(BuildFirmwareBlock(one, 0, block), 1u);
    plain = PlainPayload(block, 0);
    EXPECT_EQ(plain[0], 0x42);
    EXPECT_EQ(std::count(plain.begin() + 1, plain.end(), 0xFF), 127);
    EXPECT_EQ(CrcField(block), Crc16Modbus(plain));
    EXPECT_EQ(FirmwareBlockCount(1), 1u);
}

// The block field on the line: the block number, and bit 15 on the one block that reaches the
// image's end, whether that block is full or not.
TEST(FirmwareBlocks, OnlyTheBlockThatReachesTheEndIsMarkedLast) {
    const struct {
        std::size_t length;
        std::uint32_t count;
    } cases[] = {{1, 1},   {127, 1}, {128, 1}, {129, 2},
                 {255, 2}, {256, 2}, {257, 3}, {145413, 1137}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<std::uint8_t> image(c.length);
        for (std::size_t i = 0; i < image.size(); ++i) {
            image[i] = static_cast<std::uint8_t>(i * 13 + 5);
        }
        const FirmwareBlocks blocks(image);
        ASSERT_EQ(blocks.Count(), c.count);
        EXPECT_EQ(blocks.Last(), c.count - 1);
        for (std::uint32_t b = 0; b < c.count; ++b) {
            const FirmwareBlock block = blocks.Block(static_cast<std::uint16_t>(b));
            const unsigned field = block.bytes[0] | block.bytes[1] << 8;
            EXPECT_EQ(field, b + 1 == c.count ? (0x8000u | b) : b) << "block " << b;
        }
        // The mark leaves payload and CRC as the block builder made them.
        FirmwareBlock plain;
        BuildFirmwareBlock(image, static_cast<std::uint16_t>(c.count - 1), plain);
        const FirmwareBlock last = blocks.Block(static_cast<std::uint16_t>(c.count - 1));
        EXPECT_TRUE(std::equal(last.bytes.begin() + 2, last.bytes.end(), plain.bytes.begin() + 2));
    }
}

}  // namespace
}  // namespace tunewise
