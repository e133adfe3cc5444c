// Reading a configuration file that someone else may have put there: only a regular file, and
// only up to a size limit, opened once and in a way that never waits. A FIFO without a writer,
// a terminal, /dev/zero or a directory is refused at once, before a caller connects to a
// device; the bytes come from the same descriptor that was checked, so nothing can swap the
// file between the check and the read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "model/ToolSettings.h"

namespace tunewise {

enum class ConfigFileReadStatus : int {
    Read = 0,
    CannotOpen,      // open or fstat failed; `error` says why (ENOENT, EACCES, ...)
    NotRegularFile,  // a FIFO, device, socket or directory: refused unread
    TooLarge,        // more bytes than the limit: refused unread
    ReadFailed,      // a read from the opened file failed; `error` says why
};

struct ConfigFileRead {
    ConfigFileReadStatus status = ConfigFileReadStatus::Read;
    std::string path;         // the file as the caller named it
    int error = 0;            // errno of a failed open, fstat or read
    std::uintmax_t size = 0;  // the size the file reported (TooLarge)
    std::size_t limit = 0;    // the limit it was read under
    std::string bytes;        // the whole file when Read
    bool Ok() const { return status == ConfigFileReadStatus::Read; }
};

// The whole file at `path`, or why it was refused. Never blocks on a FIFO or device, never
// holds more than `limit` bytes of it in memory.
ConfigFileRead ReadConfigFileBytes(const std::filesystem::path& path,
                                   std::size_t limit = settings::kConfigFileMaxBytes);

}  // namespace tunewise
