/*
 * Computes the Bayesian deficit and discrepancy tests by drawing from the posterior of the
 * controls' mean and covariance, and joins them into one analysis with a verdict. The full
 * analysis checks its inputs, conditions the tasks on the covariates, runs the deficit test for X
 * and Y and then the discrepancy test, and passes their p values to the dissociation rule. Each
 * iteration yields one effect size, kept for the quantiles, and one probability, added to its
 * block's sums. The three runs reuse one buffer, so each must finish its summaries before the next
 * starts.
 */
#include "analysis/bayesian_tests.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/extended.h"
#include "analysis/single_case_tests.h"
#include "montecarlo/sample_summary.h"
#include "montecarlo/variates.h"

namespace peltaro {

namespace {

using montecarlo::BlockVariates;
using montecarlo::Phi;

// The 95% equal-tailed credible interval.
constexpr std::array<double, 2> kLimits = {0.025, 0.975};

// The calibrated prior gives up beyond this many covariance draws per iteration on average.
constexpr std::int64_t kMaxDrawsPerIteration = 50;

// Draws of one block counted locally and added to the run's total this often.
constexpr std::int64_t kDrawFlush = 1024;

using Subject = BayesianRefusal::Reason::Subject;

// The needed size goes into the refusal along with k, so the message can state both. A sample
// exactly equal to needed passes.
void RequireSampleSize(std::int32_t sampleSize, int needed, Subject needs, int k)
{
    if (sampleSize < needed) {
        throw BayesianRefusal::SampleTooSmall(needs, k, needed);
    }
}

// The deficit test needs nu = N - k - 1 >= 2.
void RequireDeficitSample(std::int32_t sampleSize, int k)
{
    RequireSampleSize(sampleSize, k + 3, Subject::DeficitTest, k);
}

// The discrepancy test needs nu - 1 >= 1 for its Bartlett decomposition: N >= k + 4 with the
// calibrated prior (nu = N - k - 2), N >= k + 2 with the standard one (nu = N - k).
void RequireDiscrepancySample(std::int32_t sampleSize, int k, BayesPrior prior)
{
    // With one covariate the calibrated prior needs 5 controls and the standard one 3, though the
    // deficit test's own minimum of 4 also applies in the full analysis.
    if (prior == BayesPrior::Calibrated) {
        RequireSampleSize(sampleSize, k + 4, Subject::CalibratedPrior, k);
    } else {
        RequireSampleSize(sampleSize, k + 2, Subject::StandardPrior, k);
    }
}

// Per-block draw counts of the calibrated prior, each on its own cache line.
struct alignas(64) BlockDraws {
    // total keeps every draw of the block for the final count, while unflushed restarts at zero
    // whenever its draws are added to the shared counter.
    std::int64_t total = 0;
    std::int64_t unflushed = 0;
};

}  // namespace

void CheckBayesSettings(const BayesSettings& settings)
{
    // Both ends of the range are allowed, and both are given to the refusal for its message.
    if (settings.Iterations < montecarlo::kMinIterations ||
        settings.Iterations > montecarlo::kMaxIterations) {
        throw BayesianRefusal::IterationsOutOfRange(montecarlo::kMinIterations,
                                                    montecarlo::kMaxIterations);
    }
}

namespace {

// The deficit test with `sample` as the room for the M draws of z_i (resized to M; its
// contents are overwritten).
BayesDeficitResult DeficitRun(double patient, const ConditionalModel& model,
                              const BayesSettings& settings, const montecarlo::RunControl& control,
                              std::vector<double>& sample)
{
    const int k = model.CovariateCount;
    const std::int32_t sampleSize = model.SampleSize;
    RequireDeficitSample(sampleSize, k);
    const std::int32_t nu = sampleSize - k - 1;
    // Index 0 is the task under test, so Y needs a model built for Y alone.
    const double predicted = model.Predicted[0];
    const double sd = model.Sd[0];
    const double h = model.Leverage;

    BayesDeficitResult result;
    result.Df = nu;
    result.Z = (patient - predicted) / sd;

    // The exact percentage. Without covariates the deficit test's own computation, so that its
    // digits are those of the frequentist report.
    DeficitResult exact;
    if (k == 0) {
        exact = DeficitTest(patient, predicted, sd, sampleSize);
    } else {
        const Real n = sampleSize;
        // The factor (n - 1) / nu corrects an SD based on n - 1 for the degrees of freedom spent
        // on covariates: with N = 20 and k = 2 it is 19 / 17. The 1 + h adds the uncertainty of
        // the predicted score to the patient's own spread.
        const Real t = (Real(patient) - predicted) /
                       (Real(sd) * std::sqrt((n - 1) * (1 + Real(h)) / nu));
        exact = DeficitProbabilities(StoreDouble(t), nu);
    }
    result.T = exact.T;
    result.POneTailed = exact.POneTailed;
    result.Percent = exact.Percent;

    const std::int64_t m = settings.Iterations;
    // This is the sum of squares behind the variance. With N = 20 and variance 100 it is 1900, so
    // a chi-square draw of 19 gives back a variance of 100 and a draw of 25 gives 76.
    const double scale = (static_cast<double>(sampleSize) - 1) * model.Variance[0];
    const double degrees = nu;
    std::vector<double>& z = sample;
    z.resize(static_cast<std::size_t>(m));
    std::array<montecarlo::BlockSums, montecarlo::kBlockCount> sumsP{};
    montecarlo::RunBlocks(m, settings.Seed, control,
                          [&](BlockVariates& variates, int block, std::int64_t i) {
                              const double sigma2 = scale / variates.ChiSquare(degrees);
                              // The mean is drawn given the variance just drawn, with variance h *
                              // sigma2, so sigma2 must come first. The same sigma2 then scales zi,
                              // which keeps the two parameters in their joint posterior.
                              const double mu = predicted + std::sqrt(h * sigma2) * variates.Normal();
                              const double zi = (patient - mu) / std::sqrt(sigma2);
                              // Iteration i writes only its own slot and its own block's sum, so
                              // these writes need no lock.
                              z[static_cast<std::size_t>(i)] = zi;
                              sumsP[static_cast<std::size_t>(block)].Add(Phi(zi));
                          });
    const montecarlo::MeanEstimate meanP = montecarlo::MeanOfBlocks(sumsP, m);
    // This mean estimates the same quantity as the exact Percent and serves to compare with it;
    // the reported p does not use it.
    result.SimulatedPercent = 100 * meanP.mean;
    result.SimulatedPercentMcse = 100 * meanP.mcse;
    const std::vector<montecarlo::QuantileEstimate> limits = montecarlo::SampleQuantiles(z, kLimits);
    // The order follows kLimits: the 2.5% quantile first, then the 97.5% one.
    result.ZLower = limits[0].value;
    result.ZUpper = limits[1].value;
    result.ZLowerMcse = limits[0].mcse;
    result.ZUpperMcse = limits[1].mcse;
    // Phi is increasing, so the limits can be converted directly and stay in order: a ZLower of
    // -1.96 becomes about 2.5%.
    result.PercentLower = 100 * Phi(result.ZLower);
    result.PercentUpper = 100 * Phi(result.ZUpper);
    return result;
}

// The discrepancy test with `sample` as the room for the M draws of z*_i.
BayesDiscrepancyResult DiscrepancyRun(double patientX, double patientY,
                                      const ConditionalModel& model, TestChoice choice,
                                      const BayesSettings& settings,
                                      const montecarlo::RunControl& control,
                                      std::vector<double>& sample)
{
    const int k = model.CovariateCount;
    const std::int32_t sampleSize = model.SampleSize;
    const bool calibrated = settings.Prior == BayesPrior::Calibrated;
    RequireDiscrepancySample(sampleSize, k, settings.Prior);
    // With N = 20 and k = 1 this is 17 for the calibrated prior and 19 for the standard one.
    const std::int32_t nu = calibrated ? sampleSize - k - 2 : sampleSize - k;
    const double nMinus1 = static_cast<double>(sampleSize) - 1;

    // The scale Psi: A = (N - 1) S_c, shrunk by (N - k - 2) / (N - k - 1) for the calibrated
    // prior; and its lower Cholesky factor C.
    std::array<double, 3> psi = {nMinus1 * model.Variance[0], nMinus1 * model.Covariance,
                                 nMinus1 * model.Variance[1]};
    if (calibrated) {
        for (double& entry : psi) {
            // nu is already N - k - 2 here, so nu / (nu + 1) is the shrink factor, 17 / 18 in the
            // case of N = 20 and k = 1. Multiplying before dividing avoids an integer quotient,
            // since entry is a double.
            entry = entry * nu / (nu + 1);
        }
    }
    // The factor is lower triangular with C C' = Psi. For Psi entries 4, 2 and 5 it gives c11 = 2,
    // c21 = 1 and c22 = 2.
    const double c11 = std::sqrt(psi[0]);
    const double c21 = psi[1] / c11;
    const double c22Squared = psi[2] - c21 * c21;
    // Written as a negated comparison so that a NaN, as a zero variance of X can produce, is
    // refused along with zero and negative values.
    if (!(c22Squared > 0)) {
        throw BayesianRefusal::NotPositiveDefinite(BayesianRefusal::Reason::Matrix::PriorScale);
    }
    const double c22 = std::sqrt(c22Squared);

    const double x = patientX;
    const double y = patientY;
    const double predictedX = model.Predicted[0];
    const double predictedY = model.Predicted[1];
    BayesDiscrepancyResult result;
    // The point effect size, from the conditional covariance (the control sample's own when
    // there is no covariate).
    const double rawX = x - predictedX;
    const double rawY = y - predictedY;
    if (choice == TestChoice::RevisedStandardized) {
        // The difference of the two z scores is divided by its own SD. Scores of -2 and -0.5 with
        // r = 0.5 give -1.5 / 1 = -1.5.
        const double r = model.Covariance / (model.Sd[0] * model.Sd[1]);
        result.Z = (rawX / model.Sd[0] - rawY / model.Sd[1]) / std::sqrt(2 - 2 * r);
    } else {
        result.Z = (rawX - rawY) / std::sqrt(model.Variance[0] + model.Variance[1] -
                                             2 * model.Covariance);
    }
    // The patient's side is fixed once from the point estimate, so that every draw is judged in
    // the same direction. Zero counts as positive here, and its p is set separately below.
    const double side = result.Z >= 0 ? 1 : -1;

    const std::int64_t m = settings.Iterations;
    const std::int64_t maxDraws = kMaxDrawsPerIteration * m;
    const double degrees = nu;
    const double sqrtH = std::sqrt(model.Leverage);
    const bool standardized = choice == TestChoice::RevisedStandardized;
    std::vector<double>& zStar = sample;
    zStar.resize(static_cast<std::size_t>(m));
    std::array<montecarlo::BlockSums, montecarlo::kBlockCount> sumsQ{};
    std::array<BlockDraws, montecarlo::kBlockCount> blockDraws{};
    // Shared by all blocks and only a running count, so relaxed ordering is enough; no other data
    // is published through it.
    std::atomic<std::int64_t> flushedDraws{0};
    const auto tooManyDraws = [] { return BayesianRefusal::TooManyDraws(kMaxDrawsPerIteration); };
    montecarlo::RunBlocks(m, settings.Seed, control, [&](BlockVariates& variates, int block,
                                                         std::int64_t i) {
        double s11 = 0;
        double s12 = 0;
        double s22 = 0;
        double rho = 0;
        const auto b = static_cast<std::size_t>(block);
        for (;;) {
            BlockDraws& counts = blockDraws[b];
            // Counted before the acceptance test, so rejected draws are included.
            ++counts.total;
            if (++counts.unflushed == kDrawFlush) {
                // fetch_add returns the value before the addition, hence the second kDrawFlush.
                // This check is what ends the loop when nearly every draw is rejected; flushing in
                // batches keeps the blocks from contending for the counter on each draw.
                if (flushedDraws.fetch_add(kDrawFlush, std::memory_order_relaxed) + kDrawFlush >
                    maxDraws) {
                    throw tooManyDraws();
                }
                counts.unflushed = 0;
            }
            // Bartlett decomposition: B = [[b11, 0], [b21, b22]]; T = B^-T; Sigma = C T T' C'.
            const double b11 = std::sqrt(variates.ChiSquare(degrees));
            // The second chi-square has one degree fewer, which is why nu - 1 must be at least 1.
            const double b22 = std::sqrt(variates.ChiSquare(degrees - 1));
            const double b21 = variates.Normal();
            const double t11 = 1 / b11;
            // The off-diagonal entry of the inverse of B, placed above the diagonal by the
            // transpose. With b11 = 2, b21 = 1 and b22 = 1 it is -0.5, beside t11 = 0.5 and t22 =
            // 1.
            const double t12 = -b21 / (b11 * b22);
            const double t22 = 1 / b22;
            const double m11 = c11 * t11;
            const double m12 = c11 * t12;
            const double m21 = c21 * t11;
            const double m22 = c21 * t12 + c22 * t22;
            // Sigma is the product of C T with its transpose. With c11 = 2, c21 = 1, c22 = 2 and
            // the T above, the rows of C T are (1, -1) and (0.5, 1.5), so s11 = 2, s12 = -1 and
            // s22 = 2.5.
            s11 = m11 * m11 + m12 * m12;
            s12 = m11 * m21 + m12 * m22;
            s22 = m21 * m21 + m22 * m22;
            rho = s12 / std::sqrt(s11 * s22);
            if (!calibrated) {
                break;
            }
            const double u = variates.Uniform();
            // Accepts with probability sqrt(1 - rho^2), squared on both sides to spare the root:
            // 0.8 for rho = 0.6, but about 0.14 for rho = 0.99. High correlations therefore cost
            // many draws.
            if (u * u <= 1 - rho * rho) {
                break;
            }
        }
        const double z1 = variates.Normal();
        const double z2 = variates.Normal();
        const double l11 = std::sqrt(s11);
        const double l21 = s12 / l11;
        // Rounding can make the difference slightly negative when rho is near 1 or -1, and the
        // square root would then be NaN.
        const double l22 = std::sqrt(std::max(0.0, s22 - l21 * l21));
        const double muX = predictedX + sqrtH * (l11 * z1);
        // Reusing z1 gives the two means the correlation of the drawn covariance, each scaled by
        // the leverage.
        const double muY = predictedY + sqrtH * (l21 * z1 + l22 * z2);
        double zi = 0;
        if (standardized) {
            // Y is divided by sqrt(s22), its full SD, and not by l22, which is only the part left
            // after X.
            zi = ((x - muX) / l11 - (y - muY) / std::sqrt(s22)) / std::sqrt(2 - 2 * rho);
        } else {
            zi = ((x - muX) - (y - muY)) / std::sqrt(s11 + s22 - 2 * s12);
        }
        zStar[static_cast<std::size_t>(i)] = zi;
        // Q is the probability of a discrepancy more extreme on the patient's side. For a patient
        // lower on X, side is -1 and this is Phi(zi), so zi = -1.5 adds about 0.067.
        sumsQ[b].Add(Phi(-side * zi));
    });
    std::int64_t draws = 0;
    for (const BlockDraws& counts : blockDraws) {
        draws += counts.total;
    }
    // The running counter misses the unflushed remainder of each block, up to 1023 draws, so the
    // limit is checked again on the exact total. The standard prior draws once per iteration and
    // cannot reach it.
    if (draws > maxDraws) {
        throw tooManyDraws();
    }
    result.Draws = draws;
    result.Acceptance = static_cast<double>(m) / static_cast<double>(draws);

    const montecarlo::MeanEstimate meanQ = montecarlo::MeanOfBlocks(sumsQ, m);
    result.MeanQ = meanQ.mean;
    result.Percent = 100 * meanQ.mean;
    // Twice a one-sided probability can exceed 1 by simulation or by spread of the draws, hence
    // the cap. A point estimate of exactly zero has no side, so p is 1.
    result.PTwoTailed = result.Z == 0 ? 1 : std::min(1.0, 2 * meanQ.mean);
    result.PMcse = 2 * meanQ.mcse;
    const std::vector<montecarlo::QuantileEstimate> limits =
        montecarlo::SampleQuantiles(zStar, kLimits);
    result.ZLower = limits[0].value;
    result.ZUpper = limits[1].value;
    result.ZLowerMcse = limits[0].mcse;
    result.ZUpperMcse = limits[1].mcse;
    const double fromLower = 100 * Phi(-side * result.ZLower);
    const double fromUpper = 100 * Phi(-side * result.ZUpper);
    // With side = 1 the larger effect size gives the smaller percentage, so the ends swap: limits
    // 0.5 and 2.5 give about 30.85% and 0.62%.
    result.PercentLower = std::min(fromLower, fromUpper);
    result.PercentUpper = std::max(fromLower, fromUpper);
    return result;
}

}  // namespace

// The iteration count is used as given: CheckBayesSettings belongs to the caller.
BayesDeficitResult BayesianDeficit(double patient, const ConditionalModel& model,
                                   const BayesSettings& settings,
                                   const montecarlo::RunControl& control)
{
    std::vector<double> sample;
    return DeficitRun(patient, model, settings, control, sample);
}

// The model must hold both tasks, X at index 0 and Y at index 1, in the order of the patient's
// scores.
BayesDiscrepancyResult BayesianDiscrepancy(double patientX, double patientY,
                                           const ConditionalModel& model, TestChoice choice,
                                           const BayesSettings& settings,
                                           const montecarlo::RunControl& control)
{
    std::vector<double> sample;
    return DiscrepancyRun(patientX, patientY, model, choice, settings, control, sample);
}

BayesianAnalysis ComputeBayesianAnalysis(const CaseRecord& record, TestChoice choice,
                                         const CovariateData& covariates,
                                         const BayesSettings& settings,
                                         const montecarlo::RunControl& control)
{
    CheckBayesSettings(settings);
    const int k = covariates.Count();
    if (k > kMaxCovariates) {
        throw BayesianRefusal::TooManyCovariates(kMaxCovariates);
    }
    const auto size = static_cast<std::size_t>(k);
    // The two task lists need k entries and the matrix between covariates k * k, so 2, 2 and 4 for
    // two covariates; without covariates all three must be empty.
    if (covariates.CorrX.size() != size || covariates.CorrY.size() != size ||
        covariates.CorrBetween.size() != size * size) {
        throw BayesianRefusal::IncompleteCorrelations();
    }
    const std::int32_t sampleSize = record.SampleSize;
    // Every refusal before any draw.
    RequireDeficitSample(sampleSize, k);
    RequireDiscrepancySample(sampleSize, k, settings.Prior);
    CheckCorrelationMatrix(record.CorrXY, covariates);

    const TaskStatistics taskX{record.MeanX, record.SdX, covariates.CorrX};
    const TaskStatistics taskY{record.MeanY, record.SdY, covariates.CorrY};
    const std::array<TaskStatistics, 1> onlyX = {taskX};
    const std::array<TaskStatistics, 1> onlyY = {taskY};
    const std::array<TaskStatistics, 2> both = {taskX, taskY};
    // Each deficit test gets a model with its task alone, because DeficitRun reads index 0. The 0
    // takes the place of the X-Y correlation, which a single task does not have.
    const ConditionalModel modelX = ConditionOnCovariates(onlyX, 0, covariates, sampleSize);
    const ConditionalModel modelY = ConditionOnCovariates(onlyY, 0, covariates, sampleSize);
    const ConditionalModel modelXY =
        ConditionOnCovariates(both, record.CorrXY, covariates, sampleSize);

    BayesianAnalysis analysis;
    analysis.Settings = settings;
    analysis.Choice = choice;
    analysis.CovariateCount = k;
    analysis.CovariateDistance = modelXY.Distance;
    // Without covariates there is no distance to judge, and the k > 0 test keeps ChiSquare999 from
    // being called with zero degrees of freedom.
    analysis.CovariatesUnusual = k > 0 && modelXY.Distance > ChiSquare999(k);
    analysis.PredictedX = modelXY.Predicted[0];
    analysis.PredictedY = modelXY.Predicted[1];
    analysis.Covariates = covariates;
    analysis.ConditionalSdX = modelXY.Sd[0];
    analysis.ConditionalSdY = modelXY.Sd[1];
    analysis.ConditionalZX = (record.PatientX - modelXY.Predicted[0]) / modelXY.Sd[0];
    analysis.ConditionalZY = (record.PatientY - modelXY.Predicted[1]) / modelXY.Sd[1];
    // One room for the draws of the three runs: it is allocated and touched once.
    std::vector<double> sample;
    analysis.DeficitX = DeficitRun(record.PatientX, modelX, settings, control, sample);
    analysis.DeficitY = DeficitRun(record.PatientY, modelY, settings, control, sample);
    analysis.Discrepancy = DiscrepancyRun(record.PatientX, record.PatientY, modelXY, choice,
                                          settings, control, sample);
    // The rule receives p values and directions from the Bayesian runs alone. Below means strictly
    // negative, so an effect size of zero does not count as below the controls.
    analysis.Verdict = DissociationRule(
        {analysis.DeficitX.POneTailed, analysis.DeficitX.Z < 0, analysis.DeficitY.POneTailed,
         analysis.DeficitY.Z < 0, analysis.Discrepancy.PTwoTailed});
    return analysis;
}

}  // namespace peltaro
