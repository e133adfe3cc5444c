// The login reply: received bytes collected in a fixed buffer that always keeps a last
// zero byte, and the keyword test. A reply passes a keyword when its text - from the first
// byte above 13 (line breaks and other control bytes before it are skipped) to the first
// zero byte - contains the keyword.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tunewise {

class ReplyBuffer {
  public:
    static constexpr std::size_t kSize = 4096;

    // Zeroes the buffer and empties it.
    void Clear();
    // Room after the bytes already received, one byte short of the end.
    std::span<std::uint8_t> Room();
    void Added(std::size_t count);
    std::size_t Count() const { return count_; }
    std::span<const std::uint8_t> Bytes() const { return std::span(bytes_).first(count_); }
    bool Passes(std::string_view keyword) const { return TextContains(bytes_, keyword); }

    static bool TextContains(std::span<const std::uint8_t> bytes, std::string_view keyword);

  private:
    std::array<std::uint8_t, kSize> bytes_{};
    std::size_t count_ = 0;
};

}  // namespace tunewise
