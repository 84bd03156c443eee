#include "ui/core_texts.h"

#include <algorithm>
#include <iterator>

#include <QCoreApplication>
#include <QStringList>

namespace peltaro {

namespace {

constexpr char kCoreContext[] = "CoreTexts";

// Every text of the core that reaches a window, as the core writes it.
const char* const kCoreTexts[] = {
    // The program's title (the worksheet's caption).
    QT_TRANSLATE_NOOP("CoreTexts",
                      "PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli"),
    // The results window's caption, before the title.
    QT_TRANSLATE_NOOP("CoreTexts", "Visualizzatore dei risultati: "),
    // The inputs' captions, in input order, and the note's.
    QT_TRANSLATE_NOOP("CoreTexts", "Media del campione di controllo al Test X:"),
    QT_TRANSLATE_NOOP("CoreTexts", "Deviazione standard del campione di controllo al Test X:"),
    QT_TRANSLATE_NOOP("CoreTexts", "Media del campione di controllo al Test Y:"),
    QT_TRANSLATE_NOOP("CoreTexts", "Deviazione standard del campione di controllo al Test Y:"),
    QT_TRANSLATE_NOOP("CoreTexts",
                      "Correlazione tra il test X ed il test Y nel campione di controllo:"),
    QT_TRANSLATE_NOOP("CoreTexts", "Numerosit\u00e0 del campione di controllo:"),
    QT_TRANSLATE_NOOP("CoreTexts", "Punteggio del soggetto al test X:"),
    QT_TRANSLATE_NOOP("CoreTexts", "Punteggio del soggetto al test Y:"),
    QT_TRANSLATE_NOOP("CoreTexts", "Note:"),
    // The tests of the power window.
    QT_TRANSLATE_NOOP("CoreTexts", "test per il deficit"),
    QT_TRANSLATE_NOOP("CoreTexts", "test bayesiano per il deficit"),
    QT_TRANSLATE_NOOP("CoreTexts", "test della differenza non standardizzata"),
    QT_TRANSLATE_NOOP("CoreTexts", "test rivisto della differenza standardizzata"),
    QT_TRANSLATE_NOOP("CoreTexts", "test bayesiano della discrepanza"),
    // The lines of the input checks' refusals.
    QT_TRANSLATE_NOOP("CoreTexts", "Errore di input"),
    QT_TRANSLATE_NOOP("CoreTexts", "I dati non sono stati inseriti in questo campo."),
    QT_TRANSLATE_NOOP("CoreTexts", "Inserire solo dati numerici."),
    QT_TRANSLATE_NOOP("CoreTexts", "Le deviazioni standard devono avere un valore positivo."),
    QT_TRANSLATE_NOOP("CoreTexts", "La correlazione deve avere valore da -1.0 a 1.0. "),
    QT_TRANSLATE_NOOP("CoreTexts",
                      "Il calore per la numerosit\u00e0 del campione deve essere un "
                      "numero intero maggiore di 2."),
    QT_TRANSLATE_NOOP("CoreTexts", "La lunghezza massima di un dato \u00e8 di 6 caratteri."),
};

// Where the results window's caption prefix and the captions stand among the texts above (the
// captions appear inside the quoting line of a refusal).
constexpr std::size_t kResultsPrefix = 1;
constexpr std::size_t kFirstCaption = 2;
constexpr std::size_t kCaptionCount = 8;

QString Translated(const char* text) { return QCoreApplication::translate(kCoreContext, text); }

}  // namespace

bool IsListedCoreText(std::string_view italian)
{
    return std::any_of(std::begin(kCoreTexts), std::end(kCoreTexts),
                       [italian](const char* text) { return italian == text; });
}

QString CoreText(std::string_view italian)
{
    for (const char* text : kCoreTexts) {
        if (italian == text)
            return Translated(text);
    }
    return QString::fromUtf8(italian.data(), qsizetype(italian.size()));
}

QString CoreCaption(const std::string& caption)
{
    const std::string_view prefix = kCoreTexts[kResultsPrefix];
    if (caption.rfind(prefix, 0) != 0)
        return CoreText(caption);
    return CoreText(prefix) + CoreText(std::string_view(caption).substr(prefix.size()));
}

QString CoreMessage(const std::string& message)
{
    QStringList lines = QString::fromStdString(message).split(QLatin1Char('\r'));
    for (QString& line : lines) {
        const std::string utf8 = line.toStdString();
        if (IsListedCoreText(utf8)) {
            line = CoreText(utf8);
            continue;
        }
        // "(  caption  value  )": the caption follows the opening bracket and two spaces.
        if (!line.startsWith(QLatin1String("(  ")))
            continue;
        for (std::size_t i = kFirstCaption; i < kFirstCaption + kCaptionCount; ++i) {
            const QString caption = QString::fromUtf8(kCoreTexts[i]);
            if (line.mid(3).startsWith(caption + QLatin1Char(' '))) {
                line.replace(3, caption.size(), Translated(kCoreTexts[i]));
                break;
            }
        }
    }
    return lines.join(QLatin1Char('\r'));
}

}  // namespace peltaro
