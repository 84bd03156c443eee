// The results text as a PDF: A4 with 20 mm margins, the text in the given monospaced font with
// lines cut and pages filled as the printer text device does, a header with the title and the
// time of the export, "Pagina n di m" at the foot, and after the text one page per computed
// case with its picture under its caption.
#pragma once

#include <vector>

#include <QDateTime>
#include <QFont>
#include <QString>

#include "analysis/computed_case.h"
#include "ui/results/page_frame.h"  // PageNumberText

namespace peltaro {

struct ResultsPdfContent {
    QString title;        // header line and the document's title
    QDateTime exportedAt;
    QString text;         // the results text, '\n' as line break
    QFont font;           // the printing font
    std::vector<ComputedCase> cases;
};

// "Esportato il dd/MM/yyyy alle HH:mm", the header's second part.
QString ExportTimeText(const QDateTime& when);

// Writes the PDF to a temporary file beside `path` and renames it to `path` when complete.
// Throws std::runtime_error with the platform's text when it cannot be written; an existing
// file of that name then stays as it was.
void WriteResultsPdf(const QString& path, const ResultsPdfContent& content);

}  // namespace peltaro
