/*
 * Opens a window on one computed case, draws it and saves its picture. SetCase keeps a copy of the
 * case and builds a fresh set of panels each time, so nothing in the old charts has to be updated
 * in place. A language change runs through the same path with the stored copy, after the caption
 * and button are renewed. Saving renders the panels currently in the layout, and PlaceBeside is
 * plain geometry that uses no window state.
 */
#include "ui/results/case_chart_window.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QShortcut>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/core_texts.h"
#include "ui/desktop_font.h"
#include "ui/error_texts.h"
#include "ui/results/case_chart_panels.h"
#include "ui/results/chart_image_file.h"

namespace peltaro {

// QRect::right() is left + width - 1, hence the corrections by one. With an anchor spanning x 100
// to 899, a width of 900 and a screen ending at 1919, 899 + 8 + 900 = 1807 is within 1920, so the
// window opens at x 908 and ends at 1807.
QPoint PlaceBeside(const QRect& anchor, QSize size, const QRect& available)
{
    constexpr int gap = 8;
    // std::clamp needs its upper bound not below the lower one; the max ensures that when the
    // window is taller than the available area, which then puts it at the top edge.
    const int top = std::clamp(anchor.top(), available.top(),
                               std::max(available.top(), available.bottom() + 1 - size.height()));
    if (anchor.right() + gap + size.width() <= available.right() + 1)
        return {anchor.right() + 1 + gap, top};
    if (anchor.left() - gap - size.width() >= available.left())
        return {anchor.left() - gap - size.width(), top};
    const int left = std::clamp(anchor.left() + anchor.width() / 3, available.left(),
                                std::max(available.left(), available.right() + 1 - size.width()));
    return {left, top};
}

TfrmCaseChart::TfrmCaseChart(Platform& platform, const QString& programTitle, QWidget* parent,
                             SaveFolder* saveFolder)
    : QWidget(parent, Qt::Window),
      platform_(platform),
      saveFolder_(saveFolder ? *saveFolder : ownFolder_)
{
    setObjectName(QStringLiteral("frmCaseChart"));
    programTitle_ = programTitle;
    // Drawn for the usual 12-pixel desktop font; a larger one grows the window alike, so that
    // the legends keep their room, within the screen.
    const qreal scale = DesktopFontScale(kChartDesignPixelSize);
    setMinimumSize(ScaledRect(QRect(0, 0, 560, 480), scale).size());
    const QSize drawn(900, 760);
    QSize initial = ScaledRect(QRect(QPoint(), drawn), scale).size();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        initial = initial.boundedTo(screen->availableGeometry().size()).expandedTo(drawn);
    resize(initial);

    layout_ = new QVBoxLayout(this);
    cmdSaveImage = new QPushButton(this);
    cmdSaveImage->setObjectName(QStringLiteral("cmdSaveImage"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSaveImage);
    layout_->addLayout(buttons);
    connect(cmdSaveImage, &QPushButton::clicked, this, &TfrmCaseChart::cmdSaveImageClick);
    // Escape and Ctrl+W close the window, as they close a viewer's.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    // Comes last because it needs programTitle_ stored and the button created.
    RetranslateUi();
}

void TfrmCaseChart::RetranslateUi()
{
    setWindowTitle(tr(kCaseChartCaptionPrefix) + CoreText(programTitle_.toStdString()));
    cmdSaveImage->setText(tr("Salva &immagine..."));
}

void TfrmCaseChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    RetranslateUi();
    if (case_)
        SetCase(*case_);  // the charts' titles, legends and axes anew
}

void TfrmCaseChart::SetCase(const ComputedCase& computed)
{
    // changeEvent passes the stored case itself, which needs no copying onto itself.
    if (!case_ || &*case_ != &computed)
        case_ = computed;
    auto* panels = new CaseChartPanels(computed, ApplicationChartTheme(), this);
    if (panels_) {
        // The layout item that held the old panels passes to the caller.
        delete layout_->replaceWidget(panels_, panels);
        // replaceWidget only takes the old panels out of the layout; as a child of this window
        // they would otherwise live on until it closes for good.
        delete panels_;
    } else {
        // Index 0 puts the panels above the button row, and the stretch of 1 gives them the spare
        // height.
        layout_->insertWidget(0, panels, 1);
    }
    panels_ = panels;
    panels_->show();
    panels_->setToolTip(QString::fromStdString(computed.Caption));
}

void TfrmCaseChart::cmdSaveImageClick()
{
    RunCommand(this, platform_, [this] {
        // Until the first SetCase there is no picture to save.
        if (!panels_)
            return;
        const auto fileName = AskSaveFileName(this, platform_, saveFolder_, tr(kImageStem),
                                              QStringLiteral("png"), tr(kImageFilter));
        if (!fileName)
            return;
        SavingTo(*fileName, [&] { WriteWidgetImage(*panels_, *fileName, windowTitle()); });
    });
}

}  // namespace peltaro
