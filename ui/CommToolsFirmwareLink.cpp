#include "ui/CommToolsFirmwareLink.h"

#include "link/CommTools.h"

namespace tunewise::ui {

// Interim: the image table, file images and the stop come with the firmware link.
int CommToolsFirmwareLink::ImageCount() const {
    return 0;
}

std::uint16_t CommToolsFirmwareLink::ImageVersion(int) const {
    return 0;
}

std::string CommToolsFirmwareLink::LoadImageFile(const std::string&) {
    return "Firmware files are not supported yet.";
}

int CommToolsFirmwareLink::Download(int index) {
    return comm_.DownloadFirmware(index);
}

int CommToolsFirmwareLink::DownloadFile() {
    return -1;
}

void CommToolsFirmwareLink::Stop() {}

bool CommToolsFirmwareLink::TakeActivity() {
    return comm_.rxActivity.exchange(0) != 0;
}

}  // namespace tunewise::ui
