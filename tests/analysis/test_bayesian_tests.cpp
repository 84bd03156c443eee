// The Bayesian deficit and discrepancy tests: the published check values of the example
// worksheet (seed 1, a million iterations), reproducibility over thread counts, the exact
// reduction without covariates, the covariate core, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "analysis/bayesian_tests.h"
#include "analysis/single_case_tests.h"
#include "stats/gamma_distribution.h"
#include "tests/support/recording_feedback.h"

namespace peltaro {
namespace {

// The check values are quoted to 10 decimals; the C library's log, sqrt and erfc may differ in
// their last bit between machines, which moves a quantile of a million draws far less than that.
constexpr double kCheck = 1e-9;

// Twenty controls with X at 100 +- 15, Y at 98 +- 12 and a correlation of 0.6; the patient scores
// 80 and 95. That gives z = -20/15 = -1.3333 on X, -3/12 = -0.25 on Y and, for the standardized
// difference, -1.0833 / sqrt(2 - 2 * 0.6) = -1.2112.
const CaseRecord kExample{100, 15, 98, 12, 0.6, 20, 80, 95};

// The defaults are the seed and iteration count for which the check values hold; tests that need
// only agreement or a refusal pass smaller counts to save time.
BayesSettings Settings(BayesPrior prior, std::int64_t iterations = 1'000'000,
                       std::uint64_t seed = 1)
{
    BayesSettings settings;
    settings.Prior = prior;
    settings.Iterations = iterations;
    settings.Seed = seed;
    return settings;
}

// Sets the thread count alone and leaves the rest of the control at its defaults; the cancellation
// test adds its flag to such a control.
montecarlo::RunControl Threads(int threads)
{
    montecarlo::RunControl control;
    control.threads = threads;
    return control;
}

// Pins the random stream itself: a change in how numbers are drawn, or in the order they are used,
// moves these figures even if the statistics stay correct.
TEST(BayesianCheckValues, ExampleWorksheetSeedOne)
{
    const BayesianAnalysis calibrated =
        ComputeBayesianAnalysis(kExample, TestChoice::RevisedStandardized, CovariateData{},
                                Settings(BayesPrior::Calibrated), Threads(2));
    EXPECT_NEAR(calibrated.DeficitX.ZLower, -1.9332250303, kCheck);
    EXPECT_NEAR(calibrated.DeficitX.ZUpper, -0.7156726363, kCheck);
    EXPECT_NEAR(calibrated.Discrepancy.MeanQ, 0.1334244365, kCheck);
    EXPECT_NEAR(calibrated.Discrepancy.ZLower, -1.8568299921, kCheck);
    EXPECT_NEAR(calibrated.Discrepancy.ZUpper, -0.5197655488, kCheck);

    // The deficit does not depend on the prior: only the discrepancy moves.
    const BayesianAnalysis standard =
        ComputeBayesianAnalysis(kExample, TestChoice::RevisedStandardized, CovariateData{},
                                Settings(BayesPrior::Standard), Threads(2));
    // Exact equality, not kCheck: the deficit must use the same draws under both priors.
    EXPECT_EQ(standard.DeficitX.ZLower, calibrated.DeficitX.ZLower);
    EXPECT_NEAR(standard.Discrepancy.MeanQ, 0.1227919463, kCheck);
    EXPECT_NEAR(standard.Discrepancy.ZLower, -1.9004055311, kCheck);
    EXPECT_NEAR(standard.Discrepancy.ZUpper, -0.5748812426, kCheck);
    // Under the standard prior no draw is rejected, so the rate is exactly 1.
    EXPECT_EQ(standard.Discrepancy.Acceptance, 1.0);
}

// Compares with EXPECT_EQ throughout, so a difference in the last bit fails; that is what the
// tests on threads and hand-built models need. A member added to the result is covered only once
// it is listed here, and a NaN on both sides would count as a difference.
void ExpectSameDeficit(const BayesDeficitResult& a, const BayesDeficitResult& b)
{
    EXPECT_EQ(a.Df, b.Df);
    EXPECT_EQ(a.Z, b.Z);
    EXPECT_EQ(a.ZLower, b.ZLower);
    EXPECT_EQ(a.ZUpper, b.ZUpper);
    EXPECT_EQ(a.ZLowerMcse, b.ZLowerMcse);
    EXPECT_EQ(a.ZUpperMcse, b.ZUpperMcse);
    EXPECT_EQ(a.T, b.T);
    EXPECT_EQ(a.POneTailed, b.POneTailed);
    EXPECT_EQ(a.Percent, b.Percent);
    EXPECT_EQ(a.PercentLower, b.PercentLower);
    EXPECT_EQ(a.PercentUpper, b.PercentUpper);
    EXPECT_EQ(a.SimulatedPercent, b.SimulatedPercent);
    EXPECT_EQ(a.SimulatedPercentMcse, b.SimulatedPercentMcse);
}

// The same exact comparison for the discrepancy. Draws and Acceptance are included so that the
// number of rejected proposals has to agree too, not only the estimates.
void ExpectSameDiscrepancy(const BayesDiscrepancyResult& a, const BayesDiscrepancyResult& b)
{
    EXPECT_EQ(a.Z, b.Z);
    EXPECT_EQ(a.ZLower, b.ZLower);
    EXPECT_EQ(a.ZUpper, b.ZUpper);
    EXPECT_EQ(a.ZLowerMcse, b.ZLowerMcse);
    EXPECT_EQ(a.ZUpperMcse, b.ZUpperMcse);
    EXPECT_EQ(a.MeanQ, b.MeanQ);
    EXPECT_EQ(a.PTwoTailed, b.PTwoTailed);
    EXPECT_EQ(a.PMcse, b.PMcse);
    EXPECT_EQ(a.Percent, b.Percent);
    EXPECT_EQ(a.PercentLower, b.PercentLower);
    EXPECT_EQ(a.PercentUpper, b.PercentUpper);
    EXPECT_EQ(a.Draws, b.Draws);
    EXPECT_EQ(a.Acceptance, b.Acceptance);
}

// Covers the computed results of both tasks, the discrepancy, the distance and the verdict; the
// settings, the choice and the predicted scores are not compared.
void ExpectSameAnalysis(const BayesianAnalysis& a, const BayesianAnalysis& b)
{
    ExpectSameDeficit(a.DeficitX, b.DeficitX);
    ExpectSameDeficit(a.DeficitY, b.DeficitY);
    ExpectSameDiscrepancy(a.Discrepancy, b.Discrepancy);
    EXPECT_EQ(a.CovariateDistance, b.CovariateDistance);
    EXPECT_EQ(a.Verdict, b.Verdict);
}

// Two covariates (say age and years of education) with their correlations to X, Y and each
// other.
CovariateData TwoCovariates(double patientAge, double patientEducation)
{
    CovariateData data;
    // Mean, SD, the patient's value and the name. The patient (71, 8), for example, is 11 above
    // the first mean and 3 below the second.
    data.Covariates = {{60, 8, patientAge, "C1"}, {11, 3, patientEducation, "C2"}};
    data.CorrX = {-0.4, 0.5};
    data.CorrY = {-0.3, 0.2};
    // The 2 x 2 matrix row by row; the correlation -0.25 has to appear on both sides of the
    // diagonal.
    data.CorrBetween = {1, -0.25, -0.25, 1};
    return data;
}

// A run's digits may depend on the seed and settings but not on how the work is shared out, so the
// comparison is exact.
TEST(BayesianReproducibility, SameDigitsWithOneTwoAndEightThreads)
{
    struct Case {
        TestChoice choice;
        BayesPrior prior;
        CovariateData covariates;
    };
    // The two cases differ in test choice, prior and covariates at once, so that between them they
    // cover both priors, one of them with a conditional model.
    const Case cases[] = {
        {TestChoice::RevisedStandardized, BayesPrior::Calibrated, CovariateData{}},
        {TestChoice::Unstandardized, BayesPrior::Standard, TwoCovariates(71, 8)},
    };
    for (const Case& c : cases) {
        // The odd count 30'011 cannot be divided evenly: 2 threads leave one iteration over and 8
        // leave three, so an uneven last share is tested as well.
        const BayesSettings settings = Settings(c.prior, 30'011, 987654321);
        // The single-threaded run is the reference for the others.
        const BayesianAnalysis one =
            ComputeBayesianAnalysis(kExample, c.choice, c.covariates, settings, Threads(1));
        for (const int threads : {2, 8}) {
            SCOPED_TRACE(threads);
            ExpectSameAnalysis(
                ComputeBayesianAnalysis(kExample, c.choice, c.covariates, settings, Threads(threads)),
                one);
        }
    }
}

// Guards against a seed that is ignored: the reproducibility test would still pass if each run
// used the same fixed stream.
TEST(BayesianReproducibility, AnotherSeedGivesOtherDraws)
{
    const BayesianAnalysis a =
        ComputeBayesianAnalysis(kExample, TestChoice::RevisedStandardized, CovariateData{},
                                Settings(BayesPrior::Calibrated, 10'000, 1), Threads(2));
    const BayesianAnalysis b =
        ComputeBayesianAnalysis(kExample, TestChoice::RevisedStandardized, CovariateData{},
                                Settings(BayesPrior::Calibrated, 10'000, 2), Threads(2));
    EXPECT_NE(a.DeficitX.ZLower, b.DeficitX.ZLower);
    EXPECT_NE(a.Discrepancy.MeanQ, b.Discrepancy.MeanQ);
    // The exact quantities do not depend on the draws.
    EXPECT_EQ(a.DeficitX.Percent, b.DeficitX.Percent);
    // The point estimate comes straight from the scores and control statistics, so it must not
    // move at all.
    EXPECT_EQ(a.Discrepancy.Z, b.Discrepancy.Z);
}

// Without covariates the exact percentage and p of the deficit are the frequentist deficit
// test's, digit for digit; the Monte Carlo mean of Phi(z_i) agrees with the exact value within
// 4 Monte Carlo errors + 1e-4 points. With covariates the exact percentage (from the modified t
// on N - k - 1 degrees of freedom) is checked against the Monte Carlo mean in the same way.
TEST(BayesianDeficit, ExactPercentageIsTheFrequentistOneAndAgreesWithTheDraws)
{
    // The z scores cover both sides and the centre: 2 and 0 in the second case, -2.9 and -1.8 in
    // the third, -2.5 and -0.4 in the last. The third also has the smallest sample that the
    // calibrated prior accepts without covariates, the last a correlation close to 1.
    const CaseRecord cases[] = {
        kExample,
        {100, 15, 98, 12, 0.6, 20, 130, 98},    // above the mean on X, at the mean on Y
        {50, 10, 20, 5, -0.3, 4, 21, 11},       // N = 4, deep deficits
        {0, 1, 0, 1, 0.95, 150, -2.5, -0.4},
    };
    for (const CaseRecord& record : cases) {
        SCOPED_TRACE(record.SampleSize);
        // Required by the frequentist analysis as an argument; what it records isn't looked at
        // here.
        testing::RecordingFeedback feedback;
        const AnalysisResult frequentist =
            ComputeAnalysis(record, TestChoice::RevisedStandardized, feedback);
        const BayesianAnalysis bayes =
            ComputeBayesianAnalysis(record, TestChoice::RevisedStandardized, CovariateData{},
                                    Settings(BayesPrior::Calibrated, 200'000, 3), Threads(2));
        // Pairs each task's frequentist result with its Bayesian one, so both tasks go through the
        // same checks.
        for (const auto& [freq, bayesian] :
             {std::pair{frequentist.DeficitX, bayes.DeficitX},
              std::pair{frequentist.DeficitY, bayes.DeficitY}}) {
            // Exact on purpose: both sides have to go through the same arithmetic, and a reordered
            // formula in one of them could already fail here.
            EXPECT_EQ(bayesian.Percent, freq.Percent);
            EXPECT_EQ(bayesian.POneTailed, freq.POneTailed);
            EXPECT_EQ(bayesian.T, freq.T);
            EXPECT_EQ(bayesian.Df, freq.Df);
            // The tolerance scales with each case's own Monte Carlo error; the small constant
            // keeps it from shrinking to nothing where that error is tiny.
            EXPECT_NEAR(bayesian.SimulatedPercent, bayesian.Percent,
                        4 * bayesian.SimulatedPercentMcse + 1e-4);
            // Together with the next check this requires the interval to contain the point
            // estimate, in the upper tail as well as in the lower.
            EXPECT_LE(bayesian.ZLower, bayesian.Z);
            EXPECT_GE(bayesian.ZUpper, bayesian.Z);
        }
    }
    const BayesianAnalysis withCovariates =
        ComputeBayesianAnalysis(kExample, TestChoice::RevisedStandardized, TwoCovariates(75, 7),
                                Settings(BayesPrior::Calibrated, 200'000, 3), Threads(2));
    for (const BayesDeficitResult* deficit :
         {&withCovariates.DeficitX, &withCovariates.DeficitY}) {
        // Twenty controls less two covariates less one gives 17.
        EXPECT_EQ(deficit->Df, 17);
        EXPECT_NEAR(deficit->SimulatedPercent, deficit->Percent,
                    4 * deficit->SimulatedPercentMcse + 1e-4);
    }
}

// k = 0 is exactly the covariate-free definition: predicted = the control mean, s_c = the SD,
// h = 1/N, nu = N - 1, A = (N - 1) S.
TEST(BayesianCovariates, NoCovariateIsExactlyTheCovariateFreeTest)
{
    const CaseRecord& c = kExample;
    // Fewer draws are enough, since the two sides are compared with each other and not with known
    // values.
    const BayesSettings settings = Settings(BayesPrior::Calibrated, 20'000, 5);
    for (const TestChoice choice : {TestChoice::RevisedStandardized, TestChoice::Unstandardized}) {
        const BayesianAnalysis analysis =
            ComputeBayesianAnalysis(c, choice, CovariateData{}, settings, Threads(2));
        // Built by hand, without the conditioning step, so that the full analysis is checked
        // against the definition and not against its own helper.
        ConditionalModel x;
        x.SampleSize = c.SampleSize;
        // The arrays have room for two tasks; a model of one task uses the first place and leaves
        // the second at 0.
        x.Predicted = {c.MeanX, 0};
        x.Variance = {c.SdX * c.SdX, 0};
        x.Sd = {c.SdX, 0};
        // Without covariates the leverage is just that of the mean, here 1/20 = 0.05.
        x.Leverage = 1.0 / c.SampleSize;
        // Copying x carries over the sample size and leverage, which are the same for both tasks;
        // only the three task figures are replaced.
        ConditionalModel y = x;
        y.Predicted = {c.MeanY, 0};
        y.Variance = {c.SdY * c.SdY, 0};
        y.Sd = {c.SdY, 0};
        ConditionalModel both = x;
        both.TaskCount = 2;
        both.Predicted = {c.MeanX, c.MeanY};
        both.Variance = {c.SdX * c.SdX, c.SdY * c.SdY};
        both.Sd = {c.SdX, c.SdY};
        // The value is 15 * 0.6 * 12 = 108. As the results are compared bit by bit, the order of
        // the factors matters: another grouping may round differently.
        both.Covariance = c.SdX * c.CorrXY * c.SdY;
        // The hand-built model runs on one thread and the analysis on two, so this equality also
        // relies on results that don't depend on the thread count.
        ExpectSameDeficit(analysis.DeficitX,
                          BayesianDeficit(c.PatientX, x, settings, Threads(1)));
        ExpectSameDeficit(analysis.DeficitY,
                          BayesianDeficit(c.PatientY, y, settings, Threads(1)));
        ExpectSameDiscrepancy(analysis.Discrepancy,
                              BayesianDiscrepancy(c.PatientX, c.PatientY, both, choice, settings,
                                                  Threads(1)));
    }
}

// A covariate uncorrelated with the tasks, the patient at its mean: the same predicted scores,
// SDs and leverage, one degree of freedom fewer.
TEST(BayesianCovariates, UncorrelatedCovariateOnlyCostsADegreeOfFreedom)
{
    CovariateData uncorrelated;
    // The patient's 40 equals the covariate's mean, so the distance is 0 and adds nothing to the
    // leverage of 1/N.
    uncorrelated.Covariates = {{40, 12, 40, "C1"}};
    uncorrelated.CorrX = {0};
    uncorrelated.CorrY = {0};
    uncorrelated.CorrBetween = {1};
    const BayesSettings settings = Settings(BayesPrior::Calibrated, 20'000, 9);
    const BayesianAnalysis with = ComputeBayesianAnalysis(
        kExample, TestChoice::RevisedStandardized, uncorrelated, settings, Threads(2));
    const BayesianAnalysis without = ComputeBayesianAnalysis(
        kExample, TestChoice::RevisedStandardized, CovariateData{}, settings, Threads(2));
    // One covariate takes one degree of freedom: 20 - 1 - 1 = 18 against 19 without it.
    EXPECT_EQ(with.DeficitX.Df, without.DeficitX.Df - 1);
    // Exact, because a correlation of 0 must take nothing from the variance and add nothing to the
    // predicted score, not even a rounding error.
    EXPECT_EQ(with.DeficitX.Z, without.DeficitX.Z);
    EXPECT_EQ(with.Discrepancy.Z, without.Discrepancy.Z);
    EXPECT_EQ(with.CovariateDistance, 0);

    ConditionalModel x;
    x.SampleSize = kExample.SampleSize;
    // The only entry that sets this model apart from one without covariates; it is what lowers the
    // degrees of freedom while all other figures stay the same.
    x.CovariateCount = 1;
    x.Predicted = {kExample.MeanX, 0};
    x.Variance = {kExample.SdX * kExample.SdX, 0};
    x.Sd = {kExample.SdX, 0};
    x.Leverage = 1.0 / kExample.SampleSize;
    ExpectSameDeficit(with.DeficitX, BayesianDeficit(kExample.PatientX, x, settings, Threads(1)));
    // Copies x for its sample size, leverage and covariate count, then fills in both tasks.
    ConditionalModel both = x;
    both.TaskCount = 2;
    both.Predicted = {kExample.MeanX, kExample.MeanY};
    both.Variance = {kExample.SdX * kExample.SdX, kExample.SdY * kExample.SdY};
    both.Sd = {kExample.SdX, kExample.SdY};
    both.Covariance = kExample.SdX * kExample.CorrXY * kExample.SdY;
    ExpectSameDiscrepancy(with.Discrepancy,
                          BayesianDiscrepancy(kExample.PatientX, kExample.PatientY, both,
                                              TestChoice::RevisedStandardized, settings,
                                              Threads(1)));
}

// The conditional model against the textbook regression formulas: one covariate in closed form,
// two through the explicit inverse of a 2 x 2 matrix.
TEST(BayesianCovariates, ConditionalModelMatchesTheRegressionFormulas)
{
    const int n = 30;
    CovariateData one;
    one.Covariates = {{60, 8, 76, "C1"}};
    one.CorrX = {0.7};
    one.CorrY = {0.1};
    one.CorrBetween = {1};
    const std::vector<double> rx = one.CorrX;
    const TaskStatistics x{100, 15, rx};
    const std::array<TaskStatistics, 1> onlyX = {x};
    // With a single task there is no correlation between tasks, so 0 is passed in its place.
    const ConditionalModel m1 = ConditionOnCovariates(onlyX, 0, one, n);
    // The patient's 76 is (76 - 60) / 8 = 2 SD above the covariate's mean.
    const double zc = (76.0 - 60.0) / 8.0;
    // The regression moves the prediction by 0.7 * 15 * 2 = 21, to 121.
    EXPECT_NEAR(m1.Predicted[0], 100 + 0.7 * 15 * zc, 1e-12);
    // The covariate explains 0.49 of the variance, leaving 225 * 0.51 = 114.75.
    EXPECT_NEAR(m1.Variance[0], 225 * (1 - 0.49), 1e-11);
    // 1/30 + 4/29 = 0.1713: a patient far out on the covariate has a less certain prediction.
    EXPECT_NEAR(m1.Leverage, 1.0 / n + zc * zc / (n - 1), 1e-15);
    EXPECT_NEAR(m1.Distance, zc * zc, 1e-13);

    const CovariateData two = TwoCovariates(71, 8);
    const TaskStatistics tx{100, 15, two.CorrX};
    const TaskStatistics ty{98, 12, two.CorrY};
    const std::array<TaskStatistics, 2> both = {tx, ty};
    const ConditionalModel m2 = ConditionOnCovariates(both, 0.6, two, n);
    // S_CC and its inverse.
    const double s1 = 8;
    const double s2 = 3;
    // The covariance from correlation and SDs, 8 * -0.25 * 3 = -6, which gives the determinant 64
    // * 9 - 36 = 540.
    const double s12 = s1 * -0.25 * s2;
    const double det = s1 * s1 * s2 * s2 - s12 * s12;
    const double inv11 = s2 * s2 / det;
    const double inv22 = s1 * s1 / det;
    const double inv12 = -s12 / det;
    // Differences in raw units, 11 and -3, because the matrix above is a covariance and not a
    // correlation matrix.
    const double d1 = 71 - 60;
    const double d2 = 8 - 11;
    // Covariances of each task with each covariate: -48 and 22.5 for X, -28.8 and 7.2 for Y.
    const double sxc1 = 15 * -0.4 * s1;
    const double sxc2 = 15 * 0.5 * s2;
    const double syc1 = 12 * -0.3 * s1;
    const double syc2 = 12 * 0.2 * s2;
    // The form a' S^-1 b for two-element vectors. Every expected value below is built from it by
    // changing the arguments: task covariances with differences for the predictions, with each
    // other for the explained variance, differences with themselves for the distance.
    const auto quad = [&](double a1, double a2, double b1, double b2) {
        return a1 * (inv11 * b1 + inv12 * b2) + a2 * (inv12 * b1 + inv22 * b2);
    };
    // The correction is -48 * 0.15 + 22.5 * -0.2333 = -12.45, so the expected X score is 87.55.
    EXPECT_NEAR(m2.Predicted[0], 100 + quad(sxc1, sxc2, d1, d2), 1e-12);
    EXPECT_NEAR(m2.Predicted[1], 98 + quad(syc1, syc2, d1, d2), 1e-12);
    EXPECT_NEAR(m2.Variance[0], 225 - quad(sxc1, sxc2, sxc1, sxc2), 1e-11);
    EXPECT_NEAR(m2.Variance[1], 144 - quad(syc1, syc2, syc1, syc2), 1e-11);
    // The tasks' covariance of 108 loses the part they share through the covariates, 31.2, which
    // leaves 76.8.
    EXPECT_NEAR(m2.Covariance, 15 * 0.6 * 12 - quad(sxc1, sxc2, syc1, syc2), 1e-11);
    // 11 * 0.15 + 3 * 0.2333 = 2.35; the leverage below it is then 1/30 + 2.35/29 = 0.1144.
    EXPECT_NEAR(m2.Distance, quad(d1, d2, d1, d2), 1e-13);
    EXPECT_NEAR(m2.Leverage, 1.0 / n + quad(d1, d2, d1, d2) / (n - 1), 1e-15);
}

TEST(BayesianCovariates, CovariatesBeyondTheControlsAreFlagged)
{
    const BayesSettings settings = Settings(BayesPrior::Standard, 10'000);
    // Education 3 years against 11 +- 3, age 95 against 60 +- 8: far beyond the 99.9% point.
    const BayesianAnalysis unusual = ComputeBayesianAnalysis(
        kExample, TestChoice::RevisedStandardized, TwoCovariates(95, 3), settings, Threads(2));
    // The distance is about 21.8, well over the limit of 13.8 for two covariates; the usual
    // patient below, at (66, 10), has only about 0.59.
    EXPECT_TRUE(unusual.CovariatesUnusual);
    EXPECT_GT(unusual.CovariateDistance, ChiSquare999(2));
    const BayesianAnalysis usual = ComputeBayesianAnalysis(
        kExample, TestChoice::RevisedStandardized, TwoCovariates(66, 10), settings, Threads(2));
    EXPECT_FALSE(usual.CovariatesUnusual);
    // -2 ln 0.001 is the 99.9% point with two degrees of freedom; every tabled point leaves
    // 0.001 above it by the library's chi-square (gamma with shape k/2, rate 1/2) distribution.
    EXPECT_NEAR(ChiSquare999(2), -2 * std::log(0.001), 1e-14);
    // Runs over each permitted number of covariates, so raising kMaxCovariates also requires a
    // tabled point for the new count.
    for (int k = 1; k <= kMaxCovariates; ++k) {
        // Dividing by 2.0L keeps the half for odd k; an integer division would turn the shape for
        // k = 1 into 0.
        const distrib::tGamma_distribution chiSquare(k / 2.0L, 0.5L);
        EXPECT_NEAR(static_cast<double>(chiSquare.Cdf(ChiSquare999(k))), 0.999, 1e-9) << k;
    }
}

// Both scores equal their means, the centre of the distribution, where a two-tailed p reaches its
// upper end. The checks are exact, so p may not come out slightly above or below 1.
TEST(BayesianDiscrepancy, NoDiscrepancyGivesPOne)
{
    const CaseRecord atTheMeans{100, 15, 98, 12, 0.6, 20, 100, 98};
    const BayesianAnalysis analysis =
        ComputeBayesianAnalysis(atTheMeans, TestChoice::RevisedStandardized, CovariateData{},
                                Settings(BayesPrior::Calibrated, 10'000), Threads(2));
    EXPECT_EQ(analysis.Discrepancy.Z, 0);
    EXPECT_EQ(analysis.Discrepancy.PTwoTailed, 1);
    EXPECT_EQ(analysis.DeficitX.Percent, 50);
    EXPECT_EQ(analysis.Verdict, DissociationVerdict::Neither);
}

TEST(BayesianDiscrepancy, ClassicalDissociationByTheBayesianPValues)
{
    // X lies (40 - 100) / 15 = -4 SD from its mean, Y only -0.25, and the standardized difference
    // is about -3.75 / 0.8944 = -4.19.
    const CaseRecord record{100, 15, 98, 12, 0.6, 20, 40, 95};
    const BayesianAnalysis analysis =
        ComputeBayesianAnalysis(record, TestChoice::RevisedStandardized, CovariateData{},
                                Settings(BayesPrior::Calibrated, 20'000), Threads(2));
    // These three comparisons are the pattern behind the verdict: a deficit on X, none on Y, and a
    // significant discrepancy between them.
    EXPECT_LT(analysis.DeficitX.POneTailed, 0.05);
    EXPECT_GT(analysis.DeficitY.POneTailed, 0.05);
    EXPECT_LT(analysis.Discrepancy.PTwoTailed, 0.05);
    EXPECT_LT(analysis.Discrepancy.Z, 0);
    EXPECT_EQ(analysis.Verdict, DissociationVerdict::Classical);
    // The credible interval of the percentage lies on the patient's side and holds the point.
    EXPECT_LT(analysis.Discrepancy.PercentLower, analysis.Discrepancy.Percent);
    EXPECT_GT(analysis.Discrepancy.PercentUpper, analysis.Discrepancy.Percent);
    // An interval reaching past 50 would mean that percentages from the other tail had been mixed
    // in.
    EXPECT_LT(analysis.Discrepancy.PercentUpper, 50);
}

// Inputs the Bayesian method refuses, before or while drawing.
TEST(BayesianRefusals, EdgeCases)
{
    // One refused input with a fragment of the expected Italian message and the field number; the
    // fragments leave the rest of the wording free.
    struct Case {
        const char* name;
        CaseRecord record;
        CovariateData covariates;
        BayesSettings settings;
        const char* messagePart;
        int field;
    };
    CovariateData notPositive;
    notPositive.Covariates = {{0, 1, 0, "C1"}};
    // Opposite correlations of 0.9 and -0.9 with one covariate cannot go with a correlation of 0.6
    // between the tasks: the determinant is -1.952.
    notPositive.CorrX = {0.9};
    notPositive.CorrY = {-0.9};
    notPositive.CorrBetween = {1};
    const CaseRecord n3{100, 15, 98, 12, 0.6, 3, 80, 95};
    const CaseRecord n4{100, 15, 98, 12, 0.6, 4, 80, 95};
    // Such a correlation passes the checks on the input and is refused only while drawing, after
    // more than 50 * 10'000 = 500'000 draws.
    const CaseRecord nearOne{100, 15, 100, 15, 0.9999, 20, 80, 95};
    CovariateData incomplete = TwoCovariates(60, 11);
    // Leaves three of the four entries that two covariates need.
    incomplete.CorrBetween.pop_back();
    const Case cases[] = {
        {"covariate correlations incomplete", kExample, incomplete,
         Settings(BayesPrior::Standard, 10'000), "incomplete", 0},
        {"N = 3 refuses the calibrated prior", n3, {}, Settings(BayesPrior::Calibrated, 10'000),
         "almeno 4 soggetti", 6},
        {"N too small for two covariates", n4, TwoCovariates(60, 11),
         Settings(BayesPrior::Standard, 10'000), "con 2 covariate richiede un campione di "
                                                 "controllo di almeno 5 soggetti",
         6},
        {"R not positive definite", kExample, notPositive, Settings(BayesPrior::Standard, 10'000),
         "correlazione dei compiti e delle covariate non è definita positiva", 0},
        {"|r| near 1 stops at 50 M draws", nearOne, {}, Settings(BayesPrior::Calibrated, 10'000),
         "più di 50 estrazioni per iterazione", 0},
        {"too few iterations", kExample, {}, Settings(BayesPrior::Calibrated, 9'999),
         "tra 10000 e 10000000", 0},
        {"too many iterations", kExample, {}, Settings(BayesPrior::Calibrated, 10'000'001),
         "tra 10000 e 10000000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ComputeBayesianAnalysis(c.record, TestChoice::RevisedStandardized, c.covariates,
                                    c.settings, Threads(2));
            ADD_FAILURE() << "not refused";
        } catch (const BayesianRefusal& refusal) {
            // Searches within what(), which carries the Italian text.
            EXPECT_NE(std::string(refusal.what()).find(c.messagePart), std::string::npos)
                << refusal.what();
            EXPECT_EQ(refusal.Field(), c.field);
        }
    }
    // N = 3 runs with the standard prior.
    const BayesianAnalysis standard =
        ComputeBayesianAnalysis(n3, TestChoice::RevisedStandardized, CovariateData{},
                                Settings(BayesPrior::Standard, 10'000), Threads(2));
    // The control for the N = 3 row above: the same record is accepted once the prior is changed,
    // with 3 - 1 = 2 degrees of freedom.
    EXPECT_EQ(standard.DeficitX.Df, 2);
}

TEST(BayesianRefusals, ACancelledAnalysisStops)
{
    // Already set before the run starts, so the outcome doesn't depend on timing. The control
    // holds only a pointer to it, so the flag has to outlive the run.
    std::atomic<bool> cancel{true};
    montecarlo::RunControl control = Threads(2);
    control.cancel = &cancel;
    // Cancelling has its own exception type, distinct from BayesianRefusal, and yields no partial
    // result. The full million iterations are requested.
    EXPECT_THROW(ComputeBayesianAnalysis(kExample, TestChoice::RevisedStandardized,
                                         CovariateData{}, Settings(BayesPrior::Calibrated),
                                         control),
                 montecarlo::Cancelled);
}

}  // namespace
}  // namespace peltaro
