#pragma once
// WUMPET_INVARIANT(condition): a fact the game's own code guarantees, never a check of input (bad
// input gets a failure by return value). On in every build, Release and the test and sanitizer
// builds too (NDEBUG leaves it alone): a broken one names itself on stderr and aborts, where a
// silent guard would hide the fault. -DWUMPET_CHECKS=OFF (WUMPET_NO_CHECKS) turns it into nothing.
#include <cstdio>
#include <cstdlib>

namespace platform {

[[noreturn]] inline void invariantBroken(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace platform

#ifndef WUMPET_NO_CHECKS
#define WUMPET_INVARIANT(condition) \
    ((condition) ? static_cast<void>(0) : ::platform::invariantBroken(#condition, __FILE__, __LINE__))
#else
#define WUMPET_INVARIANT(condition) static_cast<void>(sizeof(!(condition)))
#endif
