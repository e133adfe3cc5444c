/*
 * Returns why a folder is refused, or nothing when it is a directory that the effective user owns
 * and that grants no permission bits to group or others.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "history/FolderAccess.h"
#include "platform/SystemError.h"

namespace tunewise {

std::optional<std::string> FolderAccessRefusal(const std::filesystem::path& directory) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0)
        return "cannot be read: " + SystemErrorText(errno);
    if (!S_ISDIR(info.st_mode))
        return "is not a folder";
    if (info.st_uid != ::geteuid())
        return "belongs to another user";
    // A mode of 0750 leaves 050 here and is refused, while 0700 passes.
    if ((info.st_mode & 077) != 0)
        return "is open to other users (its configurations are the owner's alone: chmod 700 it)";
    return std::nullopt;
}

}  // namespace tunewise
