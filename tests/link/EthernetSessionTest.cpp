// The TCP configuration session against the simulated device on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <string>

#include "link/CommTools.h"
#include "link/codec/ReplyBuffer.h"
#include "model/ProductDataStruct.h"
#include "platform/UniqueFd.h"
#include "sim/RecordingHost.h"
#include "sim/SimDevice.h"
#include "sim/SimTcpSession.h"
#include "tests/link/PrivateNetwork.h"
#include "tests/link/TcpTestSupport.h"

namespace tunewise {
namespace {

using sim::SimTcpSession;
using Faults = SimTcpSession::Faults;

using test::DeviceAwareHost;

// Fixture that runs the tool's TCP session against a simulated device on loopback. Members are
// destroyed in reverse order, so comm_ and session_ go before the record, host and device they
// were given.
class EthernetSession : public ::testing::Test {
  protected:
    // Start may be called more than once in a test. Each call replaces session_ and comm_, so a
    // new session with the given faults listens on a fresh port. The previous session is destroyed
    // when the pointer is reassigned.
    void Start(const Faults& faults = {}) {
        session_ = std::make_unique<SimTcpSession>(device_, faults);
        // Port 0 lets the system choose a free port, which Port() then reports.
        ASSERT_EQ(session_->Start("127.0.0.1", 0), 0);
        // The host is pointed at the current session. NobodyListeningIsNoGreeting sets it back to
        // nullptr once the session is gone.
        host_.device = session_.get();
        LinkOptions options;
        // CommTools must connect to the port the session actually bound, not a default one.
        options.tcpPort = session_->Port();
        comm_ = std::make_unique<CommTools>(record_, options);
        // The host reaches CommTools through InitSerial before InitSocket. The standalone tests
        // further down call only InitSerial before EthernetConnect.
        comm_->InitSerial(host_);
        comm_->InitSocket();
    }
    EthernetConnectResult Connect() { return comm_->EthernetConnect("127.0.0.1"); }
    // What the tool sent after the given command.
    std::string SentAfter(const std::string& command) const {
        // rfind picks the last occurrence, so for a command sent twice only the bytes after the
        // latest one count. An absent command yields an empty string, which makes size checks fail
        // instead of reading past the end.
        const std::string sent = session_->Received();
        const auto at = sent.rfind(command);
        return at == std::string::npos ? std::string() : sent.substr(at + command.size());
    }

    sim::SimDevice device_;
    // The tool's copy of the product information and configuration image; tests compare it with
    // what device_ holds.
    ProductDataStruct record_;
    // Records what the tool shows and asks: messages, posts, password questions and paused time.
    DeviceAwareHost host_;
    std::unique_ptr<SimTcpSession> session_;
    std::unique_ptr<CommTools> comm_;
};

// A successful connect asks for the password once and copies both product information and
// configuration from the device. Load and save are then checked against the device's image.
TEST_F(EthernetSession, ConnectLoadAndSave) {
    Start();
    ASSERT_EQ(Connect(), EthernetConnectResult::Connected);
    EXPECT_TRUE(host_.Messages().empty());
    EXPECT_EQ(host_.PasswordQuestions(), 1);
    EXPECT_EQ(record_.GetProductInfo(), device_.ProductInfo());
    EXPECT_EQ(record_.GetConfigImage(), device_.Image());
    // Connecting posts WM_CONFIG_LOADED twice; EthernetLoad below adds two more, giving 4.
    EXPECT_EQ(host_.CountPosts(WM_CONFIG_LOADED), 2);
    // The password went out after "sfmvjwm\n", followed by a line feed.
    EXPECT_NE(session_->Received().find("sfmvjwm\n9417\nproductinfo\n"), std::string::npos);

    ASSERT_EQ(comm_->EthernetLoad(), TransferResult::Done);
    EXPECT_EQ(host_.CountPosts(WM_CONFIG_LOADED), 4);

    // The record is changed first so that matching images after the save show the new bytes
    // reached the device.
    record_.SetEthPort(0, 5001);
    record_.SetDescription("Saved over TCP");
    const int stepsBefore = host_.CountPosts(WM_PROGRESS_STEP);
    ASSERT_EQ(comm_->EthernetSaveConfig(), TransferResult::Done);
    EXPECT_EQ(device_.SaveCount(), 1);
    EXPECT_EQ(device_.Image(), record_.GetConfigImage());
    // One progress step per frame sent, 7 in all.
    EXPECT_EQ(host_.CountPosts(WM_PROGRESS_STEP) - stepsBefore, 7);

    // Seven frames, seq 0..5 and 0x8006; the last holds 88 image bytes and 40 bytes of 0xFF.
    const std::string frames = SentAfter("save\n");
    // Each frame is 132 bytes with a 2-byte sequence field first. With 6 full frames of 128 plus
    // 88 bytes, the image is 856 bytes long.
    ASSERT_EQ(frames.size(), 7u * 132u);
    for (int k = 0; k < 7; ++k) {
        // The sequence field is little-endian: bytes 0x06, 0x80 give 0x8006, with bit 15 set on
        // the final frame only.
        const auto seq = static_cast<unsigned>(static_cast<std::uint8_t>(frames[k * 132]) |
                                               static_cast<std::uint8_t>(frames[k * 132 + 1]) << 8);
        EXPECT_EQ(seq, k < 6 ? static_cast<unsigned>(k) : 0x8006u);
    }
    // Offset 6 × 132 + 2 + 88 = 882 skips the first six frames, the last frame's sequence field
    // and its 88 image bytes, landing on the fill.
    EXPECT_EQ(frames.substr(6 * 132 + 2 + 88, 40), std::string(40, '\xFF'));
    // The device reboots after a save.
    EXPECT_TRUE(session_->WaitForClosedConnections(1, 5000));
}

TEST_F(EthernetSession, ProductInformationSplitAcrossTwoSegments) {
    Faults faults;
    // The first frame is 150 bytes in total, so the tool must keep reading until the whole frame
    // has arrived.
    faults.splitFirstFrame = true;  // 140 bytes, a pause, then the last 10
    Start(faults);
    ASSERT_EQ(Connect(), EthernetConnectResult::Connected);
    EXPECT_EQ(record_.GetProductInfo(), device_.ProductInfo());
}

// The tool accepts a configuration sent in 8 frames and rejects one in 9. The second Start opens a
// new session with the 9-frame fault.
TEST_F(EthernetSession, EightFramesFitNineDoNot) {
    Faults faults;
    faults.configFrames = 8;
    Start(faults);
    ASSERT_EQ(Connect(), EthernetConnectResult::Connected);
    EXPECT_EQ(record_.GetConfigImage(), device_.Image());

    ProductDataStruct fresh;
    // Resetting the record lets the final check show that the rejected load wrote nothing into it.
    record_ = fresh;
    faults.configFrames = 9;
    Start(faults);
    EXPECT_EQ(Connect(), EthernetConnectResult::ConfigFailed);
    EXPECT_EQ(host_.Messages().back(), "Error! [Load config] receive frame size.");
    EXPECT_EQ(record_.GetConfigImage(), fresh.GetConfigImage());
}

// One expected outcome for one injected fault.
struct FailureRow {
    const char* name;
    Faults faults;
    EthernetConnectResult result;
    // An empty message means the host must have received no message at all.
    std::string message;  // empty: none
    bool refusalSent;     // the tool answered the device with 'E'
};

// refusalSent defaults to false, so only rows that expect the closing 'E' pass it.
FailureRow Row(const char* name, Faults faults, EthernetConnectResult result, std::string message,
               bool refusalSent = false) {
    return {name, std::move(faults), result, std::move(message), refusalSent};
}

TEST_F(EthernetSession, ConnectFailures) {
    // Builds a default Faults and applies one change to it, so each row states its single fault
    // inline.
    auto with = [](auto change) {
        Faults faults;
        change(faults);
        return faults;
    };
    const FailureRow rows[] = {
        Row("greeting of 25 bytes", with([](Faults& f) { f.greetingLength = 25; }),
            EthernetConnectResult::NoGreeting, ""),
        Row("no greeting", with([](Faults& f) { f.greetingLength = 0; }),
            EthernetConnectResult::NoGreeting, ""),
        Row("no prompt", with([](Faults& f) { f.noPrompt = true; }),
            EthernetConnectResult::NoPasswordPrompt, "Ethernet connect timeout."),
        Row("prompt without the keyword", with([](Faults& f) { f.promptText = "\r\nUser: "; }),
            EthernetConnectResult::NoPasswordPrompt, "Ethernet connect timeout."),
        Row("connection reset instead of the prompt",
            with([](Faults& f) { f.resetAtPrompt = true; }),
            EthernetConnectResult::NoPasswordPrompt,
            "Ethernet connect timeout.\nConnection reset by peer"),
        Row("no answer to the password", with([](Faults& f) { f.silentAfterPassword = true; }),
            EthernetConnectResult::NoLoginAnswer, "Error! Ethernet receive data timeout"),
        Row("wrong password", with([](Faults& f) { f.wrongPassword = true; }),
            EthernetConnectResult::PasswordRefused, ""),
        Row("product information never comes", with([](Faults& f) { f.silentProduct = true; }),
            EthernetConnectResult::ProductInfoFailed,
            "Error! [Load product] receive timeout. (Ethernet)", true),
        Row("connection ends before the product information",
            with([](Faults& f) { f.closeOnProduct = true; }),
            EthernetConnectResult::ProductInfoFailed,
            "Error! [Load product] receive timeout. (Ethernet)"),
        Row("product information with a bad CRC", with([](Faults& f) { f.badProductCrc = true; }),
            EthernetConnectResult::ProductInfoFailed,
            "Error! [Load product] receive frame error.(Ethernet)", true),
        Row("configuration frame 3 never comes", with([](Faults& f) { f.silentAtFrame = 3; }),
            EthernetConnectResult::ConfigFailed, "Error! [Load config] receive timeout. (Ethernet)",
            true),
        Row("connection ends at configuration frame 2", with([](Faults& f) { f.closeAtFrame = 2; }),
            EthernetConnectResult::ConfigFailed,
            "Error! [Load config] receive timeout. (Ethernet)"),
        Row("configuration frame 4 with a bad CRC", with([](Faults& f) { f.badCrcAtFrame = 4; }),
            EthernetConnectResult::ConfigFailed,
            "Error! [Load config] receive frame error. (Ethernet)", true),
    };
    // Every row starts from a cleared host, an empty record and a new session, so no state leaks
    // from the previous row.
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        host_.Clear();
        record_ = ProductDataStruct();
        Start(row.faults);
        EXPECT_EQ(Connect(), row.result);
        const auto messages = host_.Messages();
        if (row.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], row.message);
        }
        // The configuration is written only after a whole transfer.
        EXPECT_EQ(record_.GetConfigImage(), ProductDataStruct().GetConfigImage());
        // Waiting for the close first ensures the tool's final byte is already in Received when it
        // is read.
        if (row.refusalSent) {
            ASSERT_TRUE(session_->WaitForClosedConnections(1, 5000));
            EXPECT_EQ(session_->Received().back(), 'E');
        }
        // Without a greeting the tool fails before it ever asks for the password.
        if (row.result == EthernetConnectResult::NoGreeting) {
            EXPECT_EQ(host_.PasswordQuestions(), 0);
        }
        // A refused password leaves the connection open; every other failure closes it.
        if (row.result == EthernetConnectResult::PasswordRefused) {
            // A wait of 0 checks that the connection is open right now. EthernetDisconnect then
            // closes it, so the check below holds for this row too.
            EXPECT_EQ(session_->WaitForClosedConnections(1, 0), false);
            comm_->EthernetDisconnect();
        }
        EXPECT_TRUE(session_->WaitForClosedConnections(1, 5000));
    }
}

// PausedMilliseconds sums the host's pauses: 12 passes × 100 ms = 1200, with one progress step
// posted per pass.
TEST_F(EthernetSession, SilenceCountsItsPasses) {
    // Nothing at all: twelve greeting passes of 100 ms, each stepping the progress bar.
    Faults faults;
    faults.greetingLength = 0;
    Start(faults);
    EXPECT_EQ(Connect(), EthernetConnectResult::NoGreeting);
    EXPECT_EQ(host_.PausedMilliseconds(), 1200);
    EXPECT_EQ(host_.CountPosts(WM_PROGRESS_STEP), 12);

    // A connection that ends is noticed at once instead of after 2002 passes of 10 ms.
    host_.Clear();
    // Back to default faults, so only closeAtFrame differs for the second half.
    faults = {};
    faults.closeAtFrame = 1;
    Start(faults);
    EXPECT_EQ(Connect(), EthernetConnectResult::ConfigFailed);
    // The bound is 2002 × 10 = 20020 ms; a closed connection must end the wait well before that.
    EXPECT_LT(host_.PausedMilliseconds(), 2002 * 10);
}

TEST_F(EthernetSession, CancelledLoginClosesWithoutMessage) {
    Start();
    // With no password from the host the login counts as cancelled. The password command is never
    // sent, as the last check confirms.
    host_.SetPassword(std::nullopt);
    EXPECT_EQ(Connect(), EthernetConnectResult::Cancelled);
    EXPECT_TRUE(host_.Messages().empty());
    EXPECT_TRUE(session_->WaitForClosedConnections(1, 5000));
    EXPECT_EQ(session_->Received().find("sfmvjwm"), std::string::npos);
}

TEST_F(EthernetSession, ConnectRefusedAtOnce) {
    Start();
    // An address that cannot be parsed or resolved fails the connect itself, unlike the loopback
    // failures below, which report NoGreeting.
    EXPECT_EQ(comm_->EthernetConnect("not-an-address"), EthernetConnectResult::ConnectFailed);
    // The message as it always was, and why on a second line.
    const auto messages = host_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // If no line feed is present, substr with npos still yields the whole message, so the
    // first-line check runs before the assertion that a second line exists.
    const auto lineEnd = messages[0].find('\n');
    EXPECT_EQ(messages[0].substr(0, lineEnd), "Error! Ethernet connect failed");
    ASSERT_NE(lineEnd, std::string::npos);
    // The search starts at the line feed, so the address must appear in the reason, not in the
    // first line.
    EXPECT_NE(messages[0].find("not-an-address", lineEnd), std::string::npos) << messages[0];
}

TEST_F(EthernetSession, NobodyListeningIsNoGreeting) {
    Start();
    const std::uint16_t port = session_->Port();
    // Destroying the session closes its listener, leaving the remembered port with nothing behind
    // it.
    session_.reset();  // the port is free again
    host_.device = nullptr;
    host_.SetRealPauses(false);
    LinkOptions options;
    options.tcpPort = port;
    // A local CommTools is used because the fixture's comm_ was never created in this test.
    CommTools comm(record_, options);
    comm.InitSerial(host_);
    // A refused connection counts as no greeting rather than a failed connect.
    EXPECT_EQ(comm.EthernetConnect("127.0.0.1"), EthernetConnectResult::NoGreeting);
}

// A TCP socket bound to a free loopback port.
struct LoopbackPort {
    // Owns the socket, which is closed when the struct goes away.
    UniqueFd socket;
    sockaddr_in address{};
    // The port is stored in network byte order and converted here.
    std::uint16_t Port() const { return ntohs(address.sin_port); }
};

// Binds to port 0 on loopback and reads back the chosen port with getsockname. The socket is bound
// but not listening. Any failing step leaves port 0, which callers assert against.
LoopbackPort BindLoopback() {
    LoopbackPort bound{UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))};
    bound.address.sin_family = AF_INET;
    bound.address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname reads this length and overwrites it with the size of the address it returns.
    socklen_t length = sizeof bound.address;
    if (!bound.socket ||
        ::bind(bound.socket.Get(), reinterpret_cast<const sockaddr*>(&bound.address),
               sizeof bound.address) != 0 ||
        ::getsockname(bound.socket.Get(), reinterpret_cast<sockaddr*>(&bound.address), &length) !=
            0) {
        bound.address.sin_port = 0;
    }
    return bound;
}

// The system's reason for a TCP connect that failed reaches the operator on a second line,
// under the link's own message.
TEST(EthernetConnectFailure, TheSystemsReasonFollowsOnASecondLine) {
    // Nothing listens: a port that is bound but does not listen answers with a reset.
    const LoopbackPort refusing = BindLoopback();
    ASSERT_NE(refusing.Port(), 0);
    // Never answered: a listener with room for one waiting connection, which is taken, drops
    // every further connection request.
    const LoopbackPort full = BindLoopback();
    ASSERT_NE(full.Port(), 0);
    // Backlog 0 leaves room for one waiting connection.
    ASSERT_EQ(::listen(full.socket.Get(), 0), 0);
    // This client takes the single queued slot, so the tool's later connect gets no answer.
    const UniqueFd waiting(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::connect(waiting.Get(), reinterpret_cast<const sockaddr*>(&full.address),
                        sizeof full.address),
              0);
    pollfd queued{full.socket.Get(), POLLIN, 0};
    // The listener turns readable once the connection is queued; the poll waits up to 5000 ms for
    // that.
    ASSERT_EQ(::poll(&queued, 1, 5000), 1) << "the first connection never reached the queue";

    const struct {
        const char* name;
        std::uint16_t port;
        const char* message;
    } cases[] = {
        {"nothing listens", refusing.Port(), "Error! Ethernet connect failed\nConnection refused"},
        {"the connect is never answered", full.Port(),
         "Error! Ethernet connect failed\nConnection timed out"},
    };
    // Each case builds its own record, host and CommTools without the fixture, since there is no
    // simulated session here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProductDataStruct record;
        sim::RecordingHost host;  // real pauses: the system answers in its own time
        LinkOptions options;
        options.tcpPort = c.port;
        CommTools comm(record, options);
        comm.InitSerial(host);
        // Both failures report NoGreeting while the message carries the system's reason, and the
        // password is never asked for.
        EXPECT_EQ(comm.EthernetConnect("127.0.0.1"), EthernetConnectResult::NoGreeting);
        EXPECT_EQ(host.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(host.PasswordQuestions(), 0);
    }
}

TEST(EthernetConnectFailure, AnAddressWithoutARouteIsRefusedAtOnce) {
    // Only in a private namespace: elsewhere the connect request could leave on a real
    // interface. There only loopback is up, so 192.0.2.1 (kept for documentation) has no route.
    if (!InPrivateNetwork())
        GTEST_SKIP() << kNeedsPrivateNetwork;
    ProductDataStruct record;
    sim::RecordingHost host;
    // No LinkOptions are passed, so the default port is used; the connect fails before any port is
    // reached.
    CommTools comm(record);
    comm.InitSerial(host);
    // An unreachable network yields ConnectFailed, unlike the refused and unanswered cases above.
    EXPECT_EQ(comm.EthernetConnect("192.0.2.1"), EthernetConnectResult::ConnectFailed);
    EXPECT_EQ(host.Messages(),
              std::vector<std::string>{"Error! Ethernet connect failed\nNetwork is unreachable"});
}

// acceptText is what the device sends after the password. S00 anywhere in the reply connects, ERR
// refuses, and a reply with neither keyword runs into the receive timeout.
TEST_F(EthernetSession, ReplyAfterThePassword) {
    using enum EthernetConnectResult;
    struct Case {
        const char* reply;
        EthernetConnectResult result;
    };
    const Case cases[] = {
        {"\r\nS00\r\n", Connected},
        {"S00", Connected},
        {"\r\nlogin ok S00\r\n", Connected},
        {"\r\nS00 ERR\r\n", Connected},  // accepted is looked for first
        {"ERR", PasswordRefused},
        {"\r\n\r\nERR\r\n", PasswordRefused},
        {"\r\nLogin refused\r\n", NoLoginAnswer},  // neither keyword: times out
        {"\r\n0 failed\r\n", NoLoginAnswer},
        {"\r\nsure\r\n", NoLoginAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        host_.Clear();
        Faults faults;
        faults.acceptText = c.reply;
        Start(faults);
        EXPECT_EQ(Connect(), c.result);
        if (c.result == NoLoginAnswer) {
            // Only the timeout cases post a message, and it is the last one the host received.
            EXPECT_EQ(host_.Messages().back(), "Error! Ethernet receive data timeout");
        }
    }
}

// Each case edits the device's product information and image version before connecting, then
// checks which product check fails.
TEST_F(EthernetSession, ProductChecks) {
    using enum EthernetConnectResult;
    struct Case {
        const char* name;
        std::string company;
        std::string model;
        std::uint16_t ver;
        EthernetConnectResult result;
        std::string message;
    };
    // The firmware message ends with the maker's web address taken from the settings constant.
    const std::string firmware =
        "Not supported Firmware Version.\nPlease, using the updated "
        "program.\n\n" +
        std::string(settings::kMakerWebAddress);
    const Case cases[] = {
        {"trailing blank", "Quorvel ", "QVL-VKT-A2704", 0x0105, UnknownCompany,
         "not supported product.\n (Unknown company.)"},
        {"other prefix", "Quorvel", "QVL-TX-100", 0x0105, UnknownProduct,
         "not supported product.\n (Unknown Product.)"},
        {"firmware too new", "Quorvel", "QVL-TD-318", 0x0110, FirmwareNotSupported, firmware},
        {"last accepted firmware", "Quorvel", "QVL-TD-318", 0x010F, Connected, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.Clear();
        ProductInfoBlock info = sim::SimDevice::DefaultProductInfo(c.model);
        // The first 16 bytes are zeroed before the company is copied in, so "Quorvel " keeps its
        // trailing blank and no bytes of the default company remain.
        std::fill_n(info.begin(), 16, 0);
        std::copy(c.company.begin(), c.company.end(), info.begin());
        device_.SetProductInfo(info);
        ProductDataStruct image;
        image.SetConfigImage(sim::SimDevice::DefaultImage());
        // The version word at position 2 of the image: 0x010F is accepted and 0x0110, one higher,
        // is refused.
        image.SetImageU16(2, c.ver);
        // The device keeps the edited image, so the next Connect loads this version.
        device_.StoreImage(image.GetConfigImage());
        Start();
        EXPECT_EQ(Connect(), c.result);
        // Cases with a message are the refused ones; the accepted case expects no message.
        if (!c.message.empty()) {
            EXPECT_EQ(host_.Messages(), std::vector<std::string>{c.message});
            // The connection stays open until the caller disconnects.
            EXPECT_FALSE(session_->WaitForClosedConnections(1, 0));
        }
    }
}

// A save answered with 'E' or 'F' counts as refused, 'P' counts as done, and silence times out.
// Only the timeout posts a message.
TEST_F(EthernetSession, SaveAnswers) {
    struct Case {
        const char* name;
        Faults faults;
        TransferResult result;
        std::string message;
    };
    Faults refuseAt2;
    // The refusal comes at frame 2, after earlier frames were acknowledged.
    refuseAt2.refuseSaveAtFrame = 2;
    Faults refuseWithF;
    refuseWithF.refuseSaveAtFrame = 0;
    refuseWithF.refuseByte = 'F';
    Faults ackWithP;
    ackWithP.ackByte = 'P';
    Faults silent;
    silent.silentOnSave = true;
    const Case cases[] = {
        {"'E' at frame 2", refuseAt2, TransferResult::Refused, ""},
        {"'F' refuses", refuseWithF, TransferResult::Refused, ""},
        {"'P' acknowledges", ackWithP, TransferResult::Done, ""},
        {"no acknowledgement", silent, TransferResult::Timeout,
         "Error! [Save config] send timeout. (Ethernet)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.faults);
        ASSERT_EQ(Connect(), EthernetConnectResult::Connected);
        // Clearing after connecting leaves only the save's messages for comparison.
        host_.Clear();
        EXPECT_EQ(comm_->EthernetSaveConfig(), c.result);
        EXPECT_EQ(host_.Messages(), c.message.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.message});
        // Each case disconnects so the next Start begins with no open connection.
        comm_->EthernetDisconnect();
    }
}

// Passes searches the received text for the keyword. A leading zero byte still lets S00 be found,
// while a zero byte after other text hides everything that follows it.
TEST(ReplyBuffer, KeywordIsLookedForInTheText) {
    struct Case {
        std::string bytes;
        const char* keyword;
        bool passes;
    };
    const Case cases[] = {
        {"\r\nPassword: ", "Password", true},
        {std::string("\0\r\nS00\r\n", 8), "S00", true},
        {"Login: Password:", "Password", true},
        {"zzz", "Password", false},  // sorts after, but does not contain it
        {"\r\nLogin refused", "ERR", false},
        {std::string("xx\0S00", 6), "S00", false},  // the text ends at its zero byte
        {"", "S00", false},
        {"\r\n", "S00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ReplyBuffer reply;
        // Room and Added are used only after Clear.
        reply.Clear();
        const auto room = reply.Room();
        // Bytes are written straight into the free space that Room exposes, then Added records how
        // many arrived.
        std::copy(c.bytes.begin(), c.bytes.end(), room.begin());
        reply.Added(c.bytes.size());
        EXPECT_EQ(reply.Passes(c.keyword), c.passes);
    }
    // However much arrives, the buffer keeps its last zero byte.
    ReplyBuffer full;
    full.Clear();
    // After Clear there are 4095 bytes of room. Adding 5000 leaves none, and the zero byte after
    // the text is kept.
    EXPECT_EQ(full.Room().size(), 4095u);
    full.Added(5000);
    EXPECT_TRUE(full.Room().empty());
}

}  // namespace
}  // namespace tunewise
