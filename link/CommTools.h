// The link manager: holds every piece of link state and offers the link operations.
// The operations block their caller until the exchange has finished, report through the
// LinkHost they were given and return a typed result (link/LinkResult.h). The implementation
// is split by link; the operating-system adapters it uses are in link/os/, the byte formats in
// link/codec/:
//   CommTools.cpp            set-up, port list
//   CommTools_Serial.cpp     serial configuration protocol
//   CommTools_SerialFrame.cpp  receiving one serial frame
//   CommTools_Discovery.cpp  Ethernet discovery
//   CommTools_Tcp.cpp        Ethernet configuration session
//   CommTools_Firmware.cpp   firmware download
// With LinkOptions::transcriptPath set, every exchange also goes to the session transcript
// (link/Transcript.h), the device password masked where the protocol carries it.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/FirmwareImageTable.h"
#include "link/LinkHost.h"
#include "link/LinkResult.h"
#include "link/OperationDeadline.h"
#include "link/ProbeReport.h"
#include "link/SerialDataRelay.h"
#include "link/Transcript.h"
#include "link/TranscriptHost.h"
#include "link/codec/BufferQueue.h"
#include "link/codec/PasswordBytes.h"
#include "link/codec/TransferFrame.h"
#include "link/os/COMPort.h"
#include "link/os/DiscoveryReceiver.h"
#include "link/os/StopSignal.h"
#include "link/os/TcpStream.h"
#include "model/ProductDataStruct.h"
#include "model/ToolSettings.h"

namespace tunewise {

class ConfigTransfer;

// Run-time options of the links; the defaults are the tool's settings.
struct LinkOptions {
    // Where probes go: dotted addresses and CIDR ranges up to /16, a probe to each host of a
    // range (link/codec/DiscoveryAddress.h); none: the limited broadcast plus every
    // interface's own broadcast.
    std::vector<std::string> discoveryAddresses;
    std::uint16_t discoveryPort = settings::kDiscoveryPort;
    std::uint16_t tcpPort = settings::kSessionTcpPort;
    std::vector<std::string> extraSerialPorts;  // paths given by option, listed as they are
    // Where the session transcript goes (none: no transcript). A file that cannot be opened is
    // reported once through the host's ShowMessage; the links work on without a transcript.
    std::string transcriptPath;
    // The longest a whole save may take, however the device keeps the line busy.
    std::chrono::milliseconds saveTimeLimit = settings::kSaveTimeLimit;
    // The longest any other whole operation may take (a connect with its handshake or login,
    // a load), however the device keeps the line busy. The time-out message it ends with says
    // the limit on a second line.
    std::chrono::milliseconds operationTimeLimit = settings::kOperationTimeLimit;
};

class CommTools {
  public:
    explicit CommTools(ProductDataStruct& record, LinkOptions options = {});
    // Stops a running firmware download and waits for it to return, then stops and joins the
    // discovery receiver and the serial reader, all before any member they use goes.
    virtual ~CommTools();
    CommTools(const CommTools&) = delete;
    CommTools& operator=(const CommTools&) = delete;

    const LinkOptions& Options() const { return options_; }
    ProductDataStruct& Record() { return record_; }

    // Set-up. The serial operations and the Ethernet session need the host InitSerial names:
    // called before it, they return NotInitialised with nothing sent and nothing shown.
    void InitSerial(LinkHost& owner);
    void FillPortList(std::vector<std::string>& list);
    void SetSerialBaud(std::uint32_t speed);

    // Serial configuration protocol.
    SerialConnectResult SerialConnect(const std::string& portName, std::uint32_t speed);
    HandshakeResult SerialHandshake();
    TransferResult SerialLoadProductInfo();
    TransferResult SerialLoadConfig();
    TransferResult SerialSaveConfig();
    void SerialDisconnect();
    void ResetTransfer();
    // False once the line has gone away (an adapter pulled) even before SerialDisconnect:
    // the operation running then failed at once (ConnectionLost) with its time-out message.
    bool SerialIsOpen() const { return port.IsOpen(); }
    bool SerialLineLost() const { return port.LineLost(); }
    // Why the last FillPortList could not list the machine's ports (empty when it could).
    const std::string& PortListError() const { return portListError_; }

    // Ethernet discovery.
    DiscoveryStartResult StartDiscovery(LinkHost& owner);
    ProbeResult SendProbe();
    void StopDiscovery();
    // Why the last SendProbe reached no destination (empty after one that went out): the
    // summary of each destination's failure, or why nothing was tried.
    const std::string& ProbeError() const { return probeError; }
    // Each destination the last SendProbe tried, in order, with what the system did with its
    // datagrams (empty when nothing was tried: discovery not running, an entry refused).
    const std::vector<ProbeDestinationReport>& ProbeReport() const { return probeReport_; }
    bool DiscoveryRunning() const { return discovery.Running(); }
    // The receiver thread's kernel id, for measuring how often it wakes (0 when stopped).
    int DiscoveryThreadId() const { return discovery.ThreadId(); }

    // Ethernet configuration session.
    void InitSocket();
    EthernetConnectResult EthernetConnect(const std::string& address);
    // Why the last EthernetConnect failed, as far as the link knows.
    const EthernetConnectDetail& LastEthernetConnect() const { return ethernetConnectDetail_; }
    TransferResult EthernetLoadProductInfo();
    TransferResult EthernetLoadConfig();
    TransferResult EthernetLoad();
    TransferResult EthernetSaveConfig();
    void EthernetDisconnect();

    // Firmware download (runs on a worker thread of its caller).
    // imageIndex: a built-in image, or kFirmwareFileImage for the file LoadFirmwareFile read.
    FirmwareResult DownloadFirmware(int imageIndex);
    static constexpr int kFirmwareFileImage = 256;
    // Reads an operator's image file (1 byte to 512 KiB) to take the place of a built-in image.
    // Nothing is sent. Anything but Loaded comes with the reason in `error`. Not while a
    // download runs.
    FirmwareFileResult LoadFirmwareFile(const std::string& path, std::string& error);
    std::uint32_t FirmwareFileLength() const { return static_cast<std::uint32_t>(fwFile.size()); }
    // Asks the running download to end, from any thread; it returns Stopped within a few
    // milliseconds in every state, a write the line does not drain included. The caller then
    // joins the download's worker before it closes the port. The request applies only to the
    // download running when it is made: made while none runs, it is dropped, and it never
    // outlives the download it stopped.
    void StopFirmwareDownload();
    // Progress of the running or last download: the block number just sent plus one, and the
    // image's number of blocks.
    std::uint32_t FirmwareBlocksSent() const { return fwBlocksSent.load(); }
    std::uint32_t FirmwareBlocksTotal() const { return fwBlocksTotal.load(); }
    // Opens the serial port at the boot loader's speed for a download without a configuration
    // connection (a device already in its boot loader does not answer the serial handshake).
    // The system's reason for a failure is in SerialPortError().
    SerialOpenResult OpenSerialForFirmware(const std::string& portName);
    void CloseSerialForFirmware();
    const std::string& SerialPortError() const { return port.LastError(); }
    // The last open failed because no port of that name exists (not: it is in use).
    bool SerialPortMissing() const { return port.LastOpenFoundNoPort(); }

    // Shared with the firmware dialog's timer: set whenever received bytes are taken.
    std::atomic<std::uint8_t> rxActivity{0};
    // Sequence counter of the current transfer; the window resets it after a serial Load.
    std::uint32_t frameSeq = 0;

  private:
    ProductDataStruct& record_;
    LinkOptions options_;
    // Declared before every member whose threads write to it, so that it goes after them.
    Transcript transcript_;
    TranscriptHost transcriptHost_{transcript_};  // the serial owner's way into the transcript
    std::atomic<bool> transcriptFailureShown_{false};
    // Shows once why the transcript's file could not be opened.
    void ReportTranscriptFailure(LinkHost& host);
    // The operation's result, written to the transcript on its way to the caller.
    template <typename Result>
    Result Ended(std::string_view operation, Result result);
    LinkHost* serialOwner = nullptr;  // transcriptHost_, once InitSerial has named the owner
    // The end of the connect or load running now (not of a save, which has its own).
    OperationDeadline deadline_;
    // An operation's time-out message, with the time limit on a second line when that ended it.
    std::string TimedOut(std::string_view message) const;
    LinkHost* discoveryOwner = nullptr;

    // Serial transfer state.
    struct SerialTransferTexts {
        std::string_view timeout;
        const char* sequence = nullptr;  // printf pattern: expected, then received sequence word
    };
    // Drives a transfer on the serial line to its end; shows the operator its failure.
    TransferResult RunSerialTransfer(ConfigTransfer& transfer, const SerialTransferTexts& texts);
    void WriteSerial(std::span<const std::uint8_t> bytes);
    void WriteSerial(std::string_view text);
    // Empties the receive queue; what it held goes to the transcript as dropped, saying `why`.
    void DiscardSerialInput(std::string_view why);
    // Writes received bytes that the link takes as one run to the transcript.
    void TranscribeSerialInput(std::string_view heading, std::span<const std::uint8_t> bytes,
                               ByteRange alsoSecret = {}, bool checkedFrame = false);
    SerialConnectResult RunSerialConnect(const std::string& portName, std::uint32_t speed);
    HandshakeResult RunSerialHandshake();
    TransferResult RunSerialLoadProductInfo();
    TransferResult RunSerialLoadConfig();
    TransferResult RunSerialSaveConfig();
    SerialPasswordWatch passwordWatch_;
    std::string portListError_;
    // Declared before the port, whose reader thread posts through the relay into the queue.
    SerialDataRelay serialRelay;  // the reader's posts pass here on their way to serialOwner
    BufferQueue queue;
    COMPort port;

    // Discovery state. The receiver's thread uses only its own socket and the owner; the
    // receiver's destructor stops and joins it.
    std::array<std::uint8_t, DiscoveryReceiver::kAnswerSize> probeBuf{};
    std::string probeError;
    std::vector<ProbeDestinationReport> probeReport_;
    DiscoveryReceiver discovery;

    // TCP session state.
    TcpStream tcpSocket;
    EthernetConnectDetail ethernetConnectDetail_;
    EthernetConnectResult RunEthernetConnect(const std::string& address);
    TransferResult RunEthernetLoadProductInfo();
    TransferResult RunEthernetLoadConfig();
    TransferResult RunEthernetSaveConfig();
    // Drives a transfer on the connection to its end; shows the operator its failure and
    // closes the connection after any but a refused save.
    TransferResult RunTcpTransfer(ConfigTransfer& transfer, LinkHost& host,
                                  std::string_view timeout, std::string_view frameError);

    // Firmware download state. fwMutex_ orders a stop request against the start and the end
    // of a download; fwStop is set only while a download runs.
    std::vector<std::uint8_t> fwFile;
    std::mutex fwMutex_;
    std::condition_variable fwIdle_;
    bool fwBusy_ = false;  // guarded by fwMutex_
    StopSignal fwStop;
    std::atomic<std::uint32_t> fwBlocksSent{0};
    std::atomic<std::uint32_t> fwBlocksTotal{0};
    bool BeginFirmwareRun();
    void EndFirmwareRun();
    void WaitFirmwarePass(std::uint64_t seen, int queued,
                          std::chrono::steady_clock::time_point giveUp);
    FirmwareResult RunDownloadFirmware(std::span<const std::uint8_t> image);
    // The boot loader's two-byte answer; anything behind it is dropped.
    std::uint16_t TakeBootLoaderWord();
};

template <typename Result>
Result CommTools::Ended(std::string_view operation, Result result) {
    transcript_.Note("end " + std::string(operation) + ": " + std::string(ResultName(result)));
    return result;
}

}  // namespace tunewise
