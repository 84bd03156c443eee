/*
 * Estimates the power of a difference test by running it on drawn summaries instead of raw scores.
 * A drawer, built once per run from the request, turns a block's random variates into one control
 * sample's statistics and one patient; the test is applied to them and rejections are counted per
 * block. After the blocks finish, the counts are added up into a proportion with its binomial
 * standard error. ComputePower hands tests with exact power elsewhere and fills in the default
 * replicates for the others. Both simulators dereference request.controls, so N must be present.
 */
#include "analysis/power_simulation.h"

#include <array>
#include <cmath>

#include "analysis/bayesian_tests.h"
#include "analysis/single_case_tests.h"

namespace peltaro {

namespace {

// Critical value of a t statistic with nu degrees of freedom: p < alpha exactly when the
// statistic (taken in the tested direction, or its size for two tails) exceeds it.
double CriticalT(std::int32_t nu, double alpha, int tails)
{
    // The quantile is taken in the lower tail, where it is zero or negative for alpha up to 0.5;
    // the symmetry of t makes its negation the upper critical value. Two tails at alpha 0.05 use
    // the 0.025 quantile.
    return -ExactTQuantile(nu, tails == 2 ? alpha / 2.0 : alpha);
}

// One replicate's control summary and patient.
struct Replicate {
    double meanX, meanY, sdX, sdY, r, patientX, patientY;
};

// Draws replicates of the scenario: population means 0, SDs sX, sY, correlation r, the patient
// shifted by (dX sX, dY sY).
class ReplicateDrawer {
public:
    // The l values are the Cholesky factor of the population covariance. With sdY = 10 and r =
    // 0.6, l21 = 6 and l22 = 8, and 36 + 64 gives back the variance 100. |r| < 1 keeps l22 above
    // zero.
    ReplicateDrawer(const PowerRequest& request, double sdX, double sdY)
        : n_(*request.controls), l11_(sdX), l21_(request.r * sdY),
          l22_(sdY * std::sqrt(1.0 - request.r * request.r)), shiftX_(request.delta * sdX),
          shiftY_(request.deltaY * sdY), rootN_(std::sqrt(static_cast<double>(n_))),
          dfA_(static_cast<double>(n_ - 1)), dfB_(static_cast<double>(n_ - 2))
    {}

    // The order of the draws is part of the result: swapping two of them changes what a given seed
    // produces.
    Replicate Draw(montecarlo::BlockVariates& v) const
    {
        // Control means ~ Normal(0, Sigma / N), Sigma = L L'.
        const double e1 = v.Normal();
        const double e2 = v.Normal();
        const double meanX = l11_ * e1 / rootN_;
        // Sharing e1 with meanX is what correlates the two means by r.
        const double meanY = (l21_ * e1 + l22_ * e2) / rootN_;
        // Bartlett factor B (lower triangular) of Wishart(I, N - 1) = B B'; then the
        // cross-product matrix A = L B B' L' = C C' with C = L B.
        const double b11 = std::sqrt(v.ChiSquare(dfA_));
        // One degree of freedom fewer than b11, so N must be at least 3.
        const double b22 = std::sqrt(v.ChiSquare(dfB_));
        const double b21 = v.Normal();
        const double c11 = l11_ * b11;
        const double c21 = l21_ * b11 + l22_ * b21;
        const double c22 = l22_ * b22;
        // Dividing the cross-products by N - 1 gives the sample variances and covariance.
        const double varX = c11 * c11 / dfA_;
        const double varY = (c21 * c21 + c22 * c22) / dfA_;
        const double covXY = c11 * c21 / dfA_;
        // The patient ~ Normal(shift, Sigma).
        const double f1 = v.Normal();
        const double f2 = v.Normal();
        Replicate rep{};
        rep.meanX = meanX;
        rep.meanY = meanY;
        rep.sdX = std::sqrt(varX);
        rep.sdY = std::sqrt(varY);
        // With c11 positive this equals c21 / sqrt(c21^2 + c22^2), so a nonzero c22 keeps the
        // sample correlation inside (-1, 1).
        rep.r = covXY / (rep.sdX * rep.sdY);
        rep.patientX = shiftX_ + l11_ * f1;
        rep.patientY = shiftY_ + l21_ * f1 + l22_ * f2;
        return rep;
    }

private:
    // Must stay the first member: members are initialized in declaration order, and rootN_, dfA_
    // and dfB_ are computed from it.
    std::int32_t n_;
    double l11_, l21_, l22_, shiftX_, shiftY_, rootN_, dfA_, dfB_;
};

SimulatedPower Summary(const std::array<std::int64_t, montecarlo::kBlockCount>& rejected,
                       std::int64_t replicates)
{
    SimulatedPower result;
    result.replicates = replicates;
    for (std::int64_t count : rejected) {
        result.rejections += count;
    }
    // Both counts are converted before dividing, since integer division would give 0. For 59 400
    // rejections in 100 000 replicates the power is 0.594 and the standard error about 0.0016;
    // with no rejections, or nothing but rejections, the error is 0.
    result.power = static_cast<double>(result.rejections) / static_cast<double>(replicates);
    result.standardError =
        std::sqrt(result.power * (1.0 - result.power) / static_cast<double>(replicates));
    return result;
}

}  // namespace

SimulatedPower SimulateDifferencePower(const PowerRequest& request, std::int64_t replicates,
                                       std::uint64_t seed, const montecarlo::RunControl& control)
{
    const std::int32_t n = *request.controls;
    const int tails = EffectiveTails(request);
    const bool revised = request.test == PowerTest::RevisedStandardized;
    // The revised test is unchanged by the scale of each task, so it runs on unit SDs.
    const ReplicateDrawer drawer(request, revised ? 1.0 : request.sdX, revised ? 1.0 : request.sdY);
    // Depends on N, alpha and tails alone, so one value serves the whole run.
    const double critical = CriticalT(n - 1, request.alpha, tails);
    // The direction tested by one tail: that of the expected difference.
    const double expected = revised
        ? request.delta - request.deltaY
        : DifferenceDelta(request.delta, request.deltaY, request.r, request.sdX, request.sdY);
    // An expected difference of exactly zero is tested on the positive side.
    const double direction = expected < 0 ? -1.0 : 1.0;

    // Indexed by block, so replicates of different blocks do not write to the same counter and the
    // total does not depend on the order in which blocks finish.
    std::array<std::int64_t, montecarlo::kBlockCount> rejected{};
    montecarlo::RunBlocks(
        replicates, seed, control, [&](montecarlo::BlockVariates& v, int block, std::int64_t) {
            const Replicate rep = drawer.Draw(v);
            double statistic = 0;  // signed: positive when the patient is relatively higher on X
            if (revised) {
                // Standardized by the drawn sample's mean and SD, as the test would do with real
                // controls, not by the population values.
                const double zX = (rep.patientX - rep.meanX) / rep.sdX;
                const double zY = (rep.patientY - rep.meanY) / rep.sdY;
                const double t =
                    RevisedStandardizedT(RevisedStandardizedQuadratic(rep.r, n, zX, zY));
                // The direction is taken from zX - zY, so the one-tailed comparison below can tell
                // the two sides apart.
                statistic = zX - zY < 0 ? -t : t;
            } else {
                const double d = (rep.patientX - rep.meanX) - (rep.patientY - rep.meanY);
                const double variance =
                    rep.sdX * rep.sdX + rep.sdY * rep.sdY - 2.0 * rep.sdX * rep.sdY * rep.r;
                // The factor (N + 1) / N adds the sampling error of the control means. With both
                // SDs 10, r = 0.5 and N = 20, the variance is 100, the divisor sqrt(105) = 10.25,
                // and d = -20 gives about -1.95.
                statistic = d / std::sqrt(variance * (n + 1.0) / n);
            }
            // Multiplying by direction folds the tested side onto the positive one: with direction
            // -1, a statistic of -2.1 is compared as 2.1, while +2.1 becomes -2.1 and cannot
            // reject.
            const bool reject =
                tails == 2 ? std::fabs(statistic) > critical : direction * statistic > critical;
            if (reject) {
                ++rejected[static_cast<std::size_t>(block)];
            }
        });
    return Summary(rejected, replicates);
}

SimulatedPower SimulateBayesDifferencePower(const PowerRequest& request, std::int64_t replicates,
                                            std::uint64_t seed, std::int64_t iterations,
                                            const montecarlo::RunControl& control)
{
    const std::int32_t n = *request.controls;
    const int tails = EffectiveTails(request);
    const ReplicateDrawer drawer(request, 1.0, 1.0);
    const double direction = request.delta - request.deltaY < 0 ? -1.0 : 1.0;
    // The outer run already spreads the replicates over threads, so each inner test stays on one.
    // It shares the caller's cancel flag, so a cancellation can also reach a test in progress.
    montecarlo::RunControl inner;
    inner.threads = 1;
    inner.cancel = control.cancel;
    const CovariateData noCovariates;

    std::array<std::int64_t, montecarlo::kBlockCount> rejected{};
    montecarlo::RunBlocks(
        replicates, seed, control, [&](montecarlo::BlockVariates& v, int block, std::int64_t j) {
            const Replicate rep = drawer.Draw(v);
            // X comes first and Y second, matching the order of the patient's scores passed to
            // BayesianDiscrepancy.
            const TaskStatistics tasks[] = {{rep.meanX, rep.sdX, {}}, {rep.meanY, rep.sdY, {}}};
            const ConditionalModel model = ConditionOnCovariates(tasks, rep.r, noCovariates, n);
            BayesSettings settings;
            settings.Prior = BayesPrior::Calibrated;
            settings.Iterations = iterations;
            // Each replicate's inner run has generators of its own, made from a block state
            // that no outer block uses.
            settings.Seed =
                montecarlo::BlockState(seed, montecarlo::kBlockCount + static_cast<int>(j));
            const BayesDiscrepancyResult test =
                BayesianDiscrepancy(rep.patientX, rep.patientY, model,
                                    TestChoice::RevisedStandardized, settings, inner);
            // The conditional binds more loosely than &&, so the check on the side belongs to the
            // one-tailed case alone. A Z of exactly 0 rejects in neither direction.
            const bool reject = tails == 2 ? test.PTwoTailed < request.alpha
                                           : direction * test.Z > 0 && test.MeanQ < request.alpha;
            if (reject) {
                ++rejected[static_cast<std::size_t>(block)];
            }
        });
    return Summary(rejected, replicates);
}

std::int64_t DefaultReplicates(PowerTest test)
{
    // Each Bayesian replicate runs a simulation of its own: 2 000 replicates of 10 000 iterations
    // already make 20 million.
    return test == PowerTest::BayesDifference ? kDefaultBayesPowerReplicates
                                              : kDefaultPowerReplicates;
}

PowerAnswer ComputePower(const PowerRequest& request, const montecarlo::RunControl& control)
{
    // Target requests must end here, because the simulated path below needs a given N.
    if (HasExactPower(request.test)) {
        return ComputeExactPower(request);
    }
    PowerAnswer answer;
    answer.tails = EffectiveTails(request);
    answer.simulated = true;
    // The divisor is the SD of a difference between two unit-SD scores with correlation r.
    // Deviations of -2 and 0 with r = 0.5 give -2 / 1 = -2.
    answer.statisticDelta = (request.delta - request.deltaY) / std::sqrt(2.0 - 2.0 * request.r);
    answer.limit = RevisedStandardizedLimit(request);
    answer.replicates =
        request.replicates != 0 ? request.replicates : DefaultReplicates(request.test);
    if (request.test == PowerTest::BayesDifference) {
        answer.iterations = kDefaultBayesPowerIterations;
    }
    const SimulatedPower simulated = request.test == PowerTest::BayesDifference
        ? SimulateBayesDifferencePower(request, answer.replicates, request.seed,
                                       kDefaultBayesPowerIterations, control)
        : SimulateDifferencePower(request, answer.replicates, request.seed, control);
    answer.power = simulated.power;
    answer.powerSe = simulated.standardError;
    // The needed field stays empty, which PowerReportLines reads as a question about the power at
    // a given N.
    return answer;
}

double RevisedStandardizedLimit(const PowerRequest& request)
{
    const double shift = (request.delta - request.deltaY) / std::sqrt(2.0 - 2.0 * request.r);
    return PowerLimit(shift, request.alpha, EffectiveTails(request));
}

}  // namespace peltaro
