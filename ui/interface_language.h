// The language of the window program's interface: Italian (the texts as written in the sources)
// or English (the program's English translation). It follows the user's locale (Italian for an
// Italian locale, English otherwise) until the user chooses one in "Lingua / Language"; the
// choice is kept in the user's settings and applied at once to the open windows.
#pragma once

#include <optional>

#include <QLocale>

#include "analysis/records.h"

namespace peltaro {

enum class InterfaceLanguage { Italian, English };

// Italian for a locale of the Italian language, English for any other.
InterfaceLanguage LanguageOfLocale(const QLocale& locale);

// The language kept in the user's settings, if the user has chosen one.
std::optional<InterfaceLanguage> SavedInterfaceLanguage();
void SaveInterfaceLanguage(InterfaceLanguage language);

// The language to start in: the user's choice, or else that of the locale.
InterfaceLanguage StartLanguage(const QLocale& locale = QLocale());

// Installs the translations of `language` (the program's own and Qt's, for the standard buttons
// and dialogs) in place of those installed before; every widget then receives a LanguageChange
// event and shows its texts anew. Gives false when a translation could not be loaded (the texts
// it covers stay Italian, or Qt's English).
bool ApplyInterfaceLanguage(InterfaceLanguage language);

// The language applied last (Italian before any).
InterfaceLanguage CurrentInterfaceLanguage();

// The language of the reports that the windows ask for: the interface's.
ReportLanguage InterfaceReportLanguage();

}  // namespace peltaro
