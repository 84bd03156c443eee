// Writing a whole file from the windows: the one writer of the program (ReplaceWholeFile), with
// its failures told in Qt's words.
#pragma once

#include <QByteArray>
#include <QString>

#include "analysis/replace_whole_file.h"

namespace peltaro {

// ReplaceWholeFile(path, bytes, unwritable) for a file name as the windows hold it. Throws
// std::runtime_error with the system's text for the failure ("No space left on device",
// "Permission denied", "File too large", ...).
void ReplaceFileContents(const QString& path, const QByteArray& bytes,
                         UnwritableTarget unwritable);

}  // namespace peltaro
