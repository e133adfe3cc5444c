// Files that may hold a secret: what each way of opening does with a new name, with a file
// that is there, with a symbolic link and with a FIFO nobody reads.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/OwnerOnlyFile.h"

namespace tunewise {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fresh directory from mkdtemp, and TearDown removes it, so no case sees
// another test's files.
class OwnerOnlyFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX suffix in place, which is why it is handed the string's
        // writable buffer.
        std::string pattern = fs::temp_directory_path() / "tunewise-owner-only-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps TearDown from throwing if removal fails.
        fs::remove_all(folder_, ignored);
    }

    // The file is first written under whatever the umask allows, then chmod sets the exact mode,
    // so every case starts from a known mode.
    fs::path Existing(const std::string& name, const std::string& text, mode_t mode) const {
        const fs::path path = folder_ / name;
        // The temporary stream is flushed and closed at the end of this statement, before chmod
        // runs.
        std::ofstream(path) << text;
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }

    static unsigned Mode(const fs::path& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        // Masking with 07777 keeps the permission and special bits and drops the file-type bits,
        // so 0600 compares directly.
        return status.st_mode & 07777;
    }

    static std::string Text(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A short or failed write through the opened descriptor fails the test.
    static void Write(const OwnerOnlyFile& opened, const std::string& text) {
        ASSERT_EQ(::write(opened.file.Get(), text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
    }

    fs::path folder_;
};

// With umask 0 nothing narrows the creation mode, yet every way of opening must still produce
// 0600. The old mask is restored before any assertion can return early.
TEST_F(OwnerOnlyFileTest, NewFilesAdmitTheOwnerAloneWhateverTheUmask) {
    for (const OwnerOnlyOpen how :
         {OwnerOnlyOpen::CreateNew, OwnerOnlyOpen::Append, OwnerOnlyOpen::Truncate}) {
        // Naming each file after the enum value gives every case its own new path.
        const fs::path path = folder_ / ("new" + std::to_string(static_cast<int>(how)));
        SCOPED_TRACE(path.filename().string());
        const mode_t previous = ::umask(0);
        const OwnerOnlyFile opened = OpenOwnerOnly(path, how);
        ::umask(previous);
        ASSERT_TRUE(opened.file) << std::strerror(opened.error);
        EXPECT_FALSE(opened.existed);
        EXPECT_EQ(Mode(path), 0600u);
    }
}

// Each case gets a 0644 file holding "old". CreateNew refuses it with EEXIST, Append writes after
// the old text, and Truncate empties the file first.
TEST_F(OwnerOnlyFileTest, AFileThereIsRefusedKeptOrEmptied) {
    struct Case {
        OwnerOnlyOpen how;
        int error;              // of the open; 0 when it opens
        std::string afterward;  // the file's text after writing "new"
    };
    const Case cases[] = {
        {OwnerOnlyOpen::CreateNew, EEXIST, "old"},
        {OwnerOnlyOpen::Append, 0, "oldnew"},
        {OwnerOnlyOpen::Truncate, 0, "new"},
    };
    for (const Case& c : cases) {
        const fs::path path =
            Existing("there" + std::to_string(static_cast<int>(c.how)), "old", 0644);
        SCOPED_TRACE(path.filename().string());
        const OwnerOnlyFile opened = OpenOwnerOnly(path, c.how);
        EXPECT_EQ(opened.error, c.error);
        if (opened.file) {
            EXPECT_TRUE(opened.existed);
            Write(opened, "new");
        }
        EXPECT_EQ(Text(path), c.afterward);
        // Opening alone leaves the permissions as they were.
        EXPECT_EQ(Mode(path), 0644u);
    }
}

// MakeOwnerOnly clears the group and other bits and keeps the owner's, so 0664 becomes 0600 and
// 0755 becomes 0700. A file already at 0600 stays the same.
TEST_F(OwnerOnlyFileTest, MakingPrivateTakesOnlyTheOthersAccess) {
    struct Case {
        mode_t before;
        unsigned after;
    };
    for (const Case c : {Case{0664, 0600}, Case{0755, 0700}, Case{0600, 0600}, Case{0400, 0400}}) {
        const fs::path path = Existing("mode" + std::to_string(c.before), "text", c.before);
        SCOPED_TRACE(path.filename().string());
        const OwnerOnlyFile opened = OpenOwnerOnly(path, OwnerOnlyOpen::Append);
        if (!opened.file) {
            // 0400: the owner itself may not write; nothing to make private then.
            EXPECT_EQ(opened.error, EACCES);
            continue;
        }
        EXPECT_TRUE(MakeOwnerOnly(opened.file));
        EXPECT_EQ(Mode(path), c.after);
    }
}

// Opening through a symbolic link fails with ELOOP for Append and Truncate. CreateNew fails with
// EEXIST, because the link's name exists.
TEST_F(OwnerOnlyFileTest, LinksAreNotFollowedAndFifosDoNotHold) {
    const fs::path target = Existing("target", "untouched", 0644);
    const fs::path link = folder_ / "link";
    fs::create_symlink(target, link);
    const fs::path fifo = folder_ / "fifo";
    // No process opens this FIFO for reading, so opening it must fail at once with ENXIO rather
    // than block the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        fs::path path;
        OwnerOnlyOpen how;
        int error;
    };
    const Case cases[] = {
        {link, OwnerOnlyOpen::Append, ELOOP},
        {link, OwnerOnlyOpen::Truncate, ELOOP},
        {link, OwnerOnlyOpen::CreateNew, EEXIST},
        // No reader: refused at once rather than waited on.
        {fifo, OwnerOnlyOpen::Append, ENXIO},
        {folder_ / "missing" / "file", OwnerOnlyOpen::CreateNew, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string() + " " + std::to_string(static_cast<int>(c.how)));
        const OwnerOnlyFile opened = OpenOwnerOnly(c.path, c.how);
        EXPECT_FALSE(opened.file);
        EXPECT_EQ(opened.error, c.error);
    }
    // The target's unchanged text and mode show that none of the link cases reached it.
    EXPECT_EQ(Text(target), "untouched");
    EXPECT_EQ(Mode(target), 0644u);
}

}  // namespace
}  // namespace tunewise
