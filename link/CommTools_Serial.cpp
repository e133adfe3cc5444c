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
#include "link/codec/ProductIdentity.h"

namespace tunewise {

namespace {

constexpr std::uint8_t kSyncByte = 0xAA;
constexpr std::array<std::uint8_t, 3> kSyncFollowUp = {0xAA, 0xCC, 0xCC};
constexpr std::uint8_t kAck = 'O';
constexpr std::uint8_t kRefusal = 'E';

constexpr int kSyncAttempts = 30;
constexpr int kSyncPauseMs = 100;
constexpr int kFollowUpPauseMs = 50;
constexpr int kMoreChecks = 50;
constexpr int kMoreCheckPauseMs = 10;
constexpr int kSavePassLimit = 2000;
constexpr int kHalfFramePauseMs = 50;
constexpr std::size_t kFirstHalf = 64;

}  // namespace

void CommTools::WriteSerial(std::span<const std::uint8_t> bytes) {
    const std::size_t written = port.WritePort(bytes);
    if (!transcript_.Active())
        return;
    transcript_.Dump(written == bytes.size()
                         ? std::string("serial sent")
                         : "serial sent (" + std::to_string(written) + " of them written)",
                     bytes);
}

void CommTools::WriteSerial(std::string_view text) {
    WriteSerial(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void CommTools::DiscardSerialInput(std::string_view why) {
    if (!transcript_.Active()) {
        queue.ClearQueue();
        return;
    }
    // What is there now goes; bytes arriving meanwhile stay for the next look.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(queue.QueueCount()));
    for (std::uint8_t& byte : bytes)
        queue.GetByte(byte);
    if (!bytes.empty())
        TranscribeSerialInput("serial received (dropped " + std::string(why) + ")", bytes);
}

void CommTools::TranscribeSerialInput(std::string_view heading, std::span<const std::uint8_t> bytes,
                                      ByteRange alsoSecret, bool checkedFrame) {
    const FrameSecret watched = passwordWatch_.Take(bytes.size(), checkedFrame);
    const std::array<ByteRange, 3> secret{watched[0], watched[1], alsoSecret};
    transcript_.Dump(heading, bytes, secret);
}

void CommTools::ResetTransfer() {
    DiscardSerialInput("before a transfer");
    frameFill = 0;
    frameSeq = 0;
    frame.SetSeq(0);
}

SerialConnectResult CommTools::SerialConnect(const std::string& portName, std::uint32_t speed) {
    constexpr std::string_view kOperation = "serial connect";
    transcript_.Note("begin serial connect on " + portName + " at " + std::to_string(speed) +
                     " bit/s");
    const OperationBound bound(deadline_, options_.operationTimeLimit);
    return Ended(kOperation, RunSerialConnect(portName, speed));
}

SerialConnectResult CommTools::RunSerialConnect(const std::string& portName, std::uint32_t speed) {
    if (serialOwner == nullptr)
        return SerialConnectResult::NotInitialised;
    passwordWatch_.Reset();
    if (port.OpenPort(portName, speed) != 1) {
        std::string text(port.LastOpenFoundNoPort() ? texts::kSerialPortMissing
                                                    : texts::kSerialPortInUse);
        if (!port.LastError().empty())
            text += "\n" + port.LastError();
        serialOwner->ShowMessage(text);
        return SerialConnectResult::PortNotOpened;
    }
    DiscardSerialInput("on opening the port");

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
    rxActivity = 0;
    ResetTransfer();

    // The test follows the send, so a device that answers the first sync byte gets two.
    int lastSeen = 0;
    bool answered = false;
    for (int attempt = 0; attempt < kSyncAttempts && port.IsOpen() && !deadline_.Passed();
         ++attempt) {
        WriteSerial(std::span(&kSyncByte, 1));
        if (lastSeen > 0) {
            answered = true;
            break;
        }
        serialOwner->Pause(kSyncPauseMs);
        lastSeen = queue.QueueCount();
    }
    if (!answered) {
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
    WriteSerial("productinfo\n");
    int polls = 0;
    const SerialFrameTexts frameTexts{texts::kSerialLoadProductTimeout,
                                      texts::kSerialLoadProductSequence};
    if (const TransferResult result = SerialReceiveFrame(polls, frameTexts, false);
        result != TransferResult::Done)
        return result;
    WriteSerial(std::span(&kAck, 1));
    ++frameSeq;
    serialOwner->Post(WM_PROGRESS_STEP);
    record_.SetProductInfo(frame.Data());
    return TransferResult::Done;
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
    WriteSerial("load\n");
    passwordWatch_.LoadRequested();
    imageLen = 0;
    int polls = 0;
    const SerialFrameTexts frameTexts{texts::kSerialLoadConfigTimeout,
                                      texts::kSerialLoadConfigSequence};
    for (;;) {
        if (const TransferResult result = SerialReceiveFrame(polls, frameTexts, true);
            result != TransferResult::Done)
            return result;
        ++frameSeq;
        // A device that never marks its last frame is stopped when the buffer is full.
        if (imageLen + FRAME_DATA_SIZE > imageBuf.size()) {
            serialOwner->ShowMessage(std::string(texts::kLoadConfigFrameSize));
            return TransferResult::TooManyFrames;
        }
        const auto data = frame.Data();
        std::copy(data.begin(), data.end(), imageBuf.begin() + imageLen);
        imageLen = static_cast<std::uint16_t>(imageLen + FRAME_DATA_SIZE);
        serialOwner->Post(WM_PROGRESS_STEP);
        WriteSerial(std::span(&kAck, 1));
        if ((frame.Seq() & FRAME_LAST_BIT) != 0)
            break;
    }
    const std::size_t limit =
        (ProductDataStruct::GetConfigImageSize() / FRAME_DATA_SIZE + 1) * FRAME_DATA_SIZE;
    if (imageLen > limit) {
        serialOwner->ShowMessage(std::string(texts::kLoadConfigFrameSize));
        return TransferResult::TooManyFrames;
    }
    record_.SetConfigImage(std::span(imageBuf.data(), imageLen));
    return TransferResult::Done;
}

TransferResult CommTools::SerialSaveConfig() {
    constexpr std::string_view kOperation = "serial save configuration";
    transcript_.Note("begin " + std::string(kOperation));
    return Ended(kOperation, RunSerialSaveConfig());
}

TransferResult CommTools::RunSerialSaveConfig() {
    if (serialOwner == nullptr)
        return TransferResult::NotInitialised;
    // However the device keeps the line busy, the whole save ends by this time.
    const auto giveUp = std::chrono::steady_clock::now() + options_.saveTimeLimit;
    const ConfigImage& image = record_.GetConfigImage();
    std::copy(image.begin(), image.end(), imageBuf.begin());
    imageLen = static_cast<std::uint16_t>(image.size());
    ResetTransfer();
    WriteSerial("save\n");
    std::size_t position = 0;
    int polls = 0;
    frame.SetSeq(0);

    bool frameDue = false;
    for (;;) {
        // Looked at before the queue is emptied, so that an answer taken before the line went
        // still counts.
        const bool lineGone = !port.IsOpen();
        const int count = queue.QueueCount();
        if (count > 0) {
            rxActivity = 1;
            std::vector<std::uint8_t> batch(static_cast<std::size_t>(count));
            for (std::uint8_t& byte : batch)
                queue.GetByte(byte);
            TranscribeSerialInput("serial received", batch);
            for (const std::uint8_t byte : batch) {
                if (byte == kAck) {
                    if ((frame.Seq() & FRAME_LAST_BIT) != 0)
                        return TransferResult::Done;
                    frameDue = true;
                } else if (byte == kRefusal) {
                    return TransferResult::Refused;
                }
            }
        }
        if (lineGone || ++polls > kSavePassLimit || std::chrono::steady_clock::now() >= giveUp) {
            serialOwner->ShowMessage(std::string(texts::kSerialSaveTimeout));
            return lineGone ? TransferResult::ConnectionLost : TransferResult::Timeout;
        }
        serialOwner->Pause(1);
        if (!frameDue)
            continue;
        frameDue = false;

        const std::size_t imageOffset = position;
        frame =
            TransferFrame::NextImageFrame(std::span(imageBuf.data(), imageLen), position, frameSeq);

        // In two halves with a pause between; one entry in the transcript.
        const std::span<const std::uint8_t> bytes(frame.bytes);
        std::size_t written = port.WritePort(bytes.first(kFirstHalf));
        serialOwner->Pause(kHalfFramePauseMs);
        written += port.WritePort(bytes.subspan(kFirstHalf));
        if (transcript_.Active()) {
            std::string heading = "serial sent frame " + std::to_string(frameSeq - 1) +
                                  " of the configuration, in two writes";
            if (written != bytes.size())
                heading += " (" + std::to_string(written) + " bytes of it written)";
            transcript_.Dump(heading, bytes, SecretInImageFrame(imageOffset));
        }
        serialOwner->Pause(1);
    }
}

void CommTools::SerialDisconnect() {
    transcript_.Note("begin serial disconnect");
    WriteSerial("exit\r");
    port.ClosePort();
    passwordWatch_.Reset();
    transcript_.Note("end serial disconnect: port closed");
}

}  // namespace tunewise
