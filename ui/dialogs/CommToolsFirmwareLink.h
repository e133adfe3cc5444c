// The firmware dialog's view of the link manager.
#pragma once

#include "ui/dialogs/FirmwareLink.h"

namespace tunewise {
class CommTools;
}

namespace tunewise::ui {

// Binds the FirmwareLink interface to the CommTools given at construction, keeping only a
// reference to it.
class CommToolsFirmwareLink : public FirmwareLink {
  public:
    // Explicit, so a CommTools never turns into a link by implicit conversion.
    explicit CommToolsFirmwareLink(CommTools& comm) : comm_(comm) {}

    int ImageCount() const override;
    std::uint16_t ImageVersion(int index) const override;
    std::string LoadImageFile(const std::string& path) override;
    FirmwareResult Download(int index) override;
    FirmwareResult DownloadFile() override;
    void Stop() override;
    bool TakeActivity() override;
    std::uint32_t BlocksSent() const override;
    std::uint32_t BlocksTotal() const override;

  private:
    // A reference, not owned: the CommTools must outlive this link.
    CommTools& comm_;
};

}  // namespace tunewise::ui
