// The fixed parts of a page of the results on paper or in the PDF: a header with the title and,
// under it, the line with the date, then a rule; "Pagina n di m" centred at the foot. All in the
// text's font; the text goes in the body between them.
#pragma once

#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace peltaro {

struct PageHeading {
    QString title;
    QString dateLine;  // "Esportato il ...", "Stampato il ..."
    bool IsEmpty() const { return title.isEmpty() && dateLine.isEmpty(); }
};

// "Pagina n di m".
QString PageNumberText(int page, int pages);
// "Stampato il dd/MM/yyyy alle HH:mm", the printed header's date line.
QString PrintTimeText(const QDateTime& when);

class PageFrame {
public:
    // `page` is the page's area in the painter's device units (the printable area, or the area
    // inside the margins).
    PageFrame(QPainter& painter, const QRectF& page, const QFont& font, PageHeading heading);

    // What is left for the text: three lines below the top, two above the foot.
    QRectF Body() const { return body_; }
    qreal LineHeight() const { return lineHeight_; }

    // Draws the header and the foot of page `page` of `pages`; the painter's state is kept.
    void Draw(int page, int pages);

private:
    QPainter& painter_;
    QRectF page_;
    QFont font_;
    PageHeading heading_;
    qreal lineHeight_ = 0;
    QRectF body_;
};

}  // namespace peltaro
