#include "ui/desktop_font.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace peltaro {

namespace {

// The fonts to set once every geometry is scaled: read before any of them changes, so a font
// that a child inherits in part from its parent is not scaled twice.
using PendingFonts = std::vector<std::pair<QWidget*, QFont>>;

struct FontFit {
    qreal factor;
    int minimumPixelSize;
};

void KeepScaledFont(QWidget* widget, const FontFit& fit, PendingFonts& fonts)
{
    if (widget->testAttribute(Qt::WA_SetFont) && widget->font().pixelSize() > 0)
        fonts.emplace_back(widget,
                           ScaledPixelFont(widget->font(), fit.factor, fit.minimumPixelSize));
}

// A panel or group box holds controls the window placed; other controls build their own parts.
bool IsPlainContainer(const QWidget* widget)
{
    const QMetaObject* meta = widget->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject
           || meta == &QGroupBox::staticMetaObject;
}

void ScalePlacedChildren(QWidget* parent, const FontFit& fit, PendingFonts& fonts)
{
    const QLayout* layout = parent->layout();
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (layout && layout->indexOf(child) >= 0)
            continue;
        child->setGeometry(ScaledRect(child->geometry(), fit.factor));
        KeepScaledFont(child, fit, fonts);
        if (IsPlainContainer(child))
            ScalePlacedChildren(child, fit, fonts);
    }
}

}  // namespace

qreal DesktopFontPixelSize()
{
    const QFont font = QApplication::font();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return font.pointSizeF() * dpi / 72.0;
}

qreal DesktopFontScale(int designPixelSize)
{
    const qreal desktop = std::round(DesktopFontPixelSize());
    return std::max<qreal>(designPixelSize, desktop) / designPixelSize;
}

QRect ScaledRect(const QRect& rect, qreal factor)
{
    const auto scaled = [factor](int v) { return static_cast<int>(std::lround(v * factor)); };
    const int left = scaled(rect.x());
    const int top = scaled(rect.y());
    return {left, top, scaled(rect.x() + rect.width()) - left,
            scaled(rect.y() + rect.height()) - top};
}

QFont ScaledPixelFont(const QFont& font, qreal factor, int minimumPixelSize)
{
    if (font.pixelSize() <= 0)
        return font;
    QFont scaled = font;
    const auto size = static_cast<int>(std::lround(font.pixelSize() * factor));
    scaled.setPixelSize(std::max({1, size, minimumPixelSize}));
    return scaled;
}

qreal FitDesktopFont(QWidget* window, int designPixelSize)
{
    const FontFit fit{DesktopFontScale(designPixelSize),
                      static_cast<int>(std::lround(DesktopFontPixelSize()))};
    PendingFonts fonts;
    KeepScaledFont(window, fit, fonts);
    ScalePlacedChildren(window, fit, fonts);
    // Parents come before their children in the list, so each child's own size is set last.
    for (const auto& [widget, font] : fonts)
        widget->setFont(font);
    const QSize size = ScaledRect(QRect(QPoint(), window->size()), fit.factor).size();
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    else
        window->resize(size);
    return fit.factor;
}

}  // namespace peltaro
