#include "ui/results/printer_text_device.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPrinter>
#include <QTextBoundaryFinder>

namespace peltaro {

namespace {

// Splits at "\r\n", "\n" and a lone "\r". The piece after the last line break is kept only
// when it holds something: it is where the text would go on, not a line of its own.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

// Tabs to spaces up to the next tab stop; other control characters dropped.
QString ExpandControls(const QString& line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        if (c == QLatin1Char('\t')) {
            const auto spaces = kPrinterTabWidth - out.size() % kPrinterTabWidth;
            out.append(QString(spaces, QLatin1Char(' ')));
        } else if (c.category() != QChar::Other_Control) {
            out.append(c);
        }
    }
    return out;
}

// Cuts one line into pieces no wider than `maxWidth`, each ending after the last grapheme
// cluster that fits. The widths of the prefixes grow with their length, so a binary search over
// the cluster boundaries finds the cut.
void CutLine(const QString& line, const TextWidthFunction& width, qreal maxWidth,
             QStringList& rows)
{
    if (line.isEmpty()) {
        rows.append(QString());
        return;
    }
    std::vector<qsizetype> boundaries;  // ends of grapheme clusters, ascending
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    while (finder.toNextBoundary() != -1)
        boundaries.push_back(finder.position());

    qsizetype start = 0;
    std::size_t first = 0;  // first boundary after `start`
    while (first < boundaries.size()) {
        // Largest k in [first, size) with width(line[start, boundaries[k])) <= maxWidth,
        // or `first` itself when not even one cluster fits.
        std::size_t lo = first, hi = boundaries.size();  // answer in [lo, hi)
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (width(line.mid(start, boundaries[mid] - start)) <= maxWidth)
                lo = mid;
            else
                hi = mid;
        }
        rows.append(line.mid(start, boundaries[lo] - start));
        start = boundaries[lo];
        first = lo + 1;
    }
}

// Cuts one line at spaces: each row ends before the last space that lets it fit, the spaces at
// the cut are dropped, and the rows after the first start with the line's indent. A piece with
// no such space (one long word) is cut as CutLine cuts it.
void CutLineAtSpaces(const QString& line, const TextWidthFunction& width, qreal maxWidth,
                     QStringList& rows)
{
    qsizetype indentSize = 0;
    while (indentSize < line.size() && line.at(indentSize) == QLatin1Char(' '))
        ++indentSize;
    QString indent = line.left(indentSize);
    if (indentSize == line.size() || width(indent) > maxWidth / 2)
        indent.clear();  // an indent that leaves little room for text is not repeated

    QString prefix;  // what the row starts with before the rest of the line
    QString rest = line;
    while (true) {
        const QString candidate = prefix + rest;
        if (width(candidate) <= maxWidth) {
            rows.append(candidate);
            return;
        }
        QStringList pieces;
        CutLine(candidate, width, maxWidth, pieces);
        const qsizetype fits = pieces.constFirst().size() - prefix.size();  // of `rest`
        if (fits <= 0) {
            prefix.clear();  // not even one character after the indent: go without it
            continue;
        }
        // The last space in the part that fits, or right after it; not one of the line's own
        // leading spaces.
        const qsizetype firstText = prefix.isEmpty() && rest.startsWith(indent) ? indentSize : 0;
        qsizetype space = rest.lastIndexOf(QLatin1Char(' '), fits);
        while (space > firstText && rest.at(space - 1) == QLatin1Char(' '))
            --space;
        if (space > firstText) {
            rows.append(prefix + rest.left(space));
            qsizetype next = space;
            while (next < rest.size() && rest.at(next) == QLatin1Char(' '))
                ++next;
            rest = rest.mid(next);
        } else {
            rows.append(pieces.constFirst());
            rest = rest.mid(fits);
        }
        if (rest.isEmpty())
            return;
        prefix = indent;
    }
}

}  // namespace

std::vector<TextPage> LayOutTextPages(const QString& text, const TextWidthFunction& width,
                                      const TextPageGeometry& geometry)
{
    QStringList rows;
    for (const QString& line : SplitLines(text)) {
        if (geometry.breakAtSpaces)
            CutLineAtSpaces(ExpandControls(line), width, geometry.width, rows);
        else
            CutLine(ExpandControls(line), width, geometry.width, rows);
    }
    while (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();

    const qsizetype perPage = std::max(1, geometry.linesPerPage);
    std::vector<TextPage> pages;
    for (qsizetype i = 0; i < rows.size(); i += perPage)
        pages.push_back(rows.mid(i, perPage));
    if (pages.empty())
        pages.emplace_back();
    return pages;
}

PrinterTextDevice::PrinterTextDevice(QPrinter& printer, const QFont& font, PageHeading heading)
    : printer_(printer), font_(font), heading_(std::move(heading))
{
}

PrinterTextDevice::~PrinterTextDevice()
{
    if (painter_.isActive())
        painter_.end();
}

void PrinterTextDevice::Open()
{
    text_.clear();
    if (!painter_.begin(&printer_))
        throw std::runtime_error(
            QCoreApplication::translate("Printing", "Impossibile avviare il lavoro di stampa")
                .toStdString());
}

void PrinterTextDevice::Write(const QString& text) { text_ += text; }

void PrinterTextDevice::Close()
{
    // The painter's origin is the top-left corner of the printable area; width() and height()
    // of the printer are that area's size in device pixels.
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    const QFontMetricsF metrics(painter_.font(), &printer_);
    const qreal lineHeight = metrics.lineSpacing();
    const QRectF printable(0, 0, printer_.width(), printer_.height());
    std::optional<PageFrame> frame;
    if (!heading_.IsEmpty())
        frame.emplace(painter_, printable, font_, heading_);
    const QRectF body = frame ? frame->Body() : printable;
    TextPageGeometry geometry;
    geometry.width = body.width();
    geometry.linesPerPage = std::max(1, static_cast<int>(std::floor(body.height() / lineHeight)));
    geometry.breakAtSpaces = frame.has_value();

    const auto pages = LayOutTextPages(
        text_, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }, geometry);
    text_.clear();

    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0 && !printer_.newPage())
            throw std::runtime_error(
                QCoreApplication::translate("Printing",
                                            "La stampante non ha potuto iniziare una nuova pagina")
                    .toStdString());
        if (frame)
            frame->Draw(static_cast<int>(p + 1), static_cast<int>(pages.size()));
        const TextPage& page = pages[p];
        for (qsizetype row = 0; row < page.size(); ++row) {
            if (!page.at(row).isEmpty())
                painter_.drawText(
                    QPointF(body.left(), body.top() + row * lineHeight + metrics.ascent()),
                    page.at(row));
        }
    }
    if (!painter_.end() || printer_.printerState() == QPrinter::Error)
        throw std::runtime_error(
            QCoreApplication::translate("Printing", "Il lavoro di stampa non \u00e8 riuscito")
                .toStdString());
}

}  // namespace peltaro
