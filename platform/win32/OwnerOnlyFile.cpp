#include "platform/OwnerOnlyFile.h"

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
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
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

// The owner-only access list, for CreateFileW and for a file already open.
class OwnerOnlySecurity {
  public:
    OwnerOnlySecurity();
    ~OwnerOnlySecurity();
    OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
    OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;

    // For CreateFileW; nothing when the descriptor could not be made (the file then gets
    // the folder's access list).
    SECURITY_ATTRIBUTES* Attributes() { return descriptor_ != nullptr ? &attributes_ : nullptr; }
    // Gives an open file (opened with WRITE_DAC) this access list; false when it could not.
    bool ApplyTo(HANDLE file) const;

  private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

OwnerOnlySecurity::OwnerOnlySecurity() {
    const std::wstring user = CurrentUserSid();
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
    if (!GetSecurityDescriptorDacl(descriptor_, &present, &dacl, &defaulted) || !present)
        return false;
    return SetSecurityInfo(file, SE_FILE_OBJECT,
                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                           nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

}  // namespace

OwnerOnlyFile OpenOwnerOnly(const std::filesystem::path& path, OwnerOnlyOpen how) {
    OwnerOnlySecurity security;
    // A transcript is appended to while others may read it; the other files are written
    // whole by one writer. WRITE_DAC lets MakeOwnerOnly take the others' access later.
    const bool append = how == OwnerOnlyOpen::Append;
    const DWORD access = (append ? FILE_APPEND_DATA : GENERIC_WRITE) | READ_CONTROL | WRITE_DAC;
    const DWORD share = append ? FILE_SHARE_READ : 0;
    const DWORD disposition = how == OwnerOnlyOpen::CreateNew ? CREATE_NEW
                              : append                        ? OPEN_ALWAYS
                                                              : CREATE_ALWAYS;
    OwnerOnlyFile result;
    result.file =
        UniqueHandle(::CreateFileW(path.c_str(), access, share, security.Attributes(), disposition,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    const DWORD error = ::GetLastError();
    if (!result.file) {
        result.error = static_cast<int>(error);
        return result;
    }
    result.existed = how != OwnerOnlyOpen::CreateNew && error == ERROR_ALREADY_EXISTS;
    return result;
}

bool MakeOwnerOnly(const NativeFile& file) {
    return OwnerOnlySecurity().ApplyTo(file.Get());
}

int MakeOwnerOnlyDirectory(const std::filesystem::path& path) {
    // As the files' list, handed down to the files and folders made in it.
    const std::wstring user = CurrentUserSid();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (user.empty() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(
            (L"D:P(A;OICI;FA;;;" + user + L")").c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        return static_cast<int>(GetLastError() != 0 ? GetLastError() : ERROR_ACCESS_DENIED);
    }
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor;
    const bool made = CreateDirectoryW(path.c_str(), &attributes) != 0;
    const DWORD error = made ? 0 : GetLastError();
    LocalFree(descriptor);
    return static_cast<int>(error);
}

}  // namespace tunewise
