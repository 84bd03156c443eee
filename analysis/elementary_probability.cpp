#include "analysis/elementary_probability.h"

#include <algorithm>
#include <cmath>

#include "analysis/extended.h"

namespace peltaro {

namespace {

Real ClampProbability(Real p)
{
    return std::clamp(p, Real(0), Real(1));
}

}  // namespace

double StudentTCdf(std::int32_t df, double t)
{
    const double theta =
        StoreDouble(std::atan(Real(t) / std::sqrt(Real(static_cast<double>(df)))));
    const double S = StoreDouble(std::sin(Real(theta)));
    const double C = StoreDouble(std::cos(Real(theta)));
    double A = 0;
    if (df > 1) {
        std::int32_t i = 0;
        double term = 0;
        if (df % 2 != 0) {
            i = 3;
            term = C;
        } else {
            i = 2;
            term = 1;
        }
        A = term;
        while (df > i) {
            term = StoreDouble(Real(term) * C * C * (i - 1) / i);
            A = StoreDouble(Real(A) + term);
            i = i + 2;
        }
        A = StoreDouble(Real(S) * A);
    }
    if (df % 2 != 0) {
        A = StoreDouble((Real(A) + theta) * 0.636619772L);
    }
    // For even df at large t the series can overshoot 1 by an ulp; a probability stays in [0, 1].
    return StoreDouble(ClampProbability((1 + Real(A)) * 0.5L));
}

double NormalDensity(double x)
{
    return StoreDouble(std::exp((-0.5L * x) * x) * 0.39894228L);
}

double TrapezoidRefine(int n, double a, double b, TrapezoidState& state)
{
    if (n == 1) {
        state.s = StoreDouble(0.5L * (Real(b) - a) * (Real(NormalDensity(a)) + NormalDensity(b)));
        state.m = 1;
    } else {
        const double h = StoreDouble((Real(b) - a) / state.m);
        double x = StoreDouble(Real(a) + 0.5L * h);
        double sum = 0;
        for (std::int32_t k = 0; k < state.m; ++k) {
            sum = StoreDouble(Real(sum) + NormalDensity(x));
            x = StoreDouble(Real(x) + h);
        }
        state.s = StoreDouble(0.5L * (Real(state.s) + (Real(b) - a) * sum / state.m));
        state.m = 2 * state.m;
    }
    return state.s;
}

double SimpsonIntegrate(double a, double b, UserFeedback& feedback)
{
    constexpr int kMaxRefinements = 20;
    TrapezoidState state;
    double P = -1e30;  // previous trapezoid estimate
    double Q = -1e30;  // previous Simpson estimate
    double S = 0;
    // A refinement whose estimate agrees with its predecessor is a candidate stop; it is taken
    // only when the next refinement agrees as well, and its own estimate is given. Two coarse
    // estimates can agree by accident (near |b - a| = 1.52 or 6.5986, for instance), but then
    // the next one does not.
    bool candidate = false;
    double candidateEstimate = 0;
    for (int j = 1; j <= kMaxRefinements; ++j) {
        const double T = TrapezoidRefine(j, a, b, state);
        S = StoreDouble((4 * Real(T) - P) / 3);
        const bool agrees = std::fabs(Real(S) - Q) < 1e-6L * std::fabs(Real(Q));
        if (candidate && agrees) {
            return candidateEstimate;
        }
        candidate = j < kMaxRefinements && agrees;
        candidateEstimate = S;
        P = T;
        Q = S;
    }
    feedback.ShowWarning("Too many steps");
    return S;
}

double NormalCdf(double x, UserFeedback& feedback)
{
    return StoreDouble(ClampProbability(0.5L + SimpsonIntegrate(0, x, feedback)));
}

}  // namespace peltaro
