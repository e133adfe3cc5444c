#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "link/CommTools.h"
#include "link/codec/ReplyBuffer.h"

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

constexpr std::string_view kConnectFailed = "Error! Ethernet connect failed";
constexpr std::string_view kConnectTimeout = "Ethernet connect timeout.";

// A message with the system's reason for it on a second line, when there is one.
std::string WithReason(std::string_view message, const std::string& reason) {
    std::string text(message);
    if (!reason.empty())
        text += "\n" + reason;
    return text;
}

std::string SystemReason(int error) {
    return error == 0 ? std::string() : std::string(std::strerror(error));
}

void SendByte(TcpStream& socket, std::uint8_t byte) {
    socket.Send(std::span<const std::uint8_t>(&byte, 1));
}

// One receive whose bytes are dropped: whatever the device sent unasked.
void DiscardWaiting(TcpStream& socket) {
    std::array<std::uint8_t, 4096> scratch{};
    socket.Receive(scratch);
}

struct FrameTexts {
    std::string_view timeout;
    std::string_view frameError;
};

// Collects one frame of a reply into `reply` (starting `leadIn` bytes in) and checks its CRC.
// On failure the device gets 'E', the operator the text, and the socket is closed. A
// connection that ended fails at once, with the time-out's text.
TransferResult ReceiveFrame(TcpStream& socket, LinkHost& host, std::span<std::uint8_t> reply,
                            std::size_t& count, std::size_t leadIn, int pauseMs,
                            const FrameTexts& texts, TransferFrame& frame) {
    int idlePasses = 0;
    for (;;) {
        const long n = socket.Receive(reply.subspan(count));
        if (n > 0) {
            count += static_cast<std::size_t>(n);
            idlePasses = 0;
        }
        if (count >= leadIn + FRAME_SIZE)
            break;
        if (n == TcpStream::kClosed || ++idlePasses >= kTransferIdlePasses) {
            SendByte(socket, kRefuse);
            host.ShowMessage(std::string(texts.timeout));
            socket.Close();
            return n == TcpStream::kClosed ? TransferResult::ConnectionLost
                                           : TransferResult::Timeout;
        }
        host.Pause(pauseMs);
    }
    std::copy_n(reply.begin() + static_cast<std::ptrdiff_t>(leadIn), FRAME_SIZE,
                frame.bytes.begin());
    if (!frame.CrcOk()) {
        SendByte(socket, kRefuse);
        host.ShowMessage(std::string(texts.frameError));
        socket.Close();
        return TransferResult::BadCrc;
    }
    return TransferResult::Done;
}

enum class PhaseEnd { Keyword, Refused, Silent };

// Waits for a login reply that contains `accept` (or `refuse`, when given), 100 ms a pass.
PhaseEnd AwaitReply(TcpStream& socket, LinkHost& host, ReplyBuffer& reply, std::string_view accept,
                    std::string_view refuse, bool postSteps) {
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
        if (n == TcpStream::kClosed)
            return PhaseEnd::Silent;
        host.Pause(100);
        if (postSteps)
            host.Post(WM_PROGRESS_STEP);
        if (++idlePasses >= kLoginIdlePasses)
            return PhaseEnd::Silent;
    }
}

}  // namespace

void CommTools::InitSocket() {
    tcpSocket.Open();
}

EthernetConnectResult CommTools::EthernetConnect(const std::string& address) {
    if (serialOwner == nullptr)
        return EthernetConnectResult::NotInitialised;
    LinkHost& host = *serialOwner;
    tcpSocket.Close();
    std::string why;
    if (tcpSocket.Connect(address, options_.tcpPort, why) != 0) {
        host.ShowMessage(WithReason(kConnectFailed, why));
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
        if (n == TcpStream::kClosed)
            break;
        host.Pause(100);
        host.Post(WM_PROGRESS_STEP);
        ++idlePasses;
    }
    if (reply.Count() < kMinGreeting) {
        // A connect that failed (nothing listening, no route) or never completed says why.
        const int failure = tcpSocket.Connecting() ? ETIMEDOUT : tcpSocket.Failure();
        if (failure != 0)
            host.ShowMessage(WithReason(kConnectFailed, SystemReason(failure)));
        tcpSocket.Close();
        return EthernetConnectResult::NoGreeting;
    }

    const std::optional<std::string> password = host.AskPassword();
    if (!password) {
        tcpSocket.Close();
        return EthernetConnectResult::Cancelled;
    }

    tcpSocket.Send(kEnterConfig);
    reply.Clear();
    if (AwaitReply(tcpSocket, host, reply, "Password", {}, false) != PhaseEnd::Keyword) {
        host.ShowMessage(WithReason(kConnectTimeout, SystemReason(tcpSocket.Failure())));
        tcpSocket.Close();
        return EthernetConnectResult::NoPasswordPrompt;
    }

    host.Post(WM_PROGRESS_STEP);
    tcpSocket.Send(*password + "\n");
    reply.Clear();
    switch (AwaitReply(tcpSocket, host, reply, "S00", "ERR", true)) {
        case PhaseEnd::Keyword:
            break;
        case PhaseEnd::Refused:
            return EthernetConnectResult::PasswordRefused;
        case PhaseEnd::Silent:
            host.ShowMessage("Error! Ethernet receive data timeout");
            tcpSocket.Close();
            return EthernetConnectResult::NoLoginAnswer;
    }

    if (EthernetLoadProductInfo() != TransferResult::Done)
        return EthernetConnectResult::ProductInfoFailed;
    host.Post(WM_PROGRESS_STEP);
    host.Pause(100);
    if (EthernetLoadConfig() != TransferResult::Done)
        return EthernetConnectResult::ConfigFailed;

    if (record_.GetCompany() != "Quorvel") {
        host.ShowMessage("not supported product.\n (Unknown company.)");
        return EthernetConnectResult::UnknownCompany;
    }
    const std::string model = record_.GetModelName();
    if (model.rfind("QVL-TD-", 0) != 0 && model.rfind("QVL-VKT-", 0) != 0) {
        host.ShowMessage("not supported product.\n (Unknown Product.)");
        return EthernetConnectResult::UnknownProduct;
    }
    if (record_.CheckFirmwareVersion() != 0) {
        host.ShowMessage("Not supported Firmware Version.\nPlease, using the updated program.\n\n" +
                         std::string(settings::kMakerWebAddress));
        return EthernetConnectResult::FirmwareNotSupported;
    }
    return EthernetConnectResult::Connected;
}

TransferResult CommTools::EthernetLoadProductInfo() {
    if (serialOwner == nullptr)
        return TransferResult::NotInitialised;
    LinkHost& host = *serialOwner;
    DiscardWaiting(tcpSocket);
    std::array<std::uint8_t, 4096> reply{};
    std::size_t count = 0;
    tcpSocket.Send(kProductInfoRequest);
    const FrameTexts texts{"Error! [Load product] receive timeout. (Ethernet)",
                           "Error! [Load product] receive frame error.(Ethernet)"};
    if (const TransferResult result =
            ReceiveFrame(tcpSocket, host, reply, count, kLeadIn, 1, texts, frame);
        result != TransferResult::Done)
        return result;
    SendByte(tcpSocket, kAck);
    host.Post(WM_PROGRESS_STEP);
    record_.SetProductInfo(frame.Data());
    host.Post(WM_CONFIG_LOADED);
    DiscardWaiting(tcpSocket);
    return TransferResult::Done;
}

TransferResult CommTools::EthernetLoadConfig() {
    if (serialOwner == nullptr)
        return TransferResult::NotInitialised;
    LinkHost& host = *serialOwner;
    DiscardWaiting(tcpSocket);
    std::array<std::uint8_t, 2048> reply{};
    std::array<std::uint8_t, kImageRoom> image{};
    std::size_t count = 0;
    std::size_t length = 0;
    tcpSocket.Send(kLoadRequest);
    const FrameTexts texts{"Error! [Load config] receive timeout. (Ethernet)",
                           "Error! [Load config] receive frame error. (Ethernet)"};
    for (std::size_t leadIn = kLeadIn;; leadIn = 0) {
        if (const TransferResult result =
                ReceiveFrame(tcpSocket, host, reply, count, leadIn, 10, texts, frame);
            result != TransferResult::Done)
            return result;
        if (length + FRAME_DATA_SIZE > image.size()) {
            // More frames than a configuration can have: refuse rather than overrun.
            SendByte(tcpSocket, kRefuse);
            host.ShowMessage("Error! [Load config] receive frame size.");
            tcpSocket.Close();
            return TransferResult::TooManyFrames;
        }
        std::copy(frame.Data().begin(), frame.Data().end(),
                  image.begin() + static_cast<std::ptrdiff_t>(length));
        length += FRAME_DATA_SIZE;
        SendByte(tcpSocket, kAck);
        count = 0;  // bytes beyond the frame are dropped
        host.Post(WM_PROGRESS_STEP);
        if ((frame.Seq() & FRAME_LAST_BIT) != 0)
            break;
    }
    record_.SetConfigImage(std::span<const std::uint8_t>(image.data(), length));
    host.Post(WM_CONFIG_LOADED);
    DiscardWaiting(tcpSocket);
    return TransferResult::Done;
}

TransferResult CommTools::EthernetLoad() {
    if (const TransferResult result = EthernetLoadProductInfo(); result != TransferResult::Done)
        return result;
    if (serialOwner != nullptr)
        serialOwner->Pause(100);
    return EthernetLoadConfig();
}

TransferResult CommTools::EthernetSaveConfig() {
    if (serialOwner == nullptr)
        return TransferResult::NotInitialised;
    LinkHost& host = *serialOwner;
    const ConfigImage image = record_.GetConfigImage();
    DiscardWaiting(tcpSocket);
    std::array<std::uint8_t, 4096> reply{};
    std::size_t count = 0;
    std::size_t position = 0;
    tcpSocket.Send(kSaveRequest);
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
            if (n == TcpStream::kClosed || ++idlePasses >= kTransferIdlePasses) {
                host.ShowMessage("Error! [Save config] send timeout. (Ethernet)");
                tcpSocket.Close();
                return n == TcpStream::kClosed ? TransferResult::ConnectionLost
                                               : TransferResult::Timeout;
            }
            host.Pause(1);
            continue;
        }
        frame = TransferFrame::NextImageFrame(image, position, frameSeq);
        tcpSocket.Send(frame.bytes);
        host.Post(WM_PROGRESS_STEP);
        host.Pause(1);
    }
}

void CommTools::EthernetDisconnect() {
    tcpSocket.Close();
}

}  // namespace tunewise
