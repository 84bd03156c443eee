/*
 * Derives uniform, normal, gamma and chi-square doubles from one 64-bit engine. Each transform
 * draws from the ones before it, so a draw added, dropped or moved changes the numbers that
 * follow.
 */
#include "montecarlo/variates.h"

#include <cmath>

namespace peltaro::montecarlo {

double Phi(double z)
{
    // 1/sqrt(2) to double precision.
    constexpr double kInverseSqrt2 = 0.70710678118654752440;
    return 0.5 * std::erfc(-z * kInverseSqrt2);
}

double BlockVariates::Uniform()
{
    // 2^-53: the spacing of doubles in [0.5, 1).
    constexpr double kScale = 1.0 / 9007199254740992.0;
    return (static_cast<double>(engine_() >> 11) + 0.5) * kScale;
}

double BlockVariates::Normal()
{
    if (hasSpare_) {
        hasSpare_ = false;
        return spareNormal_;
    }
    double u = 0;
    double v = 0;
    double s = 0;
    do {
        u = 2 * Uniform() - 1;
        v = 2 * Uniform() - 1;
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    const double f = std::sqrt(-2 * std::log(s) / s);
    spareNormal_ = v * f;
    // An accepted pair yields two normals, so the next call draws nothing from the engine.
    hasSpare_ = true;
    return u * f;
}

double BlockVariates::Gamma(double a)
{
    if (a < 1) {
        // For a > 0 the recursion is one level deep: ChiSquare(1) asks for Gamma(0.5), which draws
        // Gamma(1.5) and multiplies it by u^2. Separate statements fix the order of the two draws,
        // which one product would leave open.
        const double g = Gamma(a + 1);
        const double u = Uniform();
        return g * std::pow(u, 1 / a);
    }
    const double d = a - 1.0 / 3.0;
    const double c = 1 / std::sqrt(9 * d);
    for (;;) {
        double x = 0;
        double v = 0;
        do {
            x = Normal();
            v = 1 + c * x;
        } while (v <= 0);
        v = v * v * v;
        const double u = Uniform();
        const double xx = x * x;
        if (u < 1 - 0.0331 * (xx * xx)) {
            return d * v;
        }
        if (std::log(u) < 0.5 * xx + d * (1 - v + std::log(v))) {
            return d * v;
        }
    }
}

double BlockVariates::ChiSquare(double nu)
{
    return 2 * Gamma(nu / 2);
}

}  // namespace peltaro::montecarlo
