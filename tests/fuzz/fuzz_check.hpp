// What a fuzz target does when an invariant breaks: it names the invariant and aborts, so that
// libFuzzer (or the corpus replay of the ordinary test suite) stops with the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace octaloop::fuzz {

[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) broken(what);
}

} // namespace octaloop::fuzz
