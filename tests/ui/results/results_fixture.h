// What the results window tests share: the texts of a Compute run, a shortened report, the run's
// steps on the window, and access to the window's controls by their names.
#pragma once

#include <QAction>
#include <QByteArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

#include "tests/support/fake_platform.h"
#include "tests/support/file_bytes.h"
#include "ui/results/TemplateResults.h"

namespace peltaro::testing {

const QString kTitle =
    QStringLiteral("PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli");
const QString kCaption = QStringLiteral("Visualizzatore dei risultati: ") + kTitle;
const QString kSeparator(36, QLatin1Char('-'));

// A shortened report as a Compute run builds it: the separator only when the results text
// already holds a line.
inline QStringList ReportLines(const QString& patientX, bool textHoldsALine)
{
    QStringList lines;
    if (textHoldsALine)
        lines << kSeparator;
    lines << QString() << kTitle << QString() << QStringLiteral(" INPUTS:")
          << QStringLiteral(" Punteggio del paziente al Test X= ") + patientX << QString()
          << QString() << QStringLiteral(" OUTPUTS:")
          << QStringLiteral(" Punteggio del soggetto al test X espresso in punti z = -2,500")
          << QStringLiteral(" RISULTATO: il paziente non rispecchia i criteri di una "
                            "dissociazione forte o classica ");
    return lines;
}

// What the Compute command does with the window, in its order (the worksheet hides itself
// between the first two steps).
inline QStringList ComputeRun(TfrmTemplateResults& window, const QString& patientX)
{
    window.ShowResultsWindow();
    window.SetResultsCaption(kCaption);
    const QStringList lines = ReportLines(patientX, window.ResultsLineCount() > 0);
    window.AppendResultLines(lines);
    return lines;
}

// The file's bytes, or a text naming the file when it cannot be opened.
inline QByteArray FileBytes(const QString& path)
{
    const auto bytes = ReadFileBytes(path.toStdString());
    return bytes ? QByteArray::fromStdString(*bytes) : "<cannot open " + path.toUtf8() + ">";
}

// The file a text of these lines makes: each line followed by CR LF, UTF-8.
inline QByteArray CrLfBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

template <typename T>
T* Control(TfrmTemplateResults& window, const char* name)
{
    auto* control = window.findChild<T*>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}
inline QPlainTextEdit* Memo(TfrmTemplateResults& w)
{
    return Control<QPlainTextEdit>(w, "memoResults");
}
inline void Click(TfrmTemplateResults& w, const char* button)
{
    QTest::mouseClick(Control<QPushButton>(w, button), Qt::LeftButton);
}
inline void Trigger(TfrmTemplateResults& w, const char* action)
{
    Control<QAction>(w, action)->trigger();
}

}  // namespace peltaro::testing
