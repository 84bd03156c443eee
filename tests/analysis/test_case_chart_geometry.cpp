// The picture of a case: ellipse axes from r, markers, effect-size bands, and the criterion
// regions checked against the verdicts that ComputeAnalysis gives for patients inside and
// outside them.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/case_chart_geometry.h"
#include "analysis/elementary_probability.h"
#include "analysis/run_analysis.h"
#include "analysis/single_case_tests.h"
#include "tests/support/fake_run_host.h"
#include "tests/support/recording_feedback.h"
#include "tests/support/request_builder.h"

namespace peltaro {
namespace {

using testing::RecordingFeedback;

AnalysisResult ComputeForChart(const CaseRecord& record, TestChoice choice)
{
    RecordingFeedback feedback;
    return ComputeAnalysis(record, choice, feedback);
}

TEST(CaseChartGeometry, EllipseAxesAndOutlineFollowTheCorrelation)
{
    EXPECT_NEAR(ChiSquare2Quantile95(), 5.991464547107979, 1e-14);
    const double c2 = ChiSquare2Quantile95();
    for (const double r : {-0.8, 0.0, 0.3, 0.95}) {
        SCOPED_TRACE(r);
        const ControlEllipse e = ControlEllipseFor(r);
        EXPECT_NEAR(e.SemiAxisDiagonal, std::sqrt(c2 * (1 + r)), 1e-12);
        EXPECT_NEAR(e.SemiAxisAntiDiagonal, std::sqrt(c2 * (1 - r)), 1e-12);
        ASSERT_GT(e.Outline.size(), 100u);
        EXPECT_EQ(e.Outline.front().x, e.Outline.back().x);
        EXPECT_EQ(e.Outline.front().y, e.Outline.back().y);
        // Every outline point is at squared Mahalanobis distance chi2 from the centre:
        // z' [[1, r], [r, 1]]^-1 z = (x^2 - 2 r x y + y^2) / (1 - r^2).
        double farthestDiagonal = 0;
        for (const ChartPoint p : e.Outline) {
            EXPECT_NEAR((p.x * p.x - 2 * r * p.x * p.y + p.y * p.y) / (1 - r * r), c2, 1e-9);
            farthestDiagonal = std::max(farthestDiagonal, (p.x + p.y) / std::sqrt(2.0));
        }
        EXPECT_NEAR(farthestDiagonal, e.SemiAxisDiagonal, 1e-9);
    }
}

TEST(CaseChartGeometry, MarkersAndBandsMatchTheReport)
{
    const CaseRecord record{100, 15, 98, 12, 0.6, 20, 80, 95};
    const AnalysisResult result = ComputeForChart(record, TestChoice::Unstandardized);
    const CaseChartGeometry g = BuildCaseChartGeometry(record, result, TestChoice::Unstandardized);

    EXPECT_EQ(g.Patient.x, result.ZX);
    EXPECT_EQ(g.Patient.y, result.ZY);
    EXPECT_EQ(g.X.Z, result.ZX);
    EXPECT_EQ(g.Y.Z, result.ZY);
    RecordingFeedback feedback;
    for (const auto& [task, deficit] : {std::pair{g.X, result.DeficitX}, {g.Y, result.DeficitY}}) {
        // The band's limits are the effect sizes whose normal percentages the report prints.
        EXPECT_LT(task.EffectLower, task.Z);
        EXPECT_GT(task.EffectUpper, task.Z);
        EXPECT_NEAR(NormalCdf(task.EffectLower, feedback) * 100, deficit.Lower, 1e-9);
        EXPECT_NEAR(NormalCdf(task.EffectUpper, feedback) * 100, deficit.Upper, 1e-9);
        ASSERT_FALSE(task.Band.empty());
        EXPECT_DOUBLE_EQ(task.Band.front().x, task.EffectLower);
        EXPECT_DOUBLE_EQ(task.Band.back().x, task.EffectUpper);
        for (const ChartPoint p : task.Band)
            EXPECT_DOUBLE_EQ(p.y, NormalDensity(p.x));
    }
    EXPECT_GE(g.Extent, 4);
    EXPECT_EQ(g.NormalCurve.front().x, -g.Extent);
    EXPECT_EQ(g.NormalCurve.back().x, g.Extent);
}

// The deficit threshold is where the one-tailed p of the deficit test crosses 0.05.
TEST(CaseChartGeometry, DeficitThresholdSeparatesSignificantDeficits)
{
    for (const int n : {3, 10, 50, 1000}) {
        SCOPED_TRACE(n);
        const double cut = DeficitZ(n);
        EXPECT_LT(cut, -1.6);
        for (const auto& [z, significant] : {std::pair{cut * (1 + 1e-5), true},
                                             {cut * (1 - 1e-5), false}}) {
            const CaseRecord record{0, 1, 0, 1, 0.5, n, z, 0};
            const AnalysisResult result = ComputeForChart(record, TestChoice::RevisedStandardized);
            EXPECT_EQ(result.DeficitX.POneTailed < 0.05, significant) << z;
        }
    }
}

// A grid of patients against fixed controls: where a region of the picture lies, the verdict is
// that region's; elsewhere it is "neither". Points within a small distance of a boundary are
// left out, since the report's own distribution function decides them in its last digits.
TEST(CaseChartGeometry, RegionsAgreeWithTheVerdicts)
{
    struct Controls {
        CaseRecord record;
        TestChoice choice;
    };
    const Controls table[] = {
        // The recorded patient, far below the controls, widens the chart's square.
        {{0, 1, 0, 1, 0.6, 20, -4.5, 0}, TestChoice::RevisedStandardized},
        {{50, 10, 20, 4, 0.3, 12, 5, 0}, TestChoice::Unstandardized},
        {{0, 1, 0, 1, -0.2, 8, -4.5, 0}, TestChoice::RevisedStandardized},
    };
    for (const Controls& controls : table) {
        SCOPED_TRACE(controls.record.CorrXY);
        const CaseRecord& c = controls.record;
        const CaseChartGeometry g = BuildCaseChartGeometry(c, ComputeForChart(c, controls.choice),
                                                           controls.choice);
        ASSERT_GE(g.Extent, 6);
        int seen[3] = {0, 0, 0};
        for (double zx = -g.Extent; zx <= 2; zx += 0.7) {
            for (double zy = -g.Extent; zy <= 2; zy += 0.7) {
                const double dz = g.Discrepancy.WeightX * zx - g.Discrepancy.WeightY * zy;
                const bool nearBoundary =
                    std::fabs(std::fabs(dz) - g.Discrepancy.Threshold) < 0.02 ||
                    std::fabs(zx - g.DeficitZ) < 0.02 || std::fabs(zy - g.DeficitZ) < 0.02 ||
                    std::fabs(zx + g.DeficitZ) < 0.02 || std::fabs(zy + g.DeficitZ) < 0.02;
                if (nearBoundary)
                    continue;
                CaseRecord patient = c;
                patient.PatientX = c.MeanX + zx * c.SdX;
                patient.PatientY = c.MeanY + zy * c.SdY;
                const DissociationVerdict verdict = ComputeForChart(patient, controls.choice).Verdict;

                DissociationVerdict drawn = DissociationVerdict::Neither;
                for (const CriterionRegion& region : g.Regions) {
                    if (PolygonContains(region.Polygon, {zx, zy})) {
                        drawn = region.Kind == CriterionRegionKind::Strong
                                    ? DissociationVerdict::Strong
                                    : DissociationVerdict::Classical;
                    }
                }
                EXPECT_EQ(verdict, drawn) << "zX = " << zx << ", zY = " << zy;
                ++seen[int(verdict)];
            }
        }
        // The grid reaches every verdict, so the comparison covers each kind of region.
        EXPECT_GT(seen[int(DissociationVerdict::Strong)], 0);
        EXPECT_GT(seen[int(DissociationVerdict::Classical)], 0);
        EXPECT_GT(seen[int(DissociationVerdict::Neither)], 0);
    }
}

TEST(CaseChartGeometry, ChainsOfAConvexPolygonRunLeftToRight)
{
    // Counter-clockwise hexagon.
    const std::vector<ChartPoint> hexagon = {{0, 0}, {2, -1}, {4, 0}, {4, 2}, {2, 3}, {0, 2}};
    const PolygonChains chains = SplitIntoChains(hexagon);
    const auto xs = [](const std::vector<ChartPoint>& chain) {
        std::vector<std::pair<double, double>> out;
        for (const ChartPoint p : chain)
            out.emplace_back(p.x, p.y);
        return out;
    };
    using Points = std::vector<std::pair<double, double>>;
    EXPECT_EQ(xs(chains.Lower), (Points{{0, 0}, {2, -1}, {4, 0}, {4, 2}}));
    EXPECT_EQ(xs(chains.Upper), (Points{{0, 0}, {0, 2}, {2, 3}, {4, 2}}));
    EXPECT_TRUE(PolygonContains(hexagon, {2, 1}));
    EXPECT_FALSE(PolygonContains(hexagon, {4.5, 1}));
}

// The run hands the case it reported to the host, captioned with its note or its inputs.
TEST(ComputedCase, RunPassesTheReportedCaseWithItsCaption)
{
    struct CaseHost : testing::FakeRunHost {
        void CaseComputed(const ComputedCase& computed) override { cases.push_back(computed); }
        std::vector<ComputedCase> cases;
    };
    CaseHost host;
    ComputeRequest request =
        testing::MakeRequest({"100", "15", "98", "12", "0.6", "20", "80", "95"});
    RunAnalysis(request, host);
    request.noteLines = {"Paziente A.B., ", " afasia"};
    RunAnalysis(request, host);
    ASSERT_EQ(host.cases.size(), 2u);
    EXPECT_EQ(host.cases[0].Caption,
              "N = 20, r = 0.6; X: media 100, DS 15; Y: media 98, DS 12; paziente: X = 80, Y = 95");
    EXPECT_EQ(host.cases[1].Caption, "Paziente A.B., afasia");
    EXPECT_EQ(host.cases[0].Record.SampleSize, 20);
    EXPECT_EQ(host.cases[0].Choice, TestChoice::RevisedStandardized);
    EXPECT_EQ(host.cases[0].Result.ZX, -4.0 / 3.0);
}

}  // namespace
}  // namespace peltaro
