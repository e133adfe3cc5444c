/*
 * Gives files and folders access for their owning user only. OpenOwnerOnly opens with flags chosen
 * by OpenFlags, creating at mode 0600 (less any umask bits), refusing a symbolic link as the last
 * path part, then turning blocking back on; MakeOwnerOnly strips group and other bits from a file
 * already open; MakeOwnerOnlyDirectory makes a 0700 folder.
 */
#include "platform/OwnerOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace tunewise {

namespace {

int OpenFlags(OwnerOnlyOpen how) {
    // Non-blocking only for the open: a FIFO without a reader must not hold the caller.
    const int common = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    switch (how) {
        case OwnerOnlyOpen::CreateNew:
            return common | O_EXCL;
        case OwnerOnlyOpen::Append:
            return common | O_APPEND;
        case OwnerOnlyOpen::Truncate:
            return common | O_TRUNC;
    }
    return common | O_EXCL;
}

}  // namespace

OwnerOnlyFile OpenOwnerOnly(const std::filesystem::path& path, OwnerOnlyOpen how) {
    OwnerOnlyFile result;
    struct stat before {};
    // Looked at before the open, since O_CREAT makes the file exist either way; CreateNew needs no
    // look, as O_EXCL fails on any existing name.
    result.existed = how != OwnerOnlyOpen::CreateNew && ::lstat(path.c_str(), &before) == 0;
    UniqueFd fd(::open(path.c_str(), OpenFlags(how), S_IRUSR | S_IWUSR));
    if (!fd) {
        result.error = errno;
        return result;
    }
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    // On failure fd closes the file as it leaves scope, so no half-set file is handed back.
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        result.error = errno;
        return result;
    }
    result.file = std::move(fd);
    return result;
}

bool MakeOwnerOnly(const NativeFile& file) {
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return false;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return true;
    return ::fchmod(file.Get(), status.st_mode & S_IRWXU) == 0;
}

int MakeOwnerOnlyDirectory(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0)
        return errno;
    // The umask may have taken the owner's bits; nobody else's are there to take.
    return ::chmod(path.c_str(), 0700) == 0 ? 0 : errno;
}

}  // namespace tunewise
