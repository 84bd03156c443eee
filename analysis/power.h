// Planning a study: the exact power of the deficit test and of the unstandardized difference
// test for a patient who truly lies a given number of control SDs away, its limit with
// unlimited controls, and the smallest number of controls that reaches a target power.
// Plain functions of their arguments on the distributions library; no window system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace peltaro {

// The tests whose power is asked for. The Bayesian deficit test's one-tailed p is the deficit
// test's, so its power is the same number.
enum class PowerTest {
    Deficit,
    BayesDeficit,
    Unstandardized,
    RevisedStandardized,
    BayesDifference
};

// The inputs of one power question, as the user gives them.
enum class PowerField {
    Test,
    Delta,
    DeltaY,
    Correlation,
    SdX,
    SdY,
    Controls,
    Target,
    Alpha,
    Tails,
    Replicates,
    Seed
};

struct PowerRequest {
    PowerTest test = PowerTest::Deficit;
    double delta = 0;   // deviation on X (the only task of a deficit test), in control SDs
    double deltaY = 0;  // deviation on Y (difference tests)
    double r = 0;       // correlation of X and Y in the control population
    double sdX = 1;     // control SDs (the unstandardized test weighs the deviations by them)
    double sdY = 1;
    std::optional<std::int32_t> controls;  // N: the power at N is asked
    std::optional<double> target;          // or the target power: the N needed is asked
    double alpha = 0.05;
    int tails = 0;  // 1 or 2; 0 the test's default (deficit 1, difference 2)
    // Simulated power only: the replicates (0 for the test's default) and the seed.
    std::int64_t replicates = 0;
    std::uint64_t seed = 1;
};

struct PowerInputError {
    PowerField field;
    std::string message;  // names the field, says what it must be
};

// Smallest sample the tests accept: 3 controls for a deficit, 4 for a discrepancy.
std::int32_t MinimumControls(PowerTest test);
// Largest number of controls searched or accepted.
inline constexpr std::int32_t kMaximumControls = 100000;

bool IsDifferenceTest(PowerTest test);
// The number of tails the request asks for (its own, or the test's default).
int EffectiveTails(const PowerRequest& request);

// The first refused input, in the order delta, delta-y, r, sd-x, sd-y, controls/target, alpha,
// tails, replicates; nothing for a valid request. Exactly one of controls and target must be
// given, and a test without exact power takes controls only. |delta| up to 100; |r| < 1;
// SDs > 0; N from MinimumControls to kMaximumControls; target in (0, 1); alpha in (0, 0.5];
// tails 1 or 2 (0 for the default); replicates 0 (the default) or 1000 to 10 000 000.
std::optional<PowerInputError> ValidatePowerRequest(const PowerRequest& request);

// The standardized deviation of the unstandardized difference test:
// (dX sX - dY sY) / sqrt(sX^2 + sY^2 - 2 r sX sY).
double DifferenceDelta(double deltaX, double deltaY, double r, double sdX, double sdY);

// Exact power of a test whose statistic, with N controls and true standardized deviation delta,
// is non-central t with N - 1 degrees of freedom and non-centrality delta / sqrt((N + 1) / N):
// one-tailed in the direction of delta (the lower tail for delta = 0), or two-tailed. Takes
// N >= 2, 0 < alpha <= 0.5 (0.5 one-tailed gives a rejection region t < 0), tails 1 or 2.
double ExactPower(double delta, std::int32_t controls, double alpha, int tails);

// The q-quantile of the central t with nu degrees of freedom, exact also above 1000 degrees of
// freedom (where the library's central t distribution function is a normal approximation).
double ExactTQuantile(std::int32_t nu, double q);

// The power with unlimited controls: Phi(z_alpha - |delta|) one-tailed,
// Phi(z_{alpha/2} - delta) + Phi(z_{alpha/2} + delta) two-tailed.
double PowerLimit(double delta, double alpha, int tails);

struct ControlsNeeded {
    bool reachable = false;     // some N within the search reaches the target
    bool belowLimit = false;    // target < limit (otherwise no N can reach it)
    std::int32_t controls = 0;  // the smallest N reaching the target (reachable only)
    double power = 0;           // the power at that N (reachable only)
    double limit = 0;
    double powerAtMaximum = 0;  // not reached: the power at kMaximumControls
};

// The smallest N from `minimum` up to kMaximumControls with ExactPower(N) >= target. Power is
// not assumed to grow with N: every smaller N is shown to fall short, one by one or a block at
// a time through a proven upper bound of the power over the block (see the .cpp).
ControlsNeeded FindControlsNeeded(double delta, double target, double alpha, int tails,
                                  std::int32_t minimum);

// An upper bound of ExactPower(N) over every N in [first, last] (first >= 3), from two
// non-central t evaluations per tail; exposed for its tests.
double PowerUpperBound(double delta, std::int32_t first, std::int32_t last, double alpha,
                       int tails);

// The answer to one valid request.
struct PowerAnswer {
    int tails = 1;
    double statisticDelta = 0;  // delta of the test statistic (the difference's, for udt)
    bool simulated = false;
    std::int64_t replicates = 0;    // simulated power: replicates run (the seed is the request's)
    std::int64_t iterations = 0;    // Monte Carlo iterations of each replicate's test (Bayesian)
    std::optional<double> power;    // at request.controls, or at the N found for a target
    std::optional<double> powerSe;  // simulated power only
    double limit = 0;
    std::optional<ControlsNeeded> needed;  // target requests
};

// Whether the request's power is exact (deficit, Bayesian deficit, unstandardized difference).
bool HasExactPower(PowerTest test);

// Answers a request that ValidatePowerRequest accepts, for a test with exact power.
PowerAnswer ComputeExactPower(const PowerRequest& request);

}  // namespace peltaro
