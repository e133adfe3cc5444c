#include "history/DeviceFile.h"

namespace tunewise {

std::string DeviceFileError::Text() const {
    return line == 0 ? reason : "line " + std::to_string(line) + ": " + reason;
}

std::string DeviceFileName(const Mac&) {
    return {};
}

std::optional<Mac> MacOfDeviceFileName(std::string_view) {
    return std::nullopt;
}

std::string WriteDeviceFile(const ProductDataStruct&, const DeviceText&) {
    return {};
}

DeviceFileContent ContentOfRecord(const ProductDataStruct&, const DeviceText&) {
    return {};
}

DeviceFileRead ReadDeviceFile(std::string_view) {
    return {std::nullopt, {0, "not yet readable"}};
}

void ApplyVersion(const DeviceFileContent&, ProductDataStruct&) {}

}  // namespace tunewise
