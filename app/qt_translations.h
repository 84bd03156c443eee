// Qt's own texts (the buttons of the message boxes, the save dialog) in the user's language.
#pragma once

#include <QLocale>

namespace peltaro {

// Installs Qt's translations for `locale` from Qt's translation folder. False when there are
// none for it (English stays).
bool LoadQtTranslations(const QLocale& locale = QLocale());

}  // namespace peltaro
