// The device's boot loader, played on a pseudo-terminal: it announces itself with two zero
// bytes (again every readyInterval until a block arrives), takes 132-byte firmware blocks,
// checks each one's CRC after taking the block key off, and answers with a two-byte word:
// the next block number for an accepted block, the block field itself to have it sent again,
// 0xFFFF to abandon the transfer (then it announces itself again), 0x8000 when the last block
// has arrived. The line is paced like a real one: every byte takes 10 bit times each way.
// Fault switches make it fall silent, refuse or abandon at a given block, or answer with a
// stray third byte. The report says what arrived and hashes the image rebuilt from it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/ToolSettings.h"

namespace tunewise::sim {

struct BootLoaderFaults {
    bool noReady = false;    // never announces itself
    int silentAtBlock = -1;  // from the arrival of this block on, answers nothing
    int repeatAtBlock = -1;  // asks for this block again, repeatCount times in a row
    int repeatCount = 1;
    int abandonAtBlock = -1;       // abandons the transfer once, when this block first arrives
    int strayAtBlock = -1;         // answers this block's first arrival with three bytes at once
                                   // (a repeat request and a stray byte), then accepts it
    bool lastNotComplete = false;  // answers the last block like any other accepted block
    // Line noise: a burst of three stray bytes this often until the first block arrives
    // (0: none), quiet for 20 ms after each ready signal; the first signal comes only after
    // readyInterval of noise.
    std::chrono::microseconds noiseInterval{0};
};

struct BootLoaderOptions {
    BootLoaderFaults faults;
    unsigned baudRate = settings::kFirmwareBaudRate;  // 0: no pacing
    std::chrono::milliseconds readyInterval{50};
};

struct BootLoaderReport {
    int readySignals = 0;
    int noiseBytes = 0;
    int blocksReceived = 0;  // blocks that arrived whole, refused ones included
    int blocksAccepted = 0;
    int crcErrors = 0;
    int restarts = 0;  // abandoned transfers
    std::uint64_t bytesReceived = 0;
    bool complete = false;
    std::uint16_t lastField = 0;      // block field of the last block that arrived
    std::vector<int> arrivals;        // per block number: how often it arrived
    std::vector<std::uint8_t> image;  // accepted payloads, key and CRC taken off, in order
    std::uint64_t imageHash = 0;      // FNV-1a 64 of image
};

std::uint64_t Fnv1a64(const std::vector<std::uint8_t>& bytes);

class SimBootLoader {
  public:
    explicit SimBootLoader(BootLoaderOptions options = {});
    ~SimBootLoader();
    SimBootLoader(const SimBootLoader&) = delete;
    SimBootLoader& operator=(const SimBootLoader&) = delete;

    // Opens the pseudo-terminal and starts the boot loader's thread. False with the reason.
    bool Start(std::string& error);
    // Ends the thread (joined) and closes the pseudo-terminal. Harmless when not started.
    void Stop();
    // The path a serial port opens to reach this boot loader.
    const std::string& PortPath() const { return portPath_; }

    BootLoaderReport Report() const;
    // Wait until the transfer is complete / until this many blocks have arrived.
    bool WaitForComplete(std::chrono::milliseconds deadline) const;
    bool WaitForBlocks(int count, std::chrono::milliseconds deadline) const;

  private:
    enum class Phase { Announcing, Receiving, Silent, Done };
    void Run();
    void HandleBlock(const std::vector<std::uint8_t>& bytes,
                     std::chrono::steady_clock::time_point arrived);
    void Answer(std::uint16_t word, std::chrono::steady_clock::time_point at);
    void WriteBytes(const std::uint8_t* bytes, std::size_t count);
    void SendReady();
    std::chrono::nanoseconds ByteTime() const;

    BootLoaderOptions options_;
    int master_ = -1;
    int slaveHold_ = -1;  // keeps the slave side open so the master never reads a hang-up
    int wake_ = -1;       // eventfd: ends the thread
    std::string portPath_;
    std::thread thread_;

    // The thread's own state.
    Phase phase_ = Phase::Announcing;
    std::uint16_t expected_ = 0;
    int repeatsSent_ = 0;
    bool abandoned_ = false;
    bool strayed_ = false;
    std::chrono::steady_clock::time_point lineFree_{};
    std::chrono::steady_clock::time_point nextReady_{};
    std::chrono::steady_clock::time_point nextNoise_{};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    BootLoaderReport report_;
};

}  // namespace tunewise::sim
