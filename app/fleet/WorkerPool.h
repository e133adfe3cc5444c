// Work on many devices, up to `jobs` at once: each of `count` items is handed to one worker
// thread, in order; a cancel request starts no new item. Every thread has ended when it
// returns.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace tunewise {

void RunEachAtOnce(std::size_t count, int jobs, const std::atomic<bool>& cancel,
                   const std::function<void(std::size_t)>& work);

}  // namespace tunewise
