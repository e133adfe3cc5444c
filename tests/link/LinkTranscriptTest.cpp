// The session transcript of real exchanges with the simulated device, over TCP on loopback and
// over a pseudo-terminal: what it holds, and that the device password shows nowhere in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/CommTools.h"
#include "model/ProductDataStruct.h"
#include "sim/RecordingHost.h"
#include "sim/SimDevice.h"
#include "sim/SimDiscovery.h"
#include "sim/SimSerialPort.h"
#include "sim/SimTcpSession.h"
#include "tests/link/TcpTestSupport.h"
#include "tests/link/TranscriptTestSupport.h"

namespace tunewise {
namespace {

using namespace std::chrono_literals;
using test::TranscriptEntry;

// The device's stored password and the one the operator types: the same, so that the login
// succeeds, and unlike anything else on the wire.
constexpr std::string_view kPassword = "Zq7#pw";
// Where the image holds it: 9 bytes from offset 16.
constexpr std::size_t kPasswordAt = 16;
constexpr std::size_t kPasswordRoom = 9;

void GiveDeviceThePassword(sim::SimDevice& device, std::string_view password = kPassword) {
    ProductDataStruct record;
    record.SetConfigImage(device.Image());
    ASSERT_EQ(record.SetTelnetPw(password), 0);
    device.StoreImage(record.GetConfigImage());
}

// The first 128 image bytes as a masked transcript shows them.
std::vector<int> MaskedFirstData(const ConfigImage& image) {
    std::vector<int> data(image.begin(), image.begin() + 128);
    std::fill_n(data.begin() + kPasswordAt, kPasswordRoom, -1);
    return data;
}

std::vector<const TranscriptEntry*> WithHeading(const std::vector<TranscriptEntry>& entries,
                                                std::string_view heading) {
    std::vector<const TranscriptEntry*> found;
    for (const TranscriptEntry& entry : entries) {
        if (entry.heading == heading)
            found.push_back(&entry);
    }
    return found;
}

// The entries point into the list: it must outlive them.
std::vector<const TranscriptEntry*> WithHeading(std::vector<TranscriptEntry>&&,
                                                std::string_view) = delete;

// The byte strings of the entries whose heading starts with `prefix`.
std::vector<std::string> Texts(const std::vector<TranscriptEntry>& entries,
                               std::string_view prefix) {
    std::vector<std::string> texts;
    for (const TranscriptEntry& entry : entries) {
        if (entry.heading.starts_with(prefix))
            texts.emplace_back(entry.bytes.begin(), entry.bytes.end());
    }
    return texts;
}

bool Has(const std::vector<std::string>& texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool HasLine(const std::string& text, std::string_view line) {
    const auto lines = test::TextLines(text);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.size() > 24 && l.substr(24) == line; });
}

// What every transcript must be: private, stamped line by line, marked at both ends, free of
// the password.
void ExpectSoundTranscript(const std::string& path, const std::string& text) {
    EXPECT_EQ(test::FileMode(path), 0600u);
    const auto lines = test::TextLines(text);
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines)
        ASSERT_TRUE(test::Stamped(line)) << line;
    EXPECT_NE(lines.front().find("session start"), std::string::npos);
    EXPECT_EQ(lines.back().substr(24), "session end");
    EXPECT_EQ(test::WhereSecretShows(text, kPassword), "") << "the password shows";
}

// A simulated TCP device and a link manager that writes a transcript.
class TcpTranscript : public ::testing::Test {
  protected:
    void Start(const sim::SimTcpSession::Faults& faults = {},
               std::optional<std::string> path = std::nullopt) {
        ASSERT_TRUE(folder_.Ok());
        GiveDeviceThePassword(device_);
        session_ = std::make_unique<sim::SimTcpSession>(device_, faults);
        ASSERT_EQ(session_->Start("127.0.0.1", 0), 0);
        host_.device = session_.get();
        host_.SetPassword(std::string(kPassword));
        LinkOptions options;
        options.tcpPort = session_->Port();
        options.transcriptPath = path.value_or(path_);
        comm_ = std::make_unique<CommTools>(record_, options);
        comm_->InitSerial(host_);
        comm_->InitSocket();
    }
    // The transcript once the link manager has gone (and with it the session).
    std::string Finish() {
        comm_.reset();
        return test::FileText(path_);
    }

    test::TranscriptFolder folder_;
    std::string path_ = folder_ / "tcp.log";
    sim::SimDevice device_;
    ProductDataStruct record_;
    test::DeviceAwareHost host_;
    std::unique_ptr<sim::SimTcpSession> session_;
    std::unique_ptr<CommTools> comm_;
};

TEST_F(TcpTranscript, ConnectLoadAndSave) {
    Start();
    ASSERT_EQ(comm_->EthernetConnect("127.0.0.1"), EthernetConnectResult::Connected);
    ASSERT_EQ(comm_->EthernetLoad(), TransferResult::Done);
    const ConfigImage loaded = record_.GetConfigImage();
    record_.SetDescription("Saved with a transcript");
    const ConfigImage saved = record_.GetConfigImage();
    ASSERT_EQ(comm_->EthernetSaveConfig(), TransferResult::Done);
    ASSERT_EQ(device_.Image(), saved);
    const std::string text = Finish();
    ExpectSoundTranscript(path_, text);
    const auto entries = test::Entries(text);

    // The commands as they went.
    const auto sent = Texts(entries, "tcp sent, ");
    for (const char* command : {"sfmvjwm\n", "productinfo\n", "load\n", "save\n", "O"})
        EXPECT_TRUE(Has(sent, command)) << command;
    // The login line and its answer: what they were, not their bytes.
    EXPECT_TRUE(HasLine(text, "tcp sent the login line: [password] and a line feed"));
    EXPECT_TRUE(HasLine(text, "tcp received login answer: accepted (S00)"));

    // Two loads (connect, Load): the first frame behind its 18-byte lead-in, masked exactly
    // where the password stands and in the CRC over it.
    const auto first = WithHeading(
        entries, "tcp received frame 0 of the configuration, 150 bytes (password masked)");
    ASSERT_EQ(first.size(), 2u);
    for (const TranscriptEntry* entry : first) {
        EXPECT_EQ(std::string(entry->bytes.begin(), entry->bytes.begin() + 18),
                  "\r\n[QVL] data 0000\n");
        EXPECT_EQ(std::vector<int>(entry->bytes.begin() + 20, entry->bytes.begin() + 148),
                  MaskedFirstData(loaded));
        EXPECT_EQ(std::vector<int>(entry->bytes.begin() + 148, entry->bytes.end()),
                  (std::vector<int>{-1, -1}));
    }
    EXPECT_EQ(WithHeading(entries, "tcp received frame 6 of the configuration, 132 bytes").size(),
              2u);
    // The save's first frame, masked the same way; the others as they went.
    const auto savedFirst =
        WithHeading(entries, "tcp sent frame 0 of the configuration, 132 bytes (password masked)");
    ASSERT_EQ(savedFirst.size(), 1u);
    EXPECT_EQ(
        std::vector<int>(savedFirst[0]->bytes.begin() + 2, savedFirst[0]->bytes.begin() + 130),
        MaskedFirstData(saved));
    EXPECT_EQ(std::vector<int>(savedFirst[0]->bytes.begin() + 130, savedFirst[0]->bytes.end()),
              (std::vector<int>{-1, -1}));
    EXPECT_EQ(WithHeading(entries, "tcp sent frame 6 of the configuration, 132 bytes").size(), 1u);

    EXPECT_TRUE(HasLine(text, "end Ethernet connect: Connected"));
    EXPECT_TRUE(HasLine(text, "end Ethernet load: Done"));
    EXPECT_TRUE(HasLine(text, "end Ethernet save configuration: Done"));
    EXPECT_TRUE(HasLine(text, "posted WM_CONFIG_LOADED"));
    EXPECT_TRUE(HasLine(text, "password given"));
}

// The first frame when it is not whole, or arrives in pieces: the password stays masked.
TEST_F(TcpTranscript, FirstFrameInPiecesOrDamaged) {
    struct Case {
        const char* name;
        sim::SimTcpSession::Faults faults;
        EthernetConnectResult result;
        std::string heading;
        std::size_t maskedFrom;  // every byte of the reply from here on is masked
        std::size_t maskedTo;
        bool crcMasked;  // the frame's CRC (its last two bytes) masked as well
    };
    sim::SimTcpSession::Faults split;
    split.splitFirstFrame = true;
    split.splitAt = 18 + 2 + kPasswordAt + 3;  // through the middle of the password
    sim::SimTcpSession::Faults damaged;
    damaged.badCrcAtFrame = 0;
    const Case cases[] = {
        {"split inside the password", split, EthernetConnectResult::Connected,
         "tcp received frame 0 of the configuration, 150 bytes (password masked)", 36, 45, true},
        {"bad CRC: placed nowhere for sure", damaged, EthernetConnectResult::ConfigFailed,
         "tcp received frame 0 of the configuration (CRC error), 150 bytes (password masked)", 18,
         150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.Clear();
        std::filesystem::remove(path_);
        Start(c.faults);
        ASSERT_EQ(comm_->EthernetConnect("127.0.0.1"), c.result);
        const std::string text = Finish();
        ExpectSoundTranscript(path_, text);
        const auto entries = test::Entries(text);
        const auto found = WithHeading(entries, c.heading);
        ASSERT_EQ(found.size(), 1u) << text;
        const std::vector<int>& bytes = found[0]->bytes;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            EXPECT_EQ(bytes[i] == -1,
                      (i >= c.maskedFrom && i < c.maskedTo) || (c.crcMasked && i >= 148))
                << i;
        }
    }
}

TEST_F(TcpTranscript, UnopenableFileIsReportedOnceAndTheLinksWorkOn) {
    ASSERT_TRUE(folder_.Ok());
    const std::string target = folder_ / "target.log";
    {
        std::ofstream out(target);
        out << "someone else's file\n";
    }
    const std::string link = folder_ / "link.log";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string directory = folder_ / "a-folder";
    std::filesystem::create_directory(directory);
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c :
         {Case{link, "a symbolic link, not followed"}, Case{directory, "Is a directory"}}) {
        SCOPED_TRACE(c.path);
        host_.Clear();
        Start({}, c.path);
        const std::string report =
            "The session transcript cannot be written; the session goes on without it.\n" + c.path +
            ": " + c.reason;
        EXPECT_EQ(host_.Messages(), std::vector<std::string>{report});
        ASSERT_EQ(comm_->StartDiscovery(host_), DiscoveryStartResult::Started);
        EXPECT_EQ(comm_->EthernetConnect("127.0.0.1"), EthernetConnectResult::Connected);
        EXPECT_EQ(comm_->EthernetLoad(), TransferResult::Done);
        EXPECT_EQ(host_.Messages(), std::vector<std::string>{report}) << "reported once";
        comm_.reset();
    }
    EXPECT_EQ(test::FileText(target), "someone else's file\n");
    EXPECT_TRUE(std::filesystem::is_empty(directory));
}

TEST(DiscoveryTranscript, ProbesAndAnswersFromTheReceiverThread) {
    test::TranscriptFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder / "discovery.log";
    sim::SimDiscovery::Options options;
    options.devices = {{{127, 0, 0, 12}, sim::SimDiscovery::MakeBlock("QVL-TD-318", "long")},
                       {{127, 0, 0, 11}, sim::SimDiscovery::MakeBlock("QVL-VKT-A2704", "hall")}};
    options.devices[0].answerSize = 133;
    options.burst = false;
    sim::SimDiscovery responder(options);
    ASSERT_EQ(responder.Start(), 0);
    ProductDataStruct record;
    sim::RecordingHost host;
    LinkOptions link;
    link.discoveryAddresses = {"127.0.0.1"};
    link.discoveryPort = responder.Port();
    link.transcriptPath = path;
    auto comm = std::make_unique<CommTools>(record, link);
    ASSERT_EQ(comm->StartDiscovery(host), DiscoveryStartResult::Started);
    ASSERT_EQ(comm->SendProbe(), ProbeResult::Sent);
    // The well-formed answer goes out last: once it is posted, the other has been taken.
    ASSERT_TRUE(host.WaitForDevices(1, 5s));
    comm.reset();

    const std::string text = test::FileText(path);
    ExpectSoundTranscript(path, text);
    EXPECT_TRUE(HasLine(text, "discovery probe of 132 bytes: 127.0.0.1:" +
                                  std::to_string(responder.Port()) + ": 1 sent"))
        << text;
    const auto entries = test::Entries(text);
    const auto answer = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.heading.starts_with("discovery answer from 127.0.0.11:") &&
               entry.heading.ends_with(", 132 bytes");
    });
    ASSERT_NE(answer, entries.end()) << text;
    EXPECT_EQ(std::vector<int>(answer->bytes.begin() + 2, answer->bytes.begin() + 130),
              std::vector<int>(options.devices[1].block.begin(), options.devices[1].block.end()));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.heading.starts_with("discovery datagram from 127.0.0.12:") &&
               entry.heading.ends_with(
                   " of 133 bytes, not an answer (dropped); its start, 132 bytes");
    })) << text;
}

// A simulated device on a pseudo-terminal that sends at a paced line speed, so that the tool
// takes its frames in many small pieces, and a link manager that writes a transcript.
struct SerialTranscriptRig {
    explicit SerialTranscriptRig(const std::string& path, sim::SerialFaults faults = {}) {
        GiveDeviceThePassword(device);
        faults.baud = 38400;
        simPort = std::make_unique<sim::SimSerialPort>(device, faults);
        EXPECT_TRUE(simPort->Start()) << simPort->Error();
        LinkOptions options;
        options.transcriptPath = path;
        comm = std::make_unique<CommTools>(record, options);
        comm->InitSerial(host);
    }
    ~SerialTranscriptRig() {
        comm.reset();
        simPort->Stop();
    }
    SerialConnectResult Connect() { return comm->SerialConnect(simPort->Path(), 115200); }
    // The transcript once the link manager has gone (and with it the session).
    std::string Finish(const std::string& path) {
        comm->SerialDisconnect();
        comm.reset();
        return test::FileText(path);
    }

    sim::SimDevice device;
    std::unique_ptr<sim::SimSerialPort> simPort;
    sim::RecordingHost host;
    ProductDataStruct record;
    std::unique_ptr<CommTools> comm;
};

TEST(SerialTranscript, ConnectLoadAndSaveInSmallPieces) {
    test::TranscriptFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder / "serial.log";
    SerialTranscriptRig rig(path);
    ASSERT_EQ(rig.Connect(), SerialConnectResult::Connected);
    ASSERT_EQ(rig.comm->SerialLoadConfig(), TransferResult::Done);
    const ConfigImage loaded = rig.record.GetConfigImage();
    rig.record.SetDescription("Saved over serial");
    const ConfigImage saved = rig.record.GetConfigImage();
    ASSERT_EQ(rig.comm->SerialSaveConfig(), TransferResult::Done);
    ASSERT_EQ(rig.device.Image(), saved);
    const std::string text = rig.Finish(path);
    ExpectSoundTranscript(path, text);
    const auto entries = test::Entries(text);

    const auto sent = Texts(entries, "serial sent, ");
    for (const char* command : {"productinfo\n", "load\n", "save\n", "O", "exit\r"})
        EXPECT_TRUE(Has(sent, command)) << command;
    EXPECT_EQ(
        WithHeading(entries, "serial received the product information frame, 132 bytes").size(),
        1u);
    const auto first = WithHeading(
        entries, "serial received frame 0 of the configuration, 132 bytes (password masked)");
    ASSERT_EQ(first.size(), 2u);
    for (const TranscriptEntry* entry : first) {
        EXPECT_EQ(std::vector<int>(entry->bytes.begin() + 2, entry->bytes.begin() + 130),
                  MaskedFirstData(loaded));
    }
    EXPECT_EQ(
        WithHeading(entries, "serial received frame 6 of the configuration, 132 bytes").size(), 2u);
    const auto savedFirst = WithHeading(entries,
                                        "serial sent frame 0 of the configuration, in two writes, "
                                        "132 bytes (password masked)");
    ASSERT_EQ(savedFirst.size(), 1u);
    EXPECT_EQ(
        std::vector<int>(savedFirst[0]->bytes.begin() + 2, savedFirst[0]->bytes.begin() + 130),
        MaskedFirstData(saved));
    for (const TranscriptEntry* entry : {first[0], first[1], savedFirst[0]}) {
        EXPECT_EQ(std::vector<int>(entry->bytes.begin() + 130, entry->bytes.end()),
                  (std::vector<int>{-1, -1}))
            << "the CRC over the password";
    }

    EXPECT_TRUE(HasLine(text, "end serial connect: Connected"));
    EXPECT_TRUE(HasLine(text, "end serial load configuration: Done"));
    EXPECT_TRUE(HasLine(text, "end serial save configuration: Done"));
    EXPECT_TRUE(HasLine(text, "posted WM_CONFIG_LOADED"));
}

// A first frame the link could not check: masked from its byte 18 on, wherever it ends.
TEST(SerialTranscript, FirstFrameThatFailsItsChecks) {
    struct Case {
        const char* name;
        void (*fault)(sim::SerialFaults&);
        std::string heading;  // or its start, where the count of bytes is not fixed
        std::string message;  // the second message is always the handshake's
    };
    const Case cases[] = {
        {"bad CRC", [](sim::SerialFaults& f) { f.badCrcFrame = 0; },
         "serial received frame 0 of the configuration (CRC error), 132 bytes (password masked)",
         ""},
        {"numbered 1", [](sim::SerialFaults& f) { f.badSeqFrame = 0; },
         "serial received frame 0 of the configuration (sequence error), 132 bytes (password "
         "masked)",
         "Error! [Load config] receive seq error.\n(0/1)"},
        {"line dead half way", [](sim::SerialFaults& f) { f.hangUpLoadFrame = 0; },
         "serial received part of frame 0 of the configuration (the line went away), ",
         "Error! [Load config] receive timeout.(serial)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TranscriptFolder folder;
        ASSERT_TRUE(folder.Ok());
        const std::string path = folder / "serial.log";
        sim::SerialFaults faults;
        c.fault(faults);
        SerialTranscriptRig rig(path, faults);
        EXPECT_EQ(rig.Connect(), SerialConnectResult::HandshakeFailed);
        const std::string text = rig.Finish(path);
        ExpectSoundTranscript(path, text);
        if (!c.message.empty()) {
            EXPECT_TRUE(
                HasLine(text, "message shown: " + c.message.substr(0, c.message.find('\n'))));
        }
        // Where the line goes dead, the count varies: a pseudo-terminal may drop what it had
        // not delivered when it hangs up.
        const auto entries = test::Entries(text);
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
            return entry.heading.starts_with(c.heading) &&
                   entry.heading.ends_with(" (password masked)");
        });
        ASSERT_NE(found, entries.end()) << text;
        const std::vector<int>& bytes = found->bytes;
        ASSERT_GT(bytes.size(), 18u + 9u);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i] == -1, i >= 18) << i;
        EXPECT_TRUE(HasLine(text, "posted WM_LINK_FAILED"));
    }
}

// The transcript of a run as another run of the same exchange can match it: its entries
// without their times, with the names only this run has (the device's port, the line's path)
// replaced by fixed words, and without the wake-up's sync bytes, whose count depends on how
// soon the device answered.
std::vector<TranscriptEntry> Comparable(
    const std::string& text, const std::vector<std::pair<std::string, std::string>>& names) {
    std::vector<TranscriptEntry> entries;
    for (TranscriptEntry entry : test::Entries(text)) {
        if (entry.heading.starts_with("serial sent, 1 byte") &&
            entry.bytes == std::vector<int>{0xAA})
            continue;
        for (const auto& [name, word] : names) {
            for (std::size_t at = entry.heading.find(name); at != std::string::npos;
                 at = entry.heading.find(name, at + word.size()))
                entry.heading.replace(at, name.size(), word);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string Shown(const std::vector<TranscriptEntry>& entries) {
    std::string text;
    for (const TranscriptEntry& entry : entries) {
        text += entry.heading + "\n";
        for (const int byte : entry.bytes)
            text += byte < 0 ? std::string(" **") : " " + std::to_string(byte);
        text += "\n";
    }
    return text;
}

// Connect with `typed`, and when the device (holding `stored`) lets the tool in, load, change
// the description and save: the transcript of it all.
std::vector<TranscriptEntry> TcpExchange(std::string_view stored, std::string_view typed) {
    test::TranscriptFolder folder;
    EXPECT_TRUE(folder.Ok());
    const std::string path = folder / "tcp.log";
    sim::SimDevice device;
    GiveDeviceThePassword(device, stored);
    sim::SimTcpSession session(device);
    EXPECT_EQ(session.Start("127.0.0.1", 0), 0);
    test::DeviceAwareHost host;
    host.device = &session;
    host.SetPassword(std::string(typed));
    ProductDataStruct record;
    LinkOptions options;
    options.tcpPort = session.Port();
    options.transcriptPath = path;
    auto comm = std::make_unique<CommTools>(record, options);
    comm->InitSerial(host);
    comm->InitSocket();
    if (comm->EthernetConnect("127.0.0.1") == EthernetConnectResult::Connected) {
        EXPECT_EQ(comm->EthernetLoad(), TransferResult::Done);
        record.SetDescription("Saved with a transcript");
        EXPECT_EQ(comm->EthernetSaveConfig(), TransferResult::Done);
    }
    comm.reset();
    return Comparable(test::FileText(path), {{":" + std::to_string(session.Port()), ":PORT"}});
}

// The same over the serial line, with the device holding `stored`.
std::vector<TranscriptEntry> SerialExchange(std::string_view stored) {
    test::TranscriptFolder folder;
    EXPECT_TRUE(folder.Ok());
    const std::string path = folder / "serial.log";
    sim::SimDevice device;
    GiveDeviceThePassword(device, stored);
    sim::SimSerialPort simPort(device);
    EXPECT_TRUE(simPort.Start()) << simPort.Error();
    sim::RecordingHost host;
    ProductDataStruct record;
    LinkOptions options;
    options.transcriptPath = path;
    auto comm = std::make_unique<CommTools>(record, options);
    comm->InitSerial(host);
    if (comm->SerialConnect(simPort.Path(), 115200) == SerialConnectResult::Connected) {
        EXPECT_EQ(comm->SerialLoadConfig(), TransferResult::Done);
        record.SetDescription("Saved with a transcript");
        EXPECT_EQ(comm->SerialSaveConfig(), TransferResult::Done);
    } else {
        ADD_FAILURE() << "no serial connection";
    }
    comm->SerialDisconnect();
    comm.reset();
    simPort.Stop();
    return Comparable(test::FileText(path), {{simPort.Path(), "LINE"}});
}

// Nothing in a transcript depends on the password: not its bytes, not its length, not the CRC
// of a frame that carries it. Runs that differ only in the password give the same transcript.
TEST(TranscriptWithoutThePassword, RunsThatDifferOnlyInThePasswordMatch) {
    struct Case {
        const char* name;
        std::string_view stored;  // the device's
        std::string_view typed;   // the operator's
    };
    // Each group: the same exchange, the first run the one the others must match.
    const std::vector<std::vector<Case>> tcpGroups = {
        {{"four digits", "9417", "9417"},
         {"one letter", "x", "x"},
         {"as long as the device holds", "Zq7#pw8c", "Zq7#pw8c"}},
        {{"refused, one letter", "9417", "x"},
         {"refused, twelve characters", "9417", "Zq7#pw8c0123"}},
    };
    for (const auto& group : tcpGroups) {
        const std::vector<TranscriptEntry> first = TcpExchange(group[0].stored, group[0].typed);
        ASSERT_FALSE(first.empty());
        for (std::size_t i = 1; i < group.size(); ++i) {
            SCOPED_TRACE(std::string("tcp: ") + group[i].name + " against " + group[0].name);
            EXPECT_EQ(Shown(TcpExchange(group[i].stored, group[i].typed)), Shown(first));
        }
    }
    const std::vector<TranscriptEntry> first = SerialExchange("9417");
    ASSERT_FALSE(first.empty());
    for (const std::string_view stored : {"x", "Zq7#pw8c"}) {
        SCOPED_TRACE("serial: " + std::string(stored));
        EXPECT_EQ(Shown(SerialExchange(stored)), Shown(first));
    }
}

}  // namespace
}  // namespace tunewise
