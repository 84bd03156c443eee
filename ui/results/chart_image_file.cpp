/*
 * Renders a widget to SVG or PNG bytes in memory, then passes the finished bytes on to replace the
 * target file. A failure to draw or encode therefore throws before the target is touched.
 */
#include "ui/results/chart_image_file.h"

#include <QCoreApplication>
#include <stdexcept>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>
#include <QWidget>

#include "ui/replace_file.h"

namespace peltaro {

namespace {

[[noreturn]] void FailPicture(const QString& text) { throw std::runtime_error(text.toStdString()); }

QByteArray SvgBytes(QWidget& widget, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(widget.size());
    // With the view box equal to the size, one SVG unit is one widget pixel.
    generator.setViewBox(QRect(QPoint(0, 0), widget.size()));
    generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator))
        FailPicture(
            QCoreApplication::translate("ChartImageFile", "impossibile disegnare l'immagine"));
    widget.render(&painter);
    // The generator completes its document when painting ends, so the buffer must not be read
    // earlier.
    painter.end();
    return buffer.data();
}

QByteArray PngBytes(QWidget& widget)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // grab() follows the screen's pixel ratio: a 900 by 760 widget at ratio 2 gives an 1800 by
    // 1520 image.
    if (!widget.grab().toImage().save(&buffer, "PNG"))
        FailPicture(
            QCoreApplication::translate("ChartImageFile", "impossibile codificare l'immagine"));
    return buffer.data();
}

}  // namespace

void WriteWidgetImage(QWidget& widget, const QString& path, const QString& title)
{
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    ReplaceFileContents(path, svg ? SvgBytes(widget, title) : PngBytes(widget),
                        UnwritableTarget::Refuse);
}

}  // namespace peltaro
