#include "history/DeviceFile.h"

#include <gtest/gtest.h>

namespace tunewise {
namespace {

TEST(DeviceFile, ErrorTextNamesTheLine) {
    EXPECT_EQ((DeviceFileError{12, "unknown key \"x\""}.Text()), "line 12: unknown key \"x\"");
    EXPECT_EQ((DeviceFileError{0, "the file is empty"}.Text()), "the file is empty");
}

}  // namespace
}  // namespace tunewise
