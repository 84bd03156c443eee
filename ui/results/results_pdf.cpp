#include "ui/results/results_pdf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "ui/desktop_font.h"
#include "ui/replace_file.h"
#include "ui/results/case_chart_panels.h"
#include "ui/results/page_frame.h"
#include "ui/results/printer_text_device.h"

namespace peltaro {

namespace {

constexpr double kMarginMm = 20;
constexpr int kResolution = 600;  // dots per inch of the PDF's painter
// Logical size at which a case's picture is laid out before it is scaled onto the page.
constexpr int kPictureWidth = 900;
constexpr int kPictureHeight = 1000;

[[noreturn]] void Fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

void DrawCasePage(QPainter& painter, const QRectF& body, const QFont& font,
                  const ComputedCase& computed)
{
    // The caption, wrapped at words, then the picture scaled into what is left.
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString caption = QString::fromStdString(computed.Caption);
    const QRectF captionBox = painter.boundingRect(body, Qt::AlignLeft | Qt::TextWordWrap, caption);
    painter.drawText(body, Qt::AlignLeft | Qt::TextWordWrap, caption);
    painter.restore();

    const QFontMetricsF metrics(font, painter.device());
    const QRectF area = body.adjusted(0, captionBox.height() + metrics.lineSpacing(), 0, 0);
    // The charts' texts are in the desktop's font: at a larger one the picture is laid out
    // larger alike, so it keeps its proportions (and its legends their room) on the page.
    const qreal grow = DesktopFontScale(kChartDesignPixelSize);
    CaseChartPanels panels(computed, ChartTheme::Light);
    panels.resize(ScaledRect(QRect(0, 0, kPictureWidth, kPictureHeight), grow).size());
    // The picture goes in as an image of three times the usual layout size: the charts'
    // legends are laid out reliably only when drawn on an image.
    constexpr int kOversampling = 3;
    QImage image(QSize(kPictureWidth, kPictureHeight) * kOversampling, QImage::Format_RGB32);
    image.setDevicePixelRatio(kOversampling / grow);
    image.fill(Qt::white);
    panels.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const qreal scale = std::min(area.width() / kPictureWidth, area.height() / kPictureHeight);
    const QRectF target(area.left() + (area.width() - kPictureWidth * scale) / 2, area.top(),
                        kPictureWidth * scale, kPictureHeight * scale);
    painter.drawImage(target, image);
}

}  // namespace

QString ExportTimeText(const QDateTime& when)
{
    return QCoreApplication::translate("ResultsPdf", "Esportato il %1 alle %2")
        .arg(when.toString(QStringLiteral("dd/MM/yyyy")), when.toString(QStringLiteral("HH:mm")));
}

void WriteResultsPdf(const QString& path, const ResultsPdfContent& content)
{
    // The whole document is made in memory and then written as one file, beside the old one
    // first, so a failed export leaves an earlier file as it was.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        writer.setTitle(content.title);
        writer.setCreator(content.title);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            Fail(QCoreApplication::translate("ResultsPdf", "impossibile avviare il PDF"));
        // The painter's origin is the top-left corner inside the margins; width() and height()
        // are the size of that area in the writer's dots.
        PageFrame frame(painter, QRectF(0, 0, writer.width(), writer.height()), content.font,
                        {content.title, ExportTimeText(content.exportedAt)});
        const QRectF body = frame.Body();
        const QFontMetricsF metrics(content.font, &writer);
        TextPageGeometry geometry;
        geometry.width = body.width();
        geometry.linesPerPage = std::max(1, int(std::floor(body.height() / frame.LineHeight())));
        geometry.breakAtSpaces = true;  // a report's long lines read on by words
        const auto textPages = LayOutTextPages(
            content.text, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); },
            geometry);

        const int pages = int(textPages.size() + content.cases.size());
        int page = 0;
        const auto startPage = [&] {
            if (page > 0 && !writer.newPage())
                Fail(QCoreApplication::translate("ResultsPdf",
                                                 "impossibile iniziare una nuova pagina del PDF"));
            ++page;
            frame.Draw(page, pages);
        };
        for (const TextPage& textPage : textPages) {
            startPage();
            painter.setFont(content.font);
            painter.setPen(Qt::black);
            for (qsizetype row = 0; row < textPage.size(); ++row) {
                if (!textPage.at(row).isEmpty())
                    painter.drawText(QPointF(body.left(), body.top() + row * frame.LineHeight() +
                                                              metrics.ascent()),
                                     textPage.at(row));
            }
        }
        for (const ComputedCase& computed : content.cases) {
            startPage();
            DrawCasePage(painter, body, content.font, computed);
        }
        painter.end();
    }

    ReplaceFileContents(path, file.data(), UnwritableTarget::Refuse);
}

}  // namespace peltaro
