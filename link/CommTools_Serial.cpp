// The tool's side of the serial configuration protocol: wake the device with sync bytes,
// read its product information and configuration as frames, write a new configuration,
// end the session.
#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "link/CommTools.h"
#include "link/LinkTexts.h"
#include "link/codec/ConfigTransfer.h"
#include "link/codec/ProductIdentity.h"

namespace tunewise {

namespace {

// Sent one byte per attempt until the receive queue shows that the device has answered.
constexpr std::uint8_t kSyncByte = 0xAA;
// Written in one call once the device has answered, then followed by a 50 ms pause before the
// product information load starts.
constexpr std::array<std::uint8_t, 3> kSyncFollowUp = {0xAA, 0xCC, 0xCC};
// With kSyncPauseMs this gives up to 30 sync bytes and about 3 s of pauses. The port closing or
// the deadline passing ends the loop sooner.
constexpr int kSyncAttempts = 30;
constexpr int kSyncPauseMs = 100;
constexpr int kFollowUpPauseMs = 50;
// With kMoreCheckPauseMs this allows about 500 ms of pauses for the device to start sending the
// configuration after the product information.
constexpr int kMoreChecks = 50;
constexpr int kMoreCheckPauseMs = 10;

}  // namespace

// The port is written once. The transcript shows every byte that was meant to go and adds the
// count only on a short write: for 4 bytes with 3 written, the heading is "serial sent (3 of them
// written)".
void CommTools::WriteSerial(std::span<const std::uint8_t> bytes) {
    const std::size_t written = port.WritePort(bytes);
    if (!transcript_.Active())
        return;
    transcript_.Dump(written == bytes.size()
                         ? std::string("serial sent")
                         : "serial sent (" + std::to_string(written) + " of them written)",
                     bytes);
}

// No terminator is added, so "exit\r" goes out as exactly five bytes.
void CommTools::WriteSerial(std::string_view text) {
    WriteSerial(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Without a transcript the whole queue is cleared in one call. With one, only the count read at
// the start is drained, so that those bytes can be logged.
void CommTools::DiscardSerialInput(std::string_view why) {
    if (!transcript_.Active()) {
        queue.ClearQueue();
        return;
    }
    // What is there now goes; bytes arriving meanwhile stay for the next look.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(queue.QueueCount()));
    for (std::uint8_t& byte : bytes)
        queue.GetByte(byte);
    // An empty queue leaves no transcript entry.
    if (!bytes.empty())
        TranscribeSerialInput("serial received (dropped " + std::string(why) + ")", bytes);
}

// The bytes are masked with the two ranges the password watch yields for this batch's length and
// check state, plus the caller's alsoSecret.
void CommTools::TranscribeSerialInput(std::string_view heading, std::span<const std::uint8_t> bytes,
                                      ByteRange alsoSecret, bool checkedFrame) {
    const FrameSecret watched = passwordWatch_.Take(bytes.size(), checkedFrame);
    const std::array<ByteRange, 3> secret{watched[0], watched[1], alsoSecret};
    transcript_.Dump(heading, bytes, secret);
}

// Each load and save calls this first, so leftover input never reaches the new transfer and the
// frame count restarts at 0.
void CommTools::ResetTransfer() {
    DiscardSerialInput("before a transfer");
    frameSeq = 0;
}

// The operation bound ties deadline_ to the operation time limit while bound lives, which covers
// the whole RunSerialConnect call, including the handshake and both loads.
SerialConnectResult CommTools::SerialConnect(const std::string& portName, std::uint32_t speed) {
    constexpr std::string_view kOperation = "serial connect";
    transcript_.Note("begin serial connect on " + portName + " at " + std::to_string(speed) +
                     " bit/s");
    const OperationBound bound(deadline_, options_.operationTimeLimit);
    return Ended(kOperation, RunSerialConnect(portName, speed));
}

// The steps run in a fixed order: open the port, drop old input, run the handshake (which fills
// record_ with the product information and configuration), then check the product identity. Each
// failure shows its own message.
SerialConnectResult CommTools::RunSerialConnect(const std::string& portName, std::uint32_t speed) {
    if (serialOwner == nullptr)
        return SerialConnectResult::NotInitialised;
    passwordWatch_.Reset();
    // OpenPort reports success only as 1. The missing-port or port-in-use text is chosen by
    // LastOpenFoundNoPort, and the port's own error, if any, follows on a new line.
    if (port.OpenPort(portName, speed) != 1) {
        std::string text(port.LastOpenFoundNoPort() ? texts::kSerialPortMissing
                                                    : texts::kSerialPortInUse);
        if (!port.LastError().empty())
            text += "\n" + port.LastError();
        serialOwner->ShowMessage(text);
        return SerialConnectResult::PortNotOpened;
    }
    // Dropped here so that the handshake's first queue count sees only the device's answer to the
    // sync bytes.
    DiscardSerialInput("on opening the port");

    // Every handshake result other than NoAnswer and Done gets the same handshake-failed message.
    const HandshakeResult handshake = SerialHandshake();
    if (handshake == HandshakeResult::NoAnswer) {
        serialOwner->ShowMessage(TimedOut(texts::kSerialNoResponse));
        return SerialConnectResult::NoResponse;
    }
    if (handshake != HandshakeResult::Done) {
        serialOwner->ShowMessage(std::string(texts::kSerialHandshakeFailed));
        return SerialConnectResult::HandshakeFailed;
    }
    switch (CheckProductIdentity(record_)) {
        case ProductIdentity::Supported:
            return SerialConnectResult::Connected;
        case ProductIdentity::UnknownCompany:
            serialOwner->ShowMessage(std::string(texts::kSerialProductRefusal.unknownCompany));
            return SerialConnectResult::UnknownCompany;
        case ProductIdentity::UnknownProduct:
            serialOwner->ShowMessage(std::string(texts::kSerialProductRefusal.unknownProduct));
            return SerialConnectResult::UnknownProduct;
        case ProductIdentity::FirmwareNotSupported:
            serialOwner->ShowMessage(
                std::string(texts::kSerialProductRefusal.firmwareNotSupported) +
                std::string(settings::kMakerWebAddress));
            return SerialConnectResult::FirmwareNotSupported;
    }
    // Reached only if CheckProductIdentity returns a value outside the four cases above.
    return SerialConnectResult::UnknownProduct;
}

HandshakeResult CommTools::SerialHandshake() {
    constexpr std::string_view kOperation = "serial handshake";
    transcript_.Note("begin " + std::string(kOperation));
    const OperationBound bound(deadline_, options_.operationTimeLimit);
    return Ended(kOperation, RunSerialHandshake());
}

HandshakeResult CommTools::RunSerialHandshake() {
    if (serialOwner == nullptr)
        return HandshakeResult::NotInitialised;
    // Set to 1 by the receive steps whenever bytes arrive.
    rxActivity = 0;
    ResetTransfer();

    // The test follows the send, so a device that answers the first sync byte gets two.
    int lastSeen = 0;
    bool answered = false;
    for (int attempt = 0; attempt < kSyncAttempts && port.IsOpen() && !deadline_.Passed();
         ++attempt) {
        // Against a silent device this sends 30 sync bytes, each followed by a 100 ms pause.
        WriteSerial(std::span(&kSyncByte, 1));
        if (lastSeen > 0) {
            answered = true;
            break;
        }
        serialOwner->Pause(kSyncPauseMs);
        // The bytes counted here stay queued until the ResetTransfer inside the product
        // information load drops them.
        lastSeen = queue.QueueCount();
    }
    if (!answered) {
        // Each failure is also posted to the owner as WM_LINK_FAILED; the connect then turns the
        // result into a message.
        serialOwner->Post(WM_LINK_FAILED);
        return HandshakeResult::NoAnswer;
    }

    WriteSerial(kSyncFollowUp);
    serialOwner->Pause(kFollowUpPauseMs);

    if (SerialLoadProductInfo() != TransferResult::Done) {
        serialOwner->Post(WM_LINK_FAILED);
        return HandshakeResult::NoProductInfo;
    }

    bool more = false;
    // The bytes that show the device is still sending are not read here. The ResetTransfer below
    // drops them.
    for (int check = 0; check < kMoreChecks && !deadline_.Passed(); ++check) {
        if (queue.QueueCount() != 0) {
            more = true;
            break;
        }
        serialOwner->Pause(kMoreCheckPauseMs);
    }
    if (!more) {
        serialOwner->Post(WM_LINK_FAILED);
        return HandshakeResult::NothingAfterProductInfo;
    }

    ResetTransfer();
    if (SerialLoadConfig() != TransferResult::Done) {
        serialOwner->Post(WM_LINK_FAILED);
        return HandshakeResult::NoConfig;
    }
    // Posted only after both the product information and the configuration are in record_.
    serialOwner->Post(WM_CONFIG_LOADED);
    return HandshakeResult::Done;
}

TransferResult CommTools::SerialLoadProductInfo() {
    constexpr std::string_view kOperation = "serial load product information";
    transcript_.Note("begin " + std::string(kOperation));
    const OperationBound bound(deadline_, options_.operationTimeLimit);
    return Ended(kOperation, RunSerialLoadProductInfo());
}

TransferResult CommTools::RunSerialLoadProductInfo() {
    if (serialOwner == nullptr)
        return TransferResult::NotInitialised;
    ResetTransfer();
    ConfigTransfer transfer =
        ConfigTransfer::Load(TransferLink::Serial, TransferKind::ProductInfo, deadline_.EndTime());
    const TransferResult result = RunSerialTransfer(
        transfer, {texts::kSerialLoadProductTimeout, texts::kSerialLoadProductSequence});
    // record_ changes only on Done, so a failed load leaves the earlier product information in
    // place.
    if (result == TransferResult::Done)
        record_.SetProductInfo(transfer.Loaded());
    return result;
}

TransferResult CommTools::SerialLoadConfig() {
    constexpr std::string_view kOperation = "serial load configuration";
    transcript_.Note("begin " + std::string(kOperation));
    const OperationBound bound(deadline_, options_.operationTimeLimit);
    return Ended(kOperation, RunSerialLoadConfig());
}

TransferResult CommTools::RunSerialLoadConfig() {
    if (serialOwner == nullptr)
        return TransferResult::NotInitialised;
    ResetTransfer();
    // A configuration fills no more frames than its size needs, plus one.
    const std::size_t limit =
        (ProductDataStruct::GetConfigImageSize() / FRAME_DATA_SIZE + 1) * FRAME_DATA_SIZE;
    ConfigTransfer transfer = ConfigTransfer::Load(TransferLink::Serial, TransferKind::Config,
                                                   deadline_.EndTime(), limit);
    const TransferResult result = RunSerialTransfer(
        transfer, {texts::kSerialLoadConfigTimeout, texts::kSerialLoadConfigSequence});
    // As with the product information, a failed load leaves the stored image unchanged.
    if (result == TransferResult::Done)
        record_.SetConfigImage(transfer.Loaded());
    return result;
}

TransferResult CommTools::SerialSaveConfig() {
    constexpr std::string_view kOperation = "serial save configuration";
    transcript_.Note("begin " + std::string(kOperation));
    // No operation bound is set here; the save is limited by options_.saveTimeLimit alone.
    return Ended(kOperation, RunSerialSaveConfig());
}

TransferResult CommTools::RunSerialSaveConfig() {
    if (serialOwner == nullptr)
        return TransferResult::NotInitialised;
    // However the device keeps the line busy, the whole save ends by this time.
    const auto giveUp = std::chrono::steady_clock::now() + options_.saveTimeLimit;
    const ConfigImage image = record_.GetConfigImage();
    ResetTransfer();
    ConfigTransfer transfer = ConfigTransfer::Save(TransferLink::Serial, giveUp, image);
    return RunSerialTransfer(transfer, {texts::kSerialSaveTimeout});
}

void CommTools::SerialDisconnect() {
    transcript_.Note("begin serial disconnect");
    // The exit line is written before the port closes, and the write's result is not checked. The
    // watch is reset so that the next session starts clean.
    WriteSerial("exit\r");
    port.ClosePort();
    passwordWatch_.Reset();
    transcript_.Note("end serial disconnect: port closed");
}

}  // namespace tunewise
