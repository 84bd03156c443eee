// The window "Grafico del caso": the picture of the last computed case, resizable, with
// "Salva immagine..." to write it as PNG or SVG.
#pragma once

#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "analysis/computed_case.h"
#include "ui/platform.h"
#include "ui/results/save_names.h"

class QPushButton;
class QVBoxLayout;

namespace peltaro {

class CaseChartPanels;

// Where a window of `size` opens beside the window whose frame is `anchor`: to its right, else
// to its left, within `available`; where neither side has room, over the anchor's right part,
// kept on the screen.
QPoint PlaceBeside(const QRect& anchor, QSize size, const QRect& available);

// Source texts, shown in the interface's language.
inline constexpr char kCaseChartCaptionPrefix[] =
    QT_TRANSLATE_NOOP("peltaro::TfrmCaseChart", "Grafico del caso: ");
inline constexpr char kImageStem[] = QT_TRANSLATE_NOOP("peltaro::TfrmCaseChart", "grafico");
inline constexpr char kImageFilter[] =
    QT_TRANSLATE_NOOP("peltaro::TfrmCaseChart", "Immagini (*.png *.svg)");

class TfrmCaseChart final : public QWidget {
    Q_OBJECT

public:
    // `programTitle` follows the caption's prefix (shown in the interface's language when it is
    // the program's title). The platform answers the save dialog and
    // shows errors; it must outlive the window.
    // `saveFolder`, when given, is the folder memory shared with the results window; it must
    // outlive this window.
    TfrmCaseChart(Platform& platform, const QString& programTitle, QWidget* parent = nullptr,
                  SaveFolder* saveFolder = nullptr);

    // Shows this case in place of the one shown before.
    void SetCase(const ComputedCase& computed);
    CaseChartPanels* Panels() const { return panels_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void cmdSaveImageClick();
    // The caption and the button in the interface's language.
    void RetranslateUi();

    Platform& platform_;
    SaveFolder ownFolder_;
    SaveFolder& saveFolder_;
    QVBoxLayout* layout_ = nullptr;
    CaseChartPanels* panels_ = nullptr;
    QPushButton* cmdSaveImage = nullptr;
    QString programTitle_;
    std::optional<ComputedCase> case_;  // the case shown, drawn again in a new language
};

}  // namespace peltaro
