/*
 * Checks HistoryStore on POSIX by recording device records as versions in a bare git repository
 * and reading them back through Log, Devices, Resolve and Load. It also covers threads and
 * processes recording at once, kills in mid-commit, leftover git lock files, a held folder lock, a
 * full disk, refused folders and damaged objects. The fixture gives each test a private temporary
 * root and points the store at a "history" subfolder that Open creates. Tests that need a second
 * process run this same binary again, filtered to the HistoryHelper test and steered by
 * environment variables. When a git program is installed, its commands cross-check the repository;
 * without one, those checks are skipped.
 */
#include "history/HistoryStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HistoryTestRecords.h"
#include "model/ToolSettings.h"
#include "model/ValueText.h"

namespace tunewise {
namespace {

namespace fs = std::filesystem;
using testing::DeviceRecord;
using testing::ScrambledRecord;

// The main device of the tests; its file in the repository's tree is "00-1b-51-27-04-a1.conf", as
// checked after the first recording.
constexpr Mac kMac = {0x00, 0x1B, 0x51, 0x27, 0x04, 0xA1};

// Gives a distinct address for each n from its low 24 bits, e.g. n = 1 gives 02:00:00:00:00:01; n
// and n + 2^24 give the same address. The leading 0x02 keeps every such address apart from kMac.
Mac MacNumber(std::uint32_t n) {
    return {0x02,
            0x00,
            0x00,
            static_cast<std::uint8_t>(n >> 16),
            static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n)};
}

HistoryMessage Message(std::string subject) {
    return {.subject = std::move(subject),
            .tool = "tunewise-cli 0.91",
            .command = "set ip=10.0.0.5",
            .host = "bench",
            .user = "ana",
            .changes = {"ip: 10.0.0.4 -> 10.0.0.5"}};
}

HistoryOptions Patient() {
    // Many recordings wait for one another here; the deadline is for a lock nobody releases.
    return {.lockDeadline = std::chrono::minutes(2)};
}

// status keeps -1 when the pipe could not be opened; otherwise it holds the raw wait status from
// pclose, so 0 means the command exited with 0.
struct ShellRun {
    int status = -1;
    std::string output;
};

// Standard error is merged into the output so that a failing command's message appears in the
// assertion that prints it; reading stops when fread returns 0 at end of stream.
ShellRun Shell(const std::string& command) {
    ShellRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    run.status = ::pclose(pipe);
    return run;
}

bool HaveGit() {
    // A function-local static runs the probe once per process, and its initialisation is
    // thread-safe even when many test threads call this at once.
    static const bool have = Shell("git --version").status == 0;
    return have;
}

ShellRun Git(const fs::path& repository, const std::string& arguments) {
    // The repository is bare, so git is pointed at it with --git-dir instead of a working tree.
    return Shell("git --git-dir=" + repository.string() + " " + arguments);
}

// A folder of the test's own, mode 0700, removed at the end.
class HistoryStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's own buffer, and
        // it creates the folder with mode 0700.
        std::string pattern = (fs::temp_directory_path() / "tunewise-history-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The history folder itself is not created here: HistoryStore::Open must make it.
        dir_ = root_ / "history";
    }
    void TearDown() override {
        std::error_code ignored;
        // Gives the owner full rights on the root again first, so that remove_all can enter
        // folders a test changed; every error is ignored.
        fs::permissions(root_, fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }

    // A helper that returns a value cannot use ASSERT, so a failed Open is recorded by EXPECT_TRUE
    // with its reason and then thrown, and gtest fails the test on the exception.
    HistoryStore OpenStore() {
        auto store = HistoryStore::Open(dir_, Patient());
        EXPECT_TRUE(store) << (store ? "" : store.Error().reason);
        if (!store)
            throw std::runtime_error("no store");
        return std::move(*store);
    }

    void ExpectRepositorySound() {
        if (!HaveGit())
            return;
        // --strict makes git also report malformed but readable objects, and the output is
        // searched for "error" as well, in case git reports one without a failing exit status.
        const ShellRun fsck = Git(dir_, "fsck --strict --no-dangling");
        EXPECT_EQ(fsck.status, 0) << fsck.output;
        EXPECT_EQ(fsck.output.find("error"), std::string::npos) << fsck.output;
    }

    fs::path root_;
    fs::path dir_;
};

// Zeroes the password bytes, which is what the history keeps in their place: a loaded image is
// compared with this.
ConfigImage WithoutPassword(ConfigImage image) {
    std::fill_n(image.begin() + layout::kTelnetPw, layout::kTelnetPwLen, std::uint8_t{0});
    return image;
}

// The folder must be 0700 and no entry below it may grant any bit to group or others; lstat checks
// a link itself, not what it points to.
TEST_F(HistoryStoreTest, MakesABareRepositoryItsOwnerAloneCanRead) {
    HistoryStore store = OpenStore();
    ASSERT_TRUE(store.Record(DeviceRecord(kMac), Message("first")));
    struct stat info {};
    ASSERT_EQ(::stat(dir_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 077, 0u) << entry.path() << " is open to others";
    }
    if (HaveGit()) {
        EXPECT_EQ(Git(dir_, "rev-parse --is-bare-repository").output, "true\n");
        EXPECT_EQ(Git(dir_, "symbolic-ref HEAD").output, "refs/heads/main\n");
        EXPECT_EQ(Git(dir_, "ls-tree --name-only main").output, "00-1b-51-27-04-a1.conf\n");
    }
    // Opened again, it is the same history.
    auto again = HistoryStore::Open(dir_);
    // Opened with default options, not Patient(), and still sees the one version.
    ASSERT_TRUE(again) << again.Error().reason;
    EXPECT_EQ(again->Log()->size(), 1u);
}

// Recording the same content twice gives Unchanged instead of a second version, and so does
// changing only the password.
TEST_F(HistoryStoreTest, RecordsAVersionOnlyWhenTheDeviceChanged) {
    HistoryStore store = OpenStore();
    ProductDataStruct device = ScrambledRecord(kMac, 5);
    auto first = store.Record(device, Message("save one"));
    ASSERT_TRUE(first) << first.Error().reason;
    ASSERT_FALSE(first->Unchanged());
    EXPECT_EQ(first->version->mac, kMac);
    EXPECT_EQ(first->version->subject, "save one");
    // A version id is 40 hex digits, the length of a git SHA-1 object id.
    EXPECT_EQ(first->version->id.size(), 40u);

    auto same = store.Record(device, Message("save again"));
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->Unchanged());
    device.SetTelnetPw("other");  // the password is not in the history: still unchanged
    EXPECT_TRUE(store.Record(device, Message("new password"))->Unchanged());

    device.SetIp({10, 0, 0, 5});
    auto second = store.Record(device, Message("save two"));
    ASSERT_TRUE(second && !second->Unchanged());
    ASSERT_TRUE(store.Record(DeviceRecord(MacNumber(1)), Message("another device")));

    // Log for one device lists newest first: the second save, then the first.
    auto log = store.Log(kMac);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->size(), 2u);
    EXPECT_EQ((*log)[0], *second->version);
    EXPECT_EQ((*log)[1], *first->version);
    EXPECT_NE((*log)[0].body.find("Command: set ip=10.0.0.5"), std::string::npos);
    EXPECT_EQ(store.Log()->size(), 3u);
    // With no device and a limit of 1, Log returns only the latest version across all devices, the
    // one for MacNumber(1).
    EXPECT_EQ(store.Log(std::nullopt, 1)->front().mac, MacNumber(1));

    // Devices gives one entry per device holding its latest version; here the device recorded
    // last, MacNumber(1), comes first.
    auto devices = store.Devices();
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 2u);
    EXPECT_EQ((*devices)[0].mac, MacNumber(1));
    EXPECT_EQ((*devices)[1], *second->version);

    // A 10-digit prefix of the id is enough to resolve the version.
    auto resolved = store.Resolve(first->version->id.substr(0, 10));
    ASSERT_TRUE(resolved) << resolved.Error().reason;
    EXPECT_EQ(*resolved, *first->version);
    auto loaded = store.Load(*resolved);
    ASSERT_TRUE(loaded) << loaded.Error().reason;
    // The loaded image has the password zeroed, and the loaded text is the device file written
    // with the default device code page.
    EXPECT_EQ(loaded->content.image, WithoutPassword(ScrambledRecord(kMac, 5).GetConfigImage()));
    EXPECT_EQ(loaded->text,
              WriteDeviceFile(ScrambledRecord(kMac, 5),
                              DeviceText(std::string(settings::kDefaultDeviceCodePage))));
    EXPECT_EQ(loaded->version, *first->version);
    ExpectRepositorySound();
    if (HaveGit()) {
        // git log --format=%s prints the subjects newest first, so the order proves each recording
        // became a commit on main.
        EXPECT_EQ(Git(dir_, "log --format=%s main").output, "another device\nsave two\nsave one\n");
    }
}

TEST_F(HistoryStoreTest, ResolveRefusesWhatNamesNoVersion) {
    HistoryStore store = OpenStore();
    auto recorded = store.Record(DeviceRecord(kMac), Message("one"));
    ASSERT_TRUE(recorded);
    const std::string& id = recorded->version->id;
    struct Case {
        std::string revision;
        HistoryError::Kind kind;
    };
    // Picks seven digits whose first one differs from the commit id's, so they cannot be a prefix
    // of the recorded version.
    const std::string unknown = id[0] == '0' ? "1111111" : "0000000";
    // A prefix of no object, a short prefix, a branch name, an id one digit too long, an empty
    // string and one with a newline all give NotFound.
    for (const Case& c :
         {Case{unknown, HistoryError::Kind::NotFound}, Case{"abc", HistoryError::Kind::NotFound},
          Case{"main", HistoryError::Kind::NotFound}, Case{id + "0", HistoryError::Kind::NotFound},
          Case{"", HistoryError::Kind::NotFound}, Case{"12\n34", HistoryError::Kind::NotFound}}) {
        auto resolved = store.Resolve(c.revision);
        ASSERT_FALSE(resolved) << c.revision;
        EXPECT_EQ(resolved.Error().kind, c.kind) << c.revision;
        // Reasons stay on one line even when the asked revision holds a newline.
        EXPECT_EQ(resolved.Error().reason.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(store.Resolve(id));
    // The id in capitals is the same id.
    std::string upper = id;
    // Resolve takes capital hex digits as the same id.
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_TRUE(store.Resolve(upper));
}

// Resolve must report Ambiguous for a prefix shared by two objects, even when both are blobs and
// neither is a version.
TEST_F(HistoryStoreTest, AnAmbiguousPrefixIsSaidToBeOne) {
    if (!HaveGit())
        GTEST_SKIP() << "needs git to write many objects";
    HistoryStore store = OpenStore();
    ASSERT_TRUE(store.Record(DeviceRecord(kMac), Message("one")));
    // Among a thousand objects, some two share their first four hex digits.
    const fs::path list = root_ / "blobs";
    std::ofstream paths(list);
    for (int i = 0; i < 1000; ++i) {
        const fs::path blob = root_ / ("blob" + std::to_string(i));
        std::ofstream(blob) << i;
        paths << blob.string() << "\n";
    }
    paths.close();
    // --stdin-paths hashes and writes every listed file and prints one 40-digit id per line.
    const ShellRun written = Git(dir_, "hash-object -w --stdin-paths < " + list.string());
    ASSERT_EQ(written.status, 0) << written.output;
    std::map<std::string, int> prefixes;
    std::string shared;
    // Each line is 40 digits plus a newline, so ids start every 41 characters; a prefix seen the
    // second time is kept as shared.
    for (std::size_t at = 0; at + 40 <= written.output.size(); at += 41) {
        if (++prefixes[written.output.substr(at, 4)] == 2)
            shared = written.output.substr(at, 4);
    }
    ASSERT_FALSE(shared.empty());
    auto resolved = store.Resolve(shared);
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.Error().kind, HistoryError::Kind::Ambiguous) << resolved.Error().reason;
}

// 64 threads record at once; odd ones open their own store, even ones share one object, so both
// locking within a store and across stores are exercised.
TEST_F(HistoryStoreTest, SixtyFourThreadsLoseNoVersion) {
    constexpr int kThreads = 64;
    HistoryStore shared = OpenStore();
    std::vector<std::vector<HistoryVersion>> recorded(kThreads);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Half the threads share a store, the others open their own.
            std::optional<HistoryStore> own;
            if (t % 2) {
                auto opened = HistoryStore::Open(dir_, Patient());
                if (!opened) {
                    errors[t] = opened.Error().reason;
                    return;
                }
                own.emplace(std::move(*opened));
            }
            HistoryStore& store = own ? *own : shared;
            ProductDataStruct mine = DeviceRecord(MacNumber(static_cast<std::uint32_t>(t)));
            ProductDataStruct common = DeviceRecord(kMac);
            // Each thread gives kMac a different port, so every recording of the common device is
            // a change and none comes back Unchanged.
            common.SetUnicastPort(static_cast<std::uint16_t>(1000 + t));
            for (const ProductDataStruct* record : {&mine, &common}) {
                auto result = store.Record(*record, Message("thread " + std::to_string(t)));
                if (!result || result->Unchanged()) {
                    errors[t] = result ? "unchanged" : result.Error().reason;
                    return;
                }
                recorded[t].push_back(*result->version);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(errors[t], "") << "thread " << t;

    auto log = shared.Log();
    ASSERT_TRUE(log) << log.Error().reason;
    // Each thread adds two versions, so 128 in all; the id and MAC together must be distinct for
    // every entry, and every version a thread was given must be in the log.
    EXPECT_EQ(log->size(), 2u * kThreads);
    std::set<std::string> ids;
    for (const HistoryVersion& version : *log)
        ids.insert(version.id + MacText(version.mac));
    EXPECT_EQ(ids.size(), log->size());
    for (int t = 0; t < kThreads; ++t) {
        for (const HistoryVersion& version : recorded[t])
            EXPECT_TRUE(ids.contains(version.id + MacText(version.mac))) << "thread " << t;
    }
    EXPECT_EQ(shared.Log(kMac)->size(), std::size_t{kThreads});
    // 64 devices of the threads' own plus kMac make 65.
    EXPECT_EQ(shared.Devices()->size(), kThreads + 1u);
    ExpectRepositorySound();
}

// The helper side of the tests below: a child process started from this program with the
// history's folder in its environment records until it is done or killed.
const char* HelperFolder() {
    return std::getenv("TUNEWISE_TEST_HISTORY_DIR");
}

// Skipped in an ordinary run; it works only in a child started with TUNEWISE_TEST_HISTORY_DIR set,
// and reports back through the process's exit status.
TEST(HistoryHelper, RecordInChildProcess) {
    if (!HelperFolder())
        GTEST_SKIP() << "run by the tests of two processes";
    const long count = std::atol(std::getenv("TUNEWISE_TEST_HISTORY_COUNT"));
    // The seed picks the device MacNumber(seed), so two helpers write different devices.
    const long seed = std::atol(std::getenv("TUNEWISE_TEST_HISTORY_SEED"));
    // Given: record until the disk is full, which must be said so, and stop.
    const bool untilFull = std::getenv("TUNEWISE_TEST_HISTORY_UNTIL_FULL") != nullptr;
    auto store = HistoryStore::Open(HelperFolder(), Patient());
    ASSERT_TRUE(store) << store.Error().reason;
    // A count of 0 means record without end, until killed or, in until-full mode, until a
    // recording fails.
    for (long i = 0; count == 0 || i < count; ++i) {
        // The loop index seeds the image, so successive recordings differ and are not Unchanged.
        ProductDataStruct record = ScrambledRecord(MacNumber(static_cast<std::uint32_t>(seed)),
                                                   static_cast<std::uint32_t>(i));
        auto result = store->Record(record, Message("child " + std::to_string(i)));
        if (untilFull && !result) {
            EXPECT_EQ(result.Error().kind, HistoryError::Kind::DiskFull) << result.Error().reason;
            EXPECT_GT(i, 0) << "the disk was full before the first version";
            // What was recorded before is all there.
            auto log = store->Log();
            ASSERT_TRUE(log) << log.Error().reason;
            EXPECT_EQ(log->size(), static_cast<std::size_t>(i));
            return;
        }
        ASSERT_TRUE(result) << result.Error().reason;
    }
}

// Starts this binary again as a helper child; the parent gets the child's pid or -1 if fork
// failed.
pid_t StartHelper(const fs::path& folder, int count, int seed) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("TUNEWISE_TEST_HISTORY_DIR", folder.c_str(), 1);
        ::setenv("TUNEWISE_TEST_HISTORY_COUNT", std::to_string(count).c_str(), 1);
        ::setenv("TUNEWISE_TEST_HISTORY_SEED", std::to_string(seed).c_str(), 1);
        ::execl("/proc/self/exe", "test_history", "--gtest_filter=HistoryHelper.*",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

// The child's exit status, waiting at most `deadline`; -1 when it did not end in time.
int WaitFor(pid_t child, std::chrono::seconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

// The parent records 15 versions of kMac while two helpers record 15 each of their own devices, so
// 45 versions must come out.
TEST_F(HistoryStoreTest, TwoProcessesRecordingAtOnceLoseNoVersion) {
    HistoryStore store = OpenStore();
    constexpr int kEach = 15;
    const pid_t a = StartHelper(dir_, kEach, 1);
    const pid_t b = StartHelper(dir_, kEach, 2);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    for (int i = 0; i < kEach; ++i) {
        ProductDataStruct record = DeviceRecord(kMac);
        record.SetUnicastPort(static_cast<std::uint16_t>(1 + i));
        auto result = store.Record(record, Message("parent"));
        ASSERT_TRUE(result && !result->Unchanged());
    }
    const int statusA = WaitFor(a, std::chrono::seconds(120));
    const int statusB = WaitFor(b, std::chrono::seconds(120));
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << statusA;
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << statusB;
    EXPECT_EQ(store.Log()->size(), 3u * kEach);
    EXPECT_EQ(store.Log(MacNumber(1))->size(), std::size_t{kEach});
    EXPECT_EQ(store.Log(MacNumber(2))->size(), std::size_t{kEach});
    ExpectRepositorySound();
}

TEST_F(HistoryStoreTest, AFullDiskIsSaidToBeOneAndLosesNoVersion) {
    // Mounting a file system of its own needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a small file system of its own";
    const fs::path disk = root_ / "disk";
    fs::create_directory(disk);
    const pid_t child = ::fork();
    if (child == 0) {
        // A file system of 300 KiB seen by this process alone.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tunewise-test", disk.c_str(), "tmpfs", 0, "size=300k,mode=0700") != 0) {
            ::_exit(77);
        }
        ::setenv("TUNEWISE_TEST_HISTORY_UNTIL_FULL", "1", 1);
        ::setenv("TUNEWISE_TEST_HISTORY_DIR", (disk / "history").c_str(), 1);
        ::setenv("TUNEWISE_TEST_HISTORY_COUNT", "0", 1);
        ::setenv("TUNEWISE_TEST_HISTORY_SEED", "9", 1);
        ::execl("/proc/self/exe", "test_history", "--gtest_filter=HistoryHelper.*",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    const int status = WaitFor(child, std::chrono::seconds(120));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    // The checks of the full disk run in the helper; here only its exit status 0 is needed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(HistoryStoreTest, ARecordingKilledMidwayLeavesASoundHistory) {
    HistoryStore store = OpenStore();
    ASSERT_TRUE(store.Record(DeviceRecord(kMac), Message("before")));
    std::size_t versions = 1;
    for (int round = 0; round < 3; ++round) {
        // Seed 7 gives the helper its own device, MacNumber(7).
        const pid_t child = StartHelper(dir_, 0, 7);  // records until killed
        ASSERT_GT(child, 0);
        // Killed once it is committing: a few of its versions are in, more are on the way.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waits until the child has added 3 + round versions beyond the last count, e.g. 1 + 3 = 4
        // in the first round, so the kill lands while it is recording.
        while (store.Log()->size() < versions + 3 + static_cast<std::size_t>(round)) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the child records nothing";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        auto log = store.Log();
        ASSERT_TRUE(log) << log.Error().reason;
        // The child may have committed more before the kill landed, so the count is read again
        // rather than computed.
        versions = log->size();
    }
    ExpectRepositorySound();
    // The next recording goes through, in this process and in a new one.
    ProductDataStruct after = DeviceRecord(kMac);
    after.SetIp({10, 9, 8, 7});
    auto result = store.Record(after, Message("after"));
    ASSERT_TRUE(result) << result.Error().reason;
    EXPECT_FALSE(result->Unchanged());
    // After three kills, exactly one new version is added.
    EXPECT_EQ(store.Log()->size(), versions + 1);
    ExpectRepositorySound();
}

// Lock files that git leaves next to the branch and HEAD must not stop Record.
TEST_F(HistoryStoreTest, GitsLeftoverLockFilesDoNotBlockTheNextRecording) {
    HistoryStore store = OpenStore();
    ASSERT_TRUE(store.Record(DeviceRecord(kMac), Message("one")));
    // As a process killed while it updated the branch leaves them.
    std::ofstream(dir_ / "refs" / "heads" / "main.lock")
        << "0000000000000000000000000000000000000000\n";
    std::ofstream(dir_ / "HEAD.lock") << "ref: refs/heads/main\n";
    ProductDataStruct next = DeviceRecord(kMac);
    next.SetIp({10, 0, 0, 2});
    auto result = store.Record(next, Message("two"));
    ASSERT_TRUE(result) << result.Error().reason;
    EXPECT_FALSE(result->Unchanged());
    EXPECT_EQ(store.Log()->size(), 2u);
    ExpectRepositorySound();
}

// A deadline of 200 ms lets the held lock turn into an error quickly.
TEST_F(HistoryStoreTest, ALockHeldPastTheDeadlineIsAnErrorAndNoVersion) {
    ASSERT_TRUE(OpenStore().Record(DeviceRecord(kMac), Message("one")));
    const HistoryOptions hurried{.lockDeadline = std::chrono::milliseconds(200)};
    auto store = HistoryStore::Open(dir_, hurried);
    ASSERT_TRUE(store);
    ProductDataStruct next = DeviceRecord(kMac);
    next.SetIp({10, 0, 0, 2});

    // Another process's recording holds the folder's lock and does not let go.
    const int held = ::open((dir_ / "tunewise.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    auto waited = store->Record(next, Message("two"));
    // Open also waits for the folder lock, so it times out too.
    auto opened = HistoryStore::Open(dir_, hurried);
    const std::size_t versions = store->Log()->size();  // reading needs no lock
    ::close(held);

    ASSERT_FALSE(waited);
    EXPECT_EQ(waited.Error().kind, HistoryError::Kind::LockTimeout) << waited.Error().reason;
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.Error().kind, HistoryError::Kind::LockTimeout) << opened.Error().reason;
    EXPECT_EQ(versions, 1u);
    // With the lock released, the same recording goes through.
    auto after = store->Record(next, Message("two"));
    ASSERT_TRUE(after) << after.Error().reason;
    EXPECT_FALSE(after->Unchanged());
}

// The password must appear in no blob, tree or commit: the device file shows it masked, and
// neither its text nor its hex form appears anywhere.
TEST_F(HistoryStoreTest, ThePasswordIsInNoObjectOfTheRepository) {
    if (!HaveGit())
        GTEST_SKIP() << "needs git to read every object";
    HistoryStore store = OpenStore();
    const std::string password = "Zq9!pw";
    ProductDataStruct record = ScrambledRecord(kMac, 3, password);
    ASSERT_TRUE(store.Record(record, Message("with password")));
    // A second version makes every object of two commits part of the search.
    record.SetIp({10, 1, 1, 1});
    ASSERT_TRUE(store.Record(record, Message("again")));
    // Prints every object in the repository with its content, reachable or not.
    const ShellRun objects = Git(dir_, "cat-file --batch-all-objects --batch");
    ASSERT_EQ(objects.status, 0) << objects.output;
    EXPECT_NE(objects.output.find("telnetpw=********"), std::string::npos);
    EXPECT_EQ(objects.output.find(password), std::string::npos);
    EXPECT_EQ(objects.output.find("5a71392170"), std::string::npos);  // its bytes in hex
}

TEST_F(HistoryStoreTest, RefusesAFolderItMayNotUse) {
    struct Case {
        const char* name;
        // prepare builds the folder for a case; each case gives the kind and a phrase its reason
        // must contain.
        std::function<void(const fs::path&)> prepare;
        HistoryError::Kind kind;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"open to others",
         [](const fs::path& d) {
             fs::create_directory(d);
             ::chmod(d.c_str(), 0750);
         },
         HistoryError::Kind::Refused, "open to other users"},
        {"another user's",
         [](const fs::path& d) {
             fs::create_directory(d);
             ::chmod(d.c_str(), 0700);
             // Giving the folder away needs root; without it the case is skipped.
             if (::chown(d.c_str(), 65534, 65534) != 0)
                 GTEST_SKIP() << "cannot give a folder away (not root)";
         },
         HistoryError::Kind::Refused, "belongs to another user"},
        {"other files",
         [](const fs::path& d) {
             fs::create_directory(d);
             ::chmod(d.c_str(), 0700);
             std::ofstream(d / "notes.txt") << "mine\n";
         },
         HistoryError::Kind::Refused, "not a configuration history"},
        {"a file", [](const fs::path& d) { std::ofstream(d) << "x"; }, HistoryError::Kind::Refused,
         "not a folder"},
        {"broken branch",
         [](const fs::path& d) {
             // A new repository whose branch is then pointed at an id no object has.
             ASSERT_TRUE(HistoryStore::Open(d));
             std::ofstream(d / "refs" / "heads" / "main")
                 << "1234567890123456789012345678901234567890\n";
         },
         HistoryError::Kind::Broken, "cannot read version"},
        {"broken HEAD",
         [](const fs::path& d) {
             // HEAD replaced with text that names no branch.
             ASSERT_TRUE(HistoryStore::Open(d));
             std::ofstream(d / "HEAD") << "garbage";
         },
         HistoryError::Kind::Broken, "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root_ / c.name;
        c.prepare(folder);
        // GTEST_SKIP inside prepare only leaves the lambda, so the loop asks whether the test was
        // marked skipped before using the folder.
        if (::testing::Test::IsSkipped())
            continue;
        auto store = HistoryStore::Open(folder);
        ASSERT_FALSE(store);
        EXPECT_EQ(store.Error().kind, c.kind) << store.Error().reason;
        EXPECT_NE(store.Error().reason.find(c.reason), std::string::npos) << store.Error().reason;
        // Each reason names the folder and stays on one line.
        EXPECT_NE(store.Error().reason.find(folder.string()), std::string::npos);
        EXPECT_EQ(store.Error().reason.find('\n'), std::string::npos);
    }
    // A refused folder must get no lock file, so nothing was created in it.
    EXPECT_FALSE(fs::exists(root_ / "other files" / "tunewise.lock"))
        << "a folder refused is left as it was";
}

// A damaged object or an unreadable device file must come back as a Broken error from Load, and
// the next Record still works.
TEST_F(HistoryStoreTest, ADamagedFileInTheRepositoryIsAnErrorNotACrash) {
    HistoryStore store = OpenStore();
    auto recorded = store.Record(ScrambledRecord(kMac, 1), Message("one"));
    ASSERT_TRUE(recorded);
    // The device file's object overwritten with bytes that are no object.
    if (HaveGit()) {
        const std::string blob =
            Git(dir_, "rev-parse main:00-1b-51-27-04-a1.conf").output.substr(0, 40);
        // A loose object lives under objects/ at its first two digits, then the rest.
        const fs::path object = dir_ / "objects" / blob.substr(0, 2) / blob.substr(2);
        // git writes objects read-only, so the owner is given write rights before the file is
        // overwritten.
        fs::permissions(object, fs::perms::owner_read | fs::perms::owner_write);
        std::ofstream(object, std::ios::trunc) << "not an object at all";
        auto loaded = store.Load(*recorded->version);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.Error().kind, HistoryError::Kind::Broken) << loaded.Error().reason;
        EXPECT_EQ(loaded.Error().reason.find('\n'), std::string::npos);

        // A version whose file someone wrote by hand, and wrong.
        const std::string bad = Shell("printf 'colour=blue\\n' | git --git-dir=" + dir_.string() +
                                      " hash-object -w --stdin")
                                    .output.substr(0, 40);
        const std::string tree =
            Shell("printf '100644 blob " + bad +
                  "\\t00-1b-51-27-04-a1.conf\\n' | git --git-dir=" + dir_.string() + " mktree")
                .output.substr(0, 40);
        const std::string commit =
            Git(dir_, "-c user.name=x -c user.email=x@y commit-tree " + tree + " -m hand")
                .output.substr(0, 40);
        // The hand-made commit becomes main's head, so Log(kMac) returns it first.
        ASSERT_EQ(Git(dir_, "update-ref refs/heads/main " + commit).status, 0);
        auto log = store.Log(kMac);
        ASSERT_TRUE(log) << log.Error().reason;
        auto handMade = store.Load(log->front());
        ASSERT_FALSE(handMade);
        EXPECT_EQ(handMade.Error().kind, HistoryError::Kind::Broken);
        // The reason names the line and the unknown key.
        EXPECT_NE(handMade.Error().reason.find("line 1: unknown key \"colour\""), std::string::npos)
            << handMade.Error().reason;
        // The next recording of the device still goes through.
        auto next = store.Record(ScrambledRecord(kMac, 1), Message("two"));
        ASSERT_TRUE(next) << next.Error().reason;
        // The branch head holds the hand-made file, so the real record differs from it and a new
        // version is made.
        EXPECT_FALSE(next->Unchanged());
    }
}

// TUNEWISE_HISTORY wins when set and non-empty, and empty counts as unset; XDG_DATA_HOME is used
// only when absolute, otherwise HOME/.local/share is.
TEST(HistoryStore, DefaultDirectoryFollowsTheEnvironment) {
    struct Case {
        const char* history;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto put = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    };
    // The three variables are saved before the cases and restored after them.
    const auto history = keep("TUNEWISE_HISTORY"), xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
    for (const Case& c :
         {Case{"/srv/h", "/x", "/home/a", "/srv/h"},
          Case{"", "/x", "/home/a", "/x/tunewise/history"},
          Case{nullptr, "/x", "/home/a", "/x/tunewise/history"},
          Case{nullptr, "relative", "/home/a", "/home/a/.local/share/tunewise/history"},
          Case{nullptr, nullptr, "/home/a", "/home/a/.local/share/tunewise/history"}}) {
        put("TUNEWISE_HISTORY", c.history ? std::optional<std::string>(c.history) : std::nullopt);
        put("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        put("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        EXPECT_EQ(HistoryStore::DefaultDirectory(), fs::path(c.expected));
    }
    put("TUNEWISE_HISTORY", history);
    put("XDG_DATA_HOME", xdg);
    put("HOME", home);
}

// Text gives the subject line, a blank line, the tool, command, host and user lines, a blank line
// and the changes.
TEST(HistoryStore, MessageTextIsSubjectThenWhoAndWhatChanged) {
    HistoryMessage message = Message("save 00:1B:51:27:04:A1\n over TCP");
    message.changes.push_back("description: \"a\x1B[2J\" -> \"b\"");
    // The newline in the subject and the escape byte in the change each come out as a space,
    // keeping the subject on one line.
    EXPECT_EQ(message.Text(),
              "save 00:1B:51:27:04:A1  over TCP\n\n"
              "Tool: tunewise-cli 0.91\nCommand: set ip=10.0.0.5\nHost: bench\nUser: ana\n\n"
              "ip: 10.0.0.4 -> 10.0.0.5\ndescription: \"a [2J\" -> \"b\"\n");
    // With only a subject, the text is that line alone.
    EXPECT_EQ(HistoryMessage{.subject = "only"}.Text(), "only\n");
}

}  // namespace
}  // namespace tunewise
