// The 132-byte unit of every configuration transfer: a 16-bit sequence word (bit 15 marks
// the last frame), 128 data bytes and the CRC-16/MODBUS of the data, all little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tunewise {

inline constexpr std::size_t FRAME_SIZE = 132;
inline constexpr std::size_t FRAME_DATA_SIZE = 128;
inline constexpr std::uint16_t FRAME_LAST_BIT = 0x8000;

std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes);

struct TransferFrame {
    std::array<std::uint8_t, FRAME_SIZE> bytes{};

    std::uint16_t Seq() const { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }
    void SetSeq(std::uint16_t seq) {
        bytes[0] = static_cast<std::uint8_t>(seq);
        bytes[1] = static_cast<std::uint8_t>(seq >> 8);
    }
    std::span<std::uint8_t, FRAME_DATA_SIZE> Data() {
        return std::span<std::uint8_t, FRAME_DATA_SIZE>(bytes.data() + 2, FRAME_DATA_SIZE);
    }
    std::span<const std::uint8_t, FRAME_DATA_SIZE> Data() const {
        return std::span<const std::uint8_t, FRAME_DATA_SIZE>(bytes.data() + 2, FRAME_DATA_SIZE);
    }
    std::uint16_t Crc() const { return static_cast<std::uint16_t>(bytes[130] | bytes[131] << 8); }
    void SetCrc(std::uint16_t crc) {
        bytes[130] = static_cast<std::uint8_t>(crc);
        bytes[131] = static_cast<std::uint8_t>(crc >> 8);
    }
    bool CrcOk() const { return Crc16Modbus(Data()) == Crc(); }
    // Fills data (padding with 0xFF past the given bytes), seq and CRC.
    static TransferFrame Build(std::uint16_t seq, std::span<const std::uint8_t> data);
    // The next frame of an image being saved: 128 bytes from `position` with seq = the low 16
    // bits of `seq`, or, when they are the last (1 to 128) bytes, those bytes padded with 0xFF
    // and bit 15 set. Advances `position` past the bytes taken and `seq` by one.
    static TransferFrame NextImageFrame(std::span<const std::uint8_t> image, std::size_t& position,
                                        std::uint32_t& seq);
};

}  // namespace tunewise
