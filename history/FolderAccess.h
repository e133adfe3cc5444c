// Who may use the history's folder: its owner alone. The check is the system's own (posix/:
// the folder's owner and mode; win32/: the folder's access list).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tunewise {

// Why the folder may not hold a history (one line, without the folder's name: the caller
// names it), or nothing when its owner alone may use it.
std::optional<std::string> FolderAccessRefusal(const std::filesystem::path& directory);

}  // namespace tunewise
