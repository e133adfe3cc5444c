#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/CommTools.h"
#include "link/LinkTexts.h"
#include "link/codec/ProductIdentity.h"
#include "link/codec/ReplyBuffer.h"
#include "link/os/SystemError.h"

namespace tunewise {

namespace {

constexpr std::string_view kEnterConfig = "sfmvjwm\n";
constexpr std::string_view kProductInfoRequest = "productinfo\n";
constexpr std::string_view kLoadRequest = "load\n";
constexpr std::string_view kSaveRequest = "save\n";
constexpr std::uint8_t kAck = 'O';
constexpr std::uint8_t kRefuse = 'E';

constexpr std::size_t kMinGreeting = 26;
constexpr int kGreetingIdlePasses = 12;
constexpr int kLoginIdlePasses = 22;
constexpr int kTransferIdlePasses = 2002;
constexpr std::size_t kLeadIn = 18;  // before the first frame of a reply; not looked at
constexpr std::size_t kImageRoom = 8 * FRAME_DATA_SIZE;

// A message with the system's reason for it on a second line, when there is one.
std::string WithReason(std::string_view message, const std::string& reason) {
    std::string text(message);
    if (!reason.empty())
        text += "\n" + reason;
    return text;
}

std::string SystemReason(int error) {
    return error == 0 ? std::string() : std::string(SystemErrorText(error));
}

// A time-out message, with the time limit on a second line when that ended the wait.
std::string WithTimeLimit(std::string_view message, const OperationDeadline& deadline) {
    std::string text(message);
    if (deadline.Passed())
        text += "\n" + texts::TimeLimitReached(deadline.Limit());
    return text;
}

// Sends and writes to the transcript what went, masking `secret`.
void Send(TcpStream& socket, Transcript& transcript, std::span<const std::uint8_t> bytes,
          std::string_view what = "tcp sent", std::span<const ByteRange> secret = {}) {
    const long sent = socket.Send(bytes);
    const int error = socket.SendFailure();
    if (!transcript.Active())
        return;
    std::string heading(what);
    if (sent != static_cast<long>(bytes.size())) {
        heading += sent < 0 ? " (not sent: " + SystemReason(error) + ")"
                            : " (" + std::to_string(sent) + " of them sent)";
    }
    transcript.Dump(heading, bytes, secret);
}

void Send(TcpStream& socket, Transcript& transcript, std::string_view text) {
    Send(socket, transcript,
         std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void SendByte(TcpStream& socket, Transcript& transcript, std::uint8_t byte) {
    Send(socket, transcript, std::span<const std::uint8_t>(&byte, 1));
}

// One receive whose bytes are dropped: whatever the device sent unasked.
void DiscardWaiting(TcpStream& socket, Transcript& transcript) {
    std::array<std::uint8_t, 4096> scratch{};
    const long n = socket.Receive(scratch);
    if (n > 0) {
        transcript.Dump("tcp received (dropped: unasked)",
                        std::span(scratch).first(static_cast<std::size_t>(n)));
    }
}

// Where a frame's reply is written to the transcript: its name, and, for a frame of the
// configuration, its position in the load (the first carries the password).
struct FrameNote {
    std::string what;
    std::optional<std::size_t> imagePosition;
};

// The reply that brought (or should have brought) a frame: the lead-in, the frame and anything
// behind it, the password masked when it is the configuration's first frame. A first frame
// that could not be checked (cut short, bad CRC) may hold it anywhere from byte 18 of the
// reply on: with the lead-in of the wrong length, the frame stands elsewhere.
void TranscribeReply(Transcript& transcript, const FrameNote& note,
                     std::span<const std::uint8_t> reply, std::size_t leadIn, bool checked,
                     std::string_view failure) {
    if (!transcript.Active())
        return;
    std::optional<std::uint16_t> seq;
    if (reply.size() >= leadIn + 2)
        seq = static_cast<std::uint16_t>(reply[leadIn] | reply[leadIn + 1] << 8);
    FrameSecret secret;
    if (note.imagePosition && IsFirstImageFrame(*note.imagePosition, seq)) {
        if (checked) {
            secret = SecretInImageFrame(0);
            for (ByteRange& range : secret)
                range.offset += leadIn;
        } else {
            secret[0] = PasswordInUncheckedFrame(reply.size());
        }
    }
    std::string heading = "tcp received " + note.what;
    if (!failure.empty())
        heading += " (" + std::string(failure) + ")";
    transcript.Dump(heading, reply, secret);
}

struct FrameTexts {
    std::string_view timeout;
    std::string_view frameError;
};

// Collects one frame of a reply into `reply` (starting `leadIn` bytes in) and checks its CRC.
// On failure the device gets 'E', the operator the text, and the socket is closed. A
// connection that ended fails at once, with the time-out's text. The reply goes to the
// transcript once it is whole or has failed, so that no receive's boundary cuts through what
// the transcript must mask.
TransferResult ReceiveFrame(TcpStream& socket, LinkHost& host, Transcript& transcript,
                            const OperationDeadline& deadline, std::span<std::uint8_t> reply,
                            std::size_t& count, std::size_t leadIn, int pauseMs,
                            const FrameTexts& texts, const FrameNote& note, TransferFrame& frame) {
    int idlePasses = 0;
    for (;;) {
        const long n = socket.Receive(reply.subspan(count));
        if (n > 0) {
            count += static_cast<std::size_t>(n);
            idlePasses = 0;
        }
        if (count >= leadIn + FRAME_SIZE)
            break;
        if (n == TcpStream::kClosed || ++idlePasses >= kTransferIdlePasses || deadline.Passed()) {
            TranscribeReply(transcript, note, reply.first(count), leadIn, false,
                            n == TcpStream::kClosed ? "connection ended" : "timed out");
            SendByte(socket, transcript, kRefuse);
            host.ShowMessage(WithTimeLimit(texts.timeout, deadline));
            socket.Close();
            return n == TcpStream::kClosed ? TransferResult::ConnectionLost
                                           : TransferResult::Timeout;
        }
        host.Pause(pauseMs);
    }
    std::copy_n(reply.begin() + static_cast<std::ptrdiff_t>(leadIn), FRAME_SIZE,
                frame.bytes.begin());
    const bool crcOk = frame.CrcOk();
    TranscribeReply(transcript, note, reply.first(count), leadIn, crcOk, crcOk ? "" : "CRC error");
    if (!crcOk) {
        SendByte(socket, transcript, kRefuse);
        host.ShowMessage(std::string(texts.frameError));
        socket.Close();
        return TransferResult::BadCrc;
    }
    return TransferResult::Done;
}

enum class PhaseEnd { Keyword, Refused, Silent };

// Waits for a login reply that contains `accept` (or `refuse`, when given), 100 ms a pass.
PhaseEnd AwaitReply(TcpStream& socket, LinkHost& host, const OperationDeadline& deadline,
                    ReplyBuffer& reply, std::string_view accept, std::string_view refuse,
                    bool postSteps) {
    int idlePasses = 0;
    for (;;) {
        const long n = socket.Receive(reply.Room());
        if (n > 0) {
            reply.Added(static_cast<std::size_t>(n));
            idlePasses = 0;
        }
        if (reply.Passes(accept))
            return PhaseEnd::Keyword;
        if (!refuse.empty() && reply.Passes(refuse))
            return PhaseEnd::Refused;
        if (n == TcpStream::kClosed || deadline.Passed())
            return PhaseEnd::Silent;
        host.Pause(100);
        if (postSteps)
            host.Post(WM_PROGRESS_STEP);
        if (++idlePasses >= kLoginIdlePasses)
            return PhaseEnd::Silent;
    }
}

// A login phase's whole reply, or that nothing came.
void TranscribeLoginReply(Transcript& transcript, std::string_view what, const ReplyBuffer& reply) {
    if (!transcript.Active())
        return;
    if (reply.Count() == 0) {
        transcript.Note("tcp received nothing: " + std::string(what));
        return;
    }
    transcript.Dump("tcp received " + std::string(what), reply.Bytes());
}

// Sends the login line. Nothing in the transcript may depend on the password, neither its
// bytes nor its length: the entry names the line with a fixed placeholder.
void SendLoginLine(TcpStream& socket, Transcript& transcript, const std::string& password) {
    std::string line = password + "\n";
    const long sent =
        socket.Send(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    const int error = socket.SendFailure();
    std::fill(line.begin(), line.end(), '\0');
    std::string entry =
        "tcp sent the login line: " + std::string(texts::kPasswordPlaceholder) + " and a line feed";
    if (sent < 0)
        entry += " (not sent: " + SystemReason(error) + ")";
    else if (sent != static_cast<long>(line.size()))
        entry += " (not all of it sent)";
    transcript.Note(entry);
}

// What the device answered to the login line. The answer is not shown byte by byte: a device
// that echoes the line would return the password, and masking it where it stands would tell
// a reader which bytes the password holds.
void TranscribeLoginAnswer(Transcript& transcript, const ReplyBuffer& reply, PhaseEnd end) {
    if (!transcript.Active())
        return;
    switch (end) {
        case PhaseEnd::Keyword:
            transcript.Note("tcp received login answer: accepted (S00)");
            return;
        case PhaseEnd::Refused:
            transcript.Note("tcp received login answer: refused (ERR)");
            return;
        case PhaseEnd::Silent:
            transcript.Note(reply.Count() == 0 ? "tcp received nothing: login answer"
                                               : "tcp received login answer: neither S00 nor "
                                                 "ERR (not shown: it may echo the password)");
            return;
    }
}

}  // namespace

void CommTools::InitSocket() {
    tcpSocket.Open();
}

EthernetConnectResult CommTools::EthernetConnect(const std::string& address) {
    constexpr std::string_view kOperation = "Ethernet connect";
    transcript_.Note("begin Ethernet connect to " + address + ":" +
                     std::to_string(options_.tcpPort));
    const OperationBound bound(deadline_, options_.operationTimeLimit);
    return Ended(kOperation, RunEthernetConnect(address));
}

EthernetConnectResult CommTools::RunEthernetConnect(const std::string& address) {
    if (serialOwner == nullptr)
        return EthernetConnectResult::NotInitialised;
    LinkHost& host = *serialOwner;
    tcpSocket.Close();
    ethernetConnectDetail_ = {};
    std::string why;
    if (tcpSocket.Connect(address, options_.tcpPort, why) != 0) {
        ethernetConnectDetail_.reason = why;
        host.ShowMessage(WithReason(texts::kEthernetConnectFailed, why));
        tcpSocket.Close();
        return EthernetConnectResult::ConnectFailed;
    }

    // Greeting: its content is the device's; only its length counts.
    ReplyBuffer reply;
    reply.Clear();
    for (int idlePasses = 0; idlePasses < kGreetingIdlePasses;) {
        const long n = tcpSocket.Receive(reply.Room());
        if (n > 0) {
            reply.Added(static_cast<std::size_t>(n));
            idlePasses = 0;
        }
        if (n == TcpStream::kClosed || deadline_.Passed())
            break;
        host.Pause(100);
        host.Post(WM_PROGRESS_STEP);
        ++idlePasses;
    }
    TranscribeLoginReply(transcript_, "greeting", reply);
    if (reply.Count() < kMinGreeting) {
        // A connect that failed (nothing listening, no route) or never completed says why.
        const int failure =
            tcpSocket.Connecting() ? TcpStream::TimedOutError() : tcpSocket.Failure();
        ethernetConnectDetail_ = {SystemReason(failure), reply.Count()};
        if (failure == 0 && deadline_.Passed())
            ethernetConnectDetail_.reason = texts::TimeLimitReason(deadline_.Limit());
        if (failure != 0)
            host.ShowMessage(WithReason(texts::kEthernetConnectFailed, SystemReason(failure)));
        tcpSocket.Close();
        return EthernetConnectResult::NoGreeting;
    }

    const auto asked = OperationDeadline::Clock::now();
    const std::optional<std::string> password = host.AskPassword();
    deadline_.Exclude(OperationDeadline::Clock::now() - asked);
    if (!password) {
        tcpSocket.Close();
        return EthernetConnectResult::Cancelled;
    }

    Send(tcpSocket, transcript_, kEnterConfig);
    reply.Clear();
    const PhaseEnd prompt = AwaitReply(tcpSocket, host, deadline_, reply, "Password", {}, false);
    TranscribeLoginReply(transcript_, "password prompt", reply);
    if (prompt != PhaseEnd::Keyword) {
        ethernetConnectDetail_.reason = SystemReason(tcpSocket.Failure());
        host.ShowMessage(WithTimeLimit(
            WithReason(texts::kEthernetConnectTimeout, SystemReason(tcpSocket.Failure())),
            deadline_));
        tcpSocket.Close();
        return EthernetConnectResult::NoPasswordPrompt;
    }

    host.Post(WM_PROGRESS_STEP);
    SendLoginLine(tcpSocket, transcript_, *password);
    reply.Clear();
    const PhaseEnd answer = AwaitReply(tcpSocket, host, deadline_, reply, "S00", "ERR", true);
    TranscribeLoginAnswer(transcript_, reply, answer);
    switch (answer) {
        case PhaseEnd::Keyword:
            break;
        case PhaseEnd::Refused:
            return EthernetConnectResult::PasswordRefused;
        case PhaseEnd::Silent:
            host.ShowMessage(WithTimeLimit(texts::kEthernetNoLoginAnswer, deadline_));
            tcpSocket.Close();
            return EthernetConnectResult::NoLoginAnswer;
    }

    if (EthernetLoadProductInfo() != TransferResult::Done)
        return EthernetConnectResult::ProductInfoFailed;
    host.Post(WM_PROGRESS_STEP);
    host.Pause(100);
    if (EthernetLoadConfig() != TransferResult::Done)
        return EthernetConnectResult::ConfigFailed;

    switch (CheckProductIdentity(record_)) {
        case ProductIdentity::Supported:
            return EthernetConnectResult::Connected;
        case ProductIdentity::UnknownCompany:
            host.ShowMessage(std::string(texts::kEthernetProductRefusal.unknownCompany));
            return EthernetConnectResult::UnknownCompany;
        case ProductIdentity::UnknownProduct:
            host.ShowMessage(std::string(texts::kEthernetProductRefusal.unknownProduct));
            return EthernetConnectResult::UnknownProduct;
        case ProductIdentity::FirmwareNotSupported:
            host.ShowMessage(std::string(texts::kEthernetProductRefusal.firmwareNotSupported) +
                             std::string(settings::kMakerWebAddress));
            return EthernetConnectResult::FirmwareNotSupported;
    }
    return EthernetConnectResult::UnknownProduct;
}

TransferResult CommTools::EthernetLoadProductInfo() {
    constexpr std::string_view kOperation = "Ethernet load product information";
    transcript_.Note("begin " + std::string(kOperation));
    const OperationBound bound(deadline_, options_.operationTimeLimit);
    return Ended(kOperation, RunEthernetLoadProductInfo());
}

TransferResult CommTools::RunEthernetLoadProductInfo() {
    if (serialOwner == nullptr)
        return TransferResult::NotInitialised;
    LinkHost& host = *serialOwner;
    DiscardWaiting(tcpSocket, transcript_);
    std::array<std::uint8_t, 4096> reply{};
    std::size_t count = 0;
    Send(tcpSocket, transcript_, kProductInfoRequest);
    const FrameTexts frameTexts{texts::kEthernetLoadProductTimeout,
                                texts::kEthernetLoadProductFrameError};
    const FrameNote note{"the product information", std::nullopt};
    if (const TransferResult result = ReceiveFrame(tcpSocket, host, transcript_, deadline_, reply,
                                                   count, kLeadIn, 1, frameTexts, note, frame);
        result != TransferResult::Done)
        return result;
    SendByte(tcpSocket, transcript_, kAck);
    host.Post(WM_PROGRESS_STEP);
    record_.SetProductInfo(frame.Data());
    host.Post(WM_CONFIG_LOADED);
    DiscardWaiting(tcpSocket, transcript_);
    return TransferResult::Done;
}

TransferResult CommTools::EthernetLoadConfig() {
    constexpr std::string_view kOperation = "Ethernet load configuration";
    transcript_.Note("begin " + std::string(kOperation));
    const OperationBound bound(deadline_, options_.operationTimeLimit);
    return Ended(kOperation, RunEthernetLoadConfig());
}

TransferResult CommTools::RunEthernetLoadConfig() {
    if (serialOwner == nullptr)
        return TransferResult::NotInitialised;
    LinkHost& host = *serialOwner;
    DiscardWaiting(tcpSocket, transcript_);
    std::array<std::uint8_t, 2048> reply{};
    std::array<std::uint8_t, kImageRoom> image{};
    std::size_t count = 0;
    std::size_t length = 0;
    Send(tcpSocket, transcript_, kLoadRequest);
    const FrameTexts frameTexts{texts::kEthernetLoadConfigTimeout,
                                texts::kEthernetLoadConfigFrameError};
    for (std::size_t leadIn = kLeadIn, position = 0;; leadIn = 0, ++position) {
        const FrameNote note{"frame " + std::to_string(position) + " of the configuration",
                             position};
        if (const TransferResult result =
                ReceiveFrame(tcpSocket, host, transcript_, deadline_, reply, count, leadIn, 10,
                             frameTexts, note, frame);
            result != TransferResult::Done)
            return result;
        if (length + FRAME_DATA_SIZE > image.size()) {
            // More frames than a configuration can have: refuse rather than overrun.
            SendByte(tcpSocket, transcript_, kRefuse);
            host.ShowMessage(std::string(texts::kLoadConfigFrameSize));
            tcpSocket.Close();
            return TransferResult::TooManyFrames;
        }
        std::copy(frame.Data().begin(), frame.Data().end(),
                  image.begin() + static_cast<std::ptrdiff_t>(length));
        length += FRAME_DATA_SIZE;
        SendByte(tcpSocket, transcript_, kAck);
        count = 0;  // bytes beyond the frame are dropped
        host.Post(WM_PROGRESS_STEP);
        if ((frame.Seq() & FRAME_LAST_BIT) != 0)
            break;
    }
    record_.SetConfigImage(std::span<const std::uint8_t>(image.data(), length));
    host.Post(WM_CONFIG_LOADED);
    DiscardWaiting(tcpSocket, transcript_);
    return TransferResult::Done;
}

TransferResult CommTools::EthernetLoad() {
    constexpr std::string_view kOperation = "Ethernet load";
    transcript_.Note("begin " + std::string(kOperation));
    const OperationBound bound(deadline_, options_.operationTimeLimit);
    if (const TransferResult result = EthernetLoadProductInfo(); result != TransferResult::Done)
        return Ended(kOperation, result);
    if (serialOwner != nullptr)
        serialOwner->Pause(100);
    return Ended(kOperation, EthernetLoadConfig());
}

TransferResult CommTools::EthernetSaveConfig() {
    constexpr std::string_view kOperation = "Ethernet save configuration";
    transcript_.Note("begin " + std::string(kOperation));
    return Ended(kOperation, RunEthernetSaveConfig());
}

TransferResult CommTools::RunEthernetSaveConfig() {
    if (serialOwner == nullptr)
        return TransferResult::NotInitialised;
    LinkHost& host = *serialOwner;
    // However often the device sends bytes that are not an answer, the whole save ends by
    // this time.
    const auto giveUp = std::chrono::steady_clock::now() + options_.saveTimeLimit;
    const ConfigImage image = record_.GetConfigImage();
    DiscardWaiting(tcpSocket, transcript_);
    std::array<std::uint8_t, 4096> reply{};
    std::size_t count = 0;
    std::size_t position = 0;
    Send(tcpSocket, transcript_, kSaveRequest);
    frameSeq = 0;
    frame.SetSeq(0);
    int idlePasses = 0;
    for (;;) {
        const long n = tcpSocket.Receive(std::span<std::uint8_t>(reply).subspan(count));
        if (n > 0) {
            count += static_cast<std::size_t>(n);
            idlePasses = 0;
        }
        bool frameDue = false;
        if (count > 0) {
            transcript_.Dump("tcp received", std::span(reply).first(count));
            // The first byte of the batch decides; the rest of it is dropped.
            const std::uint8_t first = reply[0];
            count = 0;
            if (first >= kAck) {
                if ((frame.Seq() & FRAME_LAST_BIT) != 0)
                    return TransferResult::Done;
                frameDue = true;
            } else if (first >= kRefuse) {
                return TransferResult::Refused;
            }
        }
        if (!frameDue) {
            if (n == TcpStream::kClosed || ++idlePasses >= kTransferIdlePasses ||
                std::chrono::steady_clock::now() >= giveUp) {
                host.ShowMessage(std::string(texts::kEthernetSaveTimeout));
                tcpSocket.Close();
                return n == TcpStream::kClosed ? TransferResult::ConnectionLost
                                               : TransferResult::Timeout;
            }
            host.Pause(1);
            continue;
        }
        const std::size_t imageOffset = position;
        frame = TransferFrame::NextImageFrame(image, position, frameSeq);
        Send(tcpSocket, transcript_, frame.bytes,
             "tcp sent frame " + std::to_string(frameSeq - 1) + " of the configuration",
             SecretInImageFrame(imageOffset));
        host.Post(WM_PROGRESS_STEP);
        host.Pause(1);
    }
}

void CommTools::EthernetDisconnect() {
    const bool wasOpen = tcpSocket.IsOpen();
    tcpSocket.Close();
    if (wasOpen)
        transcript_.Note("Ethernet disconnect: connection closed");
}

}  // namespace tunewise
