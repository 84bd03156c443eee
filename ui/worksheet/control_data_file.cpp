#include "ui/worksheet/control_data_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/replace_file.h"

namespace peltaro {

namespace {

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Converts one token of the file, or gives nothing when it is not a number. The grammar is
// checked here; the conversion itself is std::from_chars on a canonical form, which is
// correctly rounded and independent of the process's C locale (a comma locale must not change
// how the file reads).
std::optional<double> ConvertToken(std::string_view token)
{
    std::size_t i = 0;
    const std::size_t n = token.size();
    bool negative = false;
    if (i < n && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
        if (i == n)
            return std::nullopt;  // a sign with nothing after it
    }
    const std::size_t wholeStart = i;
    while (i < n && IsDigit(token[i]))
        ++i;
    const std::string_view whole = token.substr(wholeStart, i - wholeStart);
    std::string_view fraction;
    if (i < n && token[i] == '.') {
        const std::size_t fractionStart = ++i;
        while (i < n && IsDigit(token[i]))
            ++i;
        fraction = token.substr(fractionStart, i - fractionStart);
    }
    std::string_view exponent;
    bool negativeExponent = false;
    if (i < n && (token[i] == 'E' || token[i] == 'e')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-')) {
            negativeExponent = token[i] == '-';
            ++i;
        }
        const std::size_t exponentStart = i;
        while (i < n && IsDigit(token[i]))
            ++i;
        exponent = token.substr(exponentStart, i - exponentStart);
        if (exponent.empty())
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;  // any other character

    // No digits in the mantissa (".", "-.", "+E5"): the value is zero.
    if (whole.empty() && fraction.empty())
        return negative ? -0.0 : 0.0;

    std::string canonical;
    canonical.reserve(token.size() + 4);
    if (negative)
        canonical += '-';
    canonical += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty()) {
        canonical += '.';
        canonical += fraction;
    }
    if (!exponent.empty()) {
        canonical += 'e';
        if (negativeExponent)
            canonical += '-';
        canonical += exponent;
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (error != std::errc() || end != canonical.data() + canonical.size())
        return std::nullopt;  // beyond the range of a double
    return value;
}

}  // namespace

QByteArray ControlDataContent(const QStringList& texts)
{
    QByteArray content;
    for (const QString& text : texts) {
        content += text.toLocal8Bit();
        content += ' ';
    }
    return content;
}

void WriteControlDataFile(const QString& path, const QByteArray& content)
{
    ReplaceFileContents(path, content, UnwritableTarget::Replace);
}

ControlDataPlaces ControlDataPlacesOf(const QString& programDirectory, const QString& fileName)
{
    ControlDataPlaces places;
    places.programFile = QDir(programDirectory).filePath(fileName);
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!userFolder.isEmpty())
        places.userFile = QDir(userFolder).filePath(fileName);
    return places;
}

bool IsSystemProgramFolder(const QString& folder)
{
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QDir(folder).absolutePath());
    for (const QLatin1String prefix : {QLatin1String("/usr"), QLatin1String("/opt")}) {
        if (path == prefix || path.startsWith(prefix + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool ProgramFolderTakesDataFile(const ControlDataPlaces& places)
{
    if (places.userFile.isEmpty())
        return true;  // nowhere else to go: a failure to write here is then reported
    if (IsSystemProgramFolder(QFileInfo(places.programFile).absolutePath()))
        return false;
    // Permissions for this process's effective user; a read-only mount counts as not writable.
    // Only a denied access sends the file elsewhere: a folder that is gone is a failure of the
    // write, reported as such.
    const QByteArray file = QFile::encodeName(places.programFile);
    const QByteArray folder = QFile::encodeName(QFileInfo(places.programFile).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return true;
    if (errno != EACCES && errno != EPERM && errno != EROFS)
        return true;
    return ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0;
}

QString ControlDataReadPath(const ControlDataPlaces& places)
{
    QString first = places.programFile;
    QString second = places.userFile;
    if (!ProgramFolderTakesDataFile(places))
        std::swap(first, second);
    for (const QString& path : {first, second})
        if (!path.isEmpty() && QFileInfo::exists(path))
            return path;
    return QString();
}

void SaveControlDataFile(const ControlDataPlaces& places, const QByteArray& content)
{
    if (ProgramFolderTakesDataFile(places)) {
        WriteControlDataFile(places.programFile, content);
        return;
    }
    // A folder that cannot be made shows as the write's failure to create the file in it.
    QDir().mkpath(QFileInfo(places.userFile).absolutePath());
    WriteControlDataFile(places.userFile, content);
}

void RemoveControlDataFiles(const ControlDataPlaces& places)
{
    QFile::remove(places.programFile);
    if (!places.userFile.isEmpty())
        QFile::remove(places.userFile);
}

ControlValues ReadControlValues(const QByteArray& content, int count)
{
    ControlValues result;
    const std::string_view text(content.constData(), static_cast<std::size_t>(content.size()));
    std::size_t pos = 0;
    for (int k = 0; k < count; ++k) {
        while (pos < text.size() && IsSeparator(text[pos]))
            ++pos;
        if (pos == text.size()) {
            result.values.push_back(0.0);  // the end of the file gives 0, without an error
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && !IsSeparator(text[pos]))
            ++pos;
        const std::optional<double> value = ConvertToken(text.substr(start, pos - start));
        if (!value) {
            result.failed = true;
            break;
        }
        result.values.push_back(*value);
    }
    return result;
}

QString FormatSavedValue(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // Six significant digits, correctly rounded, in the form d.ddddde[+-]x; the exponent is
    // that of the rounded value, which decides between fixed and exponent notation.
    char buffer[40];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            std::chars_format::scientific, 5);
    if (error != std::errc())
        return QString();
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const bool negative = scientific.front() == '-';
    const std::size_t ePos = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0)))
        if (IsDigit(c))
            digits += c;
    int exponent = 0;
    std::from_chars(scientific.data() + ePos + 1 + (scientific[ePos + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);

    // Trailing zeros of the significant digits never show.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (negative)
        out += '-';
    if (exponent >= -4 && exponent < 6) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const std::size_t wholeDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= wholeDigits) {
                out += digits;
                out.append(wholeDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, wholeDigits);
                out += '.';
                out += digits.substr(wholeDigits);
            }
        }
    } else {
        out += digits.front();
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);  // "-5", "6": no "+" and no leading zeros
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

}  // namespace peltaro
