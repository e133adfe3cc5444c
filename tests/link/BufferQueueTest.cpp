/*
 * Checks a byte ring of 65536 slots through its five calls: PutBytes, GetByte, QueueCount,
 * QueueFree and ClearQueue. The tests cover the counts on a new, filled and cleared queue, byte
 * order where a block runs past the end of the storage, and a read from an empty queue. A last
 * test runs one thread that puts blocks while the main thread takes bytes, with no lock around
 * either side.
 */
#include "link/codec/BufferQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace tunewise {
namespace {

// Fills n slots with one GetByte each; callers ask only for as many bytes as they know are queued,
// so every slot gets a queued byte.
std::vector<std::uint8_t> Take(BufferQueue& queue, int n) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n));
    for (auto& byte : out)
        queue.GetByte(byte);
    return out;
}

TEST(BufferQueue, NewAndClearedQueueIsEmpty) {
    auto queue = std::make_unique<BufferQueue>();
    EXPECT_EQ(queue->QueueCount(), 0);
    EXPECT_EQ(queue->QueueFree(), 65536);
    const std::uint8_t bytes[] = {1, 2, 3};
    queue->PutBytes(bytes);
    EXPECT_EQ(queue->QueueCount(), 3);
    queue->ClearQueue();
    EXPECT_EQ(queue->QueueCount(), 0);
    EXPECT_EQ(queue->QueueFree(), 65536);
    const std::uint8_t after[] = {9};
    queue->PutBytes(after);
    EXPECT_EQ(Take(*queue, 1), std::vector<std::uint8_t>{9});
}

// An empty queue reports 65536 free, but 65535 bytes fill it, and the free count then drops to 1,
// not 0.
TEST(BufferQueue, FullRingLeavesOneFreeSlot) {
    auto queue = std::make_unique<BufferQueue>();
    std::vector<std::uint8_t> block(65535, 0x11);
    queue->PutBytes(block);
    EXPECT_EQ(queue->QueueCount(), 65535);
    EXPECT_EQ(queue->QueueFree(), 1);
}

TEST(BufferQueue, WrapsAroundInOrder) {
    auto queue = std::make_unique<BufferQueue>();
    // Putting and then taking 65000 bytes moves both ends near the end of the storage. The next
    // 1000 bytes (65000 + 1000 = 66000 > 65536) must run past that end and go on from the start.
    std::vector<std::uint8_t> filler(65000, 0);
    queue->PutBytes(filler);
    Take(*queue, 65000);
    std::vector<std::uint8_t> block(1000);
    // Values i*3 cut to a byte, so any slip of position shows up as a wrong value.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 3);
    queue->PutBytes(block);
    EXPECT_EQ(queue->QueueCount(), 1000);
    EXPECT_EQ(Take(*queue, 1000), block);
    EXPECT_EQ(queue->QueueCount(), 0);
}

TEST(BufferQueue, GetByteOnEmptyQueueDoesNotMove) {
    auto queue = std::make_unique<BufferQueue>();
    std::uint8_t byte = 0x77;
    // Reading from an empty queue must leave both counts where they were.
    queue->GetByte(byte);
    EXPECT_EQ(queue->QueueCount(), 0);
    EXPECT_EQ(queue->QueueFree(), 65536);
}

// One producer streams a long counting sequence with the producer's rule; the consumer
// must see an unbroken sequence.
TEST(BufferQueue, ProducerAndConsumerWithoutLock) {
    auto queue = std::make_unique<BufferQueue>();
    constexpr std::uint32_t kTotal = 4'000'000;
    std::thread producer([&] {
        std::uint32_t next = 0;
        std::array<std::uint8_t, 1500> block{};
        while (next < kTotal) {
            // Blocks are 1500 bytes except the last: 4,000,000 = 2666 × 1500 + 1000, so the final
            // block holds 1000.
            const std::uint32_t n = std::min<std::uint32_t>(block.size(), kTotal - next);
            // A block goes in only when the free room is strictly more than its size; otherwise
            // the producer yields and tries again.
            if (queue->QueueFree() > static_cast<int>(n)) {
                for (std::uint32_t i = 0; i < n; ++i)
                    block[i] = static_cast<std::uint8_t>(next + i);
                queue->PutBytes(std::span(block.data(), n));
                next += n;
            } else {
                std::this_thread::yield();
            }
        }
    });
    std::uint32_t expected = 0;
    bool inOrder = true;
    while (expected < kTotal) {
        // Takes only as many bytes as the count showed at this moment; bytes put meanwhile wait
        // for the next round.
        const int n = queue->QueueCount();
        for (int i = 0; i < n; ++i) {
            std::uint8_t byte = 0;
            queue->GetByte(byte);
            // One flag instead of an EXPECT per byte; once a byte is out of order it stays false.
            inOrder = inOrder && byte == static_cast<std::uint8_t>(expected);
            ++expected;
        }
        if (n == 0)
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(queue->QueueCount(), 0);
}

}  // namespace
}  // namespace tunewise
