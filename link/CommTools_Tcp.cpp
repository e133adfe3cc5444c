#include "link/CommTools.h"

// Placeholder until the TCP session lands.
namespace tunewise {
int CommTools::InitSocket() {
    return 0;
}
int CommTools::EthernetConnect(const std::string&) {
    return -1;
}
int CommTools::EthernetLoadProductInfo() {
    return -1;
}
int CommTools::EthernetLoadConfig() {
    return -1;
}
int CommTools::EthernetLoad() {
    return -1;
}
int CommTools::EthernetSaveConfig() {
    return -1;
}
int CommTools::EthernetDisconnect() {
    return 0;
}
}  // namespace tunewise
