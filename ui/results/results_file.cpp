/*
 * Converts the results text to system-encoded bytes, then writes them as one whole file.
 */
#include "ui/results/results_file.h"

#include <QStringEncoder>

#include "ui/replace_file.h"

namespace peltaro {

QByteArray ResultsFileBytes(const QString& text)
{
    QString crlf = text;
    // The text must hold bare '\n': an existing "\r\n" would become "\r\r\n".
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QStringEncoder toSystem(QStringEncoder::System);
    QByteArray bytes = toSystem.encode(crlf);
    return bytes;
}

void WriteResultsFile(const QString& path, const QString& text)
{
    ReplaceFileContents(path, ResultsFileBytes(text), UnwritableTarget::Refuse);
}

}  // namespace peltaro
