/*
 * Collects a login reply in a fixed buffer and tests its text for a keyword.
 */
#include "link/codec/ReplyBuffer.h"

#include <algorithm>

namespace tunewise {

void ReplyBuffer::Clear() {
    bytes_.fill(0);
    count_ = 0;
}

std::span<std::uint8_t> ReplyBuffer::Room() {
    // The last byte is never offered, so bytes_ always ends in zero. Passes scans the whole array
    // and relies on that zero to stop.
    return std::span<std::uint8_t>(bytes_).subspan(count_, kSize - 1 - count_);
}

void ReplyBuffer::Added(std::size_t count) {
    // Clamps the count so it never passes kSize - 1.
    count_ = std::min(kSize - 1, count_ + count);
}

bool ReplyBuffer::TextContains(std::span<const std::uint8_t> bytes, std::string_view keyword) {
    if (keyword.empty())
        return false;
    // Skips leading bytes 0 to 13. The text then runs to the first zero, or to the span's end.
    const auto start =
        std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b > 13; });
    const auto end = std::find(start, bytes.end(), std::uint8_t{0});
    return std::search(start, end, keyword.begin(), keyword.end(), [](std::uint8_t b, char k) {
               return b == static_cast<std::uint8_t>(k);
           }) != end;
}

}  // namespace tunewise
