// The desktop's font size and the windows drawn for a fixed text size. The worksheet places its
// controls in pixels for 13-pixel text; where the desktop's font is larger, the window grows by
// the ratio of the two, its pixel-sized fonts with it, so that no text is smaller than the
// desktop's and every caption keeps the room it was drawn with. At the desktop's usual sizes
// (up to 13 pixels) nothing changes.
#pragma once

#include <QRect>
#include <QtGlobal>

class QFont;
class QWidget;

namespace peltaro {

// The size in pixels of the application's font, which the platform's theme takes from the
// desktop's settings; a font given in points counts at the primary screen's logical resolution.
qreal DesktopFontPixelSize();

// The factor by which a window drawn for text of `designPixelSize` pixels grows: the desktop's
// font size over the design size, rounded to whole pixels, and never below 1.
qreal DesktopFontScale(int designPixelSize);

// `rect` with its corners multiplied by `factor` and rounded (neighbours stay neighbours).
QRect ScaledRect(const QRect& rect, qreal factor);

// `font` with its pixel size multiplied by `factor` and rounded, and at least
// `minimumPixelSize`; a font given in points (which follows the desktop already) comes back as
// it is.
QFont ScaledPixelFont(const QFont& font, qreal factor, int minimumPixelSize);

// Fits a window built with fixed geometry for text of `designPixelSize` pixels to the desktop's
// font: it grows by DesktopFontScale (its fixed size, the positions and sizes of the controls it
// placed itself: its children, and theirs inside plain panels and group boxes; the parts a Qt
// control builds inside itself and the widgets a layout manages are left to their owners), and
// every font set in pixels on it is scaled alike and made no smaller than the desktop's.
// Returns the factor.
qreal FitDesktopFont(QWidget* window, int designPixelSize);

}  // namespace peltaro
