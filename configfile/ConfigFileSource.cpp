/*
 * Reads a file's bytes in chunks through the given read function, up to the limit the result
 * carries. A file whose size is already known to be over the limit, a failed read, or a read that
 * goes past the limit ends in a refused result. That result keeps its path and size but has no
 * bytes, so no partial document reaches the parser.
 */
#include <array>
#include <utility>

#include "configfile/LimitedRead.h"

namespace tunewise {

ConfigFileRead RefusedRead(ConfigFileRead result, ConfigFileReadStatus status, int error) {
    result.status = status;
    result.error = error;
    // Bytes already read are dropped so a refused result never carries part of a file.
    result.bytes.clear();
    return result;
}

ConfigFileRead ReadUpToLimit(ConfigFileRead result, const ReadSome& read) {
    const std::size_t limit = result.limit;
    // A size known before reading that is over the limit is refused without a single read.
    if (result.size > limit)
        return RefusedRead(std::move(result), ConfigFileReadStatus::TooLarge);
    result.bytes.reserve(static_cast<std::size_t>(result.size));
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const std::size_t left = limit - result.bytes.size();
        // Near the limit, one byte more than the room left is asked for. With a limit of 100 and
        // nothing read, 101 is requested, and receiving 101 bytes proves the file too large.
        const std::size_t want = left >= chunk.size() ? chunk.size() : left + 1;
        int error = 0;
        const long long got = read(std::span(chunk).first(want), error);
        if (got < 0)
            return RefusedRead(std::move(result), ConfigFileReadStatus::ReadFailed, error);
        if (got == 0)
            break;
        result.bytes.append(chunk.data(), static_cast<std::size_t>(got));
        if (result.bytes.size() > limit) {
            result.size = result.bytes.size();
            return RefusedRead(std::move(result), ConfigFileReadStatus::TooLarge);
        }
    }
    result.size = result.bytes.size();
    return result;
}

}  // namespace tunewise
