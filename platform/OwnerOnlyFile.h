// Files that may hold a secret (an exported configuration, a transcript, a report) admit their
// owner alone: on Linux mode 0600 whatever the umask, on Windows a protected access list
// (nothing handed down from the folder) that names only the user the process runs as.
#pragma once

#include <filesystem>

#ifdef _WIN32
#include "platform/UniqueHandle.h"
#else
#include "platform/UniqueFd.h"
#endif

namespace tunewise {

#ifdef _WIN32
using NativeFile = UniqueHandle;
#else
using NativeFile = UniqueFd;
#endif

enum class OwnerOnlyOpen {
    CreateNew,  // a new file; refused when the name is taken
    Append,     // the file there, writes going to its end, or a new one
    Truncate,   // the file there, emptied, or a new one
};

struct OwnerOnlyFile {
    NativeFile file;       // not valid when the open failed
    int error = 0;         // why it failed: errno, or on Windows GetLastError()
    bool existed = false;  // the name was a file before (Append and Truncate)
};

// Opens `path` for writing. A file it makes admits its owner alone; one that was there keeps
// its permissions (MakeOwnerOnly takes the others'). A symbolic link at the last component is
// not followed (ELOOP on Linux; on Windows the link itself is opened, for the caller to
// refuse), and the open never waits for a FIFO's reader. The file may be anything the name
// stands for: a caller that wants a regular file looks.
OwnerOnlyFile OpenOwnerOnly(const std::filesystem::path& path, OwnerOnlyOpen how);

// Takes from an open file every access but its owner's (Linux: the group's and others'
// permission bits; Windows: the owner-only access list, the file opened by OpenOwnerOnly).
// False, the reason in errno or GetLastError(), when it could not.
bool MakeOwnerOnly(const NativeFile& file);

// Makes the folder `path` (its parent must be there) that admits its owner alone: on Linux mode
// 0700 whatever the umask, on Windows a protected access list naming only the user the process
// runs as, handed down to what is made in it. 0 when made, else the reason (errno, or on Windows
// GetLastError()); a name already taken is EEXIST (ERROR_ALREADY_EXISTS).
int MakeOwnerOnlyDirectory(const std::filesystem::path& path);

}  // namespace tunewise
