// Fixed ring of received bytes between the serial reader thread (the one producer) and
// the protocol code (the one consumer). No lock: each side owns one index and publishes
// it with release ordering after the bytes themselves have been stored or taken.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tunewise {

inline constexpr int QUEUE_SIZE = 65536;

class BufferQueue {
  public:
    BufferQueue();
    virtual ~BufferQueue() = default;
    BufferQueue(const BufferQueue&) = delete;
    BufferQueue& operator=(const BufferQueue&) = delete;

    // Consumer side.
    void ClearQueue();
    int QueueCount() const;
    // Takes the next byte; on an empty queue it leaves the queue as it is and yields 0.
    void GetByte(std::uint8_t& out);

    // Producer side. PutBytes does not test for room: the producer calls it only when
    // QueueFree() is strictly greater than the block's size.
    int QueueFree() const;
    void PutBytes(std::span<const std::uint8_t> bytes);

  private:
    std::array<std::uint8_t, QUEUE_SIZE> storage_{};
    std::atomic<std::int32_t> writeIndex_{0};
    std::atomic<std::int32_t> readIndex_{0};
};

}  // namespace tunewise
