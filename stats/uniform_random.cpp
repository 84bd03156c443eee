#include "stats/uniform_random.h"

namespace distrib {

GeneratorState& Generator()
{
    static GeneratorState state = kInitialGeneratorState;
    return state;
}

// L'Ecuyer (1988) combined multiplicative congruential generator, moduli 2147483563 and
// 2147483399, multipliers 40014 and 40692; each component is stepped with Schrage's method
// (m = a q + r) so that no product leaves the 32-bit signed range. z lies in 1 .. 2147483562,
// so the result is never 0 and never reaches 1.
long double UniformRandom()
{
    GeneratorState& state = Generator();
    std::int32_t k = state.s1 / 53668;
    state.s1 = 40014 * (state.s1 - k * 53668) - k * 12211;
    if (state.s1 < 0) {
        state.s1 = state.s1 + 2147483563;
    }
    k = state.s2 / 52774;
    state.s2 = 40692 * (state.s2 - k * 52774) - k * 3791;
    if (state.s2 < 0) {
        state.s2 = state.s2 + 2147483399;
    }
    std::int32_t z = state.s1 - state.s2;
    if (z < 1) {
        z = z + 2147483562;
    }
    return static_cast<long double>(z) * 4.656613e-10L;
}

}  // namespace distrib
