#pragma once

#include <cstdio>
#include <cstdlib>

namespace pemi_fuzz {

// A promise of the code under test that an input broke: says which and
// aborts, which libFuzzer and the corpus replay both report as a crash.
inline void expect(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

}  // namespace pemi_fuzz
