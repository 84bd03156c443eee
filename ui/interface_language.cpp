/*
 * Keeps the interface's language and swaps the Qt translators that go with it. StartLanguage picks
 * the saved choice or the locale's language, and ApplyInterfaceLanguage makes it current: it
 * removes the old translators, records the language and installs the new ones. The current
 * language and the two translator pointers are shared by the whole program; saving a choice and
 * applying it are separate calls.
 */
#include "ui/interface_language.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "ui/user_settings.h"

// The English translation built into the library (translations/peltaro_en.ts).
static void InitialiseTranslationResource() { Q_INIT_RESOURCE(peltaro_translations); }

namespace peltaro {

namespace {

const char* const LanguageKey = "interfaccia/lingua";
const char* const ItalianValue = "it";
const char* const EnglishValue = "en";

InterfaceLanguage currentLanguage = InterfaceLanguage::Italian;
// The installed translators; the application owns them.
QPointer<QTranslator> programTranslator;
// A QPointer turns null when its object is deleted, so Remove does not delete a translator that
// the application has already destroyed.
QPointer<QTranslator> qtTranslator;

void Remove(QPointer<QTranslator>& translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// A translator loaded by `load`, installed; false (and nothing installed) when it fails.
template <typename Load>
bool Install(QPointer<QTranslator>& slot, Load&& load)
{
    // The unique_ptr deletes the translator when loading fails; after release() it lives on as a
    // child of the application.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!load(*translator))
        return false;
    QCoreApplication::installTranslator(translator.get());
    slot = translator.release();
    return true;
}

}  // namespace

InterfaceLanguage LanguageOfLocale(const QLocale& locale)
{
    return locale.language() == QLocale::Italian ? InterfaceLanguage::Italian
                                                 : InterfaceLanguage::English;
}

std::optional<InterfaceLanguage> SavedInterfaceLanguage()
{
    const QString value = UserSettings()->value(QLatin1String(LanguageKey)).toString();
    if (value == QLatin1String(ItalianValue))
        return InterfaceLanguage::Italian;
    if (value == QLatin1String(EnglishValue))
        return InterfaceLanguage::English;
    // A missing or unknown value counts as no choice, and StartLanguage then falls back to the
    // locale.
    return std::nullopt;
}

void SaveInterfaceLanguage(InterfaceLanguage language)
{
    UserSettings()->setValue(
        QLatin1String(LanguageKey),
        QLatin1String(language == InterfaceLanguage::English ? EnglishValue : ItalianValue));
}

InterfaceLanguage StartLanguage(const QLocale& locale)
{
    return SavedInterfaceLanguage().value_or(LanguageOfLocale(locale));
}

bool ApplyInterfaceLanguage(InterfaceLanguage language)
{
    InitialiseTranslationResource();
    Remove(programTranslator);
    Remove(qtTranslator);
    // Set before the installs, since the LanguageChange they cause makes windows read this value.
    // It stays set even when a translation fails to load.
    currentLanguage = language;
    const bool english = language == InterfaceLanguage::English;
    bool complete = true;
    // The program's texts are written in Italian: only English needs a translation.
    if (english) {
        complete = Install(programTranslator, [](QTranslator& translator) {
            return translator.load(QStringLiteral(":/i18n/peltaro_en.qm"));
        });
    }
    // Qt's own texts ("qt_" covers every module: the message boxes' buttons, the file dialog).
    const QLocale qtLocale = english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                     : QLocale(QLocale::Italian, QLocale::Italy);
    // Install stands before `&& complete` so that Qt's texts are loaded even when the program's
    // own translation failed; the other order would skip the call.
    complete =
        Install(qtTranslator,
                [&qtLocale](QTranslator& translator) {
                    return translator.load(qtLocale, QStringLiteral("qt"), QStringLiteral("_"),
                                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
                })
        && complete;
    return complete;
}

InterfaceLanguage CurrentInterfaceLanguage() { return currentLanguage; }

ReportLanguage InterfaceReportLanguage()
{
    return currentLanguage == InterfaceLanguage::English ? ReportLanguage::English
                                                         : ReportLanguage::Italian;
}

}  // namespace peltaro
