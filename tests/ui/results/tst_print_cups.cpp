// End to end: "Stampa tutto"'s path through QtPlatform::printText to the default printer of a
// private CUPS scheduler (scripts/setup-printer.sh, started and stopped by ctest around this
// test; PELTARO_PRIVATE_CUPS names its folder). Its default queue writes PDF files into the
// folder's pdf/; the test finds the PDF of its own job and reads the report lines back with
// pdftotext. Its other queues refuse jobs: one rejects them, one is stopped.
#include <QTest>

#include <stdexcept>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "ui/qt_platform.h"

namespace {

constexpr int kWaitForPdfMs = 60000;

QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30000);
    if (exitCode)
        *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                             : -1;
    return QString::fromUtf8(process.readAll());
}

// The PDF files in `folder` with the time each was last written.
QHash<QString, QDateTime> PdfFiles(const QString& folder)
{
    QHash<QString, QDateTime> files;
    QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        files.insert(it.filePath(), it.fileInfo().lastModified());
    }
    return files;
}

QStringList Report(const QString& marker, bool textHoldsALine)
{
    QStringList lines;
    if (textHoldsALine)
        lines << QString(36, QLatin1Char('-'));
    lines << QString()
          << QStringLiteral("PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli")
          << QString() << QStringLiteral(" Note: ") + marker << QStringLiteral(" ")
          << QStringLiteral(" INPUTS:")
          << QStringLiteral(" Media del campione di controllo al Test X= 100")
          << QStringLiteral(" Punteggio del paziente al Test X= 80") << QString() << QString()
          << QStringLiteral(" OUTPUTS:")
          << QStringLiteral(" Punteggio del soggetto al test X espresso in punti z = -1,333")
          << QStringLiteral(" Risultato: t = -1,290, p(una-coda)= 0,11680, df = 11")
          << QStringLiteral(" RISULTATO: il paziente non rispecchia i criteri di una "
                            "dissociazione forte o classica ");
    return lines;
}

}  // namespace

class TestPrintOnCupsQueue : public QObject {
    Q_OBJECT

    QString folder_;  // the private scheduler's folder
    QString lpstat_;

    // Makes `queue` the private scheduler's default printer.
    void setDefaultQueue(const QString& queue)
    {
        int exitCode = -1;
        const QString output = RunTool(QStandardPaths::findExecutable(QStringLiteral("lpadmin")),
                                   {QStringLiteral("-d"), queue}, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(QStringLiteral("lpadmin -d %1: %2").arg(queue, output)));
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), queue);
    }

private slots:
    void initTestCase()
    {
        const QString link = qEnvironmentVariable("PELTARO_PRIVATE_CUPS");
        folder_ = QFileInfo(link).canonicalFilePath();
        QVERIFY2(!link.isEmpty() && !folder_.isEmpty(),
                 "No private CUPS scheduler: run this test through ctest, which starts one with "
                 "scripts/setup-printer.sh (needs root or sudo, cups and printer-driver-cups-pdf)");
        // Every CUPS client of this process, Qt's included, talks to the private scheduler.
        qputenv("CUPS_SERVER", QFile::encodeName(folder_ + QStringLiteral("/cups.sock")));
        lpstat_ = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
        QVERIFY2(!lpstat_.isEmpty(), "lpstat is missing: install cups (scripts/setup.sh)");
        const QString scheduler = RunTool(lpstat_, {QStringLiteral("-r")});
        QVERIFY2(scheduler.contains(QLatin1String("scheduler is running")),
                 qPrintable(QStringLiteral("The private scheduler is not running (lpstat -r: %1)")
                                .arg(scheduler.trimmed())));
    }

    void printAllReachesTheDefaultQueue()
    {
        setDefaultQueue(QStringLiteral("PELTARO_PDF"));
        if (QTest::currentTestFailed())
            return;
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        QVERIFY2(!printer.isNull(), "There is no default printer: run scripts/setup-printer.sh");
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext is missing: install poppler-utils");

        const QString marker =
            QStringLiteral("prova %1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        const QStringList first = Report(marker + QStringLiteral(" A"), false);
        const QStringList second = Report(marker + QStringLiteral(" B"), true);
        const QString text = (first + second).join(QLatin1Char('\n')) + QLatin1Char('\n');

        const QString folder = folder_ + QStringLiteral("/pdf");
        const QHash<QString, QDateTime> before = PdfFiles(folder);
        QFont font(QStringLiteral("Courier New"));
        font.setPixelSize(12);
        font.setPointSize(8);
        peltaro::QtPlatform platform(QStringLiteral("PELTARO"));
        const QString title = QStringLiteral("Titolo del programma");
        const QString dateLine = QStringLiteral("Stampato il 17/12/2026 alle 10:30");
        platform.printText({text + QLatin1Char('\n'), font, title, dateLine});

        // cups-pdf writes the file when the job has passed its filters; look for the new PDF
        // that holds this run's marker.
        QString found, printed;
        QElapsedTimer waited;
        waited.start();
        while (found.isEmpty() && waited.elapsed() < kWaitForPdfMs) {
            const QHash<QString, QDateTime> now = PdfFiles(folder);
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                // A new file, or one this job wrote over (the queue may reuse a job's title).
                const QString& file = it.key();
                if (before.contains(file) && before.value(file) == it.value())
                    continue;
                int exitCode = 0;
                const QString content =
                    RunTool(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")}, &exitCode);
                if (exitCode == 0 && content.contains(marker)) {
                    found = file;
                    printed = content;
                    break;
                }
            }
            if (found.isEmpty())
                QTest::qWait(500);
        }
        QVERIFY2(!found.isEmpty(),
                 qPrintable(QStringLiteral("No PDF with the printed text appeared within %1 s in "
                                           "%2 (queue %3; lpstat -W all -o: %4)")
                                .arg(kWaitForPdfMs / 1000)
                                .arg(folder, printer.printerName(),
                                     RunTool(lpstat_, {QStringLiteral("-W"), QStringLiteral("all"),
                                                  QStringLiteral("-o")}))));
        QFile::remove(found);

        // The page's heading, every line with something on it in order, the page's number.
        QStringList rows;
        for (const QString& row : printed.split(QRegularExpression(QStringLiteral("[\n\f]"))))
            if (!row.trimmed().isEmpty())
                rows << row.trimmed().simplified();
        QStringList expected{title, dateLine};
        for (const QString& line : first + second)
            if (!line.trimmed().isEmpty())
                expected << line.trimmed().simplified();
        expected << QStringLiteral("Pagina 1 di 1");
        // Both lists in full when they differ (QCOMPARE gives only their sizes then).
        QVERIFY2(rows == expected,
                 qPrintable(QStringLiteral("The printed page's rows:\n%1\ndiffer from the "
                                           "expected ones:\n%2")
                                .arg(rows.join(QLatin1Char('\n')),
                                     expected.join(QLatin1Char('\n')))));
    }

    // A default queue that would not print the job is reported with the scheduler's reason
    // (set by scripts/setup-printer.sh), and nothing reaches the queue.
    void refusingDefaultQueueIsReported_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rejecting jobs")
            << QStringLiteral("PELTARO_REJECTING")
            << QStringLiteral("La stampante PELTARO_REJECTING non accetta lavori: "
                              "Queue closed for maintenance");
        QTest::newRow("stopped")
            << QStringLiteral("PELTARO_STOPPED")
            << QString::fromUtf8("La stampante PELTARO_STOPPED \u00e8 ferma: Paper jam in tray 2");
    }

    void refusingDefaultQueueIsReported()
    {
        QFETCH(QString, queue);
        QFETCH(QString, expected);
        setDefaultQueue(queue);
        if (QTest::currentTestFailed())
            return;
        const QString jobsBefore = RunTool(lpstat_, {QStringLiteral("-W"), QStringLiteral("all"),
                                                 QStringLiteral("-o"), queue});
        QString reported;
        try {
            peltaro::QtPlatform(QStringLiteral("PELTARO"))
                .printText({QStringLiteral("prova\n"), QFont(), QString(), QString()});
        } catch (const std::runtime_error& e) {
            reported = QString::fromUtf8(e.what());
        }
        setDefaultQueue(QStringLiteral("PELTARO_PDF"));
        QCOMPARE(reported, expected);
        QCOMPARE(RunTool(lpstat_, {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"),
                               queue}),
                 jobsBefore);
    }
};

QTEST_MAIN(TestPrintOnCupsQueue)
#include "tst_print_cups.moc"
