// Printing of QtPlatform.
// TODO(results window): replace with the default-printer text device.
#include <stdexcept>

#include "ui/qt_platform.h"

namespace peltaro {

void QtPlatform::printText(const QString&, const QFont&)
{
    throw std::runtime_error("There is no default printer currently selected");
}

}  // namespace peltaro
