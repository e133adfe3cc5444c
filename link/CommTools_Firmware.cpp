#include "link/CommTools.h"

// Placeholder until the firmware download lands.
namespace tunewise {
int CommTools::DownloadFirmware(int) {
    return -1;
}
}  // namespace tunewise
