/*
 * Computes the frame CRC and builds frames. Build writes the seq, copies the data and pads it,
 * then computes the CRC over all 128 data bytes. NextImageFrame cuts an image into successive save
 * frames.
 */
#include "link/codec/TransferFrame.h"

#include <algorithm>

namespace tunewise {

std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // Initial value 0xFFFF with the reflected polynomial 0xA001 gives the MODBUS variant,
            // processing the low bit first.
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

TransferFrame TransferFrame::Build(std::uint16_t seq, std::span<const std::uint8_t> data) {
    TransferFrame frame;
    frame.SetSeq(seq);
    auto out = frame.Data();
    const std::size_t n = std::min(data.size(), out.size());
    std::copy_n(data.begin(), n, out.begin());
    // Padding is written before the CRC is computed, so the CRC covers the 0xFF bytes too.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), std::uint8_t{0xFF});
    frame.SetCrc(Crc16Modbus(frame.Data()));
    return frame;
}

TransferFrame TransferFrame::NextImageFrame(std::span<const std::uint8_t> image,
                                            std::size_t& position, std::uint32_t& seq) {
    // Last when the rest fits in one frame. For 300 bytes, the frames at 0 and 128 take 128 each,
    // and the frame at 256 takes 44 with bit 15 set.
    const bool last = position + FRAME_DATA_SIZE >= image.size();
    const std::size_t take = last ? image.size() - position : FRAME_DATA_SIZE;
    const auto field = static_cast<std::uint16_t>(seq | (last ? FRAME_LAST_BIT : 0));
    const TransferFrame frame = Build(field, image.subspan(position, take));
    position += take;
    ++seq;
    return frame;
}

}  // namespace tunewise
