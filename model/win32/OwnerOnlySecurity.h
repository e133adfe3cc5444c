// The access list of a file that holds secrets (an exported configuration, a transcript) on
// Windows: protected (nothing handed down from the folder) and admitting only the user the
// process runs as, as mode 0600 does on Linux.
#pragma once

#include <windows.h>

namespace tunewise {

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

}  // namespace tunewise
