/*
 * Index arithmetic wraps with a mask of QUEUE_SIZE - 1, which needs QUEUE_SIZE to be a power of
 * two. Equal indices mean empty.
 */
#include "link/codec/BufferQueue.h"

namespace tunewise {

namespace {
constexpr std::int32_t kMask = QUEUE_SIZE - 1;
}

BufferQueue::BufferQueue() = default;

void BufferQueue::ClearQueue() {
    // The consumer drops everything by moving its own index up to the producer's; bytes stored
    // after that load remain.
    readIndex_.store(writeIndex_.load(std::memory_order_acquire), std::memory_order_release);
}

int BufferQueue::QueueCount() const {
    const std::int32_t write = writeIndex_.load(std::memory_order_acquire);
    const std::int32_t read = readIndex_.load(std::memory_order_acquire);
    // Example: write 5 and read 65534 give (5 - 65534 + 65536) & 65535 = 7 bytes waiting.
    return (write - read + QUEUE_SIZE) & kMask;
}

int BufferQueue::QueueFree() const {
    // A full ring would look empty, so the count never exceeds 65535. Requiring more free room
    // than the block keeps one slot always unused.
    return QUEUE_SIZE - QueueCount();
}

void BufferQueue::GetByte(std::uint8_t& out) {
    const std::int32_t read = readIndex_.load(std::memory_order_relaxed);
    if (read == writeIndex_.load(std::memory_order_acquire)) {
        out = 0;
        return;
    }
    out = storage_[static_cast<std::size_t>(read)];
    readIndex_.store((read + 1) & kMask, std::memory_order_release);
}

void BufferQueue::PutBytes(std::span<const std::uint8_t> bytes) {
    std::int32_t write = writeIndex_.load(std::memory_order_relaxed);
    for (const std::uint8_t byte : bytes) {
        storage_[static_cast<std::size_t>(write)] = byte;
        write = (write + 1) & kMask;
        writeIndex_.store(write, std::memory_order_release);
    }
}

}  // namespace tunewise
