#include "ui/results/case_chart_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/results/case_chart_panels.h"
#include "ui/results/chart_image_file.h"

namespace peltaro {

TfrmCaseChart::TfrmCaseChart(Platform& platform, const QString& programTitle, QWidget* parent)
    : QWidget(parent, Qt::Window), platform_(platform)
{
    setObjectName(QStringLiteral("frmCaseChart"));
    setWindowTitle(QString::fromUtf8(kCaseChartCaptionPrefix) + programTitle);
    setMinimumSize(560, 480);
    resize(900, 760);

    layout_ = new QVBoxLayout(this);
    cmdSaveImage = new QPushButton(QStringLiteral("Salva immagine..."), this);
    cmdSaveImage->setObjectName(QStringLiteral("cmdSaveImage"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSaveImage);
    layout_->addLayout(buttons);
    connect(cmdSaveImage, &QPushButton::clicked, this, &TfrmCaseChart::cmdSaveImageClick);
}

void TfrmCaseChart::SetCase(const ComputedCase& computed)
{
    auto* panels = new CaseChartPanels(computed, ApplicationChartTheme(), this);
    if (panels_) {
        // The layout item that held the old panels passes to the caller.
        delete layout_->replaceWidget(panels_, panels);
        delete panels_;
    } else {
        layout_->insertWidget(0, panels, 1);
    }
    panels_ = panels;
    panels_->show();
    panels_->setToolTip(QString::fromStdString(computed.Caption));
}

void TfrmCaseChart::cmdSaveImageClick()
{
    RunCommand(this, platform_, [this] {
        if (!panels_)
            return;
        const auto fileName =
            platform_.saveFileName(this, imageProposal_, QString::fromUtf8(kImageFilter));
        if (!fileName)
            return;
        imageProposal_ = *fileName;
        WriteWidgetImage(*panels_, *fileName, windowTitle());
    });
}

}  // namespace peltaro
