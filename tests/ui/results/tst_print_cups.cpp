// End to end: "Stampa tutto"'s path through QtPlatform::printText to the system's default
// printer, a CUPS queue that writes PDF files (scripts/setup-printer.sh sets it up). The test
// finds the PDF of its own job and reads the report lines back with pdftotext.
#include <QtTest>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "ui/qt_platform.h"

namespace {

constexpr int kWaitForPdfMs = 60000;

QString Run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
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

// Folders where the cups-pdf backend may write: its Out setting (${HOME} is the job owner's
// home), the folder for anonymous jobs, and PELTARO_PDF_DIR when set.
QStringList PdfFolders()
{
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("PELTARO_PDF_DIR");
    if (!fromEnvironment.isEmpty())
        folders << fromEnvironment;
    QString out = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!conf.atEnd()) {
            const QString line = QString::fromUtf8(conf.readLine()).trimmed();
            if (line.startsWith(QLatin1String("Out ")) || line.startsWith(QLatin1String("Out\t")))
                out = line.mid(4).trimmed();
        }
    }
    out.replace(QLatin1String("${HOME}"), QDir::homePath());
    folders << out << QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
    return folders;
}

// The PDF files in `folders` with the time each was last written.
QHash<QString, QDateTime> PdfFiles(const QStringList& folders)
{
    QHash<QString, QDateTime> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files);
        while (it.hasNext()) {
            it.next();
            files.insert(it.filePath(), it.fileInfo().lastModified());
        }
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

private slots:
    void printAllReachesTheDefaultQueue()
    {
        const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
        QVERIFY2(!lpstat.isEmpty(), "lpstat is missing: install cups (scripts/setup.sh)");
        const QString scheduler = Run(lpstat, {QStringLiteral("-r")});
        QVERIFY2(scheduler.contains(QLatin1String("scheduler is running")),
                 qPrintable(QStringLiteral("The CUPS scheduler is not running (lpstat -r: %1). "
                                           "Printing cannot be tested on this machine until "
                                           "scripts/setup-printer.sh has started cupsd.")
                                .arg(scheduler.trimmed())));
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        QVERIFY2(!printer.isNull(), "There is no default printer: run scripts/setup-printer.sh");
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext is missing: install poppler-utils");

        const QString marker =
            QStringLiteral("prova %1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        const QStringList first = Report(marker + QStringLiteral(" A"), false);
        const QStringList second = Report(marker + QStringLiteral(" B"), true);
        const QString text = (first + second).join(QLatin1Char('\n')) + QLatin1Char('\n');

        const QStringList folders = PdfFolders();
        const QHash<QString, QDateTime> before = PdfFiles(folders);
        QFont font(QStringLiteral("Courier New"));
        font.setPixelSize(12);
        font.setPointSize(8);
        peltaro::QtPlatform platform(QStringLiteral("PELTARO"));
        platform.printText(text + QLatin1Char('\n'), font);

        // cups-pdf writes the file when the job has passed its filters; look for the new PDF
        // that holds this run's marker.
        QString found, printed;
        QElapsedTimer waited;
        waited.start();
        while (found.isEmpty() && waited.elapsed() < kWaitForPdfMs) {
            const QHash<QString, QDateTime> now = PdfFiles(folders);
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                // A new file, or one this job wrote over (the queue may reuse a job's title).
                const QString& file = it.key();
                if (before.contains(file) && before.value(file) == it.value())
                    continue;
                int exitCode = 0;
                const QString content =
                    Run(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")}, &exitCode);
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
                                .arg(folders.join(QStringLiteral(", ")), printer.printerName(),
                                     Run(lpstat, {QStringLiteral("-W"), QStringLiteral("all"),
                                                  QStringLiteral("-o")}))));
        QFile::remove(found);

        // Every line with something on it, in order.
        QStringList rows;
        for (const QString& row : printed.split(QRegularExpression(QStringLiteral("[\n\f]"))))
            if (!row.trimmed().isEmpty())
                rows << row.trimmed().simplified();
        QStringList expected;
        for (const QString& line : first + second)
            if (!line.trimmed().isEmpty())
                expected << line.trimmed().simplified();
        QCOMPARE(rows, expected);
    }
};

QTEST_MAIN(TestPrintOnCupsQueue)
#include "tst_print_cups.moc"
