#include "link/ProbeReport.h"

namespace tunewise {

std::string ProbeDestinationReport::Summary() const {
    if (failed == 0)
        return destination + ": " + std::to_string(sent) + " sent";
    if (sent == 0 && failed == 1)
        return destination + ": not sent: " + firstFailure;
    return destination + ": " + std::to_string(sent) + " sent, " + std::to_string(failed) +
           " not sent (first " + firstFailedAddress + ": " + firstFailure + ")";
}

std::string ProbeReportText(const std::vector<ProbeDestinationReport>& report) {
    std::string text;
    for (const ProbeDestinationReport& entry : report)
        text += entry.Summary() + '\n';
    return text;
}

}  // namespace tunewise
