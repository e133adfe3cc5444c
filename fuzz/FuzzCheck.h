// What a fuzz target asserts about the code it drives. A broken promise aborts, which both
// libFuzzer and the corpus replay report as a failure with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tunewise::fuzz {

inline void Check(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", promise);
        std::abort();
    }
}

}  // namespace tunewise::fuzz
