#include "link/CommTools.h"

// Placeholder until the serial protocol lands.
namespace tunewise {
int CommTools::SerialConnect(const std::string&, std::uint32_t) {
    return -1;
}
int CommTools::SerialHandshake() {
    return 1;
}
int CommTools::SerialLoadProductInfo() {
    return -1;
}
int CommTools::SerialLoadConfig() {
    return -1;
}
int CommTools::SerialSaveConfig() {
    return -1;
}
int CommTools::SerialDisconnect() {
    return 0;
}
void CommTools::ResetTransfer() {}
}  // namespace tunewise
