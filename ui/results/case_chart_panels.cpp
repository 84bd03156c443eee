/*
 * Turns one computed case into three Qt charts: the patient's z score on each of two tests, drawn
 * against the controls' normal curve, and the pair of scores on a plane with the criterion regions
 * and the controls' ellipse. The constructor derives a single geometry from the case, hands it to
 * the chart builders, wraps each finished chart in a view and lays the views out in a grid.
 * Because all three charts share that geometry, their z axes cover the same range. Each builder
 * adds its series first and attaches the axes last, since the axes are tied only to series already
 * in the chart.
 */
#include "ui/results/case_chart_panels.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <optional>

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPalette>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QValueAxis>

#include "analysis/case_chart_geometry.h"

namespace peltaro {

namespace {

// Also the height of the vertical marker lines, which therefore reach from the z axis to the top
// edge of the plot.
constexpr double kDensityTop = 0.45;  // above the standard normal's peak 0.3989

// Colours chosen to stay distinct on a white and on a dark background.
struct Colours {
    QColor curve;
    QColor band;
    QColor patient;
    QColor expected;
    QColor threshold;
    QColor classicalX;
    QColor classicalY;
    QColor strong;
};

Colours ColoursFor(ChartTheme theme)
{
    const bool dark = theme == ChartTheme::Dark;
    Colours c;
    c.curve = dark ? QColor(220, 220, 220) : QColor(40, 40, 40);
    // The fourth number of a fill colour is its alpha: areas are translucent, so what lies beneath
    // still shows, while the line and marker colours are opaque.
    c.band = dark ? QColor(90, 160, 255, 120) : QColor(31, 119, 180, 110);
    c.patient = dark ? QColor(255, 110, 100) : QColor(200, 30, 30);
    c.expected = dark ? QColor(120, 200, 255) : QColor(20, 90, 170);
    c.threshold = dark ? QColor(180, 180, 180) : QColor(110, 110, 110);
    c.classicalX = QColor(255, 160, 40, dark ? 110 : 90);
    c.classicalY = QColor(60, 190, 90, dark ? 110 : 90);
    c.strong = QColor(200, 60, 200, dark ? 120 : 90);
    return c;
}

// Uses the default locale's decimal sign, so -1.5 reads "-1,50" under an Italian locale.
QString Number(double value) { return QLocale().toString(value, 'f', 2); }

// The series is returned without a parent; the chart becomes its owner when the caller passes it
// to addSeries.
QLineSeries* Line(const std::vector<ChartPoint>& points, const QString& name, const QPen& pen)
{
    auto* series = new QLineSeries;
    series->setName(name);
    for (const ChartPoint p : points)
        series->append(p.x, p.y);
    series->setPen(pen);
    return series;
}

QChart* NewChart(const QString& title, ChartTheme theme)
{
    auto* chart = new QChart;
    // The theme is set while the chart is still empty: applying one later would overwrite the pens
    // and brushes given to its series.
    chart->setTheme(theme == ChartTheme::Dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// Ticks at whole multiples of an even step (1, 2 or 5 times a power of ten) from zero, at most
// `maxTicks` of them across the range, labelled with the decimals the step needs: a tick's label
// is always its exact value (an axis over +-5.33 reads -4, -2, 0, 2, 4, never -3 for -2.67).
void SetEvenTicks(QValueAxis* axis, double low, double high, int maxTicks)
{
    // The range must have a positive width, because the step is found from the logarithm of the
    // span.
    const double span = high - low;
    // Starts from the power of ten at or below the ideal step, then takes the first factor that
    // fits. For -5.33 to 5.33 with 8 ticks: 10.66 / 8 = 1.33 gives 1; factor 1 leaves 10.66
    // intervals, too many, factor 2 leaves 5.33, so the step is 2. For 0 to 0.45 with 5 ticks:
    // 0.09 gives 0.01, and only factor 10 fits, so the step is 0.1. Factor 10 is always enough, as
    // the starting power is more than a tenth of the ideal step.
    double step = std::pow(10.0, std::floor(std::log10(span / maxTicks)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (span / (factor * step) <= maxTicks) {
            step *= factor;
            break;
        }
    }
    axis->setRange(low, high);
    // The anchor and the interval below take effect only with dynamic ticks; fixed ticks would cut
    // the range into equal parts whatever their values.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0.0);
    axis->setTickInterval(step);
    // A step of 0.1 needs one decimal, 0.05 needs two, and 2 or more needs none. The small
    // subtraction keeps a rounding error in the logarithm from turning an exact 1 into 2 decimals.
    const int decimals = std::max(0, int(std::ceil(-std::log10(step) - 1e-9)));
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

// Call this after the last addSeries: a series added later would not be attached to these axes.
// The axes must also belong to the chart before a series can be attached to them.
void AttachAxes(QChart* chart, const QString& xTitle, double x0, double x1, const QString& yTitle,
                double y0, double y1)
{
    auto* x = new QValueAxis;
    x->setTitleText(xTitle);
    SetEvenTicks(x, x0, x1, 8);
    auto* y = new QValueAxis;
    y->setTitleText(yTitle);
    SetEvenTicks(y, y0, y1, y1 - y0 < 1 ? 5 : 8);  // the density: 0, 0.1, 0.2, ...
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

// The legend's name of the controls' expected score for the patient's covariate values.
QString ExpectedName() { return QCoreApplication::translate("CaseChart", "Atteso dalle covariate"); }

// `expectedZ`, when the case has covariates: the controls' expected score for the patient's
// covariate values, in z units of the whole control sample.
QChart* NewTaskChart(const CaseChartGeometry& g, const TaskPicture& task, const QString& taskName,
                     std::optional<double> expectedZ, ChartTheme theme)
{
    const Colours colours = ColoursFor(theme);
    QChart* chart = NewChart(
        QCoreApplication::translate("peltaro::CaseChartPanels", "Test %1").arg(taskName), theme);

    // The band goes in first so that the curve and the marker lines are drawn over it. With an
    // empty band the chart has neither the area nor its legend entry.
    if (!task.Band.empty()) {
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        for (const ChartPoint p : task.Band) {
            upper->append(p.x, p.y);
            lower->append(p.x, 0);
        }
        auto* band = new QAreaSeries(upper, lower);
        // As children of the band, the two bounding lines live as long as it does and are deleted
        // with it.
        upper->setParent(band);
        lower->setParent(band);
        band->setName(QCoreApplication::translate("peltaro::CaseChartPanels", "IC 95% (effetto)"));
        band->setBrush(colours.band);
        band->setPen(QPen(colours.band.darker(130), 1));
        chart->addSeries(band);
    }

    chart->addSeries(Line(g.NormalCurve,
                          QCoreApplication::translate("peltaro::CaseChartPanels", "Controlli"),
                          QPen(colours.curve, 2)));

    QPen dashed(colours.threshold, 1.5, Qt::DashLine);
    chart->addSeries(Line({{g.DeficitZ, 0}, {g.DeficitZ, kDensityTop}},
                          QCoreApplication::translate("peltaro::CaseChartPanels", "Soglia deficit"),
                          dashed));

    if (expectedZ) {
        // A score beyond the axis is drawn at its edge instead of vanishing: with an extent of
        // 5.33, a score of -7 is placed at -5.33. The line then shows only the direction, not the
        // true value.
        const double at = std::clamp(*expectedZ, -g.Extent, g.Extent);
        chart->addSeries(Line({{at, 0}, {at, kDensityTop}}, ExpectedName(),
                              QPen(colours.expected, 2, Qt::DotLine)));
    }

    const double z = std::clamp(task.Z, -g.Extent, g.Extent);
    chart->addSeries(Line({{z, 0}, {z, kDensityTop}},
                          QCoreApplication::translate("peltaro::CaseChartPanels", "Paziente"),
                          QPen(colours.patient, 2.5)));

    AttachAxes(chart,
               QCoreApplication::translate("peltaro::CaseChartPanels", "Punteggio z (test %1)")
                   .arg(taskName),
               -g.Extent, g.Extent,
               QCoreApplication::translate("peltaro::CaseChartPanels", "Densità"), 0, kDensityTop);
    return chart;
}

QString VerdictText(DissociationVerdict verdict)
{
    switch (verdict) {
    case DissociationVerdict::Strong:
        return QCoreApplication::translate("peltaro::CaseChartPanels", "dissociazione forte");
    case DissociationVerdict::Classical:
        return QCoreApplication::translate("peltaro::CaseChartPanels", "dissociazione classica");
    // Falls through to the final return, which also covers a value outside the enumeration.
    case DissociationVerdict::Neither:
        break;
    }
    return QCoreApplication::translate("peltaro::CaseChartPanels", "nessuna dissociazione");
}

QChart* NewPlaneChart(const CaseChartGeometry& g, DissociationVerdict verdict,
                      std::optional<ChartPoint> expected, ChartTheme theme)
{
    const Colours colours = ColoursFor(theme);
    QChart* chart =
        NewChart(QCoreApplication::translate("peltaro::CaseChartPanels", "Piano X-Y in punti z: %1")
                     .arg(VerdictText(verdict)),
                 theme);

    // Indexed by the numeric value of the region's kind, so those values must stay within 0 to 2;
    // a further kind needs a longer array.
    bool named[3] = {false, false, false};
    for (const CriterionRegion& region : g.Regions) {
        // An area series fills the space between two lines, so the closed polygon is first divided
        // into an upper and a lower chain.
        const PolygonChains chains = SplitIntoChains(region.Polygon);
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        for (const ChartPoint p : chains.Upper)
            upper->append(p.x, p.y);
        for (const ChartPoint p : chains.Lower)
            lower->append(p.x, p.y);
        auto* area = new QAreaSeries(upper, lower);
        upper->setParent(area);
        lower->setParent(area);
        QColor colour;
        switch (region.Kind) {
        case CriterionRegionKind::ClassicalX:
            colour = colours.classicalX;
            area->setName(
                QCoreApplication::translate("peltaro::CaseChartPanels", "Classica (deficit X)"));
            break;
        case CriterionRegionKind::ClassicalY:
            colour = colours.classicalY;
            area->setName(
                QCoreApplication::translate("peltaro::CaseChartPanels", "Classica (deficit Y)"));
            break;
        case CriterionRegionKind::Strong:
            colour = colours.strong;
            area->setName(QCoreApplication::translate("peltaro::CaseChartPanels", "Forte"));
            break;
        }
        area->setBrush(colour);
        // Without an outline, neighbouring pieces of one kind show no border line between them.
        area->setPen(Qt::NoPen);
        chart->addSeries(area);
        // One legend entry per kind of region, however many pieces it has.
        bool& shown = named[int(region.Kind)];
        // Of two strong pieces, the first finds false and keeps its entry, and the second finds
        // true and hides its own. The area must already be in the chart here, because the legend
        // has no marker for it before that.
        if (shown) {
            for (QLegendMarker* marker : chart->legend()->markers(area))
                marker->setVisible(false);
        }
        shown = true;
    }

    chart->addSeries(
        Line(g.Ellipse.Outline,
             QCoreApplication::translate("peltaro::CaseChartPanels", "Controlli: ellisse al 95%"),
             QPen(colours.curve, 2)));

    if (expected) {
        auto* mark = new QScatterSeries;
        // The legend gives the true coordinates even when the mark itself is moved to the edge
        // below. A semicolon separates them because the decimal sign may be a comma.
        mark->setName(QStringLiteral("%1: (%2; %3)")
                          .arg(ExpectedName(), Number(expected->x), Number(expected->y)));
        mark->append(std::clamp(expected->x, -g.Extent, g.Extent),
                     std::clamp(expected->y, -g.Extent, g.Extent));
        mark->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        mark->setMarkerSize(11);
        mark->setColor(colours.expected);
        mark->setBorderColor(colours.curve);
        chart->addSeries(mark);
    }

    // Added last, so the patient's mark stays on top where it meets the expected score or the
    // ellipse.
    auto* patient = new QScatterSeries;
    patient->setName(QCoreApplication::translate("peltaro::CaseChartPanels", "Paziente: (%1; %2)")
                         .arg(Number(g.Patient.x), Number(g.Patient.y)));
    patient->append(std::clamp(g.Patient.x, -g.Extent, g.Extent),
                    std::clamp(g.Patient.y, -g.Extent, g.Extent));
    patient->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    patient->setMarkerSize(12);
    patient->setColor(colours.patient);
    patient->setBorderColor(colours.curve);
    chart->addSeries(patient);

    // Replaces the bottom position set by NewChart: at the side, the legend costs the plane width
    // rather than height.
    chart->legend()->setAlignment(Qt::AlignRight);
    AttachAxes(chart, QCoreApplication::translate("peltaro::CaseChartPanels", "Test X (punti z)"),
               -g.Extent, g.Extent,
               QCoreApplication::translate("peltaro::CaseChartPanels", "Test Y (punti z)"),
               -g.Extent, g.Extent);
    return chart;
}

// Keeps its one child about as wide as it is high and centred, so that the plane's two z axes
// have nearly the same scale and the ellipse shows its true shape.
class NearlySquareBox final : public QWidget {
public:
    NearlySquareBox(QWidget* child, QWidget* parent) : QWidget(parent), child_(child)
    {
        // The box takes over the view from its earlier parent, so the geometry set on resizing is
        // relative to the box. No layout manages the child; resizeEvent alone places it.
        child_->setParent(this);
        setMinimumSize(260, 220);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The width is capped at one and a half times the height, which leaves room beside the
        // plane for the legend and the axis labels. A box of 900 by 300 gives a child 450 wide
        // starting at 225; a box of 400 by 300 is filled completely.
        const int w = std::min(width(), int(height() * 1.5));
        child_->setGeometry((width() - w) / 2, 0, w, height());
    }

private:
    QWidget* child_;
};

QChartView* View(QChart* chart, const char* objectName, QWidget* parent)
{
    // The view takes ownership of the chart, and the parent widget owns the view.
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(objectName));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(260, 220);
    return view;
}

}  // namespace

ChartTheme ApplicationChartTheme()
{
    // Lightness runs from 0 to 255, so the middle divides the themes: a window grey of 45 gives
    // dark, one of 240 gives light. The palette is read at the moment of the call.
    return QApplication::palette().color(QPalette::Window).lightness() < 128 ? ChartTheme::Dark
                                                                              : ChartTheme::Light;
}

CaseChartPanels::CaseChartPanels(const ComputedCase& computed, ChartTheme theme, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CaseChartPanels"));
    const CaseChartGeometry g =
        BuildCaseChartGeometry(computed.Record, computed.Result, computed.Choice);

    // With covariates, the controls' expected scores for the patient's covariate values, on the
    // z scale of the whole control sample.
    std::optional<ChartPoint> expected;
    // For example, an expected score of 42 with a control mean of 50 and a standard deviation of
    // 10 becomes -0.8. Both standard deviations must be non-zero.
    if (computed.Expected) {
        const CaseRecord& r = computed.Record;
        expected = ChartPoint{(computed.Expected->X - r.MeanX) / r.SdX,
                              (computed.Expected->Y - r.MeanY) / r.SdY};
    }
    // Picks one coordinate by pointer to member, so both task charts share the same conversion.
    // Without covariates the result is empty and the chart draws no expected line.
    const auto along = [&expected](double ChartPoint::*axis) -> std::optional<double> {
        return expected ? std::optional<double>((*expected).*axis) : std::nullopt;
    };
    viewX_ = View(NewTaskChart(g, g.X, QStringLiteral("X"), along(&ChartPoint::x), theme),
                  "chartTaskX", this);
    viewY_ = View(NewTaskChart(g, g.Y, QStringLiteral("Y"), along(&ChartPoint::y), theme),
                  "chartTaskY", this);
    viewPlane_ =
        View(NewPlaneChart(g, computed.Result.Verdict, expected, theme), "chartPlane", this);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewX_, 0, 0);
    layout->addWidget(viewY_, 0, 1);
    // The grid holds the box rather than the view, so the box decides how wide the plane becomes
    // within the two columns.
    auto* planeBox = new NearlySquareBox(viewPlane_, this);
    layout->addWidget(planeBox, 1, 0, 1, 2);
    // The rows share the height in the ratio 2 to 3 as far as minimum sizes allow: of 500 pixels,
    // about 200 go to the task charts and 300 to the plane.
    layout->setRowStretch(0, 2);
    layout->setRowStretch(1, 3);
}

// These three return charts that still belong to their views; the caller must not delete them or
// keep them longer than the panels.
QChart* CaseChartPanels::TaskChartX() const { return viewX_->chart(); }
QChart* CaseChartPanels::TaskChartY() const { return viewY_->chart(); }
QChart* CaseChartPanels::PlaneChart() const { return viewPlane_->chart(); }

}  // namespace peltaro
