// The windows' texts for a failed file or printer operation, in the interface's language: the
// system's reason for a failure (which the C library and Qt give in English unless Italian
// messages are installed), and the message that names the file.
#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

#include <QString>

namespace peltaro {

// The interface's reason for the system's text of a failure, as qt_error_string and
// QFile::errorString give it ("Permission denied" -> "permesso negato" in Italian). A text the
// table does not know comes back as it is.
QString ReasonText(const QString& systemText);

// "Impossibile salvare «path»: reason" (the error box adds the full stop). `path` is shown with
// the platform's separators; `reason` is the system's text of the failure.
QString SaveFailureText(const QString& path, const QString& systemText);

// Runs `write`, which writes the file `path`; a failure comes out as std::runtime_error with
// SaveFailureText.
template <typename Write>
void SavingTo(const QString& path, Write&& write)
{
    try {
        std::forward<Write>(write)();
    } catch (const std::exception& e) {
        throw std::runtime_error(SaveFailureText(path, QString::fromUtf8(e.what())).toStdString());
    }
}

}  // namespace peltaro
