/*
 * Adapts CommTools to the firmware dialog's link. Image count and versions come from the firmware
 * image table. Loading a file, downloading, stopping and the block counts all go to CommTools, and
 * TakeActivity reads and clears its receive-activity flag.
 */
#include "ui/dialogs/CommToolsFirmwareLink.h"

#include "link/CommTools.h"
#include "link/FirmwareImageTable.h"

namespace tunewise::ui {

int CommToolsFirmwareLink::ImageCount() const {
    return GetImageCount();
}

std::uint16_t CommToolsFirmwareLink::ImageVersion(int index) const {
    return GetImageVersion(index);
}

std::string CommToolsFirmwareLink::LoadImageFile(const std::string& path) {
    std::string error;
    // An empty return means the file was loaded; any other text is the reason it was not.
    if (comm_.LoadFirmwareFile(path, error) == FirmwareFileResult::Loaded)
        return {};
    // When CommTools gives no reason, a fixed message is returned, so a failure never comes back
    // as the empty success string.
    return error.empty() ? std::string("The firmware file cannot be used.") : error;
}

FirmwareResult CommToolsFirmwareLink::Download(int index) {
    return comm_.DownloadFirmware(index);
}

FirmwareResult CommToolsFirmwareLink::DownloadFile() {
    // The loaded file is sent through the same download call as a table image, selected by
    // CommTools::kFirmwareFileImage.
    return comm_.DownloadFirmware(CommTools::kFirmwareFileImage);
}

void CommToolsFirmwareLink::Stop() {
    comm_.StopFirmwareDownload();
}

bool CommToolsFirmwareLink::TakeActivity() {
    // exchange(0) reads and clears the flag in one step, so each burst of received data is
    // reported once.
    return comm_.rxActivity.exchange(0) != 0;
}

std::uint32_t CommToolsFirmwareLink::BlocksSent() const {
    // BlocksSent and BlocksTotal are read straight from CommTools on each call.
    return comm_.FirmwareBlocksSent();
}

std::uint32_t CommToolsFirmwareLink::BlocksTotal() const {
    return comm_.FirmwareBlocksTotal();
}

}  // namespace tunewise::ui
