// The link manager: the one object the front ends hold for every link operation. Each
// operation blocks its caller until the exchange has finished, reports through the LinkHost
// it was given and returns a typed result (link/LinkResult.h). It is a thin façade over
// session objects that each own their state (link/session/):
//   SessionContext    what they share: record, options, transcript, operation deadline, host
//   SerialSession     serial port, configuration protocol, port list
//   DiscoverySession  Ethernet discovery: the receiver thread and the probes
//   TcpSession        Ethernet configuration session: connect, login, transfers
//   FirmwareDownload  firmware download over the serial session's port
// Both links drive the configuration transfer's state machine (link/codec/ConfigTransfer.h);
// the operating-system adapters are in link/os/, the byte formats in link/codec/. With
// LinkOptions::transcriptPath set, every exchange also goes to the session transcript
// (link/Transcript.h), the device password masked where the protocol carries it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/FirmwareImageTable.h"
#include "link/LinkHost.h"
#include "link/LinkOptions.h"
#include "link/LinkResult.h"
#include "link/ProbeReport.h"
#include "model/ProductDataStruct.h"

namespace tunewise {

struct SessionContext;
class SerialSession;
class DiscoverySession;
class TcpSession;
class FirmwareDownload;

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
    bool SerialIsOpen() const;
    bool SerialLineLost() const;
    // Why the last FillPortList could not list the machine's ports (empty when it could).
    const std::string& PortListError() const;

    // Ethernet discovery.
    DiscoveryStartResult StartDiscovery(LinkHost& owner);
    ProbeResult SendProbe();
    // Where the probes of the next SendProbe go, as LinkOptions::discoveryAddresses says (a
    // front end that lets its operator name them between searches). Entries are checked when
    // the probe is sent.
    void SetDiscoveryAddresses(std::vector<std::string> addresses);
    void StopDiscovery();
    // Why the last SendProbe reached no destination (empty after one that went out): the
    // summary of each destination's failure, or why nothing was tried.
    const std::string& ProbeError() const;
    // Each destination the last SendProbe tried, in order, with what the system did with its
    // datagrams (empty when nothing was tried: discovery not running, an entry refused).
    const std::vector<ProbeDestinationReport>& ProbeReport() const;
    bool DiscoveryRunning() const;
    // The receiver thread's kernel id, for measuring how often it wakes (0 when stopped).
    int DiscoveryThreadId() const;

    // Ethernet configuration session.
    void InitSocket();
    EthernetConnectResult EthernetConnect(const std::string& address);
    // Why the last EthernetConnect failed, as far as the link knows.
    const EthernetConnectDetail& LastEthernetConnect() const;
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
    std::uint32_t FirmwareFileLength() const;
    // Asks the running download to end, from any thread; it returns Stopped within a few
    // milliseconds in every state, a write the line does not drain included. The caller then
    // joins the download's worker before it closes the port. The request applies only to the
    // download running when it is made: made while none runs, it is dropped, and it never
    // outlives the download it stopped.
    void StopFirmwareDownload();
    // Progress of the running or last download: the block number just sent plus one, and the
    // image's number of blocks.
    std::uint32_t FirmwareBlocksSent() const;
    std::uint32_t FirmwareBlocksTotal() const;
    // Opens the serial port at the boot loader's speed for a download without a configuration
    // connection (a device already in its boot loader does not answer the serial handshake).
    // The system's reason for a failure is in SerialPortError().
    SerialOpenResult OpenSerialForFirmware(const std::string& portName);
    void CloseSerialForFirmware();
    const std::string& SerialPortError() const;
    // The last open failed because no port of that name exists (not: it is in use).
    bool SerialPortMissing() const;

    // Shared with the firmware dialog's timer: set whenever received bytes are taken.
    std::atomic<std::uint8_t> rxActivity{0};
    // Sequence counter of the current transfer; the window resets it after a serial Load.
    std::uint32_t frameSeq = 0;

  private:
    ProductDataStruct& record_;
    LinkOptions options_;
    // Declared before the sessions, which hold it: it goes after them, and its transcript
    // marks the session's end last.
    std::unique_ptr<SessionContext> context_;
    std::unique_ptr<SerialSession> serial_;
    std::unique_ptr<DiscoverySession> discovery_;
    std::unique_ptr<TcpSession> tcp_;
    // Declared after the serial session, whose port, queue and relay it borrows.
    std::unique_ptr<FirmwareDownload> firmware_;
};

}  // namespace tunewise
