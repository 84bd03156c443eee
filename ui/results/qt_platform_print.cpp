// Printing of QtPlatform: plain text on the default printer, without a dialog.
#include <stdexcept>

#include <QPrinter>
#include <QPrinterInfo>

#include "ui/qt_platform.h"
#include "ui/results/printer_text_device.h"

namespace peltaro {

void QtPlatform::printText(const QString& text, const QFont& font)
{
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull())
        throw std::runtime_error("There is no default printer currently selected");
    // HighResolution: the printer's own resolution sets the font's size in device units.
    // The job keeps QPrinter's empty document name.
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    PrinterTextDevice device(printer, font);
    device.Open();
    device.Write(text);
    device.Close();
}

}  // namespace peltaro
