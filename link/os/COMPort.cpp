#include "link/os/COMPort.h"

// What the port does the same way on every system; opening, the line settings, writes and
// the reader's waits are in linux/ and win32/.
namespace tunewise {

void COMPort::SetOwner(LinkHost* owner, LinkMessage message) {
    owner_ = owner;
    message_ = message;
}

void COMPort::SetQueue(BufferQueue* queue) {
    queue_ = queue;
}

void COMPort::TakeBlock(std::span<const std::uint8_t> block) {
    ++reads_;
    if (block.size() > largestRead_)
        largestRead_ = block.size();
    if (queue_->QueueFree() > static_cast<int>(block.size()))
        queue_->PutBytes(block);
    else
        ++droppedBlocks_;
}

COMPort::ReaderStats COMPort::Stats() const {
    return ReaderStats{reads_.load(), largestRead_.load(), droppedBlocks_.load(), hangups_.load()};
}

}  // namespace tunewise
