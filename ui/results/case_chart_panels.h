// The picture of one computed case, in two panels: the two tasks side by side on the z scale
// (control curve, patient's z, band of effect sizes of the 95% interval, deficit threshold) and
// the X-Y plane (control ellipse, patient's point, regions of the dissociation criteria); for a
// case with covariates also the controls' expected scores for the patient's covariate values
// (a dotted line on each task, a square on the plane, each with its legend entry).
// Used by the chart window and by the PDF export.
#pragma once

#include <QWidget>

#include "analysis/computed_case.h"

class QChart;
class QChartView;

namespace peltaro {

enum class ChartTheme { Light, Dark };

// The desktop font size (pixels) for which the pictures' sizes are drawn; their texts are in the
// desktop's font, so a larger one needs a larger picture.
inline constexpr int kChartDesignPixelSize = 12;

// Dark when the application's window colour is dark, so the charts follow the desktop's theme.
ChartTheme ApplicationChartTheme();

class CaseChartPanels final : public QWidget {
    Q_OBJECT

public:
    CaseChartPanels(const ComputedCase& computed, ChartTheme theme, QWidget* parent = nullptr);

    // The three charts: task X, task Y, and the X-Y plane.
    QChart* TaskChartX() const;
    QChart* TaskChartY() const;
    QChart* PlaneChart() const;

private:
    QChartView* viewX_ = nullptr;
    QChartView* viewY_ = nullptr;
    QChartView* viewPlane_ = nullptr;
};

}  // namespace peltaro
