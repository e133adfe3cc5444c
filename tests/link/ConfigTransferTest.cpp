// The configuration transfer's state machine on its own: byte scripts in, steps out, with a
// clock that moves only by the waits the machine asks for.
#include "link/codec/ConfigTransfer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tunewise {
namespace {

using Clock = ConfigTransfer::Clock;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// What arrives at one Receive: bytes, and whether the line or connection ended with them.
struct Arrival {
    // Bytes offered at one Receive step; Drive passes at most Room() of them to Feed and drops the
    // rest.
    Bytes bytes;
    // Passed to Feed to say the line or connection ended with these bytes.
    bool ended = false;
};

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A frame of `seq` whose data bytes all hold `fill`; `damaged` spoils its CRC.
Bytes Frame(std::uint16_t seq, std::uint8_t fill = 0x5A, bool damaged = false) {
    const Bytes data(FRAME_DATA_SIZE, fill);
    TransferFrame frame = TransferFrame::Build(seq, data);
    if (damaged)
        frame.bytes[40] ^= 0x01;
    return Bytes(frame.bytes.begin(), frame.bytes.end());
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The TCP lead-in, kTcpLeadIn '#' bytes; the cases put it ahead of the first frame only.
const Bytes kLeadIn(ConfigTransfer::kTcpLeadIn, '#');

// What the machine did with a script.
struct Outcome {
    // The Done or Failed step that ended the run, with its failure kind and sequence words.
    TransferStep end;
    std::vector<std::string> sent;  // each send, as text
    std::vector<TransferStep> received;
    std::vector<Bytes> receivedBytes;
    std::vector<std::chrono::milliseconds> waits;
    int progress = 0;
    bool passwordFollowsRequest = false;
    // Fake-clock time from kStart to the end; it moves only by Wait steps.
    Clock::duration elapsed{};
    Bytes loaded;
    std::uint32_t sequence = 0;

    std::vector<std::string> SentFrames() const {
        std::vector<std::string> frames;
        for (const std::string& s : sent)
            if (s.size() > 1 && s.find('\n') == std::string::npos)
                frames.push_back(s);
        return frames;
    }
};

// A fixed start well after the clock's epoch: deadlines are built as kStart plus a limit, and
// elapsed is measured from here.
const Clock::time_point kStart = Clock::time_point{} + 1000h;

// Runs the machine to its end. Each Next(now) yields one step: Send, Received and Progress are
// recorded, and Wait moves the fake clock to its time. Receive feeds the next arrival, or an empty
// one once the script is used up, so silence goes on until a deadline or an idle count ends it.
Outcome Drive(ConfigTransfer&& transfer, std::vector<Arrival> script) {
    Outcome run;
    Clock::time_point now = kStart;
    std::size_t next = 0;
    // A cap of 100000 steps turns a machine that never ends into a test failure instead of a hang.
    for (int step = 0; step < 100000; ++step) {
        const TransferStep s = transfer.Next(now);
        switch (s.kind) {
            case TransferStep::Kind::Send:
                run.sent.emplace_back(s.bytes.begin(), s.bytes.end());
                if (s.passwordFollows)
                    run.passwordFollowsRequest = true;
                break;
            case TransferStep::Kind::Received:
                run.received.push_back(s);
                run.receivedBytes.emplace_back(s.bytes.begin(), s.bytes.end());
                break;
            case TransferStep::Kind::Progress:
                ++run.progress;
                break;
            case TransferStep::Kind::Wait:
                // A wait for a time already past would move the clock backwards.
                EXPECT_GE(s.until, now);
                run.waits.push_back(
                    std::chrono::duration_cast<std::chrono::milliseconds>(s.until - now));
                now = s.until;
                break;
            case TransferStep::Kind::Receive: {
                const Arrival arrival = next < script.size() ? script[next++] : Arrival{};
                // Only Room() bytes are fed; the rest of the arrival is dropped, not kept for a
                // later step.
                const Bytes taken(
                    arrival.bytes.begin(),
                    arrival.bytes.begin() + static_cast<std::ptrdiff_t>(
                                                std::min(arrival.bytes.size(), transfer.Room())));
                transfer.Feed(taken, now, arrival.ended);
                break;
            }
            case TransferStep::Kind::Done:
            case TransferStep::Kind::Failed:
                run.end = s;
                run.elapsed = now - kStart;
                run.loaded.assign(transfer.Loaded().begin(), transfer.Loaded().end());
                run.sequence = transfer.Sequence();
                return run;
        }
    }
    ADD_FAILURE() << "the transfer never ended";
    return run;
}

// A configuration load that may fill seven frames.
ConfigTransfer Load(TransferLink link, TransferKind kind,
                    std::optional<Clock::duration> limit = std::nullopt) {
    // With no limit the load has no deadline, and only its own idle passes end it.
    std::optional<Clock::time_point> deadline;
    if (limit)
        deadline = kStart + *limit;
    // The last argument caps the configuration at seven frames of data.
    return ConfigTransfer::Load(link, kind, deadline, 7 * FRAME_DATA_SIZE);
}

// Turns the end step into the short words the tables use, or '?' for a failure kind not listed.
std::string Describe(const TransferStep& end) {
    if (end.kind == TransferStep::Kind::Done)
        return "done";
    switch (end.failure) {
        case TransferFailure::Timeout:
            return "timeout";
        case TransferFailure::ConnectionLost:
            return "connection lost";
        case TransferFailure::SequenceError:
            return "sequence error";
        case TransferFailure::BadCrc:
            return "bad CRC";
        case TransferFailure::TooManyFrames:
            return "too many frames";
        case TransferFailure::Refused:
            return "refused";
    }
    return "?";
}

// Frames 0..count-1 of a configuration, none marked last, each its own arrival.
std::vector<Arrival> UnmarkedFrames(int count, const Bytes& before = {}) {
    // Sequence words 0, 1, 2, … without the 0x8000 bit the tests use to mark a last frame;
    // `before` goes ahead of frame 0 only.
    std::vector<Arrival> script;
    for (int i = 0; i < count; ++i)
        script.push_back({Join({i == 0 ? before : Bytes{}, Frame(static_cast<std::uint16_t>(i))})});
    return script;
}

struct LoadCase {
    const char* name;
    TransferLink link;
    TransferKind kind;
    std::vector<Arrival> script;
    std::string outcome;
    std::vector<std::string> sent;  // after the request
};

TEST(ConfigTransfer, LoadsFollowEachLinksFramingRules) {
    const Bytes product = Frame(0);
    // The first 100 bytes of a frame, too few to finish one.
    const Bytes partOfFrame(product.begin(), product.begin() + 100);
    // For each case: link, kind, arrivals, expected end, and the answers sent after the request,
    // 'O' for each accepted frame and 'E' for a TCP refusal. On serial a bad frame gets no answer
    // and the sequence is checked. On TCP the sequence word goes unchecked, and a bad or missing
    // reply is refused with 'E'.
    const std::vector<LoadCase> cases = {
        {"serial product information",
         TransferLink::Serial,
         TransferKind::ProductInfo,
         {{product}},
         "done",
         {"O"}},
        {"serial frame in runs with bytes behind it",
         TransferLink::Serial,
         TransferKind::ProductInfo,
         {{Bytes(product.begin(), product.begin() + 7)},
          {},
          {Join({Bytes(product.begin() + 7, product.end()), Text("zz")})}},
         "done",
         {"O"}},
        {"serial configuration of two frames",
         TransferLink::Serial,
         TransferKind::Config,
         {{Frame(0)}, {Frame(0x8001)}},
         "done",
         {"O", "O"}},
        {"serial short frame",
         TransferLink::Serial,
         TransferKind::ProductInfo,
         {{partOfFrame}},
         "timeout",
         {}},
        {"serial wrong sequence",
         TransferLink::Serial,
         TransferKind::Config,
         {{Frame(1)}},
         "sequence error",
         {}},
        {"serial first frame sent again",
         TransferLink::Serial,
         TransferKind::Config,
         {{Frame(0)}, {Frame(0)}},
         "sequence error",
         {"O"}},
        {"serial bad CRC: no word to the device",
         TransferLink::Serial,
         TransferKind::Config,
         {{Frame(0, 1, true)}},
         "bad CRC",
         {}},
        {"serial line gone",
         TransferLink::Serial,
         TransferKind::Config,
         {{partOfFrame, true}},
         "connection lost",
         {}},
        {"serial line gone after a whole frame",
         TransferLink::Serial,
         TransferKind::ProductInfo,
         {{product, true}},
         "done",
         {"O"}},
        {"tcp product information behind the lead-in",
         TransferLink::Tcp,
         TransferKind::ProductInfo,
         {{Join({kLeadIn, product})}},
         "done",
         {"O"}},
        {"tcp configuration: lead-in before the first frame only",
         TransferLink::Tcp,
         TransferKind::Config,
         {{Join({kLeadIn, Frame(0)})}, {Frame(0x8001)}},
         "done",
         {"O", "O"}},
        {"tcp frames go unchecked for their sequence",
         TransferLink::Tcp,
         TransferKind::Config,
         {{Join({kLeadIn, Frame(0x8007)})}},
         "done",
         {"O"}},
        {"tcp bad CRC refused",
         TransferLink::Tcp,
         TransferKind::ProductInfo,
         {{Join({kLeadIn, Frame(0, 1, true)})}},
         "bad CRC",
         {"E"}},
        {"tcp short reply refused",
         TransferLink::Tcp,
         TransferKind::ProductInfo,
         {{Join({kLeadIn, partOfFrame})}},
         "timeout",
         {"E"}},
        {"tcp connection ended",
         TransferLink::Tcp,
         TransferKind::Config,
         {{kLeadIn, true}},
         "connection lost",
         {"E"}},
        {"tcp more frames than a configuration has",
         TransferLink::Tcp,
         TransferKind::Config,
         UnmarkedFrames(9, kLeadIn),
         "too many frames",
         {"O", "O", "O", "O", "O", "O", "O", "O", "E"}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh load with no deadline.
        const Outcome run = Drive(Load(c.link, c.kind), c.script);
        EXPECT_EQ(Describe(run.end), c.outcome);
        ASSERT_FALSE(run.sent.empty());
        // The first send is always the request text, and only a configuration request says a
        // password follows it.
        EXPECT_EQ(run.sent.front(), c.kind == TransferKind::Config ? "load\n" : "productinfo\n");
        EXPECT_EQ(run.passwordFollowsRequest, c.kind == TransferKind::Config);
        EXPECT_EQ(std::vector<std::string>(run.sent.begin() + 1, run.sent.end()), c.sent);
        if (c.outcome == "done") {
            // A finished load holds one frame's data per 'O': two acknowledged frames give 2 *
            // FRAME_DATA_SIZE bytes, and one Progress step each.
            EXPECT_EQ(run.loaded.size(), (c.sent.size()) * FRAME_DATA_SIZE);
            EXPECT_EQ(run.progress, static_cast<int>(c.sent.size()));
        }
    }
}

TEST(ConfigTransfer, SerialLoadStopsAFrameAfterTheRoomAndAfterTheImageLimit) {
    // 32 frames fill the room; the 33rd is one too many however it is marked.
    Outcome run = Drive(Load(TransferLink::Serial, TransferKind::Config), UnmarkedFrames(33));
    EXPECT_EQ(Describe(run.end), "too many frames");
    // The request plus 32 'O's; the 33rd frame ends the load with no 'E'.
    EXPECT_EQ(run.sent.size(), 1u + 32u);  // no refusal on the serial line
    // Marked last, but more frames than the configuration's size allows.
    std::vector<Arrival> script = UnmarkedFrames(7);
    // An eighth frame, marked last as 0x8007: its sequence is right, but seven frames is the image
    // limit that Load set.
    script.push_back({Frame(0x8007)});
    run = Drive(Load(TransferLink::Serial, TransferKind::Config), script);
    EXPECT_EQ(Describe(run.end), "too many frames");
}

TEST(ConfigTransfer, SequenceErrorNamesTheExpectedAndTheReceivedWord) {
    const Outcome run =
        Drive(Load(TransferLink::Serial, TransferKind::Config), {{Frame(0)}, {Frame(0x8005)}});
    EXPECT_EQ(Describe(run.end), "sequence error");
    EXPECT_EQ(run.end.expectedSeq, 1u);
    EXPECT_EQ(run.end.receivedSeq, 0x8005);
    // Sequence() still reports the word the machine was waiting for.
    EXPECT_EQ(run.sequence, 1u);
}

TEST(ConfigTransfer, SilenceEndsALoadAtTheDeadlineOrAfterThePasses) {
    struct Case {
        const char* name;
        TransferLink link;
        TransferKind kind;
        std::optional<Clock::duration> limit;
        Clock::duration endsAt;
    };
    // A 300 ms deadline comes first on either link. Without one, serial silence gives up at 2000
    // ms, and a TCP configuration after 2001 idle passes of 10 ms.
    const Case cases[] = {
        {"serial, deadline first", TransferLink::Serial, TransferKind::Config, 300ms, 300ms},
        {"serial, passes first", TransferLink::Serial, TransferKind::ProductInfo, std::nullopt,
         2000ms},
        {"tcp, deadline first", TransferLink::Tcp, TransferKind::ProductInfo, 300ms, 300ms},
        // 2001 idle passes of 10 ms each before the 2002nd gives up.
        {"tcp configuration, passes first", TransferLink::Tcp, TransferKind::Config, std::nullopt,
         20010ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty script, so every Receive gets no bytes.
        const Outcome run = Drive(Load(c.link, c.kind, c.limit), {});
        EXPECT_EQ(Describe(run.end), "timeout");
        EXPECT_EQ(run.elapsed, c.endsAt);
        // Nothing came: nothing for the transcript but, on Ethernet, the empty reply.
        EXPECT_EQ(run.received.size(), c.link == TransferLink::Tcp ? 1u : 0u);
    }
}

TEST(ConfigTransfer, TcpIdlePassesCountFromTheLastBytes) {
    // A byte after every 2000 silent passes keeps the load going; the pass that brings a byte
    // counts as the first of the next 2002.
    std::vector<Arrival> script;
    // Three rounds of 2000 empty arrivals, then one '#': each byte comes on the 2001st pass,
    // before the idle count runs out.
    for (int i = 0; i < 3; ++i) {
        script.insert(script.end(), 2000, Arrival{});
        script.push_back({Bytes{'#'}});
    }
    const Outcome run = Drive(Load(TransferLink::Tcp, TransferKind::ProductInfo), script);
    EXPECT_EQ(Describe(run.end), "timeout");
    // Each pass here waits 1 ms: three rounds of 2001 passes, then 2000 more after the last byte,
    // 6003 + 2000 = 8003 ms.
    EXPECT_EQ(run.elapsed, (3 * 2001 + 2001 - 1) * 1ms);
    ASSERT_EQ(run.receivedBytes.size(), 1u);
    // The three '#' bytes are reported once, together, as one Received entry.
    EXPECT_EQ(run.receivedBytes[0], Text("###"));
}

TEST(ConfigTransfer, TranscriptMasksThePasswordOfTheFirstConfigurationFrame) {
    struct Case {
        const char* name;
        TransferLink link;
        std::vector<Arrival> script;
        ByteRange password;  // where the masked password must at least be, in the first entry
        // Whether that entry is reported as checked; the loop expects true only on serial.
        bool checked;
    };
    // Offsets count from the start of the transcript entry, so on TCP the lead-in comes first and
    // the password sits further in. The cut-short case requires one range to span 60 bytes from
    // offset 18.
    const Case cases[] = {
        {"serial checked frame: the watch masks it",
         TransferLink::Serial,
         {{Frame(0x8000)}},
         {},
         true},
        {"serial first frame sent again: unchecked from byte 18",
         TransferLink::Serial,
         {{Frame(0)}, {Join({Frame(0), Text("xy")})}},
         {18, FRAME_SIZE - 18},
         false},
        {"tcp checked frame behind the lead-in",
         TransferLink::Tcp,
         {{Join({kLeadIn, Frame(0x8000)})}},
         {18 + 18, 9},
         true},
        {"tcp frame cut short",
         TransferLink::Tcp,
         {{Join({kLeadIn, Bytes(60, 1)}), true}},
         {18, 60},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Drive(Load(c.link, TransferKind::Config), c.script);
        ASSERT_FALSE(run.received.empty());
        // Bytes after the frame get their own BeyondFrame entry, and the frame's entry is then the
        // one before it.
        const TransferStep& entry = run.received.back().as == ReceivedAs::BeyondFrame
                                        ? run.received[run.received.size() - 2]
                                        : run.received.back();
        EXPECT_EQ(entry.checked, c.checked && c.link == TransferLink::Serial);
        if (c.password.Empty())
            continue;
        bool covered = false;
        for (const ByteRange& range : entry.secret)
            covered =
                covered || (range.offset <= c.password.offset && range.End() >= c.password.End());
        EXPECT_TRUE(covered);
        if (run.received.back().as == ReceivedAs::BeyondFrame) {
            // The two trailing bytes "xy" are masked whole.
            EXPECT_EQ(run.received.back().secret[0], (ByteRange{0, 2}));
        }
    }
}

// Bytes 0, 1, …, 255, 0, … so the content of each frame differs with its position.
Bytes Image(std::size_t size) {
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>(i);
    return image;
}

ConfigTransfer Save(TransferLink link, std::span<const std::uint8_t> image,
                    Clock::duration limit = 60s) {
    // Saves always run against a deadline, 60 s after kStart unless one is given.
    return ConfigTransfer::Save(link, kStart + limit, image);
}

TEST(ConfigTransfer, SerialSaveSendsEachFrameInTwoHalvesWithAPause) {
    const Bytes image = Image(200);
    // Three 'O's: one accepts the save command and one answers each frame; this 200-byte image
    // takes two frames.
    const Outcome run =
        Drive(Save(TransferLink::Serial, image), {{Text("O")}, {Text("O")}, {Text("O")}});
    EXPECT_EQ(Describe(run.end), "done");
    ASSERT_EQ(run.sent.size(), 5u);
    EXPECT_EQ(run.sent[0], "save\n");
    for (const std::size_t half : {1u, 3u}) {
        // kFirstHalf bytes go first, then the rest of FRAME_SIZE after the pause.
        EXPECT_EQ(run.sent[half].size(), ConfigTransfer::kFirstHalf);
        EXPECT_EQ(run.sent[half + 1].size(), FRAME_SIZE - ConfigTransfer::kFirstHalf);
    }
    // Pass, halves' pause, pass after the frame; twice.
    const std::vector<std::chrono::milliseconds> waits{1ms, 50ms, 1ms, 1ms, 50ms, 1ms};
    EXPECT_EQ(run.waits, waits);
    std::size_t position = FRAME_DATA_SIZE;
    std::uint32_t seq = 1;
    // Builds the second frame from offset FRAME_DATA_SIZE with sequence 1; the two serial halves
    // must join to exactly it.
    const TransferFrame last = TransferFrame::NextImageFrame(image, position, seq);
    EXPECT_EQ(run.sent[3] + run.sent[4], std::string(last.bytes.begin(), last.bytes.end()));
    // Two frames leave the sequence at 2, and a serial save reports no Progress steps.
    EXPECT_EQ(run.sequence, 2u);
    EXPECT_EQ(run.progress, 0);
}

TEST(ConfigTransfer, SaveAnswers) {
    struct Case {
        const char* name;
        TransferLink link;
        std::vector<Arrival> script;
        std::string outcome;
        std::size_t framesSent;
    };
    // framesSent counts frames put on the line. The first answer accepts the save command itself,
    // so a refusal there means zero frames.
    const std::vector<Case> cases = {
        {"tcp: one frame per acknowledgement",
         TransferLink::Tcp,
         {{Text("O")}, {Text("O")}, {Text("O")}},
         "done",
         2},
        {"tcp: the batch's first byte decides",
         TransferLink::Tcp,
         {{Text("OE")}, {Text("EO")}},
         "refused",
         1},
        {"tcp: any byte from 'O' up acknowledges",
         TransferLink::Tcp,
         {{Text("z")}, {Text("P")}, {Text("O")}},
         "done",
         2},
        {"tcp: bytes below 'E' are no answer",
         TransferLink::Tcp,
         {{Text("A")}, {{}, true}},
         "connection lost",
         0},
        {"serial: a refusal anywhere in the batch",
         TransferLink::Serial,
         {{Text("xOE")}},
         "refused",
         0},
        {"serial: only 'O' acknowledges",
         TransferLink::Serial,
         {{Text("P")}, {Text("O")}, {Text("O")}, {Text("O")}},
         "done",
         2},
        {"serial: the last frame's acknowledgement ends the save mid-batch",
         TransferLink::Serial,
         {{Text("O")}, {Text("O")}, {Text("OE")}},
         "done",
         2},
        {"serial: the line goes",
         TransferLink::Serial,
         {{Text("O")}, {{}, true}},
         "connection lost",
         1},
    };
    const Bytes image = Image(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Drive(Save(c.link, image), c.script);
        EXPECT_EQ(Describe(run.end), c.outcome);
        // Sends are the save command plus one send per frame on TCP, or two halves per frame on
        // serial.
        const std::size_t parts = c.link == TransferLink::Serial ? 2 : 1;
        EXPECT_EQ(run.sent.size(), 1 + parts * c.framesSent);
        if (c.link == TransferLink::Tcp) {
            // On TCP each frame sent gives one Progress step.
            EXPECT_EQ(run.progress, static_cast<int>(c.framesSent));
        }
    }
}

TEST(ConfigTransfer, SaveEndsAtItsTimeLimitHoweverTheDeviceKeepsTheLineBusy) {
    for (const TransferLink link : {TransferLink::Serial, TransferLink::Tcp}) {
        SCOPED_TRACE(link == TransferLink::Serial ? "serial" : "tcp");
        // A byte that is no answer on every pass: the TCP idle count never runs out.
        const Outcome run =
            Drive(Save(link, Image(300), 500ms), std::vector<Arrival>(10000, Arrival{Text("?")}));
        EXPECT_EQ(Describe(run.end), "timeout");
        // Ends exactly at the deadline on both links, not a pass later.
        EXPECT_EQ(run.elapsed, 500ms);
    }
}

TEST(ConfigTransfer, TheFirstSavedFrameMasksThePasswordAndItsCrc) {
    const Bytes image = Image(300);
    // Drives the machine by hand, answering every Receive with 'O' and never moving the clock, to
    // catch each frame send.
    ConfigTransfer transfer = Save(TransferLink::Tcp, image);
    Clock::time_point now = kStart;
    std::vector<TransferStep> frames;
    for (int i = 0; i < 50; ++i) {
        const TransferStep step = transfer.Next(now);
        // Only sends that carry a frame index are kept; the save command has none.
        if (step.kind == TransferStep::Kind::Send && step.frame)
            frames.push_back(step);
        if (step.kind == TransferStep::Kind::Receive)
            transfer.Feed(Text("O"), now);
        if (step.kind == TransferStep::Kind::Done)
            break;
    }
    ASSERT_EQ(frames.size(), 3u);
    // Only the first frame masks anything: its ranges match SecretInImageFrame(0), and the second
    // range, the CRC's, is not empty.
    EXPECT_EQ(frames[0].secret, SecretInImageFrame(0));
    EXPECT_FALSE(frames[0].secret[1].Empty());
    EXPECT_TRUE(frames[1].secret[0].Empty() && frames[1].secret[1].Empty());
    // frame holds the frame's index from 0, so the third send is 2.
    EXPECT_EQ(*frames[2].frame, 2u);
}

TEST(ConfigTransfer, AFinishedTransferKeepsItsEndAndTakesNoMoreBytes) {
    // Frame(3) where 0 is expected fails the load with a sequence error.
    ConfigTransfer transfer = Load(TransferLink::Serial, TransferKind::Config);
    Clock::time_point now = kStart;
    TransferStep step;
    do {
        step = transfer.Next(now);
        if (step.kind == TransferStep::Kind::Receive)
            transfer.Feed(Frame(3), now);
    } while (step.kind != TransferStep::Kind::Failed);
    // A valid last first frame fed after the failure must change nothing.
    transfer.Feed(Frame(0x8000), now);
    EXPECT_EQ(transfer.Next(now).kind, TransferStep::Kind::Failed);
    EXPECT_EQ(transfer.Next(now).failure, TransferFailure::SequenceError);
    // Nothing is kept from the failed load.
    EXPECT_TRUE(transfer.Loaded().empty());
}

}  // namespace
}  // namespace tunewise
