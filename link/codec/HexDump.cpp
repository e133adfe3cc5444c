/*
 * Formats bytes as hex-dump rows for the transcript and finds the byte runs that must be masked in
 * them. Occurrences finds every place a needle appears, Within and AnyWithin clip such ranges to a
 * window, and HexDumpLines prints each 16-byte row with its offset, hex column and text column.
 * Any byte inside a hidden range comes out as stars in both columns.
 */
#include "link/codec/HexDump.h"

#include <algorithm>

namespace tunewise {

namespace {

constexpr std::size_t kPerLine = 16;
constexpr char kDigits[] = "0123456789abcdef";

// Scans every range for each byte, so the cost of a dump grows with the number of hidden ranges.
bool Hidden(std::span<const ByteRange> hidden, std::size_t at) {
    return std::any_of(hidden.begin(), hidden.end(),
                       [at](const ByteRange& range) { return range.Contains(at); });
}

std::string Offset(std::size_t value, std::size_t digits) {
    std::string text(digits, '0');
    // Fills hex digits from the right and stops once the value runs out, so the leading zeros come
    // from the initial fill: 0x1a0 with 4 digits gives "01a0".
    for (std::size_t i = digits; i > 0 && value != 0; --i, value >>= 4)
        text[i - 1] = kDigits[value & 0xF];
    return text;
}

}  // namespace

ByteRange Within(ByteRange range, std::size_t from, std::size_t size) {
    const std::size_t begin = std::max(range.offset, from);
    const std::size_t end = std::min(range.End(), from + size);
    // Worked example: range {10, 8} within from 12, size 4 gives begin 12 and end 16, so the
    // result is {0, 4}, counted from `from`.
    return begin < end ? ByteRange{begin - from, end - begin} : ByteRange{};
}

bool AnyWithin(std::span<const ByteRange> ranges, std::size_t size) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [size](const ByteRange& range) { return !Within(range, 0, size).Empty(); });
}

std::vector<ByteRange> Occurrences(std::span<const std::uint8_t> bytes,
                                   std::span<const std::uint8_t> needle) {
    std::vector<ByteRange> found;
    if (needle.empty())
        return found;
    // Steps one byte past each match start, so overlapping matches are all found: "aa" in "aaa"
    // gives {0, 2} and {1, 2}.
    for (auto at = bytes.begin();;) {
        at = std::search(at, bytes.end(), needle.begin(), needle.end());
        if (at == bytes.end())
            return found;
        found.push_back({static_cast<std::size_t>(at - bytes.begin()), needle.size()});
        ++at;
    }
}

std::vector<std::string> HexDumpLines(std::span<const std::uint8_t> bytes,
                                      std::span<const ByteRange> hidden) {
    std::vector<std::string> lines;
    if (bytes.empty())
        return lines;
    std::size_t digits = 4;
    // Widens the offset until the last row's offset fits: 65536 bytes end at 0xffff, which is 4
    // digits, but 65537 end at 0x10000, which needs 5. The cap keeps the shift below the width of
    // size_t.
    while (digits < 2 * sizeof(std::size_t) && ((bytes.size() - 1) >> (4 * digits)) != 0)
        ++digits;
    for (std::size_t start = 0; start < bytes.size(); start += kPerLine) {
        const std::size_t count = std::min(kPerLine, bytes.size() - start);
        std::string line = Offset(start, digits) + "  ";
        std::string text;
        for (std::size_t i = 0; i < kPerLine; ++i) {
            // Added even on a short last row, so its padding lines up with a full row.
            if (i == kPerLine / 2)
                line += ' ';
            // Three spaces for each missing byte keep the text column of the last row aligned.
            if (i >= count) {
                line += "   ";
                continue;
            }
            const std::uint8_t byte = bytes[start + i];
            if (Hidden(hidden, start + i)) {
                line += "**";
                text += '*';
            } else {
                line += kDigits[byte >> 4];
                line += kDigits[byte & 0xF];
                // Only printable ASCII from 0x20 to 0x7e is shown as itself; any other byte is
                // shown as '.'.
                text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
            }
            line += ' ';
        }
        line += " |" + text + "|";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace tunewise
