/*
 * Runs the items on up to `jobs` threads sharing one atomic counter; each thread claims the next
 * index with fetch_add until the count runs out or cancel is set, so no item is run twice.
 */
#include "app/fleet/WorkerPool.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace tunewise {

void RunEachAtOnce(std::size_t count, int jobs, const std::atomic<bool>& cancel,
                   const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (;;) {
            if (cancel.load())
                return;
            const std::size_t n = next.fetch_add(1);
            if (n >= count)
                return;
            work(n);
        }
    };
    // At least one thread even when jobs is zero or negative, and never more threads than items; a
    // count of 0 starts none.
    const std::size_t threads =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(1, jobs)), count);
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    for (std::size_t n = 0; n < threads; ++n)
        workers.emplace_back(worker);
}  // joined here

}  // namespace tunewise
