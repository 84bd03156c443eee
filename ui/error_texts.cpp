/*
 * Turns the system's wording of a failure into the interface's language by recognising the wording
 * itself, as callers pass only the text and no error number. ReasonText looks the text up in a
 * fixed table, and SaveFailureText puts the result into a sentence with the file's path. The
 * translations are fetched at each call, so a message follows the language in use at that moment.
 */
#include "ui/error_texts.h"

#include <cerrno>
#include <iterator>

#include <QCoreApplication>
#include <QDir>

namespace peltaro {

namespace {

struct Reason {
    int error;
    const char* text;
};

// The failures a save, an export or a print job can meet.
constexpr Reason Reasons[] = {
    {EACCES, QT_TRANSLATE_NOOP("ErrorTexts", "permesso negato")},
    {EPERM, QT_TRANSLATE_NOOP("ErrorTexts", "operazione non permessa")},
    {ENOSPC, QT_TRANSLATE_NOOP("ErrorTexts", "spazio esaurito sul dispositivo")},
    {EDQUOT, QT_TRANSLATE_NOOP("ErrorTexts", "quota del disco superata")},
    {EFBIG, QT_TRANSLATE_NOOP("ErrorTexts", "file troppo grande")},
    {EROFS, QT_TRANSLATE_NOOP("ErrorTexts", "file system di sola lettura")},
    {ENOENT, QT_TRANSLATE_NOOP("ErrorTexts", "file o cartella inesistente")},
    {ENOTDIR, QT_TRANSLATE_NOOP("ErrorTexts", "un elemento del percorso non \u00e8 una cartella")},
    {EISDIR, QT_TRANSLATE_NOOP("ErrorTexts", "\u00e8 una cartella")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("ErrorTexts", "nome del file troppo lungo")},
    {EEXIST, QT_TRANSLATE_NOOP("ErrorTexts", "il file esiste gi\u00e0")},
    {EIO, QT_TRANSLATE_NOOP("ErrorTexts", "errore di input/output")},
    {ETXTBSY, QT_TRANSLATE_NOOP("ErrorTexts", "file in uso")},
    {EBUSY, QT_TRANSLATE_NOOP("ErrorTexts", "dispositivo o risorsa occupati")},
    {ELOOP, QT_TRANSLATE_NOOP("ErrorTexts", "troppi collegamenti simbolici")},
    {EMFILE, QT_TRANSLATE_NOOP("ErrorTexts", "troppi file aperti")},
    {ENFILE, QT_TRANSLATE_NOOP("ErrorTexts", "troppi file aperti nel sistema")},
    {ENOMEM, QT_TRANSLATE_NOOP("ErrorTexts", "memoria insufficiente")},
};

}  // namespace

QString ReasonText(const QString& systemText)
{
    const QString trimmed = systemText.trimmed();
    for (const Reason& reason : Reasons) {
        // Rebuilding the system's text from each number gives a match in whatever language the
        // system answers, with no wording stored here.
        if (trimmed.compare(qt_error_string(reason.error), Qt::CaseInsensitive) == 0)
            return QCoreApplication::translate("ErrorTexts", reason.text);
    }
    return trimmed;
}

QString SaveFailureText(const QString& path, const QString& systemText)
{
    // Both values go in with one arg call, so a "%2" inside the path stays as it is instead of
    // taking the reason.
    return QCoreApplication::translate("ErrorTexts", "Impossibile salvare \u00ab%1\u00bb: %2")
        .arg(QDir::toNativeSeparators(path), ReasonText(systemText));
}

}  // namespace peltaro
