// The control-sample data file: one line without a line end holding the eight input texts, each
// followed by one space. The first six values come back into the worksheet at the next start.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace peltaro {

// The failure text of a token that is not a number; the error box adds the full stop.
inline constexpr const char* InvalidNumericInputText =
    QT_TRANSLATE_NOOP("ControlDataFile", "Dati numerici non validi");

// The file's content: every text as it stands, followed by one space, in the system's 8-bit
// encoding; nothing else (no header, no line end).
QByteArray ControlDataContent(const QStringList& texts);

// Writes `content` as the whole file `path` through a new file beside it that replaces the old
// one only once it is complete, so a failed write leaves the old file as it was. An existing file
// is replaced even when this user can neither read nor write it, as deleting it and writing it
// anew would; a writable file in a folder that takes no new file is written in place.
// Throws std::runtime_error with the platform's text for the failure.
void WriteControlDataFile(const QString& path, const QByteArray& content);

// The two places of the data file: beside the program, and in the user's data folder for a
// program whose folder cannot take the file (an installed copy in a folder of the system).
struct ControlDataPlaces {
    QString programFile;  // in the program's directory
    QString userFile;     // in the user's data folder; empty when the system names none
};

// The places of the file `fileName` for a program in `programDirectory`; the user's data folder
// is QStandardPaths::AppDataLocation.
ControlDataPlaces ControlDataPlacesOf(const QString& programDirectory, const QString& fileName);

// Whether `folder` lies under a system prefix (/usr, /usr/local, /opt), links resolved: a program
// installed there by a package or an administrator.
bool IsSystemProgramFolder(const QString& folder);

// Whether the file is written beside the program: the program is not installed under a system
// prefix (no package owns a file left there, even where root may write it), and its folder is
// writable or already holds a file this user may write.
bool ProgramFolderTakesDataFile(const ControlDataPlaces& places);

// The file read at start, or an empty text when there is none: the file where writes go when it
// exists, else the other one.
QString ControlDataReadPath(const ControlDataPlaces& places);

// Writes the file where it goes (see ProgramFolderTakesDataFile), creating the user's data folder
// when it is first needed. Throws std::runtime_error as WriteControlDataFile does.
void SaveControlDataFile(const ControlDataPlaces& places, const QByteArray& content);

// Deletes the file in both places; a file that cannot be deleted stays, without a message.
void RemoveControlDataFiles(const ControlDataPlaces& places);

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
