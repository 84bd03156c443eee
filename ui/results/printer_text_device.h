// A plain-text output device on the printer: text goes down the page line by line from the
// top-left corner of the printable area, a line too wide for the page is cut at the last
// character that fits and goes on at the left edge of the next line, and a full page goes on
// at the top of a new one. With a page heading, every page carries the header and foot of the
// PDF export (page_frame.h), the text goes between them, and long lines are broken at spaces
// under their own indent, as in the PDF.
//
// The layout (LayOutTextPages) is a pure function of the text, a width measure and the page's
// size in lines, so it is tested without a printer; PrinterTextDevice only paints its pages.
#pragma once

#include <functional>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QString>
#include <QStringList>

#include "ui/results/page_frame.h"

class QPrinter;

namespace peltaro {

// Advance width of a piece of text in device units (QFontMetricsF::horizontalAdvance on the
// printer; a fixed width per character in tests). Must grow with the text.
using TextWidthFunction = std::function<qreal(const QString&)>;

struct TextPageGeometry {
    qreal width = 0;       // printable width, in the units of the width function
    int linesPerPage = 1;  // lines that fit on one page; at least one is used
    // Cut a wide line at the last space that fits instead of at the last character, and start
    // each of its continuation rows with the line's own indent (its leading spaces, when they
    // leave room for text); a word wider than the row is still cut at a character.
    bool breakAtSpaces = false;
};

// One printed page: its lines from the top, each at the left edge. An empty string is a line
// with nothing on it.
using TextPage = QStringList;

// Tab stops of the device, in characters.
inline constexpr int kPrinterTabWidth = 8;

// Lays `text` out on pages:
// - "\r\n", "\n" and a lone "\r" each end a line; the position after the last line break is
//   where the next text would start, so a text ending in a line break has no extra line;
// - a tab advances to the next multiple of kPrinterTabWidth characters; other control
//   characters take no room and are dropped;
// - a line wider than geometry.width is cut after the last character (grapheme cluster) that
//   still fits, with no regard to words (or at spaces, see breakAtSpaces); at least one
//   character goes on every piece, so a page narrower than one character still makes progress;
// - every geometry.linesPerPage lines a new page starts;
// - empty lines at the end of the text print nothing and start no page.
// The result always holds at least one page: an empty text gives one page without lines.
std::vector<TextPage> LayOutTextPages(const QString& text, const TextWidthFunction& width,
                                      const TextPageGeometry& geometry);

// The device on a QPrinter that the caller has set up (printer, resolution, no dialog).
// Open starts the job, Write adds text, Close lays the text out in the device's font, paints
// every page (under `heading` unless it is empty) and ends the job, releasing it to the
// printer. Failures throw std::runtime_error; a job that fails half way may be left incomplete.
class PrinterTextDevice {
public:
    PrinterTextDevice(QPrinter& printer, const QFont& font, PageHeading heading = {});
    ~PrinterTextDevice();
    PrinterTextDevice(const PrinterTextDevice&) = delete;
    PrinterTextDevice& operator=(const PrinterTextDevice&) = delete;

    void Open();
    void Write(const QString& text);
    void Close();

private:
    QPrinter& printer_;
    QFont font_;
    PageHeading heading_;
    QPainter painter_;
    QString text_;
};

}  // namespace peltaro
