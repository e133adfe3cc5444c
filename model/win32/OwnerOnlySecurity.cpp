/*
 * Builds a security descriptor whose protected DACL grants full file access only to the process's
 * user. Attributes hands it to file creation, and ApplyTo copies its DACL onto a file already
 * open. When the user's SID or the descriptor can't be made, descriptor_ stays null and both
 * report nothing.
 */
#include "model/win32/OwnerOnlySecurity.h"

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace tunewise {

namespace {

// The string form of the user this process runs as ("S-1-5-21-..."); empty when unknown.
std::wstring CurrentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // This first call only learns the needed size; it fails and fills `size`.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    // A size of 0 means the size query itself failed.
    const bool ok = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    wchar_t* text = nullptr;
    if (!ok || !ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid,
                                       &text))
        return {};
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

}  // namespace

OwnerOnlySecurity::OwnerOnlySecurity() {
    const std::wstring user = CurrentUserSid();
    // "D:P" is a protected DACL, followed by one allow entry giving FA (full access) to this SID
    // alone.
    if (!user.empty() &&
        ConvertStringSecurityDescriptorToSecurityDescriptorW(
            (L"D:P(A;;FA;;;" + user + L")").c_str(), SDDL_REVISION_1, &descriptor_, nullptr)) {
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
}

OwnerOnlySecurity::~OwnerOnlySecurity() {
    if (descriptor_ != nullptr)
        LocalFree(descriptor_);
}

bool OwnerOnlySecurity::ApplyTo(HANDLE file) const {
    if (descriptor_ == nullptr)
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    // This also refuses a descriptor that carries no DACL at all.
    if (!GetSecurityDescriptorDacl(descriptor_, &present, &dacl, &defaulted) || !present)
        return false;
    // The protected flag drops entries inherited from the folder; owner and group are left as they
    // are.
    return SetSecurityInfo(file, SE_FILE_OBJECT,
                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                           nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

}  // namespace tunewise
