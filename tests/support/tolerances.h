// The tolerance ladder of the tests, from the tightest rung to the loosest, each with the reason
// it is as wide as it is. A test picks the rung that names its comparison; a rung is never
// widened to make a failing comparison pass.
#pragma once

namespace peltaro::testing {

// Replica against the program's own arithmetic, for values near 1: a few units in the last place
// of a double, what a different but equally exact evaluation order leaves.
inline constexpr double kReplica = 1e-15;

// Half a unit in the last quoted place of a reference value quoted to `decimals` decimals: the
// quoted value itself is only that close to the true one.
inline constexpr long double HalfUnit(int decimals)
{
    long double unit = 1.0L;
    for (int i = 0; i < decimals; ++i) {
        unit /= 10.0L;
    }
    return unit / 2.0L;
}

// Values that rest on the six-term Lanczos log-gamma, which is good to about 1e-10 in ln Gamma
// (measured against a double lgamma: 4.6e-12 at 1, 7e-11 at 10, 1e-10 near 20 to 28).
inline constexpr long double kLanczos = 1e-10L;

}  // namespace peltaro::testing
