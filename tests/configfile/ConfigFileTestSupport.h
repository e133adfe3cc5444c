// Shared helpers of the configuration file tests: the reader's outcome as the codes and the
// messages an operator meets, a folder per test, and a record of a supported model with a
// value in every field.
#pragma once

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "configfile/ConfigFile.h"
#include "model/ProductDataStruct.h"

namespace tunewise::testing {

// The reader's result codes, written out again.
inline constexpr int CFG_LOAD_NO_LIST = 0x8001;
inline constexpr int CFG_LOAD_BROKEN = 0x8002;
inline constexpr int CFG_LOAD_WRONG_MODEL = 0x8003;
inline constexpr int CFG_SAVE_FAILED = -2;

// The messages an import puts in front of the operator on its own account, in order.
struct MessageHost {
    std::vector<std::string> messages;
};

// Loads the file and reports as the reader always has: 0 also for the two files that only
// bring a message ("No Quorvel Product", "bloken config data"), which go to `host` together
// with the compatibility warning.
inline int Load(ProductDataStruct& record, const std::filesystem::path& path, MessageHost& host,
                std::string_view codePage = settings::kDefaultDeviceCodePage,
                std::string* why = nullptr) {
    const ConfigLoadResult result = LoadConfigFile(record, path, codePage);
    if (result.compatibilityMode) {
        host.messages.push_back(
            "Warrning!! Configuration data file is different model(Product name).\n"
            "Apply the settings to match this model.(Compatibility mode)");
    }
    if (why)
        *why = result.detail;
    switch (result.status) {
        case ConfigLoadStatus::NoProduct:
            host.messages.push_back("No Quorvel Product");
            return 0;
        case ConfigLoadStatus::EmptyRoot:
            host.messages.push_back("bloken config data");
            return 0;
        default:
            return static_cast<int>(result.status);
    }
}

// Saves the file; 0, -1 for an unsupported model, CFG_SAVE_FAILED with the reason in `why`.
inline int Save(const ProductDataStruct& record, const std::filesystem::path& path,
                std::string_view codePage = settings::kDefaultDeviceCodePage,
                std::string* why = nullptr) {
    const ConfigSaveResult result = SaveConfigFile(record, path, codePage);
    if (why)
        *why = result.detail;
    return static_cast<int>(result.status);
}

// A fresh folder under the system's temporary folder, removed again at the end.
class TempFolder {
  public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("tunewise-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& Path() const { return path_; }

    // Copies a checked-in fixture into the folder.
    std::filesystem::path Fixture(const std::string& name) const {
        const auto target = path_ / name;
        std::filesystem::copy_file(std::filesystem::path(TUNEWISE_TEST_DATA) / name, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        const auto target = path_ / name;
        std::ofstream(target, std::ios::binary) << bytes;
        return target;
    }

  private:
    std::filesystem::path path_;
};

// Things that are not regular files, which a reader must refuse at once and without waiting:
// a FIFO without a writer and /dev/zero on Linux, a named pipe without a client and the NUL
// device on Windows. They stay in place while the object lives.
class NotRegularFiles {
  public:
    explicit NotRegularFiles(const TempFolder& folder) {
#ifdef _WIN32
        const std::wstring pipe =
            L"\\\\.\\pipe\\tunewise-test-" + std::to_wstring(GetCurrentProcessId());
        pipe_ = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096, 4096, 0,
                                 nullptr);
        EXPECT_NE(pipe_, INVALID_HANDLE_VALUE);
        paths_ = {std::filesystem::path(pipe), "NUL", folder.Path()};
#else
        const auto fifo = folder / "fifo.xml";
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        paths_ = {fifo, "/dev/zero", "/dev/null", folder.Path()};
#endif
    }
    ~NotRegularFiles() {
#ifdef _WIN32
        if (pipe_ != INVALID_HANDLE_VALUE)
            CloseHandle(pipe_);
#endif
    }
    NotRegularFiles(const NotRegularFiles&) = delete;
    NotRegularFiles& operator=(const NotRegularFiles&) = delete;
    const std::vector<std::filesystem::path>& Paths() const {
        return paths_;
    }

  private:
    std::vector<std::filesystem::path> paths_;
#ifdef _WIN32
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
#endif
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A connected device of the given model with an empty image.
inline ProductDataStruct ConnectedRecord(const std::string& model = "QVL-VKT-A2704") {
    ProductDataStruct record;
    ProductInfoBlock block{};
    std::memcpy(block.data(), "Quorvel", 7);
    std::memcpy(block.data() + 16, model.data(), model.size());
    record.SetProductInfo(block);
    EXPECT_EQ(record.CheckModel(), 0);
    return record;
}

// The record behind tests/data/export-a2704.xml: a value in every field the file carries,
// and fields it does not carry set to values that must not show up in it.
inline ProductDataStruct KnownRecord() {
    ProductDataStruct record = ConnectedRecord();
    record.SetImageU16(0, 0xABCD);    // paraID
    record.SetImageU16(2, 0x0105);    // ver
    record.SetImageU16(102, 0x1A2B);  // phyconf
    record.SetImageU16(176, 321);     // Ethernet dlyT
    record.SetDhcp(0);
    record.SetUnicast(1);
    record.SetTelnet(1);
    record.SetIp({192, 168, 10, 20});
    record.SetSubmask({255, 255, 254, 0});
    record.SetGateway({192, 168, 10, 1});
    record.SetUnicastIp({10, 0, 0, 7});
    record.SetUnicastPort(12345);
    record.SetUnicycle(90);
    EXPECT_EQ(record.SetTelnetPw("s3cret"), 0);
    EXPECT_EQ(record.SetDescription("Caf\xE9 line \x80 5"), 0);  // device text: é and €
    for (std::uint8_t n = 0; n < 4; ++n) {
        record.SetBps(n, BaudRateTable[3 + 2 * n]);
        record.SetData(n, n % 2 ? 7 : 8);
        record.SetParity(n, n % 3);
        record.SetImageU8(616 + 60 * n + 6, 1);  // stop, never written
        record.SetSerialDlyT(n, static_cast<std::uint16_t>(5 + n));
        record.SetEthPort(n, static_cast<std::uint16_t>(5000 + n));
        record.SetTimeout(n, 3000 - 100 * n);
        record.SetSockType(n, n % 2);
        record.SetMultiConn(n, n >= 2 ? 1 : 0);
        record.SetFetMode(n, n);
        record.SetFetDataSize(n, static_cast<std::uint16_t>(10 + 50 * n));
        record.SetFetTimeWait(n, n == 0 ? 10 : 10000 - 10 * n);  // gate 0: 10000 µs
    }
    // Raw end-data words of gate 0: empty, 0x0D, "!" 0x0A, a foreign flag.
    const std::uint16_t words[4] = {0x0000, 0x800D, 0x810A, 0x4141};
    for (std::size_t slot = 0; slot < 4; ++slot)
        record.SetImageU16(216 + 20 + 2 * slot, words[slot]);
    record.SetFetEndData(1, {"0D", "0A", "*", "*"});
    return record;
}

}  // namespace tunewise::testing
