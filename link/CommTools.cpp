#include "link/CommTools.h"

#include "link/os/SerialPortEnum.h"

namespace tunewise {

CommTools::CommTools(ProductDataStruct& record, LinkOptions options)
    : record_(record), options_(std::move(options)) {}

// The serial reader posts through serialRelay and the discovery receiver through its owner:
// both threads are stopped and joined before any member they reach goes.
CommTools::~CommTools() {
    discovery.Stop();
    port.ClosePort();
}

void CommTools::InitSerial(LinkHost& owner) {
    serialOwner = &owner;
    serialRelay.SetTarget(&owner);
    port.SetOwner(&serialRelay, WM_SERIAL_DATA);
    port.SetQueue(&queue);
    queue.ClearQueue();
}

void CommTools::FillPortList(std::vector<std::string>& list) {
    list.assign({"None"});
    std::vector<SerialPortInfo> ports;
    // A failing enumeration still leaves "None" and whatever was found before the failure.
    portListError_ = ListSerialPorts(ports);
    for (const SerialPortInfo& info : ports) {
        std::string name = PortNameOf(info.friendlyName);
        if (!name.empty())
            list.push_back(std::move(name));
    }
    for (const std::string& path : options_.extraSerialPorts)
        list.push_back(path);
}

void CommTools::SetSerialBaud(std::uint32_t speed) {
    port.SetBaudRate(speed);
}

}  // namespace tunewise
