// The device's side of the serial configuration protocol on a pseudo-terminal: the tool
// opens Path() like any serial port. Backed by a SimDevice; the faults a real device shows
// are switches. One thread serves the line; Stop() (or the destructor) ends and joins it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "link/codec/TransferFrame.h"
#include "sim/SimDevice.h"

namespace tunewise::sim {

// Frame numbers count from 0 within one load or save; -1 switches a fault off.
struct SerialFaults {
    bool silent = false;                 // answers nothing at all
    bool noProductInfo = false;          // ignores "productinfo\n"
    std::uint16_t productInfoSeq = 0;    // sequence word of the product information frame
    bool productInfoBadCrc = false;      // product information with a spoiled CRC
    bool quietAfterProductInfo = false;  // sends nothing after the product information's 'O'
    int loadFrames = 7;                  // frames a load sends, the last one marked
    int badCrcFrame = -1;                // load frame k with a spoiled CRC
    int badSeqFrame = -1;                // load frame k numbered k + 1
    int stallLoadFrame = -1;             // load frame k is never sent
    int hangUpLoadFrame = -1;            // half of load frame k, then the line goes dead
    int refuseSaveFrame = -1;            // 'E' instead of 'O' after save frame k
    int stallSaveFrame = -1;             // no answer after save frame k
    int hangUpSaveFrame = -1;            // once save frame k has arrived, the line goes dead
    bool chattySave = false;             // line noise before every answer of a save
    std::uint32_t baud = 0;              // pace the device's output at this rate (0: no pacing)
};

// Bytes the device received in one read from the line, and when.
struct ReceivedRun {
    std::size_t offset = 0;  // of the first byte, in Received()
    std::size_t length = 0;
    std::chrono::steady_clock::time_point at;
};

class SimSerialPort {
  public:
    explicit SimSerialPort(SimDevice& device, SerialFaults faults = {});
    ~SimSerialPort();
    SimSerialPort(const SimSerialPort&) = delete;
    SimSerialPort& operator=(const SimSerialPort&) = delete;

    // Creates the pseudo-terminal and starts serving it. False (with Error()) on failure.
    bool Start();
    void Stop();
    // The path the tool opens (the pseudo-terminal's slave side).
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

    // What the device received, byte for byte, and how many sync bytes among it.
    std::vector<std::uint8_t> Received() const;
    int SyncBytes() const;
    // When each received byte arrived, one run a read.
    std::vector<ReceivedRun> Runs() const;
    // When byte `index` of Received() arrived (the epoch when it has not).
    std::chrono::steady_clock::time_point ArrivalOf(std::size_t index) const;
    // Waits until at least `count` bytes were received or the deadline passes.
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds deadline) const;
    // Waits until no byte has arrived for `quiet` (or the deadline passes).
    bool WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline) const;

  private:
    enum class State { Sleeping, Awake, InfoAck, LoadAck, SaveFrames };

    void Run();
    // Each returns false when the line is gone or the port is stopping.
    bool Handle(std::uint8_t byte);
    bool Command(const std::string& line);
    bool SendLoadFrame();
    bool SaveByte(std::uint8_t byte);
    bool Send(std::span<const std::uint8_t> bytes);
    bool Send(std::uint8_t byte) { return Send(std::span(&byte, 1)); }
    bool WaitUntil(std::chrono::steady_clock::time_point when);
    void HangUp();
    // Waits (at most two seconds, or until a stop) until the tool has read what was sent: a
    // pseudo-terminal throws away what its reader has not taken when the line hangs up.
    void WaitUntilTaken();

    SimDevice& device_;
    const SerialFaults faults_;
    std::string path_;
    std::string error_;
    int master_ = -1;
    int slaveHold_ = -1;  // keeps the line up while the tool has the port closed
    int stopFd_ = -1;
    std::thread thread_;

    // Served by the thread only.
    State state_ = State::Sleeping;
    std::string line_;
    int frameIndex_ = 0;
    TransferFrame inFrame_;
    std::size_t inFill_ = 0;
    std::vector<std::uint8_t> saved_;
    std::chrono::steady_clock::time_point lineFree_{};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::uint8_t> received_;
    std::vector<ReceivedRun> runs_;
    int syncBytes_ = 0;
    std::chrono::steady_clock::time_point lastByte_{};
};

}  // namespace tunewise::sim
