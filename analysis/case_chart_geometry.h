// What the picture of one case shows, in z units and free of any drawing library:
// - for each task, the control distribution as a standard normal curve, the patient's z, and the
//   95% interval of the abnormality estimate as the band of effect sizes between the limits'
//   non-centralities divided by sqrt(N) (NormalCdf of a band limit is the printed percentage);
// - on the X-Y plane, the control population's 95% ellipse for the correlation r, the patient's
//   point, and the regions where the dissociation criteria hold: a deficit on one task (one-tailed
//   p < 0.05, patient below the controls), the other task within normal limits (p >= 0.05) or,
//   for a strong dissociation, a deficit too, and in every case a significant two-tailed
//   discrepancy test.
// The thresholds are the Student t quantiles with N - 1 degrees of freedom at which the report's
// p values cross 0.05, so a point inside a region is a case with that verdict (up to the last
// digits of the report's own distribution function right on a boundary).
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/records.h"

namespace peltaro {

struct ChartPoint {
    double x = 0;
    double y = 0;
};

// Upper 0.95 quantile of the chi-square distribution with 2 degrees of freedom, -2 ln 0.05: the
// squared Mahalanobis radius of the bivariate normal's 95% ellipse.
double ChiSquare2Quantile95();

// The z below which a task counts as a deficit: t(0.95; N - 1) * sqrt((N + 1) / N), negated.
// A z in [DeficitZ, -DeficitZ] is within normal limits.
double DeficitZ(std::int32_t sampleSize);

// The control population's 95% ellipse in z units: the eigenvectors of [[1, r], [r, 1]] are
// (1, 1)/sqrt(2) with eigenvalue 1 + r and (1, -1)/sqrt(2) with 1 - r; the semi-axes are the
// square roots of the eigenvalues times the chi-square quantile.
struct ControlEllipse {
    double SemiAxisDiagonal = 0;      // along (1, 1)
    double SemiAxisAntiDiagonal = 0;  // along (1, -1)
    std::vector<ChartPoint> Outline;  // closed: the last point repeats the first
};
ControlEllipse ControlEllipseFor(double r, int points = 181);

// A two-tailed discrepancy test is significant where |WeightX * zX - WeightY * zY| > Threshold.
// Unstandardized test: the raw difference D = SdX zX - SdY zY against t(0.975) sqrt(V (N+1)/N).
// Revised standardized test: zX - zY against the difference at which its t reaches t(0.975),
// from the quadratic a t^4 + b t^2 + c = 0 solved for c.
struct DiscrepancyBoundary {
    double WeightX = 1;
    double WeightY = 1;
    double Threshold = 0;
};
DiscrepancyBoundary DiscrepancyBoundaryFor(const CaseRecord& record, TestChoice choice);

enum class CriterionRegionKind { ClassicalX, ClassicalY, Strong };

// A convex piece of one region inside the chart's square, counter-clockwise.
struct CriterionRegion {
    CriterionRegionKind Kind = CriterionRegionKind::Strong;
    std::vector<ChartPoint> Polygon;
};

struct TaskPicture {
    double Z = 0;
    double EffectLower = 0;  // NoncentralityLower / sqrt(N)
    double EffectUpper = 0;  // NoncentralityUpper / sqrt(N)
    std::vector<ChartPoint> Band;  // the curve from EffectLower to EffectUpper, within the chart
};

struct CaseChartGeometry {
    double Extent = 4;  // every axis runs from -Extent to Extent
    std::vector<ChartPoint> NormalCurve;  // the standard normal density across the axis
    TaskPicture X;
    TaskPicture Y;
    double DeficitZ = 0;
    DiscrepancyBoundary Discrepancy;
    ControlEllipse Ellipse;
    ChartPoint Patient;
    std::vector<CriterionRegion> Regions;
};

CaseChartGeometry BuildCaseChartGeometry(const CaseRecord& record, const AnalysisResult& result,
                                         TestChoice choice);

// Whether the point lies inside (or on) the convex, counter-clockwise polygon.
bool PolygonContains(const std::vector<ChartPoint>& polygon, ChartPoint point);

// A convex polygon as the two chains between its leftmost and its rightmost vertex, each running
// left to right: the upper chain and the lower chain. An area between two such lines fills the
// polygon.
struct PolygonChains {
    std::vector<ChartPoint> Upper;
    std::vector<ChartPoint> Lower;
};
PolygonChains SplitIntoChains(const std::vector<ChartPoint>& polygon);

}  // namespace peltaro
