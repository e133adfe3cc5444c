#include "link/CommTools.h"

#include "link/LinkTexts.h"
#include "link/os/SerialPortEnum.h"

namespace tunewise {

namespace {
// The longest the destructor waits for a stopped download to return; a stop ends one within
// milliseconds, so this is reached only by a caller that never returns from its host.
constexpr auto kDownloadEndWait = std::chrono::seconds(5);
}  // namespace

// The port posts into the relay and fills the queue from the start: no order of calls leaves
// its reader without them.
CommTools::CommTools(ProductDataStruct& record, LinkOptions options)
    : record_(record), options_(std::move(options)), transcript_(options_.transcriptPath) {
    port.SetOwner(&serialRelay, WM_SERIAL_DATA);
    port.SetQueue(&queue);
}

// Every thread that reaches a member is stopped and joined here, before any member goes,
// whatever state the caller left: a download running on the caller's worker is stopped and
// waited for (it uses the port, the queue, the relay and the transcript); the discovery
// receiver posts through its owner and writes to the transcript; the serial reader posts
// through serialRelay into the queue. The transcript, declared before them all, goes last
// and marks the session's end.
CommTools::~CommTools() {
    {
        std::unique_lock lock(fwMutex_);
        if (fwBusy_) {
            fwStop.Set();
            serialRelay.Wake();
            fwIdle_.wait_for(lock, kDownloadEndWait, [this] { return !fwBusy_; });
        }
    }
    discovery.Stop();
    port.ClosePort();
}

void CommTools::InitSerial(LinkHost& owner) {
    ReportTranscriptFailure(owner);
    transcriptHost_.SetTarget(&owner);
    serialOwner = &transcriptHost_;
    serialRelay.SetTarget(&owner);
    DiscardSerialInput("before the first operation");
}

void CommTools::ReportTranscriptFailure(LinkHost& host) {
    if (!transcript_.Error().empty() && !transcriptFailureShown_.exchange(true))
        host.ShowMessage(std::string(texts::kTranscriptFailed) + "\n" + transcript_.Error());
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

std::string CommTools::TimedOut(std::string_view message) const {
    std::string text(message);
    if (deadline_.Passed())
        text += "\n" + texts::TimeLimitReached(deadline_.Limit());
    return text;
}

void CommTools::SetSerialBaud(std::uint32_t speed) {
    port.SetBaudRate(speed);
}

}  // namespace tunewise
