// Writes a widget's picture to an image file: SVG when the name ends in ".svg" (any case),
// otherwise PNG. The file is written to a temporary file beside it and renamed when complete;
// failures throw std::runtime_error with the platform's text, and leave any earlier file as it
// was.
#pragma once

#include <QString>

class QWidget;

namespace peltaro {

void WriteWidgetImage(QWidget& widget, const QString& path, const QString& title);

}  // namespace peltaro
