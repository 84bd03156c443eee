// ComputeAnalysis: the discrepancy and deficit tests, the interval estimates and the verdict.
// Reference values come from tests/analysis/reference_values.py: its replica (the same
// algorithms re-implemented with 64-bit-mantissa arithmetic and double stores, the
// non-centrality search run on mpmath's non-central t distribution function) agreed with the
// program to all 17 significant digits for every case below; its exact values (mpmath, 40
// digits) bound the p values to 5e-10 (truncated 2/pi) and the limits to 1e-4 (bisection width
// and the Simpson stop).
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/single_case_tests.h"
#include "tests/support/recording_feedback.h"

namespace peltaro {
namespace {

using testing::RecordingFeedback;

constexpr double kReplicaRelative = 1e-12;

CaseRecord Case(double meanX, double sdX, double meanY, double sdY, double r, int n,
                double patientX, double patientY)
{
    return CaseRecord{meanX, sdX, meanY, sdY, r, n, patientX, patientY};
}

void ExpectReplica(double actual, double expected)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * kReplicaRelative + 1e-300);
}

AnalysisResult Compute(const CaseRecord& record, TestChoice choice)
{
    RecordingFeedback feedback;
    const AnalysisResult result = ComputeAnalysis(record, choice, feedback);
    EXPECT_TRUE(feedback.warnings.empty());
    return result;
}

TEST(ComputeAnalysis, TypicalCaseUnstandardized)
{
    const AnalysisResult r =
        Compute(Case(100, 15, 98, 12, 0.6, 20, 80, 95), TestChoice::Unstandardized);
    EXPECT_EQ(r.ZX, -1.3333333333333333);
    EXPECT_EQ(r.ZY, -0.25);
    ExpectReplica(r.DiffT, -1.3412463602715941);
    EXPECT_EQ(r.DiffDf, 19);
    ExpectReplica(r.DiffPTwoTailed, 0.19565439771187032);
    EXPECT_NEAR(r.DiffPTwoTailed, 0.195654397247, 5e-10);  // exact
    ExpectReplica(r.DiffPercent, 9.7827198855935151);
    ASSERT_TRUE(r.HasDiffInterval);
    ExpectReplica(r.DiffLower, 2.3751005697491276);
    ExpectReplica(r.DiffUpper, 22.70823687204102);
    EXPECT_NEAR(r.DiffLower, 2.375099677, 1e-4);  // exact limits of the exact search
    EXPECT_NEAR(r.DiffUpper, 22.70823831, 1e-4);

    ExpectReplica(r.DeficitX.T, -1.3012000972647109);
    EXPECT_EQ(r.DeficitX.Df, 19);
    ExpectReplica(r.DeficitX.POneTailed, 0.10437436945699274);
    EXPECT_NEAR(r.DeficitX.POneTailed, 0.104374369229, 5e-10);
    ExpectReplica(r.DeficitX.Percent, 10.437436945699275);
    ExpectReplica(r.DeficitX.Lower, 2.6695587776460084);
    ExpectReplica(r.DeficitX.Upper, 23.684038584144769);
    ExpectReplica(r.DeficitY.T, -0.2439750182371333);
    ExpectReplica(r.DeficitY.POneTailed, 0.40493261978482376);
    ExpectReplica(r.DeficitY.Percent, 40.493261978482373);
    ExpectReplica(r.DeficitY.Lower, 24.442165818373606);
    ExpectReplica(r.DeficitY.Upper, 57.866573221422676);
    EXPECT_EQ(r.Verdict, DissociationVerdict::Neither);
}

TEST(ComputeAnalysis, TypicalCaseRevisedStandardizedHasNoDiscrepancyInterval)
{
    const CaseRecord record = Case(100, 15, 98, 12, 0.6, 20, 80, 95);
    const AnalysisResult r = Compute(record, TestChoice::RevisedStandardized);
    ExpectReplica(r.DiffT, 1.1307731709078086);
    ExpectReplica(r.DiffPTwoTailed, 0.27222276279611202);
    EXPECT_NEAR(r.DiffPTwoTailed, 0.272222762376, 5e-10);
    ExpectReplica(r.DiffPercent, 13.6111381398056);
    EXPECT_FALSE(r.HasDiffInterval);
    EXPECT_EQ(r.DiffLower, 0);
    EXPECT_EQ(r.DiffUpper, 0);
    // The deficit tests do not depend on the discrepancy test.
    const AnalysisResult u = Compute(record, TestChoice::Unstandardized);
    EXPECT_EQ(r.DeficitX.Lower, u.DeficitX.Lower);
    EXPECT_EQ(r.DeficitY.Upper, u.DeficitY.Upper);
}

TEST(ComputeAnalysis, VerdictsAndTheirReferenceValues)
{
    // Classical: far below on X, at the mean on Y; strong: below on both, more on X.
    const AnalysisResult classical =
        Compute(Case(100, 15, 100, 15, 0.5, 20, 55, 100), TestChoice::Unstandardized);
    EXPECT_EQ(classical.Verdict, DissociationVerdict::Classical);
    ExpectReplica(classical.DiffT, -2.9277002188455996);
    ExpectReplica(classical.DiffPTwoTailed, 0.0086360939877905274);
    ExpectReplica(classical.DiffLower, 0.0027285687570710593);
    ExpectReplica(classical.DiffUpper, 2.5591208113420691);
    ExpectReplica(classical.DeficitY.Lower, 33.059846278963548);
    ExpectReplica(classical.DeficitY.Upper, 66.940153721036452);

    const AnalysisResult classicalRsdt =
        Compute(Case(100, 15, 100, 15, 0.5, 20, 55, 100), TestChoice::RevisedStandardized);
    EXPECT_EQ(classicalRsdt.Verdict, DissociationVerdict::Classical);
    ExpectReplica(classicalRsdt.DiffT, 2.7954743067006818);
    ExpectReplica(classicalRsdt.DiffPTwoTailed, 0.011536824507655918);

    const AnalysisResult strong =
        Compute(Case(100, 15, 100, 15, 0.8, 20, 40, 70), TestChoice::Unstandardized);
    EXPECT_EQ(strong.Verdict, DissociationVerdict::Strong);
    ExpectReplica(strong.DiffPTwoTailed, 0.0060809875975817995);
    ExpectReplica(strong.DeficitX.POneTailed, 0.00047746277873783605);
    ExpectReplica(strong.DeficitX.Lower, 5.0100799509067429e-06);
    ExpectReplica(strong.DeficitX.Upper, 0.39233748002091007);
    ExpectReplica(strong.DeficitY.POneTailed, 0.032930112244003329);
    ExpectReplica(strong.DeficitY.Lower, 0.28946892307289973);
    ExpectReplica(strong.DeficitY.Upper, 11.067499041612821);

    // The same deficit on X but the patient above the controls: not a dissociation.
    const AnalysisResult above =
        Compute(Case(100, 15, 100, 15, 0.5, 20, 145, 100), TestChoice::RevisedStandardized);
    EXPECT_LT(above.DeficitX.POneTailed, 0.05);
    EXPECT_LT(above.DiffPTwoTailed, 0.05);
    EXPECT_GT(above.DeficitX.T, 0);
    EXPECT_EQ(above.Verdict, DissociationVerdict::Neither);
}

TEST(ComputeAnalysis, SwappingTheTasksSwapsTheResults)
{
    const CaseRecord xy = Case(100, 15, 50, 10, 0.5, 20, 55, 50);
    const CaseRecord yx = Case(50, 10, 100, 15, 0.5, 20, 50, 55);
    for (const TestChoice choice : {TestChoice::Unstandardized, TestChoice::RevisedStandardized}) {
        SCOPED_TRACE(static_cast<int>(choice));
        const AnalysisResult a = Compute(xy, choice);
        const AnalysisResult b = Compute(yx, choice);
        EXPECT_EQ(a.ZX, b.ZY);
        EXPECT_EQ(a.ZY, b.ZX);
        EXPECT_EQ(a.DeficitX.T, b.DeficitY.T);
        EXPECT_EQ(a.DeficitX.Lower, b.DeficitY.Lower);
        EXPECT_EQ(a.DeficitY.Upper, b.DeficitX.Upper);
        EXPECT_EQ(a.DiffPTwoTailed, b.DiffPTwoTailed);
        EXPECT_EQ(a.DiffT, choice == TestChoice::Unstandardized ? -b.DiffT : b.DiffT);
        EXPECT_EQ(a.Verdict, DissociationVerdict::Classical);
        EXPECT_EQ(b.Verdict, DissociationVerdict::Classical);
    }
}

TEST(ComputeAnalysis, PatientAtBothMeansWithTheSmallestSample)
{
    // N = 3: two degrees of freedom. Replica limits: +-1.9599637985229492 as non-centralities,
    // 12.890433967184013 and 87.109566032815991 per cent.
    for (const TestChoice choice : {TestChoice::Unstandardized, TestChoice::RevisedStandardized}) {
        const AnalysisResult r = Compute(Case(10, 2, 20, 4, 0.3, 3, 10, 20), choice);
        EXPECT_EQ(r.ZX, 0);
        EXPECT_EQ(r.ZY, 0);
        EXPECT_EQ(r.DiffT, 0);
        EXPECT_EQ(r.DiffDf, 2);
        EXPECT_EQ(r.DiffPTwoTailed, 1);
        EXPECT_EQ(r.DiffPercent, 50);
        for (const DeficitResult* d : {&r.DeficitX, &r.DeficitY}) {
            EXPECT_EQ(d->T, 0);
            EXPECT_EQ(d->Df, 2);
            EXPECT_EQ(d->POneTailed, 0.5);
            EXPECT_EQ(d->Percent, 50);
            ExpectReplica(d->Lower, 12.890433967184013);
            ExpectReplica(d->Upper, 87.109566032815991);
            EXPECT_NEAR(d->Lower + d->Upper, 100, 1e-9);
        }
        if (choice == TestChoice::Unstandardized) {
            ExpectReplica(r.DiffLower, 12.890433967184013);
        }
        EXPECT_EQ(r.Verdict, DissociationVerdict::Neither);
    }
}

TEST(ComputeAnalysis, IntervalsBracketThePointEstimateFromFarBelowToFarAbove)
{
    for (const double patientX : {40.0, 70.0, 99.0, 100.0, 101.0, 130.0, 160.0}) {
        SCOPED_TRACE(patientX);
        const AnalysisResult r =
            Compute(Case(100, 10, 100, 10, 0.5, 12, patientX, 100), TestChoice::Unstandardized);
        EXPECT_LE(r.DeficitX.Lower, r.DeficitX.Percent);
        EXPECT_LE(r.DeficitX.Percent, r.DeficitX.Upper);
        EXPECT_LE(r.DiffLower, r.DiffUpper);
        if (patientX == 40.0) {
            EXPECT_LT(r.DeficitX.Upper, 0.1);  // both limits small percentages
        }
        if (patientX == 160.0) {
            EXPECT_GT(r.DeficitX.Lower, 99.9);  // both limits large percentages
        }
    }
}

// Large samples: complete results whose percentages approach the normal values as N grows.
// Normal values (mpmath): Phi(-4/3) = 9.1211219725868 %, Phi(-1/4) = 40.129367431708 %,
// unstandardized t -> -17/sqrt(153) = -1.3743685418726 with two-tailed p 0.16932729721206,
// revised standardized t -> (13/12)/sqrt(0.8) = 1.2112034878124 with p 0.22581742636363.
TEST(ComputeAnalysis, LargeSamplesApproachTheNormalValues)
{
    const double normalX = 9.1211219725868;
    const double normalY = 40.129367431708;
    double previousError = 1e9;
    for (const int n : {5299, 10000, 999999}) {
        SCOPED_TRACE(n);
        const CaseRecord record = Case(100, 15, 98, 12, 0.6, n, 80, 95);
        const AnalysisResult u = Compute(record, TestChoice::Unstandardized);
        EXPECT_EQ(u.DiffDf, n - 1);
        const double error = std::fabs(u.DeficitX.Percent - normalX);
        EXPECT_LT(error, previousError);
        previousError = error;
        EXPECT_LT(u.DeficitX.Lower, normalX);
        EXPECT_GT(u.DeficitX.Upper, normalX);
        EXPECT_LT(u.DeficitY.Lower, normalY);
        EXPECT_GT(u.DeficitY.Upper, normalY);
        EXPECT_LT(u.DiffLower, u.DiffPercent);
        EXPECT_GT(u.DiffUpper, u.DiffPercent);
        // The 95% interval of a percentage narrows like 1/sqrt(N).
        EXPECT_LT(u.DeficitX.Upper - u.DeficitX.Lower, 100.0 / std::sqrt(n));
        if (n == 999999) {
            EXPECT_NEAR(u.DeficitX.Percent, normalX, 5e-5);
            EXPECT_NEAR(u.DeficitY.Percent, normalY, 5e-5);
            EXPECT_NEAR(u.DiffT, -1.3743685418726, 1e-5);
            EXPECT_NEAR(u.DiffPTwoTailed, 0.16932729721206, 1e-5);
            EXPECT_NEAR(u.DeficitX.Lower, normalX - 0.044, 0.002);
            EXPECT_NEAR(u.DeficitX.Upper, normalX + 0.044, 0.002);
        }
    }
}

TEST(ComputeAnalysis, LargestSampleRevisedStandardized)
{
    const AnalysisResult r =
        Compute(Case(100, 15, 98, 12, 0.6, 999999, 80, 95), TestChoice::RevisedStandardized);
    EXPECT_EQ(r.DiffDf, 999998);
    EXPECT_NEAR(r.DiffT, 1.2112034878124, 1e-5);
    EXPECT_NEAR(r.DiffPTwoTailed, 0.22581742636363, 1e-5);
    EXPECT_NEAR(r.DeficitY.Percent, 40.129367431708, 5e-5);
}

TEST(RevisedStandardizedT, LargestSampleWithCorrelationNearMinusOne)
{
    // N = 999999, r = -0.999: 4|ac| is 3.8e-18 of b^2, and the subtraction in the textbook form
    // of the root would leave t off in the second digit (1.984, p = 0.04727, a classical
    // dissociation). Exact root of the same stored coefficients (mpmath): 1.959038840690924024.
    const CaseRecord record = Case(100, 10, 50, 10, -0.999, 999999, 60.829, 50);
    const AnalysisResult r = Compute(record, TestChoice::RevisedStandardized);
    EXPECT_NEAR(r.DiffT, 1.959038840690924024, 1e-15);
    EXPECT_NEAR(r.DiffPTwoTailed, 0.0501085157399, 1e-9);  // exact
    EXPECT_EQ(r.Verdict, DissociationVerdict::Neither);
}

// t, p and the percentage against their exact values from the decimal inputs (mpmath, 50
// digits: the root of the quadratic, then p = I_{df/(df+t^2)}(df/2, 1/2)), from ordinary samples
// to those where the textbook form of the root cancels (r near -1, large N): every digit the
// report prints, the percentage's sixth decimal included.
TEST(RevisedStandardizedT, PrintedDigitsAgainstExactValues)
{
    struct Row {
        CaseRecord record;
        double t;
        double pTwoTailed;
        double percent;
    };
    const Row rows[] = {
        {Case(100, 15, 98, 12, 0.6, 20, 80, 95), 1.1307731709078087465, 0.27222276237589695456,
         13.611138118794847728},
        {Case(100, 15, 100, 15, 0.5, 20, 55, 100), 2.7954743067006817041, 0.011536823936921686221,
         0.57684119684608431105},
        {Case(100, 10, 50, 10, 0.95, 1000, 90.1, 50), 3.1260222210822926033,
         0.0018230640294950779153, 0.091153201474753895765},
        {Case(100, 10, 50, 10, -0.99, 1000, 90, 50), 0.50100175754964411492,
         0.61648025323214024579, 30.82401266160701229},
        {Case(100, 10, 50, 10, -0.99, 100000, 90, 50), 0.50125217579923661322,
         0.61619476165337196154, 30.809738082668598077},
        {Case(100, 10, 50, 10, -0.9, 999999, 90, 50), 0.51298889389840309056,
         0.60795920285756954062, 30.397960142878477031},
        {Case(100, 10, 50, 10, -0.999, 999999, 60.829, 50), 1.9590388406909240105,
         0.050108515739905413812, 2.5054257869952706906},
        {Case(10, 2, 20, 4, 0.3, 3, 10, 20), 0.0, 1.0, 50.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "r " << row.record.CorrXY << " N "
                                          << row.record.SampleSize);
        const AnalysisResult r = Compute(row.record, TestChoice::RevisedStandardized);
        EXPECT_NEAR(r.DiffT, row.t, 1e-12 * row.t + 1e-300);
        EXPECT_NEAR(r.DiffPTwoTailed, row.pTwoTailed, 2e-9);  // StudentTCdf's own accuracy
        EXPECT_NEAR(r.DiffPercent, row.percent, 1e-7);
    }
}

// On every plausible sample (up to 1000, |r| <= 0.95, z scores 0.01 to 30 apart) the root solves
// its quadratic: a t^4 + b t^2 + c vanishes to the rounding of t as a double.
TEST(RevisedStandardizedT, RootSolvesTheQuadraticOnEveryPlausibleSample)
{
    int cases = 0;
    for (const int n : {3, 4, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        for (int k = -19; k <= 19; ++k) {
            const double r = k * 0.05;
            for (const double zDiff : {0.01, 0.03, 0.1, 0.5, 1.0, 2.0, 5.0, 10.0, 30.0}) {
                for (const double zY : {-3.0, 0.0, 2.0}) {
                    const RevisedQuadratic q = RevisedStandardizedQuadratic(r, n, zY + zDiff, zY);
                    const Real t2 = Real(RevisedStandardizedT(q)) * RevisedStandardizedT(q);
                    const Real residual = (Real(q.a) * t2 + q.b) * t2 + q.c;
                    // d/dt2 of the quadratic times the error of t2 (a few units of a double)
                    const Real slope = 2 * Real(q.a) * t2 + q.b;
                    ASSERT_LE(std::fabs(residual), slope * t2 * 1e-15L)
                        << n << " " << r << " " << zDiff;
                    ++cases;
                }
            }
        }
    }
    EXPECT_GT(cases, 0);
}

TEST(ComputeAnalysis, LimitsThatCrossOnlyByRoundingAreOrdered)
{
    // A patient 25 standard deviations above five controls: both limits of each interval lie on
    // the floor (discrepancy) or the ceiling (X) of NormalCdf, where the lower one comes out a
    // few ulps above the upper one (5.031212113593142e-08 against 5.0312115584816297e-08, and
    // 99.99999994968789 against 99.999999949687876); both then take the smaller value.
    const AnalysisResult r = Compute(Case(0, 1, 0, 1, 0.5, 5, 25, 0), TestChoice::Unstandardized);
    EXPECT_EQ(r.DiffLower, 5.0312115584816297e-08);
    EXPECT_EQ(r.DiffUpper, 5.0312115584816297e-08);
    EXPECT_EQ(r.DeficitX.Lower, 99.999999949687876);
    EXPECT_EQ(r.DeficitX.Upper, 99.999999949687876);
    EXPECT_LT(r.DeficitY.Lower, r.DeficitY.Upper);
}

}  // namespace
}  // namespace peltaro
