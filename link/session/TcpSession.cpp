// The tool's side of the Ethernet configuration session: connect, greeting, login, and the
// configuration transfers over the connection.
#include "link/session/TcpSession.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/LinkTexts.h"
#include "link/codec/ConfigTransfer.h"
#include "link/codec/ProductIdentity.h"
#include "link/codec/ReplyBuffer.h"
#include "platform/SystemError.h"

namespace tunewise {

namespace {

// Written to the connection after the password has been obtained; the reply to it must contain
// "Password" before the login line is sent.
constexpr std::string_view kEnterConfig = "sfmvjwm\n";

// A greeting shorter than this many bytes counts as no greeting, whatever its content.
constexpr std::size_t kMinGreeting = 26;
// Consecutive empty passes of about 100 ms that end the greeting wait, so about 1.2 s of silence
// after the last received bytes.
constexpr int kGreetingIdlePasses = 12;
// Consecutive empty passes that end a login phase in AwaitReply, about 2.2 s of silence at 100 ms
// a pass.
constexpr int kLoginIdlePasses = 22;

// A message in the host's language with the system's reason for it on a second line, when
// there is one.
std::string WithReason(TextLookup lookup, std::string_view message, const std::string& reason) {
    // The lookup translates the fixed message; the system's reason is appended untranslated.
    std::string text = lookup(message);
    if (!reason.empty())
        text += "\n" + reason;
    return text;
}

// Error 0 gives an empty reason, so WithReason then adds no second line.
std::string SystemReason(int error) {
    return error == 0 ? std::string() : std::string(SystemErrorText(error));
}

// A time-out message (in the host's language already), with the time limit on a second line
// when that ended the wait.
std::string WithTimeLimit(TextLookup lookup, std::string text, const OperationDeadline& deadline) {
    // The limit line is added only when the deadline has passed, not when the wait ended on
    // silence or a closed connection.
    if (deadline.Passed())
        text += "\n" + texts::TimeLimitReached(deadline.Limit(), lookup);
    return text;
}

// Sends and writes to the transcript what went, masking `secret`.
void Send(TcpStream& socket, Transcript& transcript, std::span<const std::uint8_t> bytes,
          std::string_view what = "tcp sent", std::span<const ByteRange> secret = {}) {
    // SendFailure is read straight after the send so that no later call on the socket can change
    // it.
    const long sent = socket.Send(bytes);
    const int error = socket.SendFailure();
    // The send happens whether or not a transcript is kept; only the entry is skipped.
    if (!transcript.Active())
        return;
    std::string heading(what);
    // A short send is noted in the heading; for example, 3 of 8 bytes gives "(3 of them sent)",
    // and a negative count gives the system's reason.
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

// One receive whose bytes are dropped: whatever the device sent unasked.
void DiscardWaiting(TcpStream& socket, Transcript& transcript) {
    // A single receive of up to 4096 bytes, so anything beyond that stays waiting on the
    // connection.
    std::array<std::uint8_t, 4096> scratch{};
    const long n = socket.Receive(scratch);
    if (n > 0) {
        transcript.Dump("tcp received (dropped: unasked)",
                        std::span(scratch).first(static_cast<std::size_t>(n)));
    }
}

// The transcript's heading for bytes a transfer received.
std::string TcpReceivedHeading(const TransferStep& step) {
    // Plain answers get the bare heading; frames and product information also name what was
    // received and any problem.
    if (step.as == ReceivedAs::Answers)
        return "tcp received";
    std::string heading = "tcp received " + (step.frame ? "frame " + std::to_string(*step.frame) +
                                                              " of the configuration"
                                                        : std::string("the product information"));
    switch (step.problem) {
        case ReceivedProblem::LineEnded:
            return heading + " (connection ended)";
        case ReceivedProblem::TimedOut:
            return heading + " (timed out)";
        case ReceivedProblem::BadCrc:
            return heading + " (CRC error)";
        case ReceivedProblem::SequenceError:
        // A sequence error and no problem both leave the heading without a suffix.
        case ReceivedProblem::None:
            break;
    }
    return heading;
}

// Keyword: the accept text arrived. Refused: the refuse text arrived. Silent: the connection
// closed, the deadline passed or the idle passes ran out.
enum class PhaseEnd { Keyword, Refused, Silent };

// Waits for a login reply that contains `accept` (or `refuse`, when given), 100 ms a pass.
PhaseEnd AwaitReply(TcpStream& socket, LinkHost& host, const OperationDeadline& deadline,
                    ReplyBuffer& reply, std::string_view accept, std::string_view refuse,
                    bool postSteps) {
    // Counts passes without new bytes and resets on each receive, so only sustained silence ends
    // the wait.
    int idlePasses = 0;
    for (;;) {
        const long n = socket.Receive(reply.Room());
        if (n > 0) {
            reply.Added(static_cast<std::size_t>(n));
            idlePasses = 0;
        }
        // The accept text is checked before the refuse text, so a reply that holds both counts as
        // accepted.
        if (reply.Passes(accept))
            return PhaseEnd::Keyword;
        if (!refuse.empty() && reply.Passes(refuse))
            return PhaseEnd::Refused;
        // The keywords are checked first, so bytes that arrived together with the close still
        // decide the phase.
        if (n == TcpStream::kClosed || deadline.Passed())
            return PhaseEnd::Silent;
        host.Pause(100);
        // Only the login answer phase posts progress; the prompt phase passes false.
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
    // An empty reply is written as a note rather than as an empty dump.
    if (reply.Count() == 0) {
        transcript.Note("tcp received nothing: " + std::string(what));
        return;
    }
    transcript.Dump("tcp received " + std::string(what), reply.Bytes());
}

// Sends the login line. Nothing in the transcript may depend on the password, neither its
// bytes nor its length: the entry names the line with a fixed placeholder.
void SendLoginLine(TcpStream& socket, Transcript& transcript, const std::string& password) {
    // A local copy holding the password and the line feed; it is overwritten after the send.
    std::string line = password + "\n";
    const long sent =
        socket.Send(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    const int error = socket.SendFailure();
    // Zeroes the copy in place; its size is unchanged, so the comparison below still uses the full
    // length.
    std::fill(line.begin(), line.end(), '\0');
    std::string entry =
        "tcp sent the login line: " + std::string(texts::kPasswordPlaceholder) + " and a line feed";
    // The entry carries only the placeholder and the send outcome, never the password's length.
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
            // The labels S00 and ERR are the keywords AwaitReply was given for this phase, not
            // bytes copied from the reply.
            transcript.Note("tcp received login answer: accepted (S00)");
            return;
        case PhaseEnd::Refused:
            transcript.Note("tcp received login answer: refused (ERR)");
            return;
        case PhaseEnd::Silent:
            // When something arrived but matched neither keyword, only that fact is noted, for the
            // reason given above.
            transcript.Note(reply.Count() == 0 ? "tcp received nothing: login answer"
                                               : "tcp received login answer: neither S00 nor "
                                                 "ERR (not shown: it may echo the password)");
            return;
    }
}

}  // namespace

// Both references are kept, so the context and the sequence counter must outlive the session.
TcpSession::TcpSession(SessionContext& context, std::uint32_t& frameSeq)
    : context_(context), frameSeq_(frameSeq) {}

EthernetConnectResult TcpSession::Connect(const std::string& address) {
    // Runs RunConnect inside the context's bounded operation, with a begin note that names the
    // address and port.
    return context_.Bounded(
        "Ethernet connect", [&] { return RunConnect(address); },
        "begin Ethernet connect to " + address + ":" + std::to_string(context_.options.tcpPort));
}

EthernetConnectResult TcpSession::RunConnect(const std::string& address) {
    // Without a host there is nowhere to show messages or ask for the password, so nothing is
    // attempted.
    if (context_.host == nullptr)
        return EthernetConnectResult::NotInitialised;
    LinkHost& host = *context_.host;
    // Any earlier connection is closed and the last connect's detail cleared before a new attempt.
    socket_.Close();
    connectDetail_ = {};
    std::string why;
    // On failure the socket's reason is both shown to the operator and kept in connectDetail_ for
    // LastConnect.
    if (socket_.Connect(address, context_.options.tcpPort, why) != 0) {
        connectDetail_.reason = why;
        host.ShowMessage(WithReason(host.Lookup(), texts::kEthernetConnectFailed, why));
        socket_.Close();
        return EthernetConnectResult::ConnectFailed;
    }

    // Greeting: its content is the device's; only its length counts.
    ReplyBuffer reply;
    reply.Clear();
    // The loop ends on a closed connection, on the deadline, or after 12 quiet passes; bytes that
    // arrive at any pass reset that count.
    for (int idlePasses = 0; idlePasses < kGreetingIdlePasses;) {
        const long n = socket_.Receive(reply.Room());
        if (n > 0) {
            reply.Added(static_cast<std::size_t>(n));
            idlePasses = 0;
        }
        if (n == TcpStream::kClosed || context_.deadline.Passed())
            break;
        host.Pause(100);
        host.Post(WM_PROGRESS_STEP);
        ++idlePasses;
    }
    TranscribeLoginReply(context_.transcript, "greeting", reply);
    // Under 26 bytes, the connect counts as failed; the detail keeps the reason and how many bytes
    // did arrive.
    if (reply.Count() < kMinGreeting) {
        // A connect that failed (nothing listening, no route) or never completed says why.
        const int failure = socket_.Connecting() ? TcpStream::TimedOutError() : socket_.Failure();
        connectDetail_ = {SystemReason(failure), reply.Count()};
        // With no system error, an ended time limit becomes the reason; nothing is shown to the
        // operator in that case.
        if (failure == 0 && context_.deadline.Passed())
            connectDetail_.reason =
                texts::TimeLimitReason(context_.deadline.Limit(), host.Lookup());
        if (failure != 0)
            host.ShowMessage(
                WithReason(host.Lookup(), texts::kEthernetConnectFailed, SystemReason(failure)));
        socket_.Close();
        return EthernetConnectResult::NoGreeting;
    }

    const auto asked = OperationDeadline::Clock::now();
    const std::optional<std::string> password = host.AskPassword();
    // The time spent at the password prompt is taken out of the deadline, so the operator's typing
    // does not use up the operation's limit.
    context_.deadline.Exclude(OperationDeadline::Clock::now() - asked);
    // An empty optional means the operator cancelled; the connection is closed without a message.
    if (!password) {
        socket_.Close();
        return EthernetConnectResult::Cancelled;
    }

    Send(socket_, context_.transcript, kEnterConfig);
    reply.Clear();
    const PhaseEnd prompt =
        AwaitReply(socket_, host, context_.deadline, reply, "Password", {}, false);
    TranscribeLoginReply(context_.transcript, "password prompt", reply);
    if (prompt != PhaseEnd::Keyword) {
        // The reason kept is the socket's failure, which is empty when the wait ended on silence
        // alone.
        connectDetail_.reason = SystemReason(socket_.Failure());
        host.ShowMessage(WithTimeLimit(host.Lookup(),
                                       WithReason(host.Lookup(), texts::kEthernetConnectTimeout,
                                                  SystemReason(socket_.Failure())),
                                       context_.deadline));
        socket_.Close();
        return EthernetConnectResult::NoPasswordPrompt;
    }

    host.Post(WM_PROGRESS_STEP);
    SendLoginLine(socket_, context_.transcript, *password);
    reply.Clear();
    // After the login line, S00 accepts and ERR refuses; progress is posted on each pass.
    const PhaseEnd answer = AwaitReply(socket_, host, context_.deadline, reply, "S00", "ERR", true);
    TranscribeLoginAnswer(context_.transcript, reply, answer);
    switch (answer) {
        case PhaseEnd::Keyword:
            break;
        case PhaseEnd::Refused:
            return EthernetConnectResult::PasswordRefused;
        case PhaseEnd::Silent:
            host.ShowMessage(WithTimeLimit(
                host.Lookup(), host.Lookup()(texts::kEthernetNoLoginAnswer), context_.deadline));
            socket_.Close();
            return EthernetConnectResult::NoLoginAnswer;
    }

    // After login the product information is loaded first, then, after a short pause, the
    // configuration; each failure reason has already been shown by RunTransfer.
    if (LoadProductInfo() != TransferResult::Done)
        return EthernetConnectResult::ProductInfoFailed;
    host.Post(WM_PROGRESS_STEP);
    host.Pause(100);
    if (LoadConfig() != TransferResult::Done)
        return EthernetConnectResult::ConfigFailed;

    // Both blocks are in the record by now, so the identity check reads what was just loaded; an
    // unknown product falls through to the return below the switch.
    switch (ReportProductIdentity(context_.record, host, texts::kEthernetProductRefusal)) {
        case ProductIdentity::Supported:
            return EthernetConnectResult::Connected;
        case ProductIdentity::UnknownCompany:
            return EthernetConnectResult::UnknownCompany;
        case ProductIdentity::UnknownProduct:
            break;
        case ProductIdentity::FirmwareNotSupported:
            return EthernetConnectResult::FirmwareNotSupported;
    }
    return EthernetConnectResult::UnknownProduct;
}

TransferResult TcpSession::LoadProductInfo() {
    return context_.Bounded("Ethernet load product information",
                            [this] { return RunLoadProductInfo(); });
}

TransferResult TcpSession::RunLoadProductInfo() {
    if (context_.host == nullptr)
        return TransferResult::NotInitialised;
    LinkHost& host = *context_.host;
    // Unasked bytes are dropped before the transfer, so they are not taken as its reply, and again
    // after it.
    DiscardWaiting(socket_, context_.transcript);
    // The transfer is bounded by the context deadline's end time.
    ConfigTransfer transfer = ConfigTransfer::Load(TransferLink::Tcp, TransferKind::ProductInfo,
                                                   context_.deadline.EndTime());
    if (const TransferResult result =
            RunTransfer(transfer, host, texts::kEthernetLoadProductTimeout,
                        texts::kEthernetLoadProductFrameError);
        result != TransferResult::Done)
        return result;
    // The loaded bytes are stored in the record only when the transfer completed, and the host is
    // told afterwards.
    context_.record.SetProductInfo(transfer.Loaded());
    host.Post(WM_CONFIG_LOADED);
    DiscardWaiting(socket_, context_.transcript);
    return TransferResult::Done;
}

TransferResult TcpSession::LoadConfig() {
    return context_.Bounded("Ethernet load configuration", [this] { return RunLoadConfig(); });
}

TransferResult TcpSession::RunLoadConfig() {
    if (context_.host == nullptr)
        return TransferResult::NotInitialised;
    LinkHost& host = *context_.host;
    DiscardWaiting(socket_, context_.transcript);
    ConfigTransfer transfer =
        ConfigTransfer::Load(TransferLink::Tcp, TransferKind::Config, context_.deadline.EndTime());
    if (const TransferResult result = RunTransfer(transfer, host, texts::kEthernetLoadConfigTimeout,
                                                  texts::kEthernetLoadConfigFrameError);
        result != TransferResult::Done)
        return result;
    // As with the product information, the image is stored only on success, then WM_CONFIG_LOADED
    // is posted.
    context_.record.SetConfigImage(transfer.Loaded());
    host.Post(WM_CONFIG_LOADED);
    DiscardWaiting(socket_, context_.transcript);
    return TransferResult::Done;
}

TransferResult TcpSession::Load() {
    constexpr std::string_view kOperation = "Ethernet load";
    context_.transcript.Note("begin " + std::string(kOperation));
    // One bound covers both loads, so the product information and the configuration share the
    // operation's time limit.
    const OperationBound bound(context_.deadline, context_.options.operationTimeLimit);
    if (const TransferResult result = LoadProductInfo(); result != TransferResult::Done)
        return context_.Ended(kOperation, result);
    // The pause between the two loads is skipped without a host; LoadConfig then returns
    // NotInitialised.
    if (context_.host != nullptr)
        context_.host->Pause(100);
    return context_.Ended(kOperation, LoadConfig());
}

TransferResult TcpSession::SaveConfig() {
    constexpr std::string_view kOperation = "Ethernet save configuration";
    context_.transcript.Note("begin " + std::string(kOperation));
    return context_.Ended(kOperation, RunSaveConfig());
}

TransferResult TcpSession::RunSaveConfig() {
    if (context_.host == nullptr)
        return TransferResult::NotInitialised;
    // However often the device sends bytes that are not an answer, the whole save ends by
    // this time.
    const auto giveUp = std::chrono::steady_clock::now() + context_.options.saveTimeLimit;
    // The image is taken from the record once, before any bytes are sent.
    const ConfigImage image = context_.record.GetConfigImage();
    DiscardWaiting(socket_, context_.transcript);
    // The save is bounded by its own time limit rather than the context deadline; no frame-error
    // text is passed, so a CRC failure shows an empty lookup.
    ConfigTransfer transfer = ConfigTransfer::Save(TransferLink::Tcp, giveUp, image);
    const TransferResult result =
        RunTransfer(transfer, *context_.host, texts::kEthernetSaveTimeout, {});
    // The sequence is copied out on every outcome, so frameSeq_ also follows a save that failed.
    frameSeq_ = transfer.Sequence();
    return result;
}

TransferResult TcpSession::RunTransfer(ConfigTransfer& transfer, LinkHost& host,
                                       std::string_view timeout, std::string_view frameError) {
    using Clock = std::chrono::steady_clock;
    // Receive buffer reused across passes; each receive is cut to what the transfer can still
    // take.
    std::array<std::uint8_t, 4096> received{};
    for (;;) {
        const Clock::time_point now = Clock::now();
        // The transfer decides each step from the current time; this loop only carries out the
        // step and feeds back what arrived.
        const TransferStep step = transfer.Next(now);
        switch (step.kind) {
            case TransferStep::Kind::Send:
                // Configuration frames get a heading with their number and have the step's secret
                // ranges masked.
                if (step.frame) {
                    Send(socket_, context_.transcript, step.bytes,
                         "tcp sent frame " + std::to_string(*step.frame) + " of the configuration",
                         step.secret);
                } else {
                    Send(socket_, context_.transcript, step.bytes);
                }
                break;
            case TransferStep::Kind::Received:
                // Written once the reply is whole or has failed, so that no receive's boundary
                // cuts through what the transcript must mask.
                if (context_.transcript.Active())
                    context_.transcript.Dump(TcpReceivedHeading(step), step.bytes, step.secret);
                break;
            case TransferStep::Kind::Progress:
                host.Post(WM_PROGRESS_STEP);
                break;
            case TransferStep::Kind::Wait:
                // The wait is rounded up to whole milliseconds; for example, 2.3 ms left gives a 3
                // ms pause, so the next step sees the time reached rather than falling just short.
                host.Pause(static_cast<int>(
                    std::chrono::ceil<std::chrono::milliseconds>(step.until - now).count()));
                break;
            case TransferStep::Kind::Receive: {
                const std::span<std::uint8_t> room =
                    std::span(received).first(std::min(received.size(), transfer.Room()));
                const long n = socket_.Receive(room);
                // An error or a close feeds an empty span; only kClosed tells the transfer that
                // the connection ended.
                transfer.Feed(room.first(n > 0 ? static_cast<std::size_t>(n) : 0), Clock::now(),
                              n == TcpStream::kClosed);
                break;
            }
            case TransferStep::Kind::Done:
                return TransferResult::Done;
            case TransferStep::Kind::Failed:
                switch (step.failure) {
                    case TransferFailure::Timeout:
                    case TransferFailure::ConnectionLost:
                        // A lost connection is shown with the same time-out text as a time-out.
                        host.ShowMessage(WithTimeLimit(host.Lookup(), host.Lookup()(timeout),
                                                       context_.deadline));
                        break;
                    case TransferFailure::BadCrc:
                        host.ShowMessage(host.Lookup()(frameError));
                        break;
                    case TransferFailure::TooManyFrames:
                        host.ShowMessage(host.Lookup()(texts::kLoadConfigFrameSize));
                        break;
                    case TransferFailure::SequenceError:
                        break;
                    // A refusal returns at once, without a message and without closing the
                    // connection.
                    case TransferFailure::Refused:
                        return TransferResult::Refused;
                }
                // Every other failure closes the connection before its result is returned.
                socket_.Close();
                // ConnectionLost, Timeout and BadCrc map to their own results; any other failure
                // that reaches here gives TooManyFrames.
                return step.failure == TransferFailure::ConnectionLost
                           ? TransferResult::ConnectionLost
                       : step.failure == TransferFailure::Timeout ? TransferResult::Timeout
                       : step.failure == TransferFailure::BadCrc  ? TransferResult::BadCrc
                                                                  : TransferResult::TooManyFrames;
        }
    }
}

void TcpSession::Disconnect() {
    // Checked before closing, so closing an already closed connection adds no note to the
    // transcript.
    const bool wasOpen = socket_.IsOpen();
    socket_.Close();
    if (wasOpen)
        context_.transcript.Note("Ethernet disconnect: connection closed");
}

}  // namespace tunewise
