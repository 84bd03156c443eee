/*
 * Adapts Qt's path and byte types to ReplaceWholeFile and turns its error code into an exception.
 */
#include "ui/replace_file.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include <QFile>
#include <QtGlobal>

namespace peltaro {

void ReplaceFileContents(const QString& path, const QByteArray& bytes, UnwritableTarget unwritable)
{
    const QByteArray name = QFile::encodeName(path);
    const int error =
        ReplaceWholeFile(name.toStdString(),
                         std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                         unwritable);
    // Zero means success; any other value is a system error number, which qt_error_string puts
    // into words.
    if (error != 0)
        throw std::runtime_error(qt_error_string(error).toStdString());
}

}  // namespace peltaro
