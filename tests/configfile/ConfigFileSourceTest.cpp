// Reading a configuration file that may be anything: only regular files up to the limit, never
// a wait on a FIFO or a device, and the system's reason when a file cannot be opened.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <string>

#include "ConfigFileTestSupport.h"
#include "configfile/ConfigFileSource.h"

namespace tunewise {
namespace {

using testing::TempFolder;

TEST(ConfigFileSource, ReadsARegularFileWhole) {
    TempFolder folder;
    const std::string bytes = std::string("<Quorvel>\0\xFF", 12) + std::string(200000, 'x');
    const auto path = folder.Write("whole.xml", bytes);
    const ConfigFileRead read = ReadConfigFileBytes(path);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_EQ(read.path, path.string());

    const ConfigFileRead empty = ReadConfigFileBytes(folder.Write("empty.xml", ""));
    EXPECT_TRUE(empty.Ok());
    EXPECT_EQ(empty.bytes, "");
}

// Exactly at the limit is taken; one byte more is refused, with nothing of it kept.
TEST(ConfigFileSource, SizeLimit) {
    TempFolder folder;
    const auto atLimit = folder.Write("at.xml", std::string(settings::kConfigFileMaxBytes, 'a'));
    EXPECT_TRUE(ReadConfigFileBytes(atLimit).Ok());

    const auto over = folder.Write("over.xml", std::string(settings::kConfigFileMaxBytes + 1, 'a'));
    const ConfigFileRead read = ReadConfigFileBytes(over);
    EXPECT_EQ(read.status, ConfigFileReadStatus::TooLarge);
    EXPECT_EQ(read.size, settings::kConfigFileMaxBytes + 1);
    EXPECT_TRUE(read.bytes.empty());

    // The limit a caller gives is the one that holds.
    EXPECT_EQ(ReadConfigFileBytes(folder.Write("small.xml", "12345"), 4).status,
              ConfigFileReadStatus::TooLarge);
}

// Whatever is not a regular file is refused at once: a FIFO or pipe without a writer would
// otherwise hang the reader, /dev/zero never ends, a directory is no document.
TEST(ConfigFileSource, RefusesWhatIsNotARegularFile) {
    TempFolder folder;
    const testing::NotRegularFiles special(folder);
    for (const std::filesystem::path& path : special.Paths()) {
        const ConfigFileRead read = ReadConfigFileBytes(path);
        EXPECT_EQ(read.status, ConfigFileReadStatus::NotRegularFile) << path;
        EXPECT_TRUE(read.bytes.empty()) << path;
    }
}

#ifndef _WIN32
// A socket is refused like the FIFO.
TEST(ConfigFileSource, RefusesASocket) {
    TempFolder folder;
    const auto socketPath = folder / "socket.xml";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.string().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(ReadConfigFileBytes(socketPath).status, ConfigFileReadStatus::NotRegularFile);
    ::close(listener);
}

// A link to a regular file is read; a link to a FIFO is refused like the FIFO.
TEST(ConfigFileSource, FollowsLinksToWhatTheyName) {
    TempFolder folder;
    const auto target = folder.Write("target.xml", "<Quorvel/>");
    std::filesystem::create_symlink(target, folder / "link.xml");
    EXPECT_EQ(ReadConfigFileBytes(folder / "link.xml").bytes, "<Quorvel/>");

    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "fifo", folder / "fifo-link.xml");
    EXPECT_EQ(ReadConfigFileBytes(folder / "fifo-link.xml").status,
              ConfigFileReadStatus::NotRegularFile);
}

#endif

TEST(ConfigFileSource, CannotOpenKeepsTheSystemsReason) {
    TempFolder folder;
    const ConfigFileRead missing = ReadConfigFileBytes(folder / "missing.xml");
    EXPECT_EQ(missing.status, ConfigFileReadStatus::CannotOpen);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(ReadConfigFileBytes(folder / "no" / "such" / "folder.xml").error, ENOENT);
}

#ifndef _WIN32
TEST(ConfigFileSource, UnreadableFileKeepsTheSystemsReason) {
    TempFolder folder;
    // A file its reader may not read. Permissions do not bind root, so as root the read
    // happens in a child that has become an ordinary user.
    const auto locked = folder.Write("locked.xml", "<Quorvel/>");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        const ConfigFileRead read = ReadConfigFileBytes(locked);
        ::_exit(read.status == ConfigFileReadStatus::CannotOpen && read.error == EACCES ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become an ordinary user";
}
#endif

}  // namespace
}  // namespace tunewise
