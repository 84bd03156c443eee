// The names that the save dialogs of the results and chart windows propose, and the extension
// given to a name typed without one.
#pragma once

#include <optional>

#include <QDate>
#include <QString>

class QWidget;

namespace peltaro {

// "stem-YYYY-MM-DD.extension" in `folder`; without a folder, the bare name (the dialog then
// opens where the platform chooses).
QString DatedProposal(const QString& folder, const QString& stem, const QString& extension,
                      QDate day);

// `name` with ".extension" added when its file name has no extension of its own.
QString WithExtension(const QString& name, const QString& extension);

// The folder of the last file saved or exported from the results or chart window in this
// session: the next dialog of either opens there.
struct SaveFolder {
    QString folder;
    // Remembers the folder of `fileName`.
    void Remember(const QString& fileName);
};

class Platform;

// The save dialog of a window: proposes "stem-today.extension" in the last folder, with the name
// filter `filter`. A name typed without an extension gets `extension`; when that names a file
// that exists, the user is asked before it is replaced (the dialog asked about the name as
// typed). The folder of the name chosen is remembered. Empty when the user cancels.
std::optional<QString> AskSaveFileName(QWidget* parent, Platform& platform, SaveFolder& folder,
                                       const QString& stem, const QString& extension,
                                       const QString& filter);

}  // namespace peltaro
