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

// The folder of the last file saved or exported from the results or chart window: the next
// dialog of either opens there, also after the program was started again (the folder is kept
// in the user's settings, ~/.config/peltaro_it/peltaro_it.conf).
struct SaveFolder {
    // Starts from the folder kept in the settings, if any.
    SaveFolder();
    // Where the next dialog opens: the last folder while it still exists, else empty.
    QString Folder() const;
    // Remembers the folder of `fileName`, here and in the settings.
    void Remember(const QString& fileName);

private:
    QString folder_;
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
