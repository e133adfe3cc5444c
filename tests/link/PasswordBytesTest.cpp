// Where the device password travels: image bytes 16..24, frame bytes 18..26 of the first frame
// (written out again here rather than taken from the record's layout).
#include "link/codec/PasswordBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tunewise {
namespace {

TEST(PasswordBytes, PlaceInFrames) {
    struct Case {
        std::size_t imageOffset;
        ByteRange expected;
    };
    for (const Case& c : {
             Case{0, {18, 9}},  // the first frame of a transfer
             Case{8, {10, 9}},  // a frame starting inside the header
             Case{20, {2, 5}},  // ... inside the password
             Case{25, {}},      // ... after it
             Case{128, {}},     // every later frame of a transfer
         }) {
        EXPECT_EQ(PasswordInImageFrame(c.imageOffset), c.expected) << c.imageOffset;
    }
    // The CRC is computed over the password: it goes with it, and only with it.
    EXPECT_EQ(SecretInImageFrame(0), (FrameSecret{ByteRange{18, 9}, ByteRange{130, 2}}));
    EXPECT_EQ(SecretInImageFrame(20), (FrameSecret{ByteRange{2, 5}, ByteRange{130, 2}}));
    EXPECT_EQ(SecretInImageFrame(128), FrameSecret{});
    EXPECT_EQ(PasswordInUncheckedFrame(132), (ByteRange{18, 114}));
    EXPECT_EQ(PasswordInUncheckedFrame(150), (ByteRange{18, 132}));
    EXPECT_EQ(PasswordInUncheckedFrame(18), (ByteRange{}));

    EXPECT_TRUE(IsFirstImageFrame(0, std::nullopt));
    EXPECT_TRUE(IsFirstImageFrame(0, 0x0003));
    EXPECT_TRUE(IsFirstImageFrame(3, 0x0000)) << "the first frame again";
    EXPECT_TRUE(IsFirstImageFrame(3, 0x8000)) << "... marked as the last";
    EXPECT_FALSE(IsFirstImageFrame(3, 0x0003));
    EXPECT_FALSE(IsFirstImageFrame(3, std::nullopt));
}

// The serial line hands the first frame over in whatever runs; each run gets its share.
TEST(PasswordBytes, SerialWatchFollowsTheFirstFrameAcrossRuns) {
    struct Run {
        std::size_t count;
        bool checkedFrame;
        ByteRange hidden;
        ByteRange hiddenCrc = {};
    };
    struct Case {
        const char* name;
        bool loadRequested;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"nothing asked for", false, {{132, false, {}}}},
        {"a checked first frame, then its acknowledgement's answer",
         true,
         {{132, true, {18, 9}, {130, 2}}, {132, true, {}}}},
        {"a first frame that failed its checks", true, {{132, false, {18, 114}}}},
        {"cut short, the rest taken later", true, {{10, false, {}}, {122, false, {8, 114}}}},
        {"runs meeting inside the password",
         true,
         {{20, false, {18, 2}}, {5, false, {0, 5}}, {107, false, {0, 107}}, {3, false, {}}}},
        {"one run holding the frame and what follows", true, {{200, false, {18, 114}}}},
        {"the checked mark counts only for the whole frame",
         true,
         {{60, true, {18, 42}}, {72, true, {0, 72}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialPasswordWatch watch;
        if (c.loadRequested)
            watch.LoadRequested();
        for (const Run& run : c.runs) {
            EXPECT_EQ(watch.Take(run.count, run.checkedFrame),
                      (FrameSecret{run.hidden, run.hiddenCrc}))
                << run.count;
        }
    }

    // A line closed half way through the frame leaves nothing to hide on the next.
    SerialPasswordWatch watch;
    watch.LoadRequested();
    EXPECT_EQ(watch.Take(10), FrameSecret{});
    watch.Reset();
    EXPECT_EQ(watch.Take(122), FrameSecret{});
}

}  // namespace
}  // namespace tunewise
