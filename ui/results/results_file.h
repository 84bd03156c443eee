// The results file: the results text as the user saves it from the results window.
#pragma once

#include <QByteArray>
#include <QString>

namespace peltaro {

// The file's bytes for `text`: every line break ('\n') becomes CR LF and the characters are
// written in the system's 8-bit encoding (UTF-8 on a UTF-8 system). Nothing is added: no
// header, no final line end, no byte-order mark; an empty text gives no bytes.
QByteArray ResultsFileBytes(const QString& text);

// Creates the file `path` anew, replacing any file of that name, and writes
// ResultsFileBytes(text) into it. Throws std::runtime_error with the platform's text for the
// failure when the file cannot be created, written or closed; the file may then be left empty
// or incomplete.
void WriteResultsFile(const QString& path, const QString& text);

}  // namespace peltaro
