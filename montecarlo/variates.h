// The random variates of one block of a Monte Carlo run, written out in double precision so that
// the same seed gives the same numbers on every machine: std::mt19937_64 (whose sequence the C++
// standard fixes) with the uniform, normal and gamma transforms below, never the library's
// distribution classes (whose algorithms the standard leaves open).
#pragma once

#include <cstdint>
#include <random>

namespace peltaro::montecarlo {

// The standard normal distribution function, 0.5 * erfc(-z / sqrt(2)): accurate in both tails
// (no cancellation in 1 - Phi), as far as the C library's erfc is.
double Phi(double z);

// One block's generator and the state of its variates: the spare normal of the polar method
// belongs to the block, so the order of the block's draws alone decides its numbers.
class BlockVariates {
public:
    // The generator is constructed from the single integer `state` (not through a seed
    // sequence).
    explicit BlockVariates(std::uint64_t state) : engine_(state) {}

    // ((x >> 11) + 0.5) * 2^-53 from the generator's next 64 bits: in (0, 1), never 0 or 1.
    double Uniform();

    // Polar method: u = 2 U1 - 1, v = 2 U2 - 1, s = u^2 + v^2, rejected when s >= 1 or s = 0;
    // f = sqrt(-2 ln s / s); gives u f and keeps v f for the next call.
    double Normal();

    // Gamma(a), unit scale, a > 0. For a >= 1 the squeeze-rejection generator with
    // d = a - 1/3 and c = 1 / sqrt(9 d): draw normals x until v = 1 + c x > 0, v = v^3, draw u,
    // accept d v when u < 1 - 0.0331 x^4 or ln u < x^2 / 2 + d (1 - v + ln v). For a < 1,
    // Gamma(a + 1) first, then a uniform u, giving Gamma(a + 1) u^(1/a).
    double Gamma(double a);

    // Chi-square with nu > 0 degrees of freedom: 2 Gamma(nu / 2).
    double ChiSquare(double nu);

private:
    std::mt19937_64 engine_;
    double spareNormal_ = 0;
    bool hasSpare_ = false;
};

}  // namespace peltaro::montecarlo
