// The session transcript a support engineer reads: one entry per event of the links, each of
// its lines starting with the local wall-clock time to the millisecond. Byte entries carry a
// hex dump (link/codec/HexDump.h) in which the ranges the caller names as secret are masked;
// the caller knows the protocol and so knows where the device password travels. The start and
// the end of the session are marked. Thread-safe; an entry is handed to the file's own writer
// (link/os/TranscriptFile.h) and never waits for the disk.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/codec/HexDump.h"
#include "link/os/TranscriptFile.h"

namespace tunewise {

class Transcript {
  public:
    // An empty path: no transcript; every entry is then dropped at once.
    explicit Transcript(const std::string& path);
    // Marks the end of the session and waits until everything is in the file.
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    // Whether entries go anywhere.
    bool Active() const { return file_.has_value(); }
    // Why the file could not be opened ("PATH: reason"); empty when it was or there is none.
    const std::string& Error() const { return error_; }

    // A line of text; a text of several lines becomes one entry, the lines after the first
    // indented. Control characters show as \xNN.
    void Note(std::string_view text);
    // `heading`, the count of bytes and, when any byte of `bytes` is in `secret`, the words
    // "(password masked)"; then the dump of the bytes with the secret ones masked.
    void Dump(std::string_view heading, std::span<const std::uint8_t> bytes,
              std::span<const ByteRange> secret = {});

  private:
    // Stamps the entry's lines with the time and hands them over, in the order of the stamps.
    void Add(std::string_view first, std::span<const std::string> more, bool evenWhenBehind);

    std::string error_;
    std::mutex mutex_;
    unsigned long long leftOut_ = 0;  // entries refused while the writer was behind
    std::optional<TranscriptFile> file_;
};

}  // namespace tunewise
