/*
 * Checks the transfer frame codec: the CRC against the standard CRC-16/Modbus check value, the
 * byte layout of one built frame, and how NextImageFrame cuts an image into numbered frames, the
 * last with the top bit of its sequence number set.
 */
#include "link/codec/TransferFrame.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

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
    // Sequence 0x8006 goes low byte first into bytes 0 and 1, data from 2, 0xFF padding up to 129,
    // then the data's CRC low byte first at 130 and 131.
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

TEST(TransferFrame, ImageGoesOutAsNumberedFramesWithTheLastMarked) {
    struct Case {
        std::size_t size;
        std::vector<std::uint16_t> seqs;
        std::size_t lastTake;
    };
    // 856 bytes are six full frames of 128 and 88 left, so the last is 0x8006; 256 fills exactly
    // two, the second 0x8001; one byte gives a single frame 0x8000.
    for (const Case& c : {Case{856, {0, 1, 2, 3, 4, 5, 0x8006}, 88}, Case{256, {0, 0x8001}, 128},
                          Case{1, {0x8000}, 1}}) {
        std::vector<std::uint8_t> image(c.size);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i);
        std::size_t position = 0;
        std::uint32_t seq = 0;
        std::vector<std::uint16_t> seqs;
        TransferFrame frame;
        while (position < image.size()) {
            frame = TransferFrame::NextImageFrame(image, position, seq);
            seqs.push_back(frame.Seq());
        }
        EXPECT_EQ(seqs, c.seqs) << c.size;
        EXPECT_EQ(seq, c.seqs.size());
        const auto data = frame.Data();
        // image[i] is i mod 256, so the last frame starts with byte size - lastTake: 856 - 88 =
        // 768, read as 0.
        EXPECT_EQ(data[0], static_cast<std::uint8_t>(c.size - c.lastTake));
        for (std::size_t i = c.lastTake; i < 128; ++i)
            ASSERT_EQ(data[i], 0xFF) << c.size;
        EXPECT_TRUE(frame.CrcOk());
    }
}

}  // namespace
}  // namespace tunewise
