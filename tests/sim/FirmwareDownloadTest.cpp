// Firmware downloads through the real serial port into the simulated boot loader on a
// pseudo-terminal. The boot loader runs unpaced here (the line's speed is the benchmark's
// business), except where a download has to last long enough to be stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "link/CommTools.h"
#include "link/FirmwareImageTable.h"
#include "sim/RecordingHost.h"
#include "sim/SimBootLoader.h"
#include "tests/link/PtyPair.h"

namespace tunewise {
namespace {

using namespace std::chrono_literals;

class FirmwareDownload : public ::testing::Test {
  protected:
    // Starts the boot loader and opens the tool's port on it.
    void Open(sim::BootLoaderOptions options) {
        bootLoader_ = std::make_unique<sim::SimBootLoader>(options);
        std::string error;
        ASSERT_TRUE(bootLoader_->Start(error)) << error;
        comm_.InitSerial(host_);
        ASSERT_EQ(comm_.OpenSerialForFirmware(bootLoader_->PortPath()), SerialOpenResult::Opened)
            << comm_.SerialPortError();
    }
    void TearDown() override {
        comm_.CloseSerialForFirmware();
        if (bootLoader_) {
            bootLoader_->Stop();
        }
    }

    // A small image file in place of a built-in image: 10 blocks, the last holding 40 bytes.
    std::vector<std::uint8_t> LoadSmallFile() {
        std::vector<std::uint8_t> bytes(9 * 128 + 40);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
        }
        const auto path = std::filesystem::temp_directory_path() / "tunewise-fw-small.bin";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::string error;
        EXPECT_EQ(comm_.LoadFirmwareFile(path.string(), error), FirmwareFileResult::Loaded)
            << error;
        std::filesystem::remove(path);
        return bytes;
    }

    static sim::BootLoaderOptions Unpaced(sim::BootLoaderFaults faults = {}) {
        sim::BootLoaderOptions options;
        options.faults = faults;
        options.baudRate = 0;
        return options;
    }

    // The image as the boot loader rebuilds it: the image, then 0xFF up to the block's end.
    static std::vector<std::uint8_t> Padded(std::span<const std::uint8_t> image) {
        std::vector<std::uint8_t> padded(image.begin(), image.end());
        padded.resize((image.size() + 127) / 128 * 128, 0xFF);
        return padded;
    }

    ProductDataStruct record_;
    sim::RecordingHost host_;
    CommTools comm_{record_};
    std::unique_ptr<sim::SimBootLoader> bootLoader_;
};

TEST_F(FirmwareDownload, WholeBuiltInImageArrivesIntact) {
    Open(Unpaced());
    ASSERT_EQ(comm_.DownloadFirmware(0), FirmwareResult::Updated);

    const auto report = bootLoader_->Report();
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.blocksAccepted, 1137);
    EXPECT_EQ(report.crcErrors, 0);
    EXPECT_EQ(report.lastField, 0x8470);
    EXPECT_EQ(report.arrivals, std::vector<int>(1137, 1));
    const auto image = GetImageData(0);
    ASSERT_EQ(report.image.size(), 1137u * 128);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), report.image.begin()));
    EXPECT_EQ(std::count(report.image.begin() + 145413, report.image.end(), 0xFF), 123);
    EXPECT_EQ(report.imageHash, sim::Fnv1a64(Padded(image)));
    EXPECT_EQ(comm_.FirmwareBlocksSent(), 1137u);
    EXPECT_EQ(comm_.FirmwareBlocksTotal(), 1137u);
    EXPECT_EQ(comm_.rxActivity.load(), 1);
}

// The boot loader's answers other than "accepted", on a 10-block image file. `arrivals` is how
// often each block reached the boot loader.
TEST_F(FirmwareDownload, AnswersAndFaults) {
    struct Case {
        const char* name;
        sim::BootLoaderFaults faults;
        FirmwareResult result;
        std::vector<int> arrivals;
        int restarts;
    };
    auto faults = [](auto set) {
        sim::BootLoaderFaults f;
        set(f);
        return f;
    };
    const Case cases[] = {
        {"repeat request sends the same block again",
         faults([](auto& f) { f.repeatAtBlock = 5, f.repeatCount = 3; }),
         FirmwareResult::Updated,
         {1, 1, 1, 1, 1, 4, 1, 1, 1, 1},
         0},
        {"abandon restarts at block 0 after a new ready signal",
         faults([](auto& f) { f.abandonAtBlock = 6; }),
         FirmwareResult::Updated,
         {2, 2, 2, 2, 2, 2, 2, 1, 1, 1},
         1},
        {"three bytes at once are discarded, the tool waits on",
         faults([](auto& f) { f.strayAtBlock = 3; }),
         FirmwareResult::Updated,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         0},
        {"nine refusals in a row are still borne",
         faults([](auto& f) { f.repeatAtBlock = 4, f.repeatCount = 9; }),
         FirmwareResult::Updated,
         {1, 1, 1, 1, 10, 1, 1, 1, 1, 1},
         0},
        {"ten refusals in a row end the download",
         faults([](auto& f) { f.repeatAtBlock = 4, f.repeatCount = 1000; }),
         FirmwareResult::BlockRefused,
         {1, 1, 1, 1, 10},
         0},
        {"an accepted last block is sent again, never a block past it",
         faults([](auto& f) { f.lastNotComplete = true; }),
         FirmwareResult::BlockRefused,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 10},
         0},
        {"silence after a block ends the download after the idle limit",
         faults([](auto& f) { f.silentAtBlock = 2; }),
         FirmwareResult::NoAnswer,
         {1, 1, 1},
         0},
        {"no ready signal ends the download after the idle limit",
         faults([](auto& f) { f.noReady = true; }),
         FirmwareResult::NoAnswer,
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Unpaced(c.faults));
        const auto bytes = LoadSmallFile();
        EXPECT_EQ(comm_.DownloadFirmware(CommTools::kFirmwareFileImage), c.result);
        const auto report = bootLoader_->Report();
        EXPECT_EQ(report.arrivals, c.arrivals);
        EXPECT_EQ(report.restarts, c.restarts);
        EXPECT_EQ(report.complete, c.result == FirmwareResult::Updated);
        if (c.result == FirmwareResult::Updated) {
            EXPECT_EQ(report.image, Padded(bytes));
            EXPECT_EQ(report.lastField, 0x8009);
        }
        comm_.CloseSerialForFirmware();
        bootLoader_->Stop();
    }
}

TEST_F(FirmwareDownload, StopFromAnotherThreadEndsTheDownload) {
    sim::BootLoaderOptions paced;  // 115,200 bit/s: the whole image would take 13 s
    Open(paced);
    auto worker = std::async(std::launch::async, [&] { return comm_.DownloadFirmware(0); });
    ASSERT_TRUE(bootLoader_->WaitForBlocks(20, 10s));
    comm_.StopFirmwareDownload();
    EXPECT_EQ(worker.get(), FirmwareResult::Stopped);
    const int sent = static_cast<int>(comm_.FirmwareBlocksSent());
    EXPECT_LT(sent, 1137);
    EXPECT_FALSE(bootLoader_->Report().complete);
    // The port can now be closed safely, and the next download is not stopped by the old request.
    comm_.CloseSerialForFirmware();
    bootLoader_->Stop();
    Open(Unpaced());
    LoadSmallFile();
    EXPECT_EQ(comm_.DownloadFirmware(CommTools::kFirmwareFileImage), FirmwareResult::Updated);
    EXPECT_EQ(bootLoader_->Report().blocksAccepted, 10);
}

// Bytes that keep arriving end each 1 ms pass early, but never the time the passes stand
// for: a noisy line without a ready signal is given its 2.5 s like a silent one.
TEST_F(FirmwareDownload, NoiseDoesNotShortenTheWaitForTheReadySignal) {
    sim::BootLoaderFaults faults;
    faults.noReady = true;
    faults.noiseInterval = std::chrono::microseconds(200);
    Open(Unpaced(faults));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(comm_.DownloadFirmware(0), FirmwareResult::NoAnswer);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2400ms);
    EXPECT_GT(bootLoader_->Report().noiseBytes, 3 * 2500) << "more bursts than the passes";
    EXPECT_EQ(bootLoader_->Report().bytesReceived, 0u);
}

// Noise on the line while the device boots is dropped; the download starts at the ready
// signal and arrives intact.
TEST_F(FirmwareDownload, NoiseBeforeTheReadySignalIsSurvived) {
    sim::BootLoaderFaults faults;
    faults.noiseInterval = std::chrono::microseconds(700);
    Open(Unpaced(faults));
    const auto bytes = LoadSmallFile();
    EXPECT_EQ(comm_.DownloadFirmware(CommTools::kFirmwareFileImage), FirmwareResult::Updated);
    const auto report = bootLoader_->Report();
    EXPECT_GT(report.noiseBytes, 0);
    EXPECT_EQ(report.image, Padded(bytes));
    EXPECT_EQ(report.crcErrors, 0);
}

// A boot loader that announces itself, then stops reading the line while it keeps accepting
// blocks blindly: the line backs up as one held by flow control would, and the tool's write
// of a block cannot finish. A stop still ends the download at once.
TEST_F(FirmwareDownload, StopEndsAWriteThatTheLineDoesNotDrain) {
    test::PtyPair line;
    ASSERT_TRUE(line.Ok());
    comm_.InitSerial(host_);
    ASSERT_EQ(comm_.OpenSerialForFirmware(line.Path()), SerialOpenResult::Opened);
    std::atomic<bool> done{false};
    std::thread deafBootLoader([&] {
        // Announces itself until the first block has gone out (a signal that comes before
        // the download begins is dropped with the rest of the stale input).
        const std::array<std::uint8_t, 2> ready{0x00, 0x00};
        while (!done && comm_.FirmwareBlocksSent() == 0) {
            line.Write(ready);
            std::this_thread::sleep_for(50ms);
        }
        const std::array<std::uint8_t, 2> accepted{0xFF, 0x7F};  // never a block's own field
        while (!done) {
            std::this_thread::sleep_for(5ms);
            [[maybe_unused]] const ssize_t n = write(line.Master(), accepted.data(), 2);
        }
    });
    auto worker = std::async(std::launch::async, [&] { return comm_.DownloadFirmware(0); });
    // Blocks go out until the line is full, then the count stands still.
    std::uint32_t before = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    for (;;) {
        before = comm_.FirmwareBlocksSent();
        std::this_thread::sleep_for(300ms);
        if ((before > 0 && comm_.FirmwareBlocksSent() == before) ||
            std::chrono::steady_clock::now() > giveUp)
            break;
    }
    EXPECT_GT(before, 0u);
    EXPECT_LT(before, 1137u);
    const auto stopped = std::chrono::steady_clock::now();
    comm_.StopFirmwareDownload();
    // Generous: the stop is taken within milliseconds; the write it ends would take minutes.
    ASSERT_EQ(worker.wait_for(5s), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s);
    EXPECT_EQ(worker.get(), FirmwareResult::Stopped);
    done = true;
    deafBootLoader.join();
}

// A stop that lands after its download has returned is for nobody: the next download runs.
TEST_F(FirmwareDownload, StopAfterTheDownloadEndedLeavesTheNextAlone) {
    Open(Unpaced());
    LoadSmallFile();
    EXPECT_EQ(comm_.DownloadFirmware(CommTools::kFirmwareFileImage), FirmwareResult::Updated);
    comm_.StopFirmwareDownload();
    comm_.CloseSerialForFirmware();
    bootLoader_->Stop();
    Open(Unpaced());
    EXPECT_EQ(comm_.DownloadFirmware(CommTools::kFirmwareFileImage), FirmwareResult::Updated);
    EXPECT_EQ(bootLoader_->Report().blocksAccepted, 10);
}

// The link manager goes while a download runs on the caller's worker: the download is stopped
// and has returned before anything it uses goes.
TEST(FirmwareTeardown, LinkManagerGoesDuringADownload) {
    sim::SimBootLoader bootLoader;  // paced: the download lasts
    std::string error;
    ASSERT_TRUE(bootLoader.Start(error)) << error;
    ProductDataStruct record;
    sim::RecordingHost host;
    auto comm = std::make_unique<CommTools>(record);
    comm->InitSerial(host);
    ASSERT_EQ(comm->OpenSerialForFirmware(bootLoader.PortPath()), SerialOpenResult::Opened);
    CommTools* raw = comm.get();
    auto worker = std::async(std::launch::async, [raw] { return raw->DownloadFirmware(0); });
    ASSERT_TRUE(bootLoader.WaitForBlocks(3, 30s));
    comm.reset();
    ASSERT_EQ(worker.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(worker.get(), FirmwareResult::Stopped);
    EXPECT_FALSE(bootLoader.Report().complete);
}

TEST_F(FirmwareDownload, NothingToSendOrNoWhereToSendIt) {
    EXPECT_EQ(comm_.DownloadFirmware(0), FirmwareResult::PortClosed);
    Open(Unpaced());
    EXPECT_EQ(comm_.DownloadFirmware(2), FirmwareResult::NoImage);  // past the table
    EXPECT_EQ(comm_.DownloadFirmware(-1), FirmwareResult::NoImage);
    EXPECT_EQ(comm_.DownloadFirmware(CommTools::kFirmwareFileImage),
              FirmwareResult::NoImage);  // no file loaded
    EXPECT_EQ(bootLoader_->Report().bytesReceived, 0u);
}

TEST(FirmwareFile, SizeIsCheckedBeforeAnythingIsSent) {
    const auto folder = std::filesystem::temp_directory_path() / "tunewise-fw-files";
    std::filesystem::create_directories(folder);
    const struct {
        std::size_t size;  // SIZE_MAX: no such file
        FirmwareFileResult result;
    } cases[] = {{0, FirmwareFileResult::BadSize},
                 {1, FirmwareFileResult::Loaded},
                 {512 * 1024, FirmwareFileResult::Loaded},
                 {512 * 1024 + 1, FirmwareFileResult::BadSize},
                 {SIZE_MAX, FirmwareFileResult::CannotOpen}};
    ProductDataStruct record;
    CommTools comm(record);
    for (const auto& c : cases) {
        const auto path = folder / ("image-" + std::to_string(c.size));
        if (c.size != SIZE_MAX) {
            std::ofstream(path, std::ios::binary) << std::string(c.size, '\x5A');
        }
        std::string error;
        EXPECT_EQ(comm.LoadFirmwareFile(path.string(), error), c.result) << c.size;
        EXPECT_EQ(error.empty(), c.result == FirmwareFileResult::Loaded) << c.size;
        if (c.result == FirmwareFileResult::Loaded) {
            EXPECT_EQ(comm.FirmwareFileLength(), c.size);
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tunewise
