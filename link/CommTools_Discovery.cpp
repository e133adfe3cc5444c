#include "link/CommTools.h"

// Placeholder until discovery lands.
namespace tunewise {
int CommTools::StartDiscovery(LinkHost& owner) {
    discoveryOwner = &owner;
    return 0;
}
int CommTools::SendProbe() {
    return 0;
}
int CommTools::StopDiscovery() {
    return 0;
}
}  // namespace tunewise
