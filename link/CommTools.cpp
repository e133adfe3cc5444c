// The link manager's operations, each handed to the session that owns its state.
#include "link/CommTools.h"

#include "link/session/DiscoverySession.h"
#include "link/session/FirmwareDownload.h"
#include "link/session/SerialSession.h"
#include "link/session/SessionContext.h"
#include "link/session/TcpSession.h"

#include <utility>

namespace tunewise {

static_assert(CommTools::kFirmwareFileImage == FirmwareDownload::kFileImage);

CommTools::CommTools(ProductDataStruct& record, LinkOptions options)
    : record_(record),
      options_(std::move(options)),
      context_(std::make_unique<SessionContext>(record_, options_)),
      serial_(std::make_unique<SerialSession>(*context_, rxActivity, frameSeq)),
      discovery_(std::make_unique<DiscoverySession>(*context_)),
      tcp_(std::make_unique<TcpSession>(*context_, frameSeq)),
      firmware_(std::make_unique<FirmwareDownload>(*context_, *serial_, rxActivity)) {}

// Every thread that reaches a session is stopped and joined here, before any session goes,
// whatever state the caller left: a download running on the caller's worker is stopped and
// waited for (it uses the serial session's port, queue and relay and the transcript); the
// discovery receiver posts through its owner and writes to the transcript; the serial reader
// posts through the serial session's relay into its queue. The context, with the transcript,
// goes last and marks the session's end.
CommTools::~CommTools() {
    firmware_->StopAndWait();
    discovery_->Stop();
    serial_->Close();
}

void CommTools::InitSerial(LinkHost& owner) {
    context_->ReportTranscriptFailure(owner);
    context_->transcriptHost.SetTarget(&owner);
    context_->host = &context_->transcriptHost;
    serial_->Init(owner);
}

void CommTools::FillPortList(std::vector<std::string>& list) {
    serial_->FillPortList(list);
}

void CommTools::SetSerialBaud(std::uint32_t speed) {
    serial_->SetBaud(speed);
}

SerialConnectResult CommTools::SerialConnect(const std::string& portName, std::uint32_t speed) {
    return serial_->Connect(portName, speed);
}

HandshakeResult CommTools::SerialHandshake() {
    return serial_->Handshake();
}

TransferResult CommTools::SerialLoadProductInfo() {
    return serial_->LoadProductInfo();
}

TransferResult CommTools::SerialLoadConfig() {
    return serial_->LoadConfig();
}

TransferResult CommTools::SerialSaveConfig() {
    return serial_->SaveConfig();
}

void CommTools::SerialDisconnect() {
    serial_->Disconnect();
}

void CommTools::ResetTransfer() {
    serial_->ResetTransfer();
}

bool CommTools::SerialIsOpen() const {
    return serial_->IsOpen();
}

bool CommTools::SerialLineLost() const {
    return serial_->LineLost();
}

const std::string& CommTools::PortListError() const {
    return serial_->PortListError();
}

DiscoveryStartResult CommTools::StartDiscovery(LinkHost& owner) {
    return discovery_->Start(owner);
}

ProbeResult CommTools::SendProbe() {
    return discovery_->SendProbe();
}

void CommTools::StopDiscovery() {
    discovery_->Stop();
}

void CommTools::SetDiscoveryAddresses(std::vector<std::string> addresses) {
    options_.discoveryAddresses = std::move(addresses);
}

const std::string& CommTools::ProbeError() const {
    return discovery_->ProbeError();
}

const std::vector<ProbeDestinationReport>& CommTools::ProbeReport() const {
    return discovery_->ProbeReport();
}

bool CommTools::DiscoveryRunning() const {
    return discovery_->Running();
}

int CommTools::DiscoveryThreadId() const {
    return discovery_->ThreadId();
}

void CommTools::InitSocket() {
    tcp_->InitSocket();
}

EthernetConnectResult CommTools::EthernetConnect(const std::string& address) {
    return tcp_->Connect(address);
}

const EthernetConnectDetail& CommTools::LastEthernetConnect() const {
    return tcp_->LastConnect();
}

TransferResult CommTools::EthernetLoadProductInfo() {
    return tcp_->LoadProductInfo();
}

TransferResult CommTools::EthernetLoadConfig() {
    return tcp_->LoadConfig();
}

TransferResult CommTools::EthernetLoad() {
    return tcp_->Load();
}

TransferResult CommTools::EthernetSaveConfig() {
    return tcp_->SaveConfig();
}

void CommTools::EthernetDisconnect() {
    tcp_->Disconnect();
}

FirmwareResult CommTools::DownloadFirmware(int imageIndex) {
    return firmware_->Run(imageIndex);
}

FirmwareFileResult CommTools::LoadFirmwareFile(const std::string& path, std::string& error) {
    return firmware_->LoadFile(path, error);
}

std::uint32_t CommTools::FirmwareFileLength() const {
    return firmware_->FileLength();
}

void CommTools::StopFirmwareDownload() {
    firmware_->Stop();
}

std::uint32_t CommTools::FirmwareBlocksSent() const {
    return firmware_->BlocksSent();
}

std::uint32_t CommTools::FirmwareBlocksTotal() const {
    return firmware_->BlocksTotal();
}

SerialOpenResult CommTools::OpenSerialForFirmware(const std::string& portName) {
    return serial_->OpenForFirmware(portName);
}

void CommTools::CloseSerialForFirmware() {
    serial_->CloseForFirmware();
}

const std::string& CommTools::SerialPortError() const {
    return serial_->PortError();
}

bool CommTools::SerialPortMissing() const {
    return serial_->PortMissing();
}

}  // namespace tunewise
