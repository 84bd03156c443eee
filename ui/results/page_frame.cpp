/*
 * Draws the header, rule and foot around a page's text, with every vertical distance a multiple of
 * the font's line height. The constructor fixes the body area once, and Draw can then be called
 * for each page in turn.
 */
#include "ui/results/page_frame.h"

#include <QCoreApplication>
#include <utility>

#include <QFontMetricsF>
#include <QPainter>

namespace peltaro {

QString PageNumberText(int page, int pages)
{
    return QCoreApplication::translate("PageFrame", "Pagina %1 di %2").arg(page).arg(pages);
}

QString PrintTimeText(const QDateTime& when)
{
    return QCoreApplication::translate("PageFrame", "Stampato il %1 alle %2")
        .arg(when.toString(QStringLiteral("dd/MM/yyyy")), when.toString(QStringLiteral("HH:mm")));
}

// The painter must already be active, because its device gives the metrics their units, and it
// must outlive the frame, which keeps a reference.
PageFrame::PageFrame(QPainter& painter, const QRectF& page, const QFont& font,
                     PageHeading heading)
    : painter_(painter), page_(page), font_(font), heading_(std::move(heading))
{
    const QFontMetricsF metrics(font_, painter_.device());
    lineHeight_ = metrics.lineSpacing();
    // For a line height of 20 and a page from 0 to 1000, the body runs from 60 to 960.
    body_ = page_.adjusted(0, 3 * lineHeight_, 0, -2 * lineHeight_);
}

void PageFrame::Draw(int page, int pages)
{
    painter_.save();
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    const QRectF headerLine(page_.left(), page_.top(), page_.width(), lineHeight_);
    painter_.drawText(headerLine, Qt::AlignLeft | Qt::AlignVCenter, heading_.title);
    painter_.drawText(headerLine.translated(0, lineHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                      heading_.dateLine);
    // At line height 20 the heading lines end at 40, the rule lies at 48 and the body starts at
    // 60.
    const qreal ruleY = page_.top() + 2.4 * lineHeight_;
    painter_.setPen(QPen(Qt::black, lineHeight_ / 20));
    painter_.drawLine(QPointF(page_.left(), ruleY), QPointF(page_.right(), ruleY));
    painter_.setPen(Qt::black);
    const QRectF footLine(page_.left(), page_.bottom() - lineHeight_, page_.width(), lineHeight_);
    painter_.drawText(footLine, Qt::AlignHCenter | Qt::AlignVCenter, PageNumberText(page, pages));
    painter_.restore();
}

}  // namespace peltaro
