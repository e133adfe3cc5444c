// Bytes as a reader sees them in a transcript: 16 a line, the line's offset, the bytes in hex
// and the printable ASCII beside them. Runs of bytes that must not be shown (the device
// password) come out as "**" in the hex column and '*' in the text column. Nothing here does
// I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tunewise {

// A run of bytes within a larger run: `length` bytes from `offset`.
struct ByteRange {
    std::size_t offset = 0;
    std::size_t length = 0;

    std::size_t End() const { return offset + length; }
    bool Empty() const { return length == 0; }
    bool Contains(std::size_t at) const { return at >= offset && at < End(); }
    bool operator==(const ByteRange&) const = default;
};

// The part of `range` that falls within [from, from + size), counted from `from`; empty when
// none does.
ByteRange Within(ByteRange range, std::size_t from, std::size_t size);

// Whether any byte of `bytes` (of `size` bytes) falls in one of the ranges.
bool AnyWithin(std::span<const ByteRange> ranges, std::size_t size);

// Every place `needle` stands in `bytes` (none for an empty needle).
std::vector<ByteRange> Occurrences(std::span<const std::uint8_t> bytes,
                                   std::span<const std::uint8_t> needle);

// The lines of the dump: "0000  73 61 76 65 0a" ... "  |save.|", the hex column padded to a
// full line so that the text columns line up, an extra space after the eighth byte. The offset
// has four hex digits, more when the bytes need them. No lines for no bytes.
std::vector<std::string> HexDumpLines(std::span<const std::uint8_t> bytes,
                                      std::span<const ByteRange> hidden = {});

}  // namespace tunewise
