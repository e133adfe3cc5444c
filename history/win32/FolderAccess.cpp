#include <windows.h>
// After windows.h:
#include <aclapi.h>

#include <array>
#include <memory>

#include "history/FolderAccess.h"
#include "platform/SystemError.h"

namespace tunewise {

namespace {

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};

// What lets a trustee look into the folder or change it.
constexpr ACCESS_MASK kUseRights = FILE_LIST_DIRECTORY | FILE_READ_DATA | FILE_READ_EA |
                                   FILE_ADD_FILE | FILE_WRITE_DATA | FILE_ADD_SUBDIRECTORY |
                                   FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER | GENERIC_READ |
                                   GENERIC_WRITE | GENERIC_ALL;

// Whether the access list lets the well-known group `group` use the folder itself.
bool Admits(const ACL& dacl, WELL_KNOWN_SID_TYPE group) {
    for (DWORD i = 0; i < dacl.AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(const_cast<ACL*>(&dacl), i, &ace))
            continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
        // Only what admits a trustee, and applies to the folder rather than only to what is
        // made in it.
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE ||
            (allowed->Header.AceFlags & INHERIT_ONLY_ACE) != 0)
            continue;
        if ((allowed->Mask & kUseRights) != 0 &&
            IsWellKnownSid(const_cast<DWORD*>(&allowed->SidStart), group))
            return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> FolderAccessRefusal(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        return "is not a folder";
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR raw = nullptr;
    const DWORD got =
        GetNamedSecurityInfoW(directory.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &raw);
    if (got != ERROR_SUCCESS)
        return "cannot be read: " + WindowsErrorText(got);
    const std::unique_ptr<void, LocalFreer> descriptor(raw);
    if (dacl == nullptr)
        return "is open to other users (it has no access list: everyone may use it)";
    for (const WELL_KNOWN_SID_TYPE group :
         {WinWorldSid, WinBuiltinUsersSid, WinAuthenticatedUserSid}) {
        if (Admits(*dacl, group)) {
            return "is open to other users (its configurations are the owner's alone: "
                   "let its owner alone use it)";
        }
    }
    return std::nullopt;
}

}  // namespace tunewise
