/*
 * Turns one case's statistics into plain coordinates for drawing, in z units.
 * BuildCaseChartGeometry is the entry point: it first fixes the thresholds, then the axis extent
 * that must hold them, and only then samples the curves and cuts the regions to that extent.
 * Regions start as counter-clockwise rectangles and are clipped by half-planes, which keeps their
 * vertex order. PolygonContains and SplitIntoChains depend on that order. The functions keep no
 * state between calls.
 */
#include "analysis/case_chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/elementary_probability.h"
#include "stats/t_distribution.h"

namespace peltaro {

namespace {

// An odd count puts a sample on z = 0, so the peak of a symmetric curve is drawn.
constexpr int kCurvePoints = 241;
constexpr int kBandPoints = 61;

// Upper quantile of Student's t with N - 1 degrees of freedom, by the distributions library's
// generic inversion of its distribution function.
double StudentTQuantile(std::int32_t sampleSize, long double p)
{
    const distrib::tT_distribution t(static_cast<long double>(sampleSize) - 1);
    return static_cast<double>(t.Quantile(p));
}

// The part of a convex polygon where nx * x + ny * y >= k (Sutherland-Hodgman against one edge);
// the order of the vertices is kept.
std::vector<ChartPoint> ClipHalfPlane(const std::vector<ChartPoint>& polygon, double nx, double ny,
                                      double k)
{
    std::vector<ChartPoint> out;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ChartPoint a = polygon[i];
        const ChartPoint b = polygon[(i + 1) % n];
        const double fa = nx * a.x + ny * a.y - k;
        const double fb = nx * b.x + ny * b.y - k;
        if (fa >= 0)
            out.push_back(a);
        // Opposite sides make fa - fb nonzero, so s lies in 0 ... 1: fa = 3 and fb = -1 give s =
        // 0.75. A vertex exactly on the line followed by one outside is emitted twice, so the
        // result may hold repeated points.
        if ((fa >= 0) != (fb >= 0)) {
            const double s = fa / (fa - fb);
            out.push_back({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)});
        }
    }
    return out;
}

// Signed shoelace area, positive for counter-clockwise vertices; a polygon collapsed to a point or
// a segment gives 0.
double Area(const std::vector<ChartPoint>& polygon)
{
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const ChartPoint a = polygon[i];
        const ChartPoint b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// Counter-clockwise rectangle.
std::vector<ChartPoint> Rectangle(double x0, double x1, double y0, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The pieces of the rectangle where the discrepancy test is significant: one on each side of
// the band |WeightX zX - WeightY zY| <= Threshold.
void AddSignificantPieces(std::vector<CriterionRegion>& regions, CriterionRegionKind kind,
                          const std::vector<ChartPoint>& rectangle,
                          const DiscrepancyBoundary& boundary)
{
    const double wx = boundary.WeightX;
    const double wy = boundary.WeightY;
    for (const double sign : {1.0, -1.0}) {
        // sign * (wx zX - wy zY) >= Threshold
        auto piece = ClipHalfPlane(rectangle, sign * wx, -sign * wy, boundary.Threshold);
        // A rectangle that the line merely touches leaves repeated points with no area, which
        // would otherwise become an invisible region.
        if (piece.size() >= 3 && Area(piece) > 1e-12)
            regions.push_back({kind, std::move(piece)});
    }
}

std::vector<ChartPoint> CurveBetween(double from, double to, int points)
{
    std::vector<ChartPoint> curve;
    curve.reserve(std::size_t(points));
    for (int i = 0; i < points; ++i) {
        // Dividing by points - 1 puts samples on both ends, so at least two points are needed.
        const double z = from + (to - from) * i / (points - 1);
        curve.push_back({z, NormalDensity(z)});
    }
    return curve;
}

TaskPicture Task(double z, const DeficitResult& deficit, double sqrtN, double extent)
{
    TaskPicture task;
    task.Z = z;
    task.EffectLower = deficit.NoncentralityLower / sqrtN;
    task.EffectUpper = deficit.NoncentralityUpper / sqrtN;
    const double from = std::clamp(task.EffectLower, -extent, extent);
    const double to = std::clamp(task.EffectUpper, -extent, extent);
    // An interval wholly beyond one end of the axis clamps to a single value and leaves Band
    // empty, while EffectLower and EffectUpper keep their true values.
    if (to > from)
        task.Band = CurveBetween(from, to, kBandPoints);
    return task;
}

}  // namespace

double ChiSquare2Quantile95() { return -2 * std::log(0.05); }

double DeficitZ(std::int32_t sampleSize)
{
    const double n = sampleSize;
    // For N = 20 the quantile is about 1.729 and the root 1.025, giving about -1.77.
    return -StudentTQuantile(sampleSize, 0.95L) * std::sqrt((n + 1) / n);
}

ControlEllipse ControlEllipseFor(double r, int points)
{
    ControlEllipse ellipse;
    const double radius2 = ChiSquare2Quantile95();
    ellipse.SemiAxisDiagonal = std::sqrt(radius2 * (1 + r));
    // The max keeps the root real if r exceeds 1 by rounding; at r = 1 the ellipse collapses to a
    // segment. For r = 0.6 the semi-axes are about 3.10 and 1.55.
    ellipse.SemiAxisAntiDiagonal = std::sqrt(radius2 * std::max(0.0, 1 - r));
    const double h = 1 / std::numbers::sqrt2;
    for (int i = 0; i < points; ++i) {
        const double theta = 2 * std::numbers::pi * i / (points - 1);
        const double u = ellipse.SemiAxisDiagonal * std::cos(theta);
        const double v = ellipse.SemiAxisAntiDiagonal * std::sin(theta);
        // Rotates (u, v) from the diagonal axes back to X and Y. The outline runs clockwise, so it
        // does not meet PolygonContains' precondition.
        ellipse.Outline.push_back({h * (u + v), h * (u - v)});
    }
    // The sine and cosine of 2 pi are rounded, so copying the first point closes the outline
    // exactly.
    ellipse.Outline.back() = ellipse.Outline.front();
    return ellipse;
}

DiscrepancyBoundary DiscrepancyBoundaryFor(const CaseRecord& record, TestChoice choice)
{
    const double n = record.SampleSize;
    const double r = record.CorrXY;
    const double t = StudentTQuantile(record.SampleSize, 0.975L);
    DiscrepancyBoundary boundary;
    if (choice == TestChoice::Unstandardized) {
        // Variance of the raw difference. With both SDs 15, r = 0.6 and N = 20, v is 180 and the
        // threshold about 28.8 raw points, or 1.92 in z when divided by the common weight 15.
        const double v = record.SdX * record.SdX + record.SdY * record.SdY -
                         2 * record.SdX * record.SdY * r;
        boundary.WeightX = record.SdX;
        boundary.WeightY = record.SdY;
        boundary.Threshold = t * std::sqrt(v * (n + 1) / n);
    } else {
        // Both weights stay 1 here. N = 20 and r = 0.6 give a = 1.024, b = 629.8 and a threshold
        // of about 2.01.
        const double a = (1 - r * r) * (1 + r);
        const double b = (1 - r) * (4 * (1 + r) * (n - 1) + 4 * (n - 1) * (n - 1) + (1 + r) * (5 + r));
        const double t2 = t * t;
        boundary.Threshold =
            std::sqrt((a * t2 * t2 + b * t2) * (n + 1) / (2 * n * (n - 1) * (n - 1)));
    }
    return boundary;
}

CaseChartGeometry BuildCaseChartGeometry(const CaseRecord& record, const AnalysisResult& result,
                                         TestChoice choice)
{
    CaseChartGeometry g;
    g.DeficitZ = DeficitZ(record.SampleSize);
    g.Discrepancy = DiscrepancyBoundaryFor(record, choice);
    g.Ellipse = ControlEllipseFor(record.CorrXY);
    g.Patient = {result.ZX, result.ZY};

    const double sqrtN = std::sqrt(double(record.SampleSize));
    double reach = std::max({std::fabs(result.ZX), std::fabs(result.ZY), std::fabs(g.DeficitZ),
                             std::fabs(result.DeficitX.NoncentralityLower / sqrtN),
                             std::fabs(result.DeficitX.NoncentralityUpper / sqrtN),
                             std::fabs(result.DeficitY.NoncentralityLower / sqrtN),
                             std::fabs(result.DeficitY.NoncentralityUpper / sqrtN)});
    // Leaves at least 0.5 beyond the farthest value: a reach of 3.6 gives 5. Since reach includes
    // DeficitZ, -Extent stays below the cut and the rectangles below keep a positive width. The
    // ellipse needs no term, as its coordinates never pass about 2.45.
    g.Extent = std::max(4.0, std::ceil(reach + 0.5));

    g.NormalCurve = CurveBetween(-g.Extent, g.Extent, kCurvePoints);
    g.X = Task(result.ZX, result.DeficitX, sqrtN, g.Extent);
    g.Y = Task(result.ZY, result.DeficitY, sqrtN, g.Extent);

    const double e = g.Extent;
    const double cut = g.DeficitZ;  // negative
    // The other task spans cut ... -cut, its normal limits. With equal weights only the piece
    // where the impaired task is the lower one can survive; the strong square can yield two
    // pieces.
    AddSignificantPieces(g.Regions, CriterionRegionKind::ClassicalX, Rectangle(-e, cut, cut, -cut),
                         g.Discrepancy);
    AddSignificantPieces(g.Regions, CriterionRegionKind::ClassicalY, Rectangle(cut, -cut, -e, cut),
                         g.Discrepancy);
    AddSignificantPieces(g.Regions, CriterionRegionKind::Strong, Rectangle(-e, cut, -e, cut),
                         g.Discrepancy);
    return g;
}

bool PolygonContains(const std::vector<ChartPoint>& polygon, ChartPoint point)
{
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const ChartPoint a = polygon[i];
        const ChartPoint b = polygon[(i + 1) % polygon.size()];
        // The cross product is negative when the point is right of the edge. The tolerance admits
        // points on an edge despite rounding, and repeated vertices give 0, so they exclude
        // nothing.
        if ((b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x) < -1e-12)
            return false;
    }
    return !polygon.empty();
}

PolygonChains SplitIntoChains(const std::vector<ChartPoint>& polygon)
{
    PolygonChains chains;
    const std::size_t n = polygon.size();
    if (n == 0)
        return chains;
    // Ties in x go to the lower vertex for the minimum and the higher for the maximum. A rectangle
    // therefore splits at its bottom-left and top-right corners, and each chain takes one vertical
    // side.
    const auto leftLow = [](ChartPoint a, ChartPoint b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    };
    const std::size_t left = std::size_t(
        std::min_element(polygon.begin(), polygon.end(), leftLow) - polygon.begin());
    const std::size_t right = std::size_t(
        std::max_element(polygon.begin(), polygon.end(), leftLow) - polygon.begin());
    // Counter-clockwise from the leftmost vertex runs along the bottom to the rightmost one, and
    // on along the top back to the start.
    for (std::size_t i = left;; i = (i + 1) % n) {
        // Pushing before the test puts both end vertices in both chains, and a single-vertex
        // polygon still ends the loop.
        chains.Lower.push_back(polygon[i]);
        if (i == right)
            break;
    }
    for (std::size_t i = right;; i = (i + 1) % n) {
        chains.Upper.push_back(polygon[i]);
        if (i == left)
            break;
    }
    std::reverse(chains.Upper.begin(), chains.Upper.end());
    return chains;
}

}  // namespace peltaro
