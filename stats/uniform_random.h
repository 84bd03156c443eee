// The library's uniform generator: one process-wide stream.
#pragma once

#include <cstdint>

namespace distrib {

// The two seeds of L'Ecuyer's combined generator, shared by the whole process.
struct GeneratorState {
    std::int32_t s1;
    std::int32_t s2;
};

// Start values of the seeds, set once when the library starts.
inline constexpr GeneratorState kInitialGeneratorState{897183450, 1841323562};

// The process-wide state, starting at kInitialGeneratorState. Only UniformRandom advances it;
// tests may put it back to the start values.
GeneratorState& Generator();

// A uniform variate strictly between 0 and 1 (L'Ecuyer 1988, Schrage's method).
long double UniformRandom();

}  // namespace distrib
