// What the firmware update dialog needs of the link: the images it may offer, an image
// taken from a file, the download itself (run on the dialog's worker thread), a way to stop
// that download, and the activity flag that moves the progress bar.
#pragma once

#include <cstdint>
#include <string>

#include "link/LinkResult.h"

namespace tunewise::ui {

class FirmwareLink {
  public:
    virtual ~FirmwareLink() = default;

    virtual int ImageCount() const = 0;
    virtual std::uint16_t ImageVersion(int index) const = 0;
    // Reads an image file for DownloadFile; an empty result on success, else the reason.
    virtual std::string LoadImageFile(const std::string& path) = 0;

    // Both run on the worker thread.
    virtual FirmwareResult Download(int index) = 0;
    virtual FirmwareResult DownloadFile() = 0;
    // Called from the window's thread: makes a running download return soon.
    virtual void Stop() = 0;

    // Reads and clears the activity flag (set by the download for each block it sends).
    virtual bool TakeActivity() = 0;

    // Blocks the running or last download has sent (the last one sent is block BlocksSent(),
    // counted from 1), and of how many; for a failure's message.
    virtual std::uint32_t BlocksSent() const = 0;
    virtual std::uint32_t BlocksTotal() const = 0;
};

}  // namespace tunewise::ui
