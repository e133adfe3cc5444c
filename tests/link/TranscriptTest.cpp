// The transcript's file and entries on their own; the links' taps are tested with the
// simulated device in LinkTranscriptTest.cpp.
#include "link/Transcript.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/link/TranscriptTestSupport.h"

namespace tunewise {
namespace {

using test::Entries;
using test::FileMode;
using test::FileText;
using test::TextLines;

// Copies each character as one byte with no terminator, so "Zq7#pw\n" gives the seven bytes the
// headings count.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Transcript, EntriesAreStampedMarkedAndMasked) {
    test::TranscriptFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder / "session.log";
    {
        // Scoped so that the transcript is gone, and its "session end" line written, before the
        // file is read back.
        Transcript transcript(path);
        ASSERT_TRUE(transcript.Active()) << transcript.Error();
        transcript.Note("message shown: first line\nsecond line\tand a tab");
        // Masks bytes 0 to 5, the six password characters; the newline at 6 stays visible as 0a
        // and '.'.
        const std::vector<ByteRange> login{{0, 6}};
        transcript.Dump("tcp sent", Bytes("Zq7#pw\n"), login);
        const std::vector<ByteRange> beyond{{18, 9}};  // lies past the bytes: nothing masked
        transcript.Dump("tcp received", Bytes("\r\nS00\r\n"), beyond);
    }
    const std::string text = FileText(path);
    const auto lines = TextLines(text);
    // Eight lines: start, the note's two lines, a heading and one hex line for each dump, and end.
    ASSERT_EQ(lines.size(), 8u) << text;
    for (const std::string& line : lines)
        EXPECT_TRUE(test::Stamped(line)) << line;
    EXPECT_NE(lines.front().find("session start: tunewise "), std::string::npos);
    // Every line begins with a 24-character stamp (date, time with milliseconds, a space), so
    // substr(24) is the entry itself.
    EXPECT_EQ(lines[1].substr(24), "message shown: first line");
    // A note's later lines are indented four spaces and a tab is written as \x09, so Entries never
    // reads such a line as a heading.
    EXPECT_EQ(lines[2].substr(24), "    second line\\x09and a tab");
    // Only a range that covers bytes adds "(password masked)"; the received dump below, whose
    // range lies past its bytes, has none.
    EXPECT_EQ(lines[3].substr(24), "tcp sent, 7 bytes (password masked)");
    // Offset, then 16 hex columns with masked bytes as **, padding, then the printable column with
    // masked bytes as *.
    EXPECT_EQ(lines[4].substr(24),
              "    0000  ** ** ** ** ** ** 0a                              |******.|");
    EXPECT_EQ(lines[5].substr(24), "tcp received, 7 bytes");
    EXPECT_EQ(lines.back().substr(24), "session end");
    // Empty means the password shows neither as text, nor in one dump, nor split across dumps.
    EXPECT_EQ(test::WhereSecretShows(text, "Zq7#pw"), "");
    EXPECT_EQ(FileMode(path), 0600u);
}

TEST(Transcript, FileIsPrivateAndAppendedTo) {
    test::TranscriptFolder folder;
    ASSERT_TRUE(folder.Ok());
    // A new file is 0600 even where the umask would let everyone read it.
    const std::string fresh = folder / "fresh.log";
    // With umask 0 a new file gets whatever mode it is created with, so the 0600 checked below
    // comes from the transcript; the old umask is restored right after.
    const mode_t previous = ::umask(0);
    { Transcript transcript(fresh); }
    ::umask(previous);
    EXPECT_EQ(FileMode(fresh), 0600u);

    // An existing file keeps what it holds and loses the group's and others' access.
    const std::string existing = folder / "existing.log";
    {
        std::ofstream out(existing);
        out << "earlier session\n";
    }
    // Group write and others' read are granted first, so the test sees them taken away.
    ASSERT_EQ(::chmod(existing.c_str(), 0664), 0);
    {
        Transcript transcript(existing);
        ASSERT_TRUE(transcript.Active()) << transcript.Error();
        transcript.Note("second session");
    }
    EXPECT_EQ(FileMode(existing), 0600u);
    const auto lines = TextLines(FileText(existing));
    // The earlier line, then this session's start, note and end: the file is appended to, not
    // truncated.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "earlier session");
    EXPECT_EQ(lines[2].substr(24), "second session");
}

TEST(Transcript, UnopenablePathsGiveTheReasonAndNoTranscript) {
    test::TranscriptFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string target = folder / "target.log";
    {
        std::ofstream out(target);
        out << "not to be touched\n";
    }
    // A known mode on the target, checked at the end to show that nothing reached it through the
    // link.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    const std::string link = folder / "link.log";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string directory = folder / "folder.log";
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    const std::string fifo = folder / "fifo.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader on the FIFO, so that it opens for writing at all.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    struct Case {
        std::string path;
        std::string reason;
    };
    // System failures read as the system's error text; a link and a FIFO get the transcript's own
    // wording.
    const Case cases[] = {
        {link, "a symbolic link, not followed"},
        {directory, "Is a directory"},
        {fifo, "not a regular file"},
        {folder / "missing/session.log", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Transcript transcript(c.path);
        EXPECT_FALSE(transcript.Active());
        EXPECT_EQ(transcript.Error(), c.path + ": " + c.reason);
        // An inactive transcript accepts entries and drops them; for the link case, the target's
        // text checked below shows nothing went through.
        transcript.Note("dropped");
        transcript.Dump("dropped", Bytes("abc"));
    }
    ::close(reader);
    EXPECT_EQ(FileText(target), "not to be touched\n");
    EXPECT_EQ(FileMode(target), 0644u) << "a link's target keeps its mode";

    // An empty path gives no transcript, and no error either.
    Transcript none("");
    EXPECT_FALSE(none.Active());
    EXPECT_EQ(none.Error(), "");
}

TEST(Transcript, EntriesFromSeveralThreadsStayWhole) {
    test::TranscriptFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder / "threads.log";
    constexpr int kThreads = 4;
    constexpr int kEntries = 200;
    // Entry k of thread t: 40 bytes of value t, then k as two bytes.
    auto content = [](int t, int k) {
        std::vector<std::uint8_t> bytes(40, static_cast<std::uint8_t>(t));
        bytes.push_back(static_cast<std::uint8_t>(k >> 8));
        bytes.push_back(static_cast<std::uint8_t>(k));
        return bytes;
    };
    {
        Transcript transcript(path);
        ASSERT_TRUE(transcript.Active()) << transcript.Error();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int k = 0; k < kEntries; ++k)
                    transcript.Dump("thread " + std::to_string(t) + " entry " + std::to_string(k),
                                    content(t, k));
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    std::vector<int> next(kThreads, 0);
    int dumps = 0;
    // Entries joins each heading with the hex lines under it; the session start and end are
    // skipped.
    for (const test::TranscriptEntry& entry : Entries(FileText(path))) {
        if (entry.heading.rfind("thread ", 0) != 0)
            continue;
        ++dumps;
        // Thread numbers are single digits, so character 7 is the whole number.
        const int t = entry.heading[7] - '0';
        ASSERT_TRUE(t >= 0 && t < kThreads) << entry.heading;
        // Each thread's entries must come in order k = 0, 1, ...; threads may interleave with each
        // other, but never inside one entry.
        const int k = next[static_cast<std::size_t>(t)]++;
        ASSERT_EQ(entry.heading,
                  "thread " + std::to_string(t) + " entry " + std::to_string(k) + ", 42 bytes");
        const auto expected = content(t, k);
        // 42 bytes take three hex lines, so lines of two dumps mixed together would break the 40
        // equal bytes or the trailing k.
        ASSERT_EQ(entry.bytes, std::vector<int>(expected.begin(), expected.end())) << entry.heading;
    }
    // 4 threads times 200 entries: 800 dumps, none lost.
    EXPECT_EQ(dumps, kThreads * kEntries);
}

}  // namespace
}  // namespace tunewise
