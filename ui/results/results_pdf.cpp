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

#include "ui/replace_file.h"
#include "ui/results/case_chart_panels.h"
#include "ui/results/printer_text_device.h"

namespace peltaro {

namespace {

constexpr double kMarginMm = 20;
constexpr int kResolution = 600;  // dots per inch of the PDF's painter
// Logical size at which a case's picture is laid out before it is scaled onto the page.
constexpr int kPictureWidth = 900;
constexpr int kPictureHeight = 1000;

[[noreturn]] void Fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

// The fixed parts of every page: the header (the title, the time under it, then a rule) and
// the page number centred at the foot. Returns the rectangle left for the page's body.
class PageFrame {
public:
    PageFrame(QPainter& painter, const QRectF& page, const QFont& font, QString title,
              QString time)
        : painter_(painter), page_(page), font_(font), title_(std::move(title)),
          time_(std::move(time))
    {
        const QFontMetricsF metrics(font_, painter_.device());
        lineHeight_ = metrics.lineSpacing();
        body_ = page_.adjusted(0, 3 * lineHeight_, 0, -2 * lineHeight_);
    }

    QRectF Body() const { return body_; }
    qreal LineHeight() const { return lineHeight_; }

    void Draw(int page, int pages)
    {
        painter_.save();
        painter_.setFont(font_);
        painter_.setPen(Qt::black);
        const QRectF headerLine(page_.left(), page_.top(), page_.width(), lineHeight_);
        painter_.drawText(headerLine, Qt::AlignLeft | Qt::AlignVCenter, title_);
        painter_.drawText(headerLine.translated(0, lineHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                          time_);
        const qreal ruleY = page_.top() + 2.4 * lineHeight_;
        painter_.setPen(QPen(Qt::black, lineHeight_ / 20));
        painter_.drawLine(QPointF(page_.left(), ruleY), QPointF(page_.right(), ruleY));
        painter_.setPen(Qt::black);
        const QRectF footLine(page_.left(), page_.bottom() - lineHeight_, page_.width(),
                              lineHeight_);
        painter_.drawText(footLine, Qt::AlignHCenter | Qt::AlignVCenter,
                          PageNumberText(page, pages));
        painter_.restore();
    }

private:
    QPainter& painter_;
    QRectF page_;
    QFont font_;
    QString title_;
    QString time_;
    qreal lineHeight_ = 0;
    QRectF body_;
};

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
    CaseChartPanels panels(computed, ChartTheme::Light);
    panels.resize(kPictureWidth, kPictureHeight);
    // The picture goes in as an image drawn at three times its layout size: the charts' legends
    // are laid out reliably only when drawn on an image.
    constexpr int kOversampling = 3;
    QImage image(panels.size() * kOversampling, QImage::Format_RGB32);
    image.setDevicePixelRatio(kOversampling);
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
    return QStringLiteral("Esportato il %1 alle %2")
        .arg(when.toString(QStringLiteral("dd/MM/yyyy")), when.toString(QStringLiteral("HH:mm")));
}

QString PageNumberText(int page, int pages)
{
    return QStringLiteral("Pagina %1 di %2").arg(page).arg(pages);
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
            Fail(QStringLiteral("impossibile avviare il PDF"));
        // The painter's origin is the top-left corner inside the margins; width() and height()
        // are the size of that area in the writer's dots.
        PageFrame frame(painter, QRectF(0, 0, writer.width(), writer.height()), content.font,
                        content.title, ExportTimeText(content.exportedAt));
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
                Fail(QStringLiteral("impossibile iniziare una nuova pagina del PDF"));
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

    ReplaceFileContents(path, file.data(), ExistingFile::Overwrite);
}

}  // namespace peltaro
