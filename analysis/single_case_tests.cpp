#include "analysis/single_case_tests.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/elementary_probability.h"
#include "analysis/extended.h"
#include "analysis/interval_estimates.h"
#include "analysis/noncentrality_searches.h"

namespace peltaro {

namespace {

// The two-tailed and one-tailed p and the percentage of a discrepancy statistic.
void DiscrepancyProbabilities(AnalysisResult& result, std::int32_t sampleSize)
{
    const Real F = StudentTCdf(sampleSize - 1, std::fabs(result.DiffT));
    result.DiffPTwoTailed = StoreDouble((1 - F) * 2);
    result.DiffPOneTailed = StoreDouble(1 - F);
    result.DiffPercent = StoreDouble(Real(result.DiffPOneTailed) * 100);
}

// Where both limits lie on the floor (or the ceiling) of NormalCdf, rounding can put the lower
// one a few ulps above the upper one; both then take the smaller value, so that the lower limit
// never exceeds the upper one.
PercentLimits Ordered(PercentLimits limits)
{
    if (limits.Lower > limits.Upper) {
        limits.Lower = limits.Upper;
    }
    return limits;
}

}  // namespace

DeficitResult DeficitProbabilities(double t, std::int32_t df)
{
    DeficitResult deficit;
    deficit.T = t;
    deficit.Df = df;
    deficit.POneTailed = StoreDouble(1 - Real(StudentTCdf(df, std::fabs(t))));
    if (t < 0) {
        deficit.Percent = StoreDouble(Real(deficit.POneTailed) * 100);
    } else {
        deficit.Percent = StoreDouble((1 - Real(deficit.POneTailed)) * 100);
    }
    return deficit;
}

DeficitResult DeficitTest(double patient, double mean, double sd, std::int32_t sampleSize)
{
    const Real N = sampleSize;
    return DeficitProbabilities(
        StoreDouble((Real(patient) - mean) / (Real(sd) * std::sqrt((N + 1) / N))), sampleSize - 1);
}

namespace {

// 0.05 in extended precision lies just below the double nearest 0.05, so p < alpha holds
// exactly when p < 0.05 as doubles and p > alpha exactly when p >= 0.05.
constexpr Real kAlpha = 0.05L;

}  // namespace

DissociationVerdict DissociationRule(const DissociationEvidence& e)
{
    const Real pX = e.PX;
    const Real pY = e.PY;
    const Real pD = e.PDiscrepancy;
    if (pY < kAlpha && pX < kAlpha && pD < kAlpha && e.YImpaired && e.XImpaired) {
        return DissociationVerdict::Strong;
    }
    if ((pY < kAlpha && pX > kAlpha && pD < kAlpha && e.YImpaired) ||
        (pY > kAlpha && pX < kAlpha && pD < kAlpha && e.XImpaired)) {
        return DissociationVerdict::Classical;
    }
    return DissociationVerdict::Neither;
}

RevisedQuadratic RevisedStandardizedQuadratic(double r, std::int32_t sampleSize, double zX,
                                              double zY)
{
    const Real N = sampleSize;
    const Real nMinus1 = N - 1;
    const Real rr = r;
    RevisedQuadratic q;
    q.a = StoreDouble((1 - rr * rr) * (1 + rr));
    q.b = StoreDouble((1 - rr) *
                      (4 * (1 + rr) * nMinus1 + 4 * (nMinus1 * nMinus1) + (1 + rr) * (5 + rr)));
    const Real zDiff = Real(zX) - zY;
    q.c = StoreDouble(-2 * (zDiff * zDiff) * N * (nMinus1 * nMinus1) / (N + 1));
    return q;
}

double RevisedStandardizedT(const RevisedQuadratic& q)
{
    const Real a = q.a;
    const Real b = q.b;
    const Real c = q.c;
    return StoreDouble(std::sqrt(-2 * c / (b + std::sqrt(b * b - 4 * a * c))));
}

AnalysisResult ComputeAnalysis(const CaseRecord& record, TestChoice choice,
                               UserFeedback& feedback, SearchThreads threads)
{
    const std::int32_t sampleSize = record.SampleSize;
    const Real N = sampleSize;
    const Real r = record.CorrXY;
    AnalysisResult result;
    // Observed values of the deficit intervals: the standardized deviation formed afresh in
    // extended precision, not read back from the stored z score.
    const Real cX = std::sqrt(N) * ((Real(record.PatientX) - record.MeanX) / record.SdX);
    const Real cY = std::sqrt(N) * ((Real(record.PatientY) - record.MeanY) / record.SdY);
    // The limit searches of every interval, started together where the first interval is due
    // and taken in the written order.
    const Real df = N - 1;
    std::optional<NoncentralitySearches> searches;

    result.ZX = StoreDouble((Real(record.PatientX) - record.MeanX) / record.SdX);
    result.ZY = StoreDouble((Real(record.PatientY) - record.MeanY) / record.SdY);

    if (choice == TestChoice::Unstandardized) {
        // Unstandardized difference test.
        const double D =
            StoreDouble((Real(record.PatientX) - record.MeanX) - (Real(record.PatientY) - record.MeanY));
        const Real V = Real(record.SdX) * record.SdX + Real(record.SdY) * record.SdY -
                       2 * Real(record.SdX) * record.SdY * r;
        result.DiffT = StoreDouble(D / std::sqrt(V * (N + 1) / N));
        result.DiffDf = sampleSize - 1;
        DiscrepancyProbabilities(result, sampleSize);

        // Its interval refers to the size of the discrepancy, so the observed value is never
        // positive.
        const double sqrtV = StoreDouble(std::sqrt(V));
        const Real c = -(std::sqrt(N) * std::fabs(Real(D)) / sqrtV);
        searches.emplace(df, std::vector<Real>{c, cX, cY}, threads);
        const PercentLimits limits =
            Ordered(IntervalFromPair(searches->Take(0), sampleSize, feedback));
        result.DiffLower = limits.Lower;
        result.DiffUpper = limits.Upper;
        result.HasDiffInterval = true;
    } else {
        // Revised standardized difference test: the positive root of a quadratic in t^2.
        result.DiffT = RevisedStandardizedT(
            RevisedStandardizedQuadratic(record.CorrXY, sampleSize, result.ZX, result.ZY));
        result.DiffDf = sampleSize - 1;
        DiscrepancyProbabilities(result, sampleSize);
        result.HasDiffInterval = false;
    }

    result.DeficitX = DeficitTest(record.PatientX, record.MeanX, record.SdX, sampleSize);
    result.DeficitY = DeficitTest(record.PatientY, record.MeanY, record.SdY, sampleSize);

    if (!searches) {
        searches.emplace(df, std::vector<Real>{cX, cY}, threads);
    }
    const std::size_t first = choice == TestChoice::Unstandardized ? 1 : 0;
    const PercentLimits limitsX =
        Ordered(IntervalFromPair(searches->Take(first), sampleSize, feedback));
    result.DeficitX.Lower = limitsX.Lower;
    result.DeficitX.Upper = limitsX.Upper;
    result.DeficitX.NoncentralityLower = limitsX.NoncentralityLower;
    result.DeficitX.NoncentralityUpper = limitsX.NoncentralityUpper;
    const PercentLimits limitsY =
        Ordered(IntervalFromPair(searches->Take(first + 1), sampleSize, feedback));
    result.DeficitY.Lower = limitsY.Lower;
    result.DeficitY.Upper = limitsY.Upper;
    result.DeficitY.NoncentralityLower = limitsY.NoncentralityLower;
    result.DeficitY.NoncentralityUpper = limitsY.NoncentralityUpper;

    result.Verdict = DissociationRule({result.DeficitX.POneTailed, result.DeficitX.T < 0,
                                       result.DeficitY.POneTailed, result.DeficitY.T < 0,
                                       result.DiffPTwoTailed});
    return result;
}

}  // namespace peltaro
