// The window "Grafico del caso": the picture of the last computed case, resizable, with
// "Salva immagine..." to write it as PNG or SVG.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "analysis/computed_case.h"
#include "ui/platform.h"

class QPushButton;
class QVBoxLayout;

namespace peltaro {

class CaseChartPanels;

inline constexpr char kCaseChartCaptionPrefix[] = "Grafico del caso: ";
inline constexpr char kImageProposal[] = "grafico.png";
inline constexpr char kImageFilter[] = "Immagini (*.png *.svg)";

class TfrmCaseChart final : public QWidget {
    Q_OBJECT

public:
    // `programTitle` follows the caption's prefix. The platform answers the save dialog and
    // shows errors; it must outlive the window.
    TfrmCaseChart(Platform& platform, const QString& programTitle, QWidget* parent = nullptr);

    // Shows this case in place of the one shown before.
    void SetCase(const ComputedCase& computed);
    CaseChartPanels* Panels() const { return panels_; }

private:
    void cmdSaveImageClick();

    Platform& platform_;
    QString imageProposal_ = QString::fromLatin1(kImageProposal);
    QVBoxLayout* layout_ = nullptr;
    CaseChartPanels* panels_ = nullptr;
    QPushButton* cmdSaveImage = nullptr;
};

}  // namespace peltaro
