// The control-sample data file: one line without a line end holding the eight input texts, each
// followed by one space. The first six values come back into the worksheet at the next start.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace peltaro {

// The failure text of a token that is not a number; the error box adds the full stop.
inline constexpr const char* InvalidNumericInputText = "Invalid numeric input";

// The file's content: every text as it stands, followed by one space, in the system's 8-bit
// encoding; nothing else (no header, no line end).
QByteArray ControlDataContent(const QStringList& texts);

// Writes `content` to `path` through a temporary file in the same directory that replaces the
// old file only once it is complete, so a failed write leaves the old file as it was.
// Throws std::runtime_error with the platform's text for the failure.
void WriteControlDataFile(const QString& path, const QByteArray& content);

// Outcome of reading values from the file's content.
struct ControlValues {
    std::vector<double> values;  // the values read, in order, up to the first bad token
    bool failed = false;         // a token did not convert; reading stopped there
};

// Reads up to `count` values. Tokens are separated by any run of characters with codes 0 to 32.
// A value missing at the end of the content is 0. A token converts when it has the form
// [+|-] digits [. digits] [(E|e) [+|-] digits], where the digits before and after the point
// may be missing (a lone point is 0) but an exponent needs at least one digit; a sign with
// nothing after it, any other character, or a value beyond the double range is a read error.
ControlValues ReadControlValues(const QByteArray& content, int count);

// The display of a value read back, as "%1.6g" gives it with "E" exponents and always a point as
// decimal mark: six significant digits, rounded; trailing zeros (and a bare point) dropped;
// fixed notation for zero and for rounded magnitudes in [0.0001, 1000000), otherwise mantissa,
// "E", exponent without "+" or leading zeros (1E-5, 1.23457E6).
QString FormatSavedValue(double value);

}  // namespace peltaro
