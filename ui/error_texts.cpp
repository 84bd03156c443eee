#include "ui/error_texts.h"

#include <cerrno>
#include <iterator>

#include <QDir>

namespace peltaro {

namespace {

struct Reason {
    int error;
    const char* text;
};

// The failures a save, an export or a print job can meet.
constexpr Reason Reasons[] = {
    {EACCES, "permesso negato"},
    {EPERM, "operazione non permessa"},
    {ENOSPC, "spazio esaurito sul dispositivo"},
    {EDQUOT, "quota del disco superata"},
    {EFBIG, "file troppo grande"},
    {EROFS, "file system di sola lettura"},
    {ENOENT, "file o cartella inesistente"},
    {ENOTDIR, "un elemento del percorso non \u00e8 una cartella"},
    {EISDIR, "\u00e8 una cartella"},
    {ENAMETOOLONG, "nome del file troppo lungo"},
    {EEXIST, "il file esiste gi\u00e0"},
    {EIO, "errore di input/output"},
    {ETXTBSY, "file in uso"},
    {EBUSY, "dispositivo o risorsa occupati"},
    {ELOOP, "troppi collegamenti simbolici"},
    {EMFILE, "troppi file aperti"},
    {ENFILE, "troppi file aperti nel sistema"},
    {ENOMEM, "memoria insufficiente"},
};

}  // namespace

QString ItalianReason(const QString& systemText)
{
    const QString trimmed = systemText.trimmed();
    for (const Reason& reason : Reasons) {
        if (trimmed.compare(qt_error_string(reason.error), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(reason.text);
    }
    return trimmed;
}

QString SaveFailureText(const QString& path, const QString& systemText)
{
    return QString::fromUtf8("Impossibile salvare \u00ab%1\u00bb: %2")
        .arg(QDir::toNativeSeparators(path), ItalianReason(systemText));
}

}  // namespace peltaro
