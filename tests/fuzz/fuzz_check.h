// A broken property in a fuzz harness: the message goes to stderr and the process aborts, which
// libFuzzer reports as a crash and keeps the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace peltaro::fuzz {

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

inline void Require(bool holds, const char* what)
{
    if (!holds) {
        Fail(what);
    }
}

}  // namespace peltaro::fuzz
