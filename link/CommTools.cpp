#include "link/CommTools.h"

namespace tunewise {

CommTools::CommTools(ProductDataStruct& record, LinkOptions options)
    : record_(record), options_(std::move(options)) {}

CommTools::~CommTools() = default;

int CommTools::InitSerial(LinkHost& owner) {
    serialOwner = &owner;
    serialRelay.SetTarget(&owner);
    port.SetOwner(&serialRelay, WM_SERIAL_DATA);
    port.SetQueue(&queue);
    queue.ClearQueue();
    return 0;
}

int CommTools::FillPortList(std::vector<std::string>& list) {
    list.assign({"None"});
    return 0;
}

int CommTools::SetSerialBaud(std::uint32_t speed) {
    port.SetBaudRate(speed);
    return 0;
}

}  // namespace tunewise
