#include "analysis/power.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "stats/distrib.h"

namespace peltaro {

namespace {

using distrib::Real;

// The central t distribution function of the library is a normal approximation above
// 1000 degrees of freedom; power needs the exact one there too, so it is taken from the
// incomplete beta form for every nu: P(T <= x) = 1 - I_w(nu/2, 1/2)/2 for x >= 0, with
// w = nu / (x^2 + nu).
Real ExactCentralTCdf(Real nu, Real x)
{
    const Real w = nu / (x * x + nu);
    const Real half = distrib::IncompleteBeta(w, nu / 2.0L, 0.5L) / 2.0L;
    return x >= 0 ? 1.0L - half : half;
}

// The q-quantile of the central t with nu degrees of freedom. Up to 1000 degrees of freedom the
// library's quantile search (absolute tolerance 5e-12) works on the exact distribution function;
// above, it works on the normal approximation, and Newton steps on the exact function (whose
// density the library gives exactly for every nu) take it to the exact quantile.
Real CentralTQuantile(std::int32_t nu, Real q)
{
    const distrib::tT_distribution t(static_cast<Real>(nu));
    Real x = t.Quantile(q);
    if (nu <= 1000) {
        return x;
    }
    for (int pass = 0; pass < 60; ++pass) {
        const Real step = (ExactCentralTCdf(nu, x) - q) / t.Density(x);
        x -= step;
        if (std::fabs(step) <= 1e-16L * (1.0L + std::fabs(x))) {
            break;
        }
    }
    return x;
}

// P(T <= x) for the non-central t with nu degrees of freedom and non-centrality delta. Within
// the library's own zero width of delta (5e-12) its Cdf hands over to the central t, whose
// distribution function above 1000 degrees of freedom is approximate; there the exact central
// function is taken instead (the two differ from the non-central one by less than 2e-12).
Real NonCentralTCdf(std::int32_t nu, Real delta, Real x)
{
    if (std::fabs(delta) < 1e-11L) {
        return ExactCentralTCdf(nu, x);
    }
    const distrib::tNon_central_t_distribution t(static_cast<Real>(nu), delta);
    return t.Cdf(x);
}

Real NormalCdfExact(Real x)
{
    return 0.5L * std::erfc(-x / std::sqrt(2.0L));
}

// The standard normal q-quantile: the library's quantile search, then Newton steps on the
// error-function form.
Real NormalQuantile(Real q)
{
    const distrib::tNormal_distribution normal(0.0L, 1.0L);
    Real x = normal.Quantile(q);
    for (int pass = 0; pass < 60; ++pass) {
        const Real density = std::exp(-x * x / 2.0L) / std::sqrt(2.0L * 3.14159265358979323846264L);
        const Real step = (NormalCdfExact(x) - q) / density;
        x -= step;
        if (std::fabs(step) <= 1e-16L * (1.0L + std::fabs(x))) {
            break;
        }
    }
    return x;
}

// The non-centrality of the test statistic with N controls: delta / sqrt((N + 1) / N).
Real StatisticNoncentrality(Real delta, std::int32_t controls)
{
    const Real n = controls;
    return delta / std::sqrt((n + 1.0L) / n);
}

Real NormalDensityExact(Real x)
{
    return std::exp(-x * x / 2.0L) / std::sqrt(2.0L * 3.14159265358979323846264L);
}

// With S^2 = V / nu, V chi-square with nu degrees of freedom, a tail of the power is
// E[Phi(tau S + beta)] = E[psi(S^2)], psi(u) = Phi(tau sqrt(u) + beta), tau <= 0. Its second
// derivative, with r = |tau| sqrt(u), is
//     psi''(u) = tau^4 / 4 * phi(beta - r) * (r^2 - beta r + 1) / r^3,
// negative only for beta > 2 and r between the roots r1, r2 of r^2 - beta r + 1. Returns a K
// with psi'' + 2K >= 0 everywhere: the largest of -psi''/2, bounded above on 64 pieces of
// [r1, r2] by the largest phi, the largest quadratic factor and the largest 1/r^3 of each piece.
Real CurvatureBound(Real tau, Real beta)
{
    if (beta <= 2.0L || tau == 0.0L) {
        return 0.0L;
    }
    const Real root = std::sqrt(beta * beta - 4.0L);
    const Real r1 = (beta - root) / 2.0L;
    const Real r2 = (beta + root) / 2.0L;
    constexpr int kPieces = 64;
    Real largest = 0;
    for (int i = 0; i < kPieces; ++i) {
        const Real ra = r1 + (r2 - r1) * i / kPieces;
        const Real rb = i + 1 == kPieces ? r2 : r1 + (r2 - r1) * (i + 1) / kPieces;
        // phi(beta - r) is largest where |beta - r| is smallest over the piece.
        const Real wLow = beta - rb;
        const Real wHigh = beta - ra;
        const Real nearest =
            (wLow <= 0 && wHigh >= 0) ? 0.0L : std::min(std::fabs(wLow), std::fabs(wHigh));
        // beta r - r^2 - 1 is concave with its peak at beta / 2.
        const Real peak = std::clamp(beta / 2.0L, ra, rb);
        const Real quadratic = beta * peak - peak * peak - 1.0L;
        if (quadratic <= 0) {
            continue;
        }
        largest = std::max(largest, NormalDensityExact(nearest) * quadratic / (ra * ra * ra));
    }
    const Real tau2 = tau * tau;
    // psi'' >= -tau^4/4 * largest, so K = tau^4/8 * largest; rounded up a little.
    return tau2 * tau2 / 8.0L * largest * (1.0L + 1e-6L);
}

std::string FormatNumber(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Slack added to every block bound for the rounding and truncation errors of the quantiles and
// distribution functions it is made of (each well below 1e-10).
constexpr Real kBoundSlack = 1e-9L;

}  // namespace

std::int32_t MinimumControls(PowerTest test)
{
    return IsDifferenceTest(test) ? 4 : 3;
}

bool IsDifferenceTest(PowerTest test)
{
    return test == PowerTest::Unstandardized || test == PowerTest::RevisedStandardized ||
        test == PowerTest::BayesDifference;
}

int EffectiveTails(const PowerRequest& request)
{
    if (request.tails != 0) {
        return request.tails;
    }
    return IsDifferenceTest(request.test) ? 2 : 1;
}

std::optional<PowerInputError> ValidatePowerRequest(const PowerRequest& request)
{
    const auto refuse = [](PowerField field, std::string message) {
        return std::optional<PowerInputError>(PowerInputError{field, std::move(message)});
    };
    const bool difference = IsDifferenceTest(request.test);
    if (!std::isfinite(request.delta) || std::fabs(request.delta) > 100) {
        return refuse(PowerField::Delta, "delta must be a number between -100 and 100");
    }
    if (difference) {
        if (!std::isfinite(request.deltaY) || std::fabs(request.deltaY) > 100) {
            return refuse(PowerField::DeltaY, "delta-y must be a number between -100 and 100");
        }
        if (!std::isfinite(request.r) || !(std::fabs(request.r) < 1)) {
            return refuse(PowerField::Correlation,
                          "r must lie strictly between -1 and 1 (got " + FormatNumber(request.r) +
                              ")");
        }
        if (!std::isfinite(request.sdX) || !(request.sdX > 0)) {
            return refuse(PowerField::SdX, "sd-x must be a number above 0");
        }
        if (!std::isfinite(request.sdY) || !(request.sdY > 0)) {
            return refuse(PowerField::SdY, "sd-y must be a number above 0");
        }
    }
    if (!request.controls && !request.target) {
        return refuse(PowerField::Controls,
                      "controls (N) or target (the power to reach) must be given");
    }
    if (request.controls && request.target) {
        return refuse(PowerField::Target, "target cannot be given together with controls");
    }
    if (request.controls) {
        const std::int32_t minimum = MinimumControls(request.test);
        if (*request.controls < minimum || *request.controls > kMaximumControls) {
            return refuse(PowerField::Controls,
                          "controls must be a whole number from " + std::to_string(minimum) +
                              " to " + std::to_string(kMaximumControls));
        }
    }
    if (request.target && !HasExactPower(request.test)) {
        return refuse(PowerField::Target,
                      "target: the controls needed are searched only for tests with exact power "
                      "(deficit, bayes-deficit, udt); give controls for a simulated power");
    }
    if (request.target) {
        if (!std::isfinite(*request.target) || !(*request.target > 0 && *request.target < 1)) {
            return refuse(PowerField::Target,
                          "target must lie strictly between 0 and 1 (got " +
                              FormatNumber(*request.target) + ")");
        }
    }
    if (!std::isfinite(request.alpha) || !(request.alpha > 0 && request.alpha <= 0.5)) {
        return refuse(PowerField::Alpha,
                      "alpha must lie above 0 and at most 0.5 (got " + FormatNumber(request.alpha) +
                          ")");
    }
    if (request.tails != 0 && request.tails != 1 && request.tails != 2) {
        return refuse(PowerField::Tails, "tails must be 1 or 2");
    }
    if (request.replicates != 0 && (request.replicates < 1000 || request.replicates > 10'000'000)) {
        return refuse(PowerField::Replicates,
                      "replicates must be a whole number from 1000 to 10000000");
    }
    return std::nullopt;
}

double DifferenceDelta(double deltaX, double deltaY, double r, double sdX, double sdY)
{
    const Real sx = sdX;
    const Real sy = sdY;
    const Real variance = sx * sx + sy * sy - 2.0L * static_cast<Real>(r) * sx * sy;
    return static_cast<double>((deltaX * sx - deltaY * sy) / std::sqrt(variance));
}

// One-tailed in the direction of delta: P(T <= t_alpha) at non-centrality -|d| (for delta > 0
// this is 1 - P(T <= t_{1-alpha}) at d, by the reflection T -> -T). Two-tailed:
// P(T <= t_{alpha/2}) + 1 - P(T <= t_{1-alpha/2}), the second term likewise reflected.
double ExactPower(double delta, std::int32_t controls, double alpha, int tails)
{
    const std::int32_t nu = controls - 1;
    const Real d = StatisticNoncentrality(delta, controls);
    if (tails == 2) {
        const Real t = CentralTQuantile(nu, static_cast<Real>(alpha) / 2.0L);
        return static_cast<double>(NonCentralTCdf(nu, d, t) + NonCentralTCdf(nu, -d, t));
    }
    const Real t = CentralTQuantile(nu, alpha);
    return static_cast<double>(NonCentralTCdf(nu, -std::fabs(d), t));
}

double ExactTQuantile(std::int32_t nu, double q)
{
    return static_cast<double>(CentralTQuantile(nu, q));
}

double PowerLimit(double delta, double alpha, int tails)
{
    const Real d = delta;
    if (tails == 2) {
        const Real z = NormalQuantile(static_cast<Real>(alpha) / 2.0L);
        return static_cast<double>(NormalCdfExact(z - d) + NormalCdfExact(z + d));
    }
    return static_cast<double>(NormalCdfExact(NormalQuantile(alpha) + std::fabs(d)));
}

// The bound over N in [first, last], with nu = N - 1, t_{q,nu} the lower q-quantile of the
// central t (q = alpha one-tailed, alpha/2 two-tailed) and, by symmetry, delta <= 0 and
// d_N = delta sqrt(N / (N + 1)). Three facts carry it:
//  1. t_{q,nu} grows with nu for q < 1/2, and d_N falls (grows in size) with N. The lower tail
//     P(T <= t_{q,nu}) = E[Phi(t_{q,nu} S + |d_N|)], S = sqrt(V / nu), grows with both, so over
//     the block it is at most E[Phi(t S_nu + b)] with t = t_{q,last-1} and b = |d_last|; the
//     upper tail E[Phi(t_{q,nu} S - |d_N|)] at most E[Phi(t S_nu - |d_first|)].
//  2. S^2 = Gamma(nu/2)/(nu/2) is smaller in the convex order for larger nu (it is the
//     conditional mean of the smaller-nu variable given the larger-nu one, by the beta
//     splitting of gamma variates), so E[chi(S_nu^2)] falls with nu for a convex chi.
//  3. psi(u) = Phi(t sqrt(u) + b) + K u^2 is convex with K from CurvatureBound, and
//     E[S^4] = 1 + 2/nu; so E[psi-part] at nu <= its value at nu0 = first - 1 plus
//     2K (1/nu0 - 1/nu). The upper tail has b <= 0, convex with K = 0.
// Each term at nu0 is a non-central t distribution function; kBoundSlack covers their errors.
double PowerUpperBound(double delta, std::int32_t first, std::int32_t last, double alpha, int tails)
{
    const Real q = tails == 2 ? static_cast<Real>(alpha) / 2.0L : static_cast<Real>(alpha);
    const Real size = std::fabs(static_cast<Real>(delta));
    const std::int32_t nu0 = first - 1;
    const Real t = CentralTQuantile(last - 1, q);
    const Real dLast =
        -size * std::sqrt(static_cast<Real>(last) / (static_cast<Real>(last) + 1.0L));
    const Real curvature = CurvatureBound(t, -dLast);
    Real bound = NonCentralTCdf(nu0, dLast, t) +
        2.0L * curvature * (1.0L / nu0 - 1.0L / static_cast<Real>(last - 1));
    if (tails == 2) {
        const Real dFirst =
            -size * std::sqrt(static_cast<Real>(first) / (static_cast<Real>(first) + 1.0L));
        // E[Phi(t S - |d_first|)] = P(T <= t) at non-centrality +|d_first|.
        bound += NonCentralTCdf(nu0, -dFirst, t);
    }
    return static_cast<double>(bound + kBoundSlack);
}

// Walks N upwards from `minimum`. Where a block [next, next + width - 1] has a bound below the
// target, the whole block falls short and the next block is tried twice as wide; where it does
// not, the width is halved; a block of one is the exact power itself, which either reaches the
// target (the answer: every smaller N has been shown short) or moves the walk on by one.
ControlsNeeded FindControlsNeeded(double delta, double target, double alpha, int tails,
                                  std::int32_t minimum)
{
    ControlsNeeded result;
    result.limit = PowerLimit(delta, alpha, tails);
    result.belowLimit = target < result.limit;
    // The walk runs also for a target at or above the limit: the answer "not reachable" then
    // rests on every N of the search shown short, not only on the limit.
    std::int32_t next = minimum;
    std::int32_t width = 1;
    while (next <= kMaximumControls) {
        if (width > 1) {
            const std::int32_t last = std::min(kMaximumControls, next + width - 1);
            if (PowerUpperBound(delta, next, last, alpha, tails) < target) {
                next = last + 1;
                width = std::min(width * 2, kMaximumControls);
            } else {
                width /= 2;
            }
            continue;
        }
        const double power = ExactPower(delta, next, alpha, tails);
        if (power >= target) {
            result.reachable = true;
            result.controls = next;
            result.power = power;
            return result;
        }
        ++next;
        width = 2;
    }
    result.powerAtMaximum = ExactPower(delta, kMaximumControls, alpha, tails);
    return result;
}

bool HasExactPower(PowerTest test)
{
    return test == PowerTest::Deficit || test == PowerTest::BayesDeficit ||
        test == PowerTest::Unstandardized;
}

PowerAnswer ComputeExactPower(const PowerRequest& request)
{
    PowerAnswer answer;
    answer.tails = EffectiveTails(request);
    answer.statisticDelta = request.test == PowerTest::Unstandardized
        ? DifferenceDelta(request.delta, request.deltaY, request.r, request.sdX, request.sdY)
        : request.delta;
    answer.limit = PowerLimit(answer.statisticDelta, request.alpha, answer.tails);
    if (request.controls) {
        answer.power =
            ExactPower(answer.statisticDelta, *request.controls, request.alpha, answer.tails);
    } else {
        answer.needed = FindControlsNeeded(answer.statisticDelta, *request.target, request.alpha,
                                           answer.tails, MinimumControls(request.test));
        if (answer.needed->reachable) {
            answer.power = answer.needed->power;
        }
    }
    return answer;
}

}  // namespace peltaro
