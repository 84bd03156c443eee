// The printer text device: its page layout with a fixed width per character, the cut with real
// font metrics, and the pages it paints into a PDF file (read back with poppler's tools).
#include <QtTest>

#include <QFontMetricsF>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ui/results/printer_text_device.h"

using peltaro::LayOutTextPages;
using peltaro::PrinterTextDevice;
using peltaro::TextPage;
using peltaro::TextPageGeometry;

namespace {

// Ten units for every UTF-16 code unit: a column count that the expected rows show at a glance.
qreal TenPerCodeUnit(const QString& s) { return 10.0 * static_cast<qreal>(s.size()); }

using Pages = QList<QStringList>;

Pages LayOut(const QString& text, qreal width, int linesPerPage)
{
    const auto pages = LayOutTextPages(text, TenPerCodeUnit, TextPageGeometry{width, linesPerPage});
    return Pages(pages.begin(), pages.end());
}

// Runs a poppler tool on `pdf`, failing the test when the tool is missing or fails.
QString Poppler(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        qFatal("%s (poppler-utils) is needed to read the printed PDF", qPrintable(tool));
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const QString& pdf)
{
    const QString info = Poppler(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Prints `text` through the device into a PDF file and returns the file's path.
QString PrintToPdf(const QTemporaryDir& dir, const QString& text,
                   const peltaro::PageHeading& heading = {})
{
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(8);
    PrinterTextDevice device(printer, font, heading);
    device.Open();
    device.Write(text);
    device.Close();
    return path;
}

}  // namespace

class TestPrinterTextDevice : public QObject {
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("linesPerPage");
        QTest::addColumn<Pages>("expected");

        QTest::newRow("empty text: one page without lines") << QString() << 100.0 << 5 << Pages{{}};
        QTest::newRow("a lone line break: one blank page") << QStringLiteral("\n") << 100.0 << 5
                                                           << Pages{{}};
        QTest::newRow("LF, CR LF and a lone CR each end one line")
            << QStringLiteral("a\nb\r\nc\rd") << 100.0 << 9
            << Pages{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                      QStringLiteral("d")}};
        QTest::newRow("CR LF counts once; empty lines inside keep their place")
            << QStringLiteral("a\r\n\r\n\nb\r\n") << 100.0 << 9
            << Pages{{QStringLiteral("a"), QString(), QString(), QStringLiteral("b")}};
        QTest::newRow("cut at the last character that fits")
            << QStringLiteral("abcdefghij") << 40.0 << 9
            << Pages{{QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ij")}};
        QTest::newRow("a line exactly as wide as the page is not cut")
            << QStringLiteral("abcd\nabcde") << 40.0 << 9
            << Pages{{QStringLiteral("abcd"), QStringLiteral("abcd"), QStringLiteral("e")}};
        QTest::newRow("the cut ignores word boundaries")
            << QStringLiteral(" Risultato: t = -1,234") << 80.0 << 9
            << Pages{{QStringLiteral(" Risulta"), QStringLiteral("to: t = "),
                      QStringLiteral("-1,234")}};
        QTest::newRow("a page narrower than a character still advances")
            << QStringLiteral("abc") << 5.0 << 9
            << Pages{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}};
        QTest::newRow("a new page every linesPerPage lines")
            << QStringLiteral("1\n2\n3\n4\n5\n6\n7\n") << 100.0 << 3
            << Pages{{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                     {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")},
                     {QStringLiteral("7")}};
        QTest::newRow("the pieces of a cut line flow onto the next page")
            << QStringLiteral("ab\ncdefgh") << 20.0 << 2
            << Pages{{QStringLiteral("ab"), QStringLiteral("cd")},
                     {QStringLiteral("ef"), QStringLiteral("gh")}};
        QTest::newRow("blank lines at the end start no page")
            << QStringLiteral("1\n2\n\n\n\n\n") << 100.0 << 2
            << Pages{{QStringLiteral("1"), QStringLiteral("2")}};
        QTest::newRow("a blank line at the top of a page keeps its place")
            << QStringLiteral("1\n2\n\n4") << 100.0 << 2
            << Pages{{QStringLiteral("1"), QStringLiteral("2")}, {QString(), QStringLiteral("4")}};
        QTest::newRow("tabs go to the next stop of eight")
            << QStringLiteral("a\tb\n12345678\tc") << 1000.0 << 9
            << Pages{{QStringLiteral("a       b"), QStringLiteral("12345678        c")}};
        QTest::newRow("other control characters take no room")
            << QStringLiteral("a\fb\x01" "c\x1b") << 100.0 << 9 << Pages{{QStringLiteral("abc")}};
        QTest::newRow("a combining accent stays with its letter")
            << QStringLiteral("e\u0301e\u0301") << 15.0 << 9
            << Pages{{QStringLiteral("e\u0301"), QStringLiteral("e\u0301")}};
        QTest::newRow("a letter outside the BMP is never split")
            << QStringLiteral("x\U0001D465y") << 25.0 << 9
            << Pages{{QStringLiteral("x"), QStringLiteral("\U0001D465"), QStringLiteral("y")}};
    }

    void layout()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(int, linesPerPage);
        QFETCH(Pages, expected);
        QCOMPARE(LayOut(text, width, linesPerPage), expected);
    }

    // With the real metrics of the printing font every piece fits, the next character would not,
    // and the pieces put together give the line back.
    // The PDF's layout: a long line goes on at a space, under its own indent.
    void breakAtSpacesKeepsTheIndent_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("rows");  // at 20 columns
        QTest::newRow("indented sentence")
            << " Stima della percentuale della popolazione"
            << QStringList{" Stima della", " percentuale della", " popolazione"};
        QTest::newRow("a space right after the part that fits")
            << "12345678901234567890 fine" << QStringList{"12345678901234567890", "fine"};
        QTest::newRow("a word longer than the row is cut")
            << "  abcdefghijklmnopqrstuvwxyz ok"
            << QStringList{"  abcdefghijklmnopqr", "  stuvwxyz ok"};
        QTest::newRow("runs of spaces at the cut are dropped")
            << "uno due tre    quattro cinque" << QStringList{"uno due tre", "quattro cinque"};
        QTest::newRow("a line that fits is left alone") << "  breve  " << QStringList{"  breve  "};
    }

    void breakAtSpacesKeepsTheIndent()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, rows);
        TextPageGeometry geometry{200, 100};
        geometry.breakAtSpaces = true;
        const auto pages = LayOutTextPages(line, TenPerCodeUnit, geometry);
        QCOMPARE(pages.size(), std::size_t(1));
        QCOMPARE(pages.front(), rows);
        // The printer's own layout still cuts at the character.
        QCOMPARE(LayOut(line, 200, 100).constFirst().constFirst().size(),
                 std::min<qsizetype>(20, line.size()));
    }

    void cutWithRealFontMetrics()
    {
        QFont font(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSize(8);
        const QFontMetricsF metrics(font);
        const auto width = [&metrics](const QString& s) { return metrics.horizontalAdvance(s); };
        const QString line = QStringLiteral(
            " Stima della percentuale della popolazione di controllo che evidenzia un punteggio "
            "inferiore del paziente nel compito X = 0,062141% (95% CI = 0,000000% to 1,297000% )");
        // 45 columns and half of the next one.
        const qreal pageWidth = width(QString(45, QLatin1Char('0'))) + width(QStringLiteral("0")) / 2;

        const auto pages = LayOutTextPages(line, width, TextPageGeometry{pageWidth, 100});
        QCOMPARE(pages.size(), std::size_t{1});
        const QStringList rows = pages.front();
        QCOMPARE(rows.size(), (line.size() + 44) / 45);
        QCOMPARE(rows.join(QString()), line);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QVERIFY2(width(rows[i]) <= pageWidth, qPrintable(rows[i]));
            if (i + 1 < rows.size())
                QVERIFY2(width(rows[i] + rows[i + 1].front()) > pageWidth, qPrintable(rows[i]));
        }
    }

    // The device paints the layout: lines in order, a long line cut over two, more pages when
    // the text does not fit on one.
    void printsPagesInOrder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines << QStringLiteral(" Riga %1 del rapporto").arg(i, 3, 10, QLatin1Char('0'));
        // Far wider than a page at 8 points: letters only, so the cut is visible in the text.
        const QString longLine = QString(400, QLatin1Char('x')) + QStringLiteral("FINE");
        lines.insert(100, longLine);
        const QString pdf = PrintToPdf(dir, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));

        const int pages = PageCount(pdf);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        const QString text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf,
                                                                 QStringLiteral("-")});
        QCOMPARE(text.count(QLatin1Char('\f')), pages);  // one form feed after every page
        QStringList printed;
        for (const QString& row : text.split(QRegularExpression(QStringLiteral("[\n\f]"))))
            if (!row.trimmed().isEmpty())
                printed << row.trimmed();

        // The long line comes out as several rows of x, ending in FINE, none holding it whole.
        QStringList expected;
        for (const QString& line : lines)
            if (line != longLine)
                expected << line.trimmed();
        QStringList numbered;
        QString xs;
        int longRows = 0;
        for (const QString& row : printed) {
            if (row.startsWith(QLatin1String("Riga"))) {
                numbered << row;
            } else {
                xs += row;
                ++longRows;
            }
        }
        QCOMPARE(numbered, expected);
        QVERIFY2(longRows >= 2, qPrintable(QString::number(longRows)));
        QCOMPARE(xs, longLine);
    }

    // With a heading every page is headed as the PDF export's: the title, the date line, the
    // text between them and "Pagina n di m" at the foot; a long line goes on by words under its
    // indent.
    void headedPagesCarryTitleDateAndPageNumbers()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral(" Riga %1 del rapporto").arg(i, 3, 10, QLatin1Char('0'));
        QStringList words;
        for (int i = 1; i <= 60; ++i)
            words << QStringLiteral("parola%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString longLine = QStringLiteral("   ") + words.join(QLatin1Char(' '));
        lines.insert(10, longLine);
        const peltaro::PageHeading heading{QStringLiteral("Titolo del programma"),
                                           QStringLiteral("Stampato il 17/12/2026 alle 10:30")};
        const QString pdf = PrintToPdf(dir, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'),
                                       heading);

        const int pages = PageCount(pdf);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        const QString text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf,
                                                                 QStringLiteral("-")});
        QStringList pageTexts = text.split(QLatin1Char('\f'));
        QCOMPARE(pageTexts.takeLast().trimmed(), QString());  // after the last form feed
        QCOMPARE(pageTexts.size(), pages);
        QStringList body;
        for (int p = 0; p < pages; ++p) {
            QStringList rows;
            for (const QString& row : pageTexts[p].split(QLatin1Char('\n')))
                if (!row.trimmed().isEmpty())
                    rows << row;
            QVERIFY(rows.size() > 3);
            QCOMPARE(rows.takeFirst().trimmed(), heading.title);
            QCOMPARE(rows.takeFirst().trimmed(), heading.dateLine);
            QCOMPARE(rows.takeLast().trimmed(), QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(pages));
            body += rows;
        }
        // The long line: whole words on every row, each row after the first under the indent of
        // the first, and nothing lost.
        QStringList wordRows;
        for (const QString& row : body)
            if (row.contains(QLatin1String("parola")))
                wordRows << row;
        QVERIFY2(wordRows.size() >= 2, qPrintable(wordRows.join('|')));
        const qsizetype indent = wordRows.first().indexOf(QLatin1String("parola"));
        QStringList printedWords;
        for (const QString& row : wordRows) {
            QCOMPARE(row.indexOf(QLatin1String("parola")), indent);
            printedWords += row.simplified().split(QLatin1Char(' '));
        }
        QCOMPARE(printedWords, words);
        QCOMPARE(body.size() - wordRows.size(), 150);
    }

    void emptyTextPrintsOneBlankPage()
    {
        QTemporaryDir dir;
        const QString pdf = PrintToPdf(dir, QStringLiteral("\n"));
        QCOMPARE(PageCount(pdf), 1);
        const QString text = Poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QCOMPARE(text.trimmed(), QString());
    }
};

QTEST_MAIN(TestPrinterTextDevice)
#include "tst_printer_text_device.moc"
