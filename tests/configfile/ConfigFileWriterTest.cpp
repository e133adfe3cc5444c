#include <gtest/gtest.h>
#ifdef _WIN32
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <pugixml.hpp>

#include <csignal>

#include "ConfigFileTestSupport.h"
#include "configfile/ConfigFile.h"

namespace tunewise {
namespace {

using testing::CFG_SAVE_FAILED;
using testing::KnownRecord;
using testing::ReadBytes;
using testing::Save;
using testing::TempFolder;

TEST(ConfigFileWriter, WritesTheKnownRecordAsTheCheckedInFile) {
    TempFolder folder;
    const auto path = folder / "QV2704-000001.xml";
    ASSERT_EQ(Save(KnownRecord(), path), 0);
    EXPECT_EQ(ReadBytes(path),
              ReadBytes(std::filesystem::path(TUNEWISE_TEST_DATA) / "export-a2704.xml"));
}

TEST(ConfigFileWriter, DocumentShapeAndValueForms) {
    TempFolder folder;
    const auto path = folder / "out.xml";
    ASSERT_EQ(Save(KnownRecord(), path), 0);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path.c_str(), pugi::parse_default | pugi::parse_declaration));

    // Declaration first, then the root with its identification attributes in order.
    ASSERT_EQ(document.first_child().type(), pugi::node_declaration);
    EXPECT_STREQ(document.first_child().attribute("encoding").value(), "UTF-8");
    const pugi::xml_node root = document.child("Quorvel");
    std::vector<std::string> names;
    for (const auto& attribute : root.attributes())
        names.emplace_back(attribute.name());
    EXPECT_EQ(names, (std::vector<std::string>{"version", "MadeBy", "e-mail", "tel", "web"}));
    EXPECT_STREQ(root.attribute("version").value(), "1.00");

    std::vector<std::string> children;
    for (const auto& child : root.children())
        children.emplace_back(child.name());
    EXPECT_EQ(children, (std::vector<std::string>{"Product", "Config"}));
    children.clear();
    for (const auto& child : root.child("Config").children())
        children.emplace_back(child.name());
    EXPECT_EQ(children, (std::vector<std::string>{"Ethernet", "Serial", "Gate", "Etc"}));

    const auto product = root.child("Product");
    EXPECT_STREQ(product.attribute("paraID").value(), "abcd");
    EXPECT_STREQ(product.attribute("ver").value(), "105");
    const auto gate0 = root.child("Config").child("Gate").child("Gate0");
    EXPECT_STREQ(gate0.attribute("fetenddata0").value(), "0");
    EXPECT_STREQ(gate0.attribute("fetenddata1").value(), "800d");
    EXPECT_STREQ(gate0.attribute("fetenddata2").value(), "810a");
    EXPECT_STREQ(gate0.attribute("fettimewait").value(), "10");
    EXPECT_STREQ(gate0.attribute("timeout").value(), "3000");
    EXPECT_STREQ(gate0.attribute("enable").value(), "1");
    EXPECT_STREQ(root.child("Config").child("Serial").child("Device0").attribute("stop").value(),
                 "0");
    // é and € of the device's code page, as UTF-8.
    EXPECT_STREQ(root.child("Config").child("Etc").attribute("description").value(),
                 "Caf\xC3\xA9 line \xE2\x82\xAC 5");
    // The unicast destination port (12345) has no place in the file.
    EXPECT_EQ(ReadBytes(path).find("12345"), std::string::npos);
}

TEST(ConfigFileWriter, DeviceCodePageDecidesHowTextsAreRead) {
    ProductDataStruct record = KnownRecord();
    ASSERT_EQ(record.SetDescription("\xC4\xE5"), 0);  // two bytes of a Cyrillic code page
    pugi::xml_document document;
    const std::string text = ConfigFileText(record, "CP1251");
    ASSERT_TRUE(document.load_string(text.c_str()));
    EXPECT_STREQ(document.select_node("//Etc").node().attribute("description").value(),
                 "\xD0\x94\xD0\xB5");  // "Де"
}

TEST(ConfigFileWriter, UnsupportedModelWritesNothing) {
    TempFolder folder;
    ProductDataStruct unknown;  // model name empty: unknown-model defaults
    ASSERT_EQ(unknown.IsSupportedModel(), 0);
    const auto path = folder / "none.xml";
    EXPECT_EQ(Save(unknown, path), -1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(ConfigFileWriter, ReplacesAnExistingFileWhole) {
    TempFolder folder;
    const auto path = folder.Write("old.xml", std::string(100000, 'x'));
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    ASSERT_EQ(Save(KnownRecord(), path), 0);
    EXPECT_EQ(ReadBytes(path), ConfigFileText(KnownRecord()));
#ifndef _WIN32
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
#endif
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

#ifndef _WIN32
// The file holds the device password: a new one is the owner's alone, whatever the umask
// would allow; a replaced one keeps its own mode (above).
TEST(ConfigFileWriter, NewFileIsReadableByItsOwnerOnly) {
    TempFolder folder;
    const auto path = folder / "new.xml";
    const mode_t previous = ::umask(0);
    const int result = Save(KnownRecord(), path);
    ::umask(previous);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A symbolic link stays a link: the file at the end of its chain (here a relative link to a
// link into another folder) gets the new contents and keeps its own mode, and nothing else
// is left behind.
TEST(ConfigFileWriter, WritesThroughSymbolicLinksToTheirFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    const auto file = folder.Write("real/device.xml", "old contents");
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    std::filesystem::create_symlink("real/device.xml", folder / "inner.xml");
    std::filesystem::create_symlink(folder / "inner.xml", folder / "outer.xml");

    std::string why;
    ASSERT_EQ(Save(KnownRecord(), folder / "outer.xml", settings::kDefaultDeviceCodePage, &why), 0)
        << why;
    EXPECT_EQ(ReadBytes(file), ConfigFileText(KnownRecord()));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "outer.xml"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "inner.xml"));
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "real"),
                            std::filesystem::directory_iterator()),
              1);

    // A link to nowhere yet: the file it names is made, as a new file (its owner's alone).
    std::filesystem::create_symlink("real/new.xml", folder / "dangling.xml");
    ASSERT_EQ(Save(KnownRecord(), folder / "dangling.xml"), 0);
    EXPECT_EQ(std::filesystem::status(folder / "real/new.xml").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Only a regular file is replaced: a FIFO, a folder or a chain of links that never ends is
// refused and left as it was.
TEST(ConfigFileWriter, RefusesWhatIsNotARegularFile) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo.xml").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.xml");
    std::filesystem::create_symlink("loop-b.xml", folder / "loop-a.xml");
    std::filesystem::create_symlink("loop-a.xml", folder / "loop-b.xml");
    std::filesystem::create_symlink("fifo.xml", folder / "to-fifo.xml");
    const struct {
        const char* name;
        const char* why;
        std::filesystem::file_type stays;
    } cases[] = {
        {"fifo.xml", "not a regular file", std::filesystem::file_type::fifo},
        {"to-fifo.xml", "not a regular file", std::filesystem::file_type::symlink},
        {"folder.xml", "not a regular file", std::filesystem::file_type::directory},
        {"loop-a.xml", "Too many levels of symbolic links", std::filesystem::file_type::symlink},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(Save(KnownRecord(), folder / c.name, settings::kDefaultDeviceCodePage, &why),
                  CFG_SAVE_FAILED)
            << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(std::filesystem::symlink_status(folder / c.name).type(), c.stays) << c.name;
    }
    EXPECT_EQ(std::filesystem::status(folder / "fifo.xml").type(),
              std::filesystem::file_type::fifo);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              5);
}

#endif

#ifdef _WIN32
// The file holds the device password: a new one admits its writer alone (and the system
// itself), whatever the folder would hand down to it; a replaced one keeps the access list it
// had.
TEST(ConfigFileWriter, NewFileAdmitsItsWriterOnly) {
    TempFolder folder;
    const auto path = folder / "new.xml";
    ASSERT_EQ(Save(KnownRecord(), path), 0);

    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), size, &size));
    CloseHandle(token);
    const PSID writer = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &descriptor),
              ERROR_SUCCESS);
    ASSERT_NE(dacl, nullptr) << "no access list: everyone may read the file";
    bool writerAdmitted = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if (entry->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        const PSID sid = &entry->SidStart;
        wchar_t* text = nullptr;
        ConvertSidToStringSidW(sid, &text);
        const std::wstring name = text != nullptr ? text : L"?";
        LocalFree(text);
        writerAdmitted = writerAdmitted || EqualSid(sid, writer);
        EXPECT_TRUE(EqualSid(sid, writer) || name == L"S-1-5-18")
            << "the file admits " << std::string(name.begin(), name.end());
    }
    EXPECT_TRUE(writerAdmitted);
    LocalFree(descriptor);
}
#endif

TEST(ConfigFileWriter, MissingFolderFailsWithAReason) {
    TempFolder folder;
    std::string why;
    EXPECT_EQ(
        Save(KnownRecord(), folder / "no/such/folder.xml", settings::kDefaultDeviceCodePage, &why),
        CFG_SAVE_FAILED);
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
}

#ifndef _WIN32
TEST(ConfigFileWriter, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind root; the size-limit case covers this";
    TempFolder folder;
    const auto path = folder.Write("keep.xml", "old contents");
    std::filesystem::permissions(folder.Path(), std::filesystem::perms(0500));
    EXPECT_EQ(Save(KnownRecord(), path), CFG_SAVE_FAILED);
    EXPECT_EQ(testing::ReadBytes(path), "old contents");
}

// A write that fails half-way (here: the process may not write files that large) leaves the
// old file untouched and no partial file beside it.
TEST(ConfigFileWriter, FailedWriteKeepsTheOldFile) {
    TempFolder folder;
    const auto path = folder.Write("keep.xml", "old contents");
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string why;
    const int result = Save(KnownRecord(), path, settings::kDefaultDeviceCodePage, &why);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, CFG_SAVE_FAILED);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(testing::ReadBytes(path), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}
#endif

}  // namespace
}  // namespace tunewise
