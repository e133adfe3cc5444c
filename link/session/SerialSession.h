// The serial configuration session: the port with its reader thread and receive queue, the
// configuration protocol (wake the device with sync bytes, read its product information and
// configuration as frames, write a new configuration, end the session) and the port list.
// The transfers are driven from link/codec/ConfigTransfer.h. The firmware download borrows
// the port, the queue and the relay (link/session/FirmwareDownload.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/LinkResult.h"
#include "link/SerialDataRelay.h"
#include "link/codec/BufferQueue.h"
#include "link/codec/HexDump.h"
#include "link/codec/PasswordBytes.h"
#include "link/os/COMPort.h"
#include "link/session/SessionContext.h"

namespace tunewise {

class ConfigTransfer;

class SerialSession {
  public:
    // `rxActivity` is set whenever received bytes are taken; `frameSeq` follows the frames of
    // the current transfer.
    SerialSession(SessionContext& context, std::atomic<std::uint8_t>& rxActivity,
                  std::uint32_t& frameSeq);
    // Closes the port, which stops and joins its reader.
    ~SerialSession();
    SerialSession(const SerialSession&) = delete;
    SerialSession& operator=(const SerialSession&) = delete;

    // The reader's posts go on to `owner`; what came before goes to the transcript as dropped.
    void Init(LinkHost& owner);
    void FillPortList(std::vector<std::string>& list);
    const std::string& PortListError() const { return portListError_; }
    void SetBaud(std::uint32_t speed) { port_.SetBaudRate(speed); }

    SerialConnectResult Connect(const std::string& portName, std::uint32_t speed);
    HandshakeResult Handshake();
    TransferResult LoadProductInfo();
    TransferResult LoadConfig();
    TransferResult SaveConfig();
    void Disconnect();
    void ResetTransfer();
    // Closes the port (whatever the session was doing); for the link manager's end.
    void Close() { port_.ClosePort(); }

    SerialOpenResult OpenForFirmware(const std::string& portName);
    void CloseForFirmware();

    bool IsOpen() const { return port_.IsOpen(); }
    bool LineLost() const { return port_.LineLost(); }
    const std::string& PortError() const { return port_.LastError(); }
    bool PortMissing() const { return port_.LastOpenFoundNoPort(); }

    // What the firmware download borrows.
    COMPort& Port() { return port_; }
    BufferQueue& Queue() { return queue_; }
    SerialDataRelay& Relay() { return relay_; }
    // Empties the receive queue; what it held goes to the transcript as dropped, saying `why`.
    void DiscardInput(std::string_view why);
    // Writes received bytes that the link takes as one run to the transcript.
    void TranscribeInput(std::string_view heading, std::span<const std::uint8_t> bytes,
                         ByteRange alsoSecret = {}, bool checkedFrame = false);

  private:
    struct TransferTexts {
        std::string_view timeout;
        std::string_view sequence = {};  // %1 the expected, %2 the received sequence word
    };
    // Drives a transfer on the line to its end; shows the operator its failure.
    TransferResult RunTransfer(ConfigTransfer& transfer, const TransferTexts& texts);
    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::string_view text);
    SerialConnectResult RunConnect(const std::string& portName, std::uint32_t speed);
    HandshakeResult RunHandshake();
    TransferResult RunLoadProductInfo();
    TransferResult RunLoadConfig();
    TransferResult RunSaveConfig();

    SessionContext& context_;
    std::atomic<std::uint8_t>& rxActivity_;
    std::uint32_t& frameSeq_;
    SerialPasswordWatch passwordWatch_;
    std::string portListError_;
    // Declared before the port, whose reader thread posts through the relay into the queue.
    SerialDataRelay relay_;  // the reader's posts pass here on their way to the owner
    BufferQueue queue_;
    COMPort port_;
};

}  // namespace tunewise
