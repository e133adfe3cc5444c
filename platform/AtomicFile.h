// Replacing a file so that readers see either the old contents or the whole new contents:
// the bytes go to a fresh file beside the target, are flushed to the disk, and the fresh
// file is then renamed over the target. A new file is readable and writable by its owner
// only (mode 0600, whatever the umask); a replaced file keeps the permissions it had. On
// Linux a symbolic link stays (the file it leads to is the one replaced), and anything but a
// regular file (a FIFO, a device, a folder) is refused.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tunewise {

// True when the whole file was written and is in place. On failure the target is as it was,
// no temporary file is left behind and `why` says what went wrong.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string& why);

}  // namespace tunewise
