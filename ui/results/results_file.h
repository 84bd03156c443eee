// The results file: the results text as the user saves it from the results window.
#pragma once

#include <QByteArray>
#include <QString>

namespace peltaro {

// The file's bytes for `text`: every line break ('\n') becomes CR LF and the characters are
// written in the system's 8-bit encoding (UTF-8 on a UTF-8 system). Nothing is added: no
// header, no final line end, no byte-order mark; an empty text gives no bytes.
QByteArray ResultsFileBytes(const QString& text);

// Writes ResultsFileBytes(text) as the whole file `path`, replacing any file of that name. The
// bytes go into a new file beside it that takes its place only once complete, so a failed save
// leaves an existing file as it was. Throws std::runtime_error with the platform's text for the
// failure (a file this user may not write, a full disk, a missing folder).
void WriteResultsFile(const QString& path, const QString& text);

}  // namespace peltaro
