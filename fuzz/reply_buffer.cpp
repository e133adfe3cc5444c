// The TCP session's reply buffer and its keyword test. Input: a keyword length and keyword,
// then chunks, each a length byte and up to that many bytes (255: one byte repeated beyond the
// buffer's size), received into the buffer as the socket would deliver them. The room must
// always end one byte short of the buffer's end (the zero byte that ends the text) and the
// count must be what was received.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "link/codec/ReplyBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tunewise;
    std::span<const std::uint8_t> input(data, size);
    const auto take = [&](std::size_t count) {
        const auto taken = input.first(std::min(count, input.size()));
        input = input.subspan(taken.size());
        return taken;
    };
    const auto byte = [&]() -> std::size_t {
        const auto one = take(1);
        return one.empty() ? 0 : one[0];
    };

    const auto keywordBytes = take(byte() % 16);
    const std::string_view keyword(reinterpret_cast<const char*>(keywordBytes.data()),
                                   keywordBytes.size());
    ReplyBuffer::TextContains(input, keyword);

    static ReplyBuffer reply;  // 4 KiB: one for the run, cleared for each input
    static std::vector<std::uint8_t> flood;
    reply.Clear();
    // Once the buffer is full nothing received changes it, so the chunks end there.
    while (!input.empty() && !reply.Room().empty()) {
        // A length byte of 255 stands for a large delivery of one repeated byte, larger than
        // any room, so that short inputs reach a full buffer too.
        const std::size_t asked = byte();
        if (asked == 255)
            flood.assign(ReplyBuffer::kSize, static_cast<std::uint8_t>(byte()));
        const std::span<const std::uint8_t> chunk =
            asked == 255 ? std::span<const std::uint8_t>(flood) : take(asked);
        const std::span<std::uint8_t> room = reply.Room();
        const std::size_t before = reply.Count();
        fuzz::Check(before + room.size() == ReplyBuffer::kSize - 1,
                    "the room ends one byte short of the buffer's end");
        const std::size_t n = std::min(room.size(), chunk.size());
        std::copy_n(chunk.begin(), n, room.begin());
        reply.Added(n);
        fuzz::Check(reply.Count() == before + n, "the count grows by what was received");
        fuzz::Check(std::equal(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n),
                               reply.Bytes().begin() + static_cast<std::ptrdiff_t>(before)),
                    "the received bytes are kept as they came");
        reply.Passes(keyword);
    }
    // The session's own keywords, on what was received.
    reply.Passes("login:");
    reply.Passes("Password:");
    reply.Passes("OK");
    // More than the room: the count stops one byte short of the end.
    reply.Added(ReplyBuffer::kSize);
    fuzz::Check(reply.Count() == ReplyBuffer::kSize - 1, "the count never reaches the end");
    fuzz::Check(reply.Room().empty(), "a full buffer has no room");
    reply.Passes(keyword);
    return 0;
}
