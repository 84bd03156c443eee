#include "ui/results/results_file.h"

#include <stdexcept>

#include <QFile>
#include <QStringEncoder>

namespace peltaro {

namespace {

[[noreturn]] void ThrowFileError(const QFile& file)
{
    throw std::runtime_error(file.errorString().toStdString());
}

}  // namespace

QByteArray ResultsFileBytes(const QString& text)
{
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QStringEncoder toSystem(QStringEncoder::System);
    QByteArray bytes = toSystem.encode(crlf);
    return bytes;
}

void WriteResultsFile(const QString& path, const QString& text)
{
    const QByteArray bytes = ResultsFileBytes(text);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ThrowFileError(file);
    if (file.write(bytes) != bytes.size())
        ThrowFileError(file);
    // close() flushes; a failure to write the buffered bytes shows only in error().
    file.close();
    if (file.error() != QFileDevice::NoError)
        ThrowFileError(file);
}

}  // namespace peltaro
