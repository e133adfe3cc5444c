// The history on Windows: the repository through libgit2 alone (no git program), the folder's
// lock through LockFileEx.
#include "history/HistoryStore.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <sddl.h>

#include <cwchar>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../HistoryTestRecords.h"

namespace tunewise {
namespace {

namespace fs = std::filesystem;
using testing::DeviceRecord;
using testing::ScrambledRecord;

// The same device as in the POSIX tests.
constexpr Mac kMac = {0x00, 0x1B, 0x51, 0x27, 0x04, 0xA1};

class WindowsHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // A random number names the root, since there is no mkdtemp here.
        root_ = fs::temp_directory_path() / ("tunewise-history-" + std::to_string(random()));
        fs::create_directories(root_);
        dir_ = root_ / "history";
    }
    void TearDown() override {
        std::error_code ignored;
        // git makes its objects read-only.
        for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }
    fs::path root_;
    fs::path dir_;
};

// Repository through libgit2 with no git program; recording twice gives Unchanged, and a version
// applied to a device restores every byte of its image but the password.
TEST_F(WindowsHistoryTest, RecordsLogsAndLoadsByteForByte) {
    auto store = HistoryStore::Open(dir_);
    ASSERT_TRUE(store) << store.Error().reason;
    ProductDataStruct device = ScrambledRecord(kMac, 4, "secret");
    auto first = store->Record(device, {.subject = "one"});
    ASSERT_TRUE(first) << first.Error().reason;
    ASSERT_FALSE(first->Unchanged());
    EXPECT_TRUE(store->Record(device, {.subject = "again"})->Unchanged());
    device.SetIp({10, 0, 0, 9});
    ASSERT_TRUE(store->Record(device, {.subject = "two"}));

    auto log = store->Log(kMac);
    ASSERT_TRUE(log) << log.Error().reason;
    ASSERT_EQ(log->size(), 2u);
    // Log lists newest first, so the first version is last.
    EXPECT_EQ(log->back(), *first->version);
    // An 8-digit prefix is enough to resolve it.
    auto resolved = store->Resolve(first->version->id.substr(0, 8));
    ASSERT_TRUE(resolved) << resolved.Error().reason;
    auto loaded = store->Load(*resolved);
    ASSERT_TRUE(loaded) << loaded.Error().reason;
    ProductDataStruct restored = DeviceRecord(kMac, "kept");
    // The version is applied onto a record whose password is "kept".
    ApplyVersion(loaded->content, restored);
    // Every byte is the first version's but the password's, which stay the device's.
    ConfigImage expected = ScrambledRecord(kMac, 4, "secret").GetConfigImage();
    // The expected image takes its password bytes from a record holding "kept", since applying a
    // version leaves the device's own password in place.
    const ConfigImage kept = DeviceRecord(kMac, "kept").GetConfigImage();
    std::copy_n(kept.begin() + layout::kTelnetPw, layout::kTelnetPwLen,
                expected.begin() + layout::kTelnetPw);
    EXPECT_EQ(restored.GetConfigImage(), expected);
    // The loaded device file holds no plaintext password.
    EXPECT_EQ(loaded->text.find("secret"), std::string::npos);
}

// The folder admits the user who made it alone (and the system itself).
TEST_F(WindowsHistoryTest, MakesAFolderItsOwnerAloneMayUse) {
    ASSERT_TRUE(HistoryStore::Open(dir_));
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    // This first call only asks for the needed size, so it is expected to fail.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), size, &size));
    CloseHandle(token);
    const PSID owner = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(dir_.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &descriptor),
              ERROR_SUCCESS);
    // A folder with no access list lets everyone in.
    ASSERT_NE(dacl, nullptr) << "no access list: everyone may read the folder";
    bool ownerAdmitted = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        // Only entries that grant access count; other entry types are passed over.
        if (entry->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        const PSID sid = &entry->SidStart;
        wchar_t* text = nullptr;
        ConvertSidToStringSidW(sid, &text);
        const std::wstring name = text != nullptr ? text : L"?";
        LocalFree(text);
        ownerAdmitted = ownerAdmitted || EqualSid(sid, owner);
        // Every entry that grants access must be for the owner or for S-1-5-18.
        EXPECT_TRUE(EqualSid(sid, owner) || name == L"S-1-5-18")
            << "the folder admits " << std::string(name.begin(), name.end());
    }
    // And the owner must be among them.
    EXPECT_TRUE(ownerAdmitted);
    LocalFree(descriptor);
}

// Whether the access list of `folder`, as the system stored it, names the group `group`.
bool Names(const fs::path& folder, WELL_KNOWN_SID_TYPE group) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    bool named = false;
    // A folder whose list could not be read gives false, and so does one with no list; entries
    // that GetAce cannot read are passed over.
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (GetAce(dacl, i, &ace))
            named =
                named || IsWellKnownSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, group);
    }
    LocalFree(descriptor);
    return named;
}

// The current user's SID as text ("S-1-5-21-...").
std::wstring UserSidText() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    const bool got = GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    // An empty result means the user's SID could not be had; the caller asserts it is not empty.
    wchar_t* text = nullptr;
    if (!got ||
        !ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, &text))
        return {};
    std::wstring sid = text;
    LocalFree(text);
    return sid;
}

// A folder whose access list lets a group of other users in is refused, as a folder open to
// the group or others is on POSIX; the owner's own list is taken.
TEST_F(WindowsHistoryTest, RefusesAFolderOthersMayUse) {
    const std::wstring user = UserSidText();
    ASSERT_FALSE(user.empty());
    const struct {
        const wchar_t* name;
        const wchar_t* extra;       // SDDL entries after the owner's
        WELL_KNOWN_SID_TYPE group;  // the one they name
        bool refused;
    } cases[] = {
        {L"owner", L"", WinCreatorOwnerSid, false},
        {L"system", L"(A;OICI;FA;;;SY)", WinLocalSystemSid, false},
        {L"everyone", L"(A;OICI;FR;;;WD)", WinWorldSid, true},
        {L"users", L"(A;OICI;FA;;;BU)", WinBuiltinUsersSid, true},
        {L"authenticated", L"(A;;FR;;;AU)", WinAuthenticatedUserSid, true},
        {L"everyone, for the files only", L"(A;OICIIO;FR;;;WD)", WinWorldSid, false},
    };
    for (const auto& c : cases) {
        const fs::path folder = root_ / c.name;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
            (L"D:P(A;OICI;FA;;;" + user + L")" + c.extra).c_str(), SDDL_REVISION_1, &descriptor,
            nullptr));
        SECURITY_ATTRIBUTES attributes{};
        attributes.nLength = sizeof attributes;
        attributes.lpSecurityDescriptor = descriptor;
        const bool made = CreateDirectoryW(folder.c_str(), &attributes) != 0;
        LocalFree(descriptor);
        ASSERT_TRUE(made);
        const std::string name(c.name, c.name + std::wcslen(c.name));
        // A file system that cannot hold an access list keeps only what its own permission
        // bits say (Wine on a folder without extended attributes): the case is not there.
        if (std::wcslen(c.extra) != 0 && !Names(folder, c.group)) {
            std::cout << "[ SKIPPED  ] " << name << ": the folder did not keep its access list\n";
            continue;
        }
        const auto store = HistoryStore::Open(folder);
        if (!c.refused) {
            EXPECT_TRUE(store) << name << ": " << store.Error().reason;
            continue;
        }
        ASSERT_FALSE(store) << name;
        EXPECT_EQ(store.Error().kind, HistoryError::Kind::Refused) << name;
        EXPECT_NE(store.Error().reason.find("open to other users"), std::string::npos)
            << name << ": " << store.Error().reason;
    }
}

// 16 threads, each with its own store, record the same device with different ports, so every
// recording is a change and 16 versions must come out.
TEST_F(WindowsHistoryTest, ThreadsRecordingAtOnceLoseNoVersion) {
    constexpr int kThreads = 16;
    ASSERT_TRUE(HistoryStore::Open(dir_));
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto store = HistoryStore::Open(dir_, {.lockDeadline = std::chrono::minutes(2)});
            if (!store) {
                errors[t] = store.Error().reason;
                return;
            }
            ProductDataStruct device = DeviceRecord(kMac);
            device.SetUnicastPort(static_cast<std::uint16_t>(1000 + t));
            auto result = store->Record(device, {.subject = "thread"});
            if (!result || result->Unchanged())
                errors[t] = result ? "unchanged" : result.Error().reason;
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(errors[t], "") << "thread " << t;
    EXPECT_EQ(HistoryStore::Open(dir_)->Log()->size(), std::size_t{kThreads});
}

TEST_F(WindowsHistoryTest, ALockHeldPastTheDeadlineIsAnError) {
    auto store = HistoryStore::Open(dir_, {.lockDeadline = std::chrono::milliseconds(200)});
    ASSERT_TRUE(store) << store.Error().reason;
    // A second handle to tunewise.lock; OPEN_EXISTING needs the file that Open made.
    const HANDLE held = CreateFileW((dir_ / "tunewise.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    OVERLAPPED whole{};
    // MAXDWORD in both halves locks the whole range, so the store cannot take its lock until the
    // handle is closed.
    ASSERT_TRUE(LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
    auto result = store->Record(DeviceRecord(kMac), {.subject = "blocked"});
    CloseHandle(held);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.Error().kind, HistoryError::Kind::LockTimeout) << result.Error().reason;
    // Closing the handle released the lock, so the next recording goes through.
    EXPECT_TRUE(store->Record(DeviceRecord(kMac), {.subject = "free"}));
}

}  // namespace
}  // namespace tunewise
