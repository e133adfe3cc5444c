// The tool's side of the serial configuration protocol: wake the device with sync bytes,
// read its product information and configuration as frames, write a new configuration,
// end the session.
#include "link/session/SerialSession.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "link/LinkTexts.h"
#include "link/codec/ConfigTransfer.h"
#include "link/os/SerialPortEnum.h"

namespace tunewise {

namespace {

// The handshake sends kSyncByte up to kSyncAttempts times, kSyncPauseMs apart, which gives a
// silent device about three seconds. After the answer, kSyncFollowUp goes out and the product
// information is read after kFollowUpPauseMs. Then up to kMoreChecks looks, kMoreCheckPauseMs
// apart, give the configuration about half a second to start arriving.
constexpr std::uint8_t kSyncByte = 0xAA;
constexpr std::array<std::uint8_t, 3> kSyncFollowUp = {0xAA, 0xCC, 0xCC};
constexpr int kSyncAttempts = 30;
constexpr int kSyncPauseMs = 100;
constexpr int kFollowUpPauseMs = 50;
constexpr int kMoreChecks = 50;
constexpr int kMoreCheckPauseMs = 10;

// A sequence word as the operator is shown it: hexadecimal, small letters, no prefix.
std::string Hexadecimal(std::uint32_t value) {
    // Eight characters hold any 32-bit value in hexadecimal (0xffffffff has eight digits), so
    // to_chars cannot run out of room. The string ends at the returned pointer with no padding, so
    // 0x1a2b gives "1a2b".
    std::array<char, 8> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
    return std::string(digits.data(), end);
}

std::string SerialReceivedHeading(const TransferStep& step) {
    // A step with no frame number is the product information frame. For example, frame 3 with a
    // CRC problem reads "serial received frame 3 of the configuration (CRC error)". A part of a
    // frame is said to have timed out unless the line ended.
    const std::string what = step.frame
                                 ? "frame " + std::to_string(*step.frame) + " of the configuration"
                                 : std::string("the product information frame");
    switch (step.as) {
        case ReceivedAs::Frame:
            return "serial received " + what +
                   (step.problem == ReceivedProblem::SequenceError ? " (sequence error)"
                    : step.problem == ReceivedProblem::BadCrc      ? " (CRC error)"
                                                                   : "");
        case ReceivedAs::PartOfFrame:
            return "serial received part of " + what +
                   (step.problem == ReceivedProblem::LineEnded ? " (the line went away)"
                                                               : " (timed out)");
        case ReceivedAs::BeyondFrame:
            return "serial received past the frame's end (dropped)";
        // Answers, and any value not listed, get the plain heading below.
        case ReceivedAs::Answers:
            break;
    }
    return "serial received";
}

// Each failure maps to the result of the same name; Refused, and any value not listed, becomes
// Refused.
TransferResult ResultOf(TransferFailure failure) {
    switch (failure) {
        case TransferFailure::Timeout:
            return TransferResult::Timeout;
        case TransferFailure::ConnectionLost:
            return TransferResult::ConnectionLost;
        case TransferFailure::SequenceError:
            return TransferResult::SequenceError;
        case TransferFailure::BadCrc:
            return TransferResult::BadCrc;
        case TransferFailure::TooManyFrames:
            return TransferResult::TooManyFrames;
        case TransferFailure::Refused:
            break;
    }
    return TransferResult::Refused;
}

}  // namespace

SerialSession::SerialSession(SessionContext& context, std::atomic<std::uint8_t>& rxActivity,
                             std::uint32_t& frameSeq)
    : context_(context), rxActivity_(rxActivity), frameSeq_(frameSeq) {
    // The port posts into the relay and fills the queue from the start: no order of calls
    // leaves its reader without them.
    port_.SetOwner(&relay_, WM_SERIAL_DATA);
    port_.SetQueue(&queue_);
}

SerialSession::~SerialSession() {
    port_.ClosePort();
}

void SerialSession::Init(LinkHost& owner) {
    // From here on the relay forwards the reader's posts to the owner. The queue is then emptied,
    // so bytes from before are written to the transcript as dropped and are not read as an answer.
    relay_.SetTarget(&owner);
    DiscardInput("before the first operation");
}

void SerialSession::FillPortList(std::vector<std::string>& list) {
    // The list starts with "None", then the names taken from the enumerated ports' friendly names
    // (a name that gives nothing is left out). The extra ports from the options come last, as
    // given, with no check for repeats.
    list.assign({"None"});
    std::vector<SerialPortInfo> ports;
    // A failing enumeration still leaves "None" and whatever was found before the failure.
    portListError_ = ListSerialPorts(ports);
    for (const SerialPortInfo& info : ports) {
        std::string name = PortNameOf(info.friendlyName);
        if (!name.empty())
            list.push_back(std::move(name));
    }
    for (const std::string& path : context_.options.extraSerialPorts)
        list.push_back(path);
}

void SerialSession::Write(std::span<const std::uint8_t> bytes) {
    // When the port takes fewer bytes than given, the transcript entry still shows the whole span,
    // with the count written. Nothing is logged while the transcript is inactive.
    const std::size_t written = port_.WritePort(bytes);
    if (!context_.transcript.Active())
        return;
    context_.transcript.Dump(written == bytes.size()
                                 ? std::string("serial sent")
                                 : "serial sent (" + std::to_string(written) + " of them written)",
                             bytes);
}

void SerialSession::Write(std::string_view text) {
    // Characters go out as their bytes with no terminator added; "exit\r" in Disconnect is five
    // bytes.
    Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void SerialSession::DiscardInput(std::string_view why) {
    // Without a transcript the queue is simply cleared. With one, the bytes are read out first so
    // they can be written as dropped.
    if (!context_.transcript.Active()) {
        queue_.ClearQueue();
        return;
    }
    // What is there now goes; bytes arriving meanwhile stay for the next look.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(queue_.QueueCount()));
    for (std::uint8_t& byte : bytes)
        queue_.GetByte(byte);
    if (!bytes.empty())
        TranscribeInput("serial received (dropped " + std::string(why) + ")", bytes);
}

void SerialSession::TranscribeInput(std::string_view heading, std::span<const std::uint8_t> bytes,
                                    ByteRange alsoSecret, bool checkedFrame) {
    // The password watch gives two ranges for this run of received bytes. Together with
    // alsoSecret, they are passed to Dump as its three secret ranges.
    const FrameSecret watched = passwordWatch_.Take(bytes.size(), checkedFrame);
    const std::array<ByteRange, 3> secret{watched[0], watched[1], alsoSecret};
    context_.transcript.Dump(heading, bytes, secret);
}

void SerialSession::ResetTransfer() {
    // Each transfer starts with an empty queue and frame sequence 0. RunTransfer writes the
    // transfer's last sequence back to frameSeq_ when it ends.
    DiscardInput("before a transfer");
    frameSeq_ = 0;
}

SerialConnectResult SerialSession::Connect(const std::string& portName, std::uint32_t speed) {
    // Bounded runs the connect under the operation time limit. It writes a begin line naming the
    // port and speed, and then the result, to the transcript.
    return context_.Bounded(
        "serial connect", [&] { return RunConnect(portName, speed); },
        "begin serial connect on " + portName + " at " + std::to_string(speed) + " bit/s");
}

SerialConnectResult SerialSession::RunConnect(const std::string& portName, std::uint32_t speed) {
    // Without a host there is nowhere to show a message, so no port is opened.
    if (context_.host == nullptr)
        return SerialConnectResult::NotInitialised;
    // The password watch starts fresh with each newly opened port.
    passwordWatch_.Reset();
    // OpenPort reports success as 1. On failure the message tells a missing port from one in use,
    // and adds the port's own error text on a second line when there is one.
    if (port_.OpenPort(portName, speed) != 1) {
        std::string text = context_.host->Lookup()(
            port_.LastOpenFoundNoPort() ? texts::kSerialPortMissing : texts::kSerialPortInUse);
        if (!port_.LastError().empty())
            text += "\n" + port_.LastError();
        context_.host->ShowMessage(text);
        return SerialConnectResult::PortNotOpened;
    }
    // Bytes left from before the open would otherwise be counted by the handshake as the device's
    // answer to the sync bytes.
    DiscardInput("on opening the port");

    // Handshake is Bounded itself, so it gets its own begin and end lines inside this connect's.
    const HandshakeResult handshake = Handshake();
    // Only a device that never answered gets the time-out message, with the time limit when it ran
    // out; every other handshake failure gets one general message.
    if (handshake == HandshakeResult::NoAnswer) {
        context_.host->ShowMessage(context_.TimedOut(texts::kSerialNoResponse));
        return SerialConnectResult::NoResponse;
    }
    if (handshake != HandshakeResult::Done) {
        context_.host->ShowMessage(context_.host->Lookup()(texts::kSerialHandshakeFailed));
        return SerialConnectResult::HandshakeFailed;
    }
    // The identity check shows its own refusal message; the connect result only names the case.
    // UnknownProduct, like any value not listed, falls through to the return below.
    switch (ReportProductIdentity(context_.record, *context_.host, texts::kSerialProductRefusal)) {
        case ProductIdentity::Supported:
            return SerialConnectResult::Connected;
        case ProductIdentity::UnknownCompany:
            return SerialConnectResult::UnknownCompany;
        case ProductIdentity::UnknownProduct:
            break;
        case ProductIdentity::FirmwareNotSupported:
            return SerialConnectResult::FirmwareNotSupported;
    }
    return SerialConnectResult::UnknownProduct;
}

HandshakeResult SerialSession::Handshake() {
    return context_.Bounded("serial handshake", [this] { return RunHandshake(); });
}

HandshakeResult SerialSession::RunHandshake() {
    if (context_.host == nullptr)
        return HandshakeResult::NotInitialised;
    // rxActivity_ is cleared, so only bytes taken by this handshake's transfers set it again.
    rxActivity_ = 0;
    ResetTransfer();

    // The test follows the send, so a device that answers the first sync byte gets two.
    int lastSeen = 0;
    bool answered = false;
    // The loop gives up after kSyncAttempts, when the port closes or when the deadline passes.
    // lastSeen is the queue count after the previous pause. So with an answer seen after attempt
    // 1's pause, attempt 2 still writes its sync byte and then leaves.
    for (int attempt = 0; attempt < kSyncAttempts && port_.IsOpen() && !context_.deadline.Passed();
         ++attempt) {
        Write(std::span(&kSyncByte, 1));
        if (lastSeen > 0) {
            answered = true;
            break;
        }
        context_.host->Pause(kSyncPauseMs);
        lastSeen = queue_.QueueCount();
    }
    // Each failure posts WM_LINK_FAILED to the host before returning its own result.
    if (!answered) {
        context_.host->Post(WM_LINK_FAILED);
        return HandshakeResult::NoAnswer;
    }

    Write(kSyncFollowUp);
    context_.host->Pause(kFollowUpPauseMs);

    // RunLoadProductInfo resets the transfer first, so whatever is queued after the follow-up
    // pause is discarded before the frame is read.
    if (LoadProductInfo() != TransferResult::Done) {
        context_.host->Post(WM_LINK_FAILED);
        return HandshakeResult::NoProductInfo;
    }

    bool more = false;
    // This wait sends nothing: the queue must fill within kMoreChecks looks, or before the
    // deadline, or the handshake fails.
    for (int check = 0; check < kMoreChecks && !context_.deadline.Passed(); ++check) {
        if (queue_.QueueCount() != 0) {
            more = true;
            break;
        }
        context_.host->Pause(kMoreCheckPauseMs);
    }
    if (!more) {
        context_.host->Post(WM_LINK_FAILED);
        return HandshakeResult::NothingAfterProductInfo;
    }

    ResetTransfer();
    if (LoadConfig() != TransferResult::Done) {
        context_.host->Post(WM_LINK_FAILED);
        return HandshakeResult::NoConfig;
    }
    // WM_CONFIG_LOADED is posted only when both the product information and the configuration were
    // loaded.
    context_.host->Post(WM_CONFIG_LOADED);
    return HandshakeResult::Done;
}

TransferResult SerialSession::LoadProductInfo() {
    return context_.Bounded("serial load product information",
                            [this] { return RunLoadProductInfo(); });
}

TransferResult SerialSession::RunLoadProductInfo() {
    if (context_.host == nullptr)
        return TransferResult::NotInitialised;
    ResetTransfer();
    // The transfer ends at the operation's deadline. The record takes the result only when it is
    // Done, so a failed load leaves the record's product information as it was.
    ConfigTransfer transfer = ConfigTransfer::Load(TransferLink::Serial, TransferKind::ProductInfo,
                                                   context_.deadline.EndTime());
    const TransferResult result = RunTransfer(
        transfer, {texts::kSerialLoadProductTimeout, texts::kSerialLoadProductSequence});
    if (result == TransferResult::Done)
        context_.record.SetProductInfo(transfer.Loaded());
    return result;
}

TransferResult SerialSession::LoadConfig() {
    return context_.Bounded("serial load configuration", [this] { return RunLoadConfig(); });
}

TransferResult SerialSession::RunLoadConfig() {
    if (context_.host == nullptr)
        return TransferResult::NotInitialised;
    ResetTransfer();
    // A configuration fills no more frames than its size needs, plus one.
    const std::size_t limit =
        (ProductDataStruct::GetConfigImageSize() / FRAME_DATA_SIZE + 1) * FRAME_DATA_SIZE;
    ConfigTransfer transfer = ConfigTransfer::Load(TransferLink::Serial, TransferKind::Config,
                                                   context_.deadline.EndTime(), limit);
    const TransferResult result =
        RunTransfer(transfer, {texts::kSerialLoadConfigTimeout, texts::kSerialLoadConfigSequence});
    if (result == TransferResult::Done)
        context_.record.SetConfigImage(transfer.Loaded());
    return result;
}

TransferResult SerialSession::SaveConfig() {
    // A save is not Bounded: it runs under its own time limit rather than the operation deadline.
    // Only its begin line and its result go to the transcript.
    constexpr std::string_view kOperation = "serial save configuration";
    context_.transcript.Note("begin " + std::string(kOperation));
    return context_.Ended(kOperation, RunSaveConfig());
}

TransferResult SerialSession::RunSaveConfig() {
    if (context_.host == nullptr)
        return TransferResult::NotInitialised;
    // However the device keeps the line busy, the whole save ends by this time.
    const auto giveUp = std::chrono::steady_clock::now() + context_.options.saveTimeLimit;
    // The image is held locally before the queue is emptied, and the transfer sends it.
    const ConfigImage image = context_.record.GetConfigImage();
    ResetTransfer();
    ConfigTransfer transfer = ConfigTransfer::Save(TransferLink::Serial, giveUp, image);
    // Only a time-out text is given here; the sequence text stays empty.
    return RunTransfer(transfer, {texts::kSerialSaveTimeout});
}

void SerialSession::Disconnect() {
    context_.transcript.Note("begin serial disconnect");
    // The device is told to end its session before the port closes; how much of the write went out
    // shows only in the transcript.
    Write("exit\r");
    port_.ClosePort();
    passwordWatch_.Reset();
    context_.transcript.Note("end serial disconnect: port closed");
}

TransferResult SerialSession::RunTransfer(ConfigTransfer& transfer,
                                          const TransferTexts& frameTexts) {
    using Clock = std::chrono::steady_clock;
    // A frame sent in two writes comes as FirstHalf, then SecondHalf. Its first bytes are kept
    // here so the transcript gets one entry for the whole frame, with the written count of both
    // writes.
    std::vector<std::uint8_t> firstHalf;  // of the frame being sent in two writes
    std::size_t firstWritten = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const TransferStep step = transfer.Next(now);
        switch (step.kind) {
            case TransferStep::Kind::Send:
                if (step.part == SendPart::FirstHalf) {
                    firstHalf.assign(step.bytes.begin(), step.bytes.end());
                    firstWritten = port_.WritePort(step.bytes);
                } else if (step.part == SendPart::SecondHalf) {
                    // One entry in the transcript for both writes.
                    const std::size_t written = firstWritten + port_.WritePort(step.bytes);
                    // The first half is moved into the entry; the next FirstHalf assigns it anew.
                    std::vector<std::uint8_t> bytes = std::move(firstHalf);
                    bytes.insert(bytes.end(), step.bytes.begin(), step.bytes.end());
                    if (context_.transcript.Active()) {
                        std::string heading = "serial sent frame " + std::to_string(*step.frame) +
                                              " of the configuration, in two writes";
                        if (written != bytes.size())
                            heading += " (" + std::to_string(written) + " bytes of it written)";
                        context_.transcript.Dump(heading, bytes, step.secret);
                    }
                } else {
                    Write(step.bytes);
                    // A step marked passwordFollows arms the password watch, whose ranges
                    // TranscribeInput later hands to the transcript.
                    if (step.passwordFollows)
                        passwordWatch_.LoadRequested();
                }
                break;
            case TransferStep::Kind::Received:
                // Received steps are only transcribed here; the bytes reached the transfer earlier
                // through Feed.
                TranscribeInput(SerialReceivedHeading(step), step.bytes, step.secret[0],
                                step.checked);
                break;
            case TransferStep::Kind::Progress:
                // Each progress step is one WM_PROGRESS_STEP post to the host.
                context_.host->Post(WM_PROGRESS_STEP);
                break;
            case TransferStep::Kind::Wait:
                // The wait is rounded up to whole milliseconds. A wait of 0.3 ms therefore pauses
                // 1 ms rather than 0, and the loop does not spin before the time the transfer
                // asked for.
                context_.host->Pause(static_cast<int>(
                    std::chrono::ceil<std::chrono::milliseconds>(step.until - now).count()));
                break;
            case TransferStep::Kind::Receive: {
                // Looked at before the queue is emptied: what the reader took before the line
                // went is in the queue by then.
                const bool lineGone = !port_.IsOpen();
                // The count is taken once: bytes arriving during the read stay for the next
                // Receive step. rxActivity_ is set only when something was taken.
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(queue_.QueueCount()));
                if (!bytes.empty())
                    rxActivity_ = 1;
                for (std::uint8_t& byte : bytes)
                    queue_.GetByte(byte);
                // Feed gets the time after the read, not the step's now.
                transfer.Feed(bytes, Clock::now(), lineGone);
                break;
            }
            case TransferStep::Kind::Done:
                // The transfer's sequence goes back to frameSeq_ whether the transfer ended Done
                // or Failed.
                frameSeq_ = transfer.Sequence();
                return TransferResult::Done;
            case TransferStep::Kind::Failed:
                frameSeq_ = transfer.Sequence();
                // Only time-outs, lost connections, sequence errors and too many frames show a
                // message here; BadCrc and Refused return without one.
                switch (step.failure) {
                    case TransferFailure::Timeout:
                    case TransferFailure::ConnectionLost:
                        // A save runs outside the operation deadline: its message has no
                        // time limit to tell.
                        context_.host->ShowMessage(context_.TimedOut(frameTexts.timeout));
                        break;
                    case TransferFailure::SequenceError:
                        // The expected word fills %1 and the received word fills %2, each in
                        // Hexadecimal, for example "1f" and "20".
                        context_.host->ShowMessage(
                            FillIn(context_.host->Lookup()(frameTexts.sequence),
                                   {Hexadecimal(step.expectedSeq), Hexadecimal(step.receivedSeq)}));
                        break;
                    case TransferFailure::TooManyFrames:
                        context_.host->ShowMessage(
                            context_.host->Lookup()(texts::kLoadConfigFrameSize));
                        break;
                    case TransferFailure::BadCrc:   // a damaged frame: not a word
                    case TransferFailure::Refused:  // the device said why, if at all
                        break;
                }
                return ResultOf(step.failure);
        }
    }
}

SerialOpenResult SerialSession::OpenForFirmware(const std::string& portName) {
    // The firmware download always opens at settings::kFirmwareBaudRate, whatever speed the
    // configuration session used. The open is not Bounded and sends nothing.
    context_.transcript.Note("begin serial open for a firmware download on " + portName + " at " +
                             std::to_string(settings::kFirmwareBaudRate) + " bit/s");
    passwordWatch_.Reset();
    const SerialOpenResult result = port_.OpenPort(portName, settings::kFirmwareBaudRate) == 1
                                        ? SerialOpenResult::Opened
                                        : SerialOpenResult::Failed;
    if (result == SerialOpenResult::Failed)
        context_.transcript.Note("serial port not opened: " + port_.LastError());
    return context_.Ended("serial open for a firmware download", result);
}

void SerialSession::CloseForFirmware() {
    // The port closes and the password watch is cleared, so the next connect starts from nothing.
    port_.ClosePort();
    passwordWatch_.Reset();
    context_.transcript.Note("serial port closed after the firmware download");
}

}  // namespace tunewise
