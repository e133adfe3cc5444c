// The file a session transcript goes to: opened for appending and kept private to its owner
// (created with mode 0600; an existing file loses any group and other permission bits; on
// Windows an access list that admits the owner alone), never
// through a symbolic link at the last component, and only when it is a regular file. Text
// handed over is written by a thread of its own, so that a slow disk never holds up the
// thread that hands it over.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#ifdef _WIN32
#include "platform/UniqueHandle.h"
#else
#include "platform/UniqueFd.h"
#endif

namespace tunewise {

class TranscriptFile {
  public:
    // Text waiting to be written beyond this is refused rather than queued.
    static constexpr std::size_t kMaxPending = 4 * 1024 * 1024;

    // Opens `path` and starts the writer. On failure IsOpen() is false and Error() says why
    // ("PATH: reason"); nothing is written then.
    explicit TranscriptFile(const std::string& path);
    // Writes everything handed over, then stops and joins the writer.
    ~TranscriptFile();
    TranscriptFile(const TranscriptFile&) = delete;
    TranscriptFile& operator=(const TranscriptFile&) = delete;

    bool IsOpen() const { return file_.Valid(); }
    const std::string& Error() const { return error_; }

    // Hands `text` to the writer and returns without waiting for the disk. False (and nothing
    // queued) when the file is not open or kMaxPending bytes already wait, unless
    // `evenWhenBehind`. Thread-safe.
    bool Append(std::string text, bool evenWhenBehind = false);

  private:
    void Run();
    // Writes all of `text`; false once the file has failed (nothing more is written then).
    bool WriteAll(const std::string& text);

#ifdef _WIN32
    UniqueHandle file_;
#else
    UniqueFd file_;
#endif
    std::string error_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string pending_;
    bool stopping_ = false;
    bool failed_ = false;  // the writer's alone
    std::thread writer_;   // last: started when everything it uses is there
};

}  // namespace tunewise
