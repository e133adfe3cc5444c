#include "link/CommTools.h"

#include "link/os/SerialPortEnum.h"

namespace tunewise {

namespace {
constexpr std::string_view kTranscriptFailed =
    "The session transcript cannot be written; the session goes on without it.";
}  // namespace

CommTools::CommTools(ProductDataStruct& record, LinkOptions options)
    : record_(record), options_(std::move(options)), transcript_(options_.transcriptPath) {}

// The serial reader posts through serialRelay and the discovery receiver through its owner
// and writes to the transcript: both threads are stopped and joined before any member they
// reach goes. The transcript, declared before them, goes last and marks the session's end.
CommTools::~CommTools() {
    discovery.Stop();
    port.ClosePort();
}

void CommTools::InitSerial(LinkHost& owner) {
    ReportTranscriptFailure(owner);
    transcriptHost_.SetTarget(&owner);
    serialOwner = &transcriptHost_;
    serialRelay.SetTarget(&owner);
    port.SetOwner(&serialRelay, WM_SERIAL_DATA);
    port.SetQueue(&queue);
    DiscardSerialInput("before the first operation");
}

void CommTools::ReportTranscriptFailure(LinkHost& host) {
    if (!transcript_.Error().empty() && !transcriptFailureShown_.exchange(true))
        host.ShowMessage(std::string(kTranscriptFailed) + "\n" + transcript_.Error());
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
