// Saving the results text ("Salva l'Output") and clearing it: the file holds the text byte
// for byte, and clearing leaves files saved earlier as they are.
#include <QtTest>

#include <QStyleHints>

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>

#include "results_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

// The name the save dialog proposes today: risultati-YYYY-MM-DD.extension.
QString Dated(const QString& extension)
{
    return QStringLiteral("risultati-%1.%2")
        .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), extension);
}

}  // namespace

class TestResultsSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // These tests click as soon as the window shows, which a user does only after the
        // system's double-click interval (clicks within it are dropped: tested on their own).
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    }

    void saveWritesTheTextByteForByte_data()
    {
        QTest::addColumn<QList<QStringList>>("reports");
        QTest::addColumn<QByteArray>("expected");

        const QStringList one = ReportLines(QStringLiteral("80"), false);
        const QStringList two = ReportLines(QStringLiteral("95"), true);
        QTest::newRow("empty area: 0 bytes") << QList<QStringList>{} << QByteArray();
        QTest::newRow("one report, CR LF after every line")
            << QList<QStringList>{one} << CrLfBytes(one);
        QTest::newRow("two reports with the separator")
            << QList<QStringList>{one, two} << CrLfBytes(one + two);
        QTest::newRow("accented letters in UTF-8")
            << QList<QStringList>{{QStringLiteral(" Note: Et\u00e0 72, scolarit\u00e0 8")}}
            << QByteArray(" Note: Et\xc3\xa0 72, scolarit\xc3\xa0 8\r\n");
    }

    void saveWritesTheTextByteForByte()
    {
        QFETCH(QList<QStringList>, reports);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("risultati.txt"));

        FakePlatform platform;
        TfrmTemplateResults window(platform);
        for (const QStringList& lines : reports)
            window.AppendResultLines(lines);
        const QString before = window.ResultsText();
        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");

        QCOMPARE(platform.saveProposals, QStringList{Dated(QStringLiteral("txt"))});
        QCOMPARE(platform.saveFilters, QStringList{QStringLiteral("*.txt")});
        QCOMPARE(platform.errors, QStringList());
        QVERIFY(QFile::exists(path));
        QCOMPARE(FileBytes(path), expected);
        QCOMPARE(window.ResultsText(), before);
    }

    void saveIncludesTheUsersEdits()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.txt"));
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.AppendResultLines({QStringLiteral("uno"), QStringLiteral("due")});
        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Type a line at the top, then delete the final line break and the last letter.
        QPlainTextEdit* memo = Memo(window);
        memo->setFocus();
        memo->moveCursor(QTextCursor::Start);
        QTest::keyClicks(memo, QStringLiteral("Paziente G.R."));
        QTest::keyClick(memo, Qt::Key_Return);
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Backspace);

        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");
        QCOMPARE(FileBytes(path), QByteArray("Paziente G.R.\r\nuno\r\ndu"));
    }

    void secondSaveProposesTheLastFileAndReplacesIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("esiti.txt"));
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        const QStringList first = ComputeRun(window, QStringLiteral("80"));
        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");
        QCOMPARE(FileBytes(path), CrLfBytes(first));

        // A shorter text after clearing must not leave the tail of the longer one behind.
        Click(window, "cmdClearResults");
        window.AppendResultLines({QStringLiteral("breve")});
        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");
        // The second dialog opens in the folder of the first file, with the day's name.
        QCOMPARE(platform.saveProposals,
                 (QStringList{Dated(QStringLiteral("txt")), dir.filePath(Dated(QStringLiteral("txt")))}));
        QCOMPARE(FileBytes(path), QByteArray("breve\r\n"));

        // All reports so far, not only the new one.
        const QStringList second = ComputeRun(window, QStringLiteral("95"));
        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");
        QCOMPARE(FileBytes(path), CrLfBytes(QStringList{QStringLiteral("breve")} + second));
        QCOMPARE(platform.errors, QStringList());
    }

    // The folder of the last save is kept in the user's settings: a window of the next session
    // (another window object, as after a restart) proposes it, for the text and the PDF alike,
    // until the folder is gone.
    void nextSessionProposesTheLastFolderWhileItExists()
    {
        auto dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        const QString folder = dir->path();
        {
            FakePlatform platform;
            TfrmTemplateResults window(platform);
            window.AppendResultLines({QStringLiteral("uno")});
            platform.saveAnswers.push_back(dir->filePath(QStringLiteral("esiti.txt")));
            Click(window, "cmdSaveOutput");
            QCOMPARE(platform.errors, QStringList());
        }
        {
            FakePlatform platform;
            TfrmTemplateResults window(platform);
            window.AppendResultLines({QStringLiteral("due")});
            platform.saveAnswers = {std::nullopt, std::nullopt};
            Click(window, "cmdSaveOutput");
            Trigger(window, "mnuExportPdf");
            QCOMPARE(platform.saveProposals,
                     (QStringList{QDir(folder).filePath(Dated(QStringLiteral("txt"))),
                                  QDir(folder).filePath(Dated(QStringLiteral("pdf")))}));
        }
        dir.reset();  // the folder is removed
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        platform.saveAnswers = {std::nullopt};
        Click(window, "cmdSaveOutput");
        QCOMPARE(platform.saveProposals, QStringList{Dated(QStringLiteral("txt"))});
    }

    void cancelledSaveChangesNothing()
    {
        QTemporaryDir dir;
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.AppendResultLines({QStringLiteral("uno")});
        platform.saveAnswers.push_back(std::nullopt);
        Click(window, "cmdSaveOutput");
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QCOMPARE(platform.errors, QStringList());
        QCOMPARE(window.ResultsText(), QStringLiteral("uno\n"));
        // The next dialog still proposes the first name.
        platform.saveAnswers.push_back(std::nullopt);
        Click(window, "cmdSaveOutput");
        QCOMPARE(platform.saveProposals.last(), Dated(QStringLiteral("txt")));
    }

    void failedSaveShowsTheErrorAndKeepsTheText_data()
    {
        QTest::addColumn<QString>("relativePath");
        // Root ignores file permissions, so the failures come from the path itself.
        QTest::newRow("the name of an existing folder") << QStringLiteral("cartella.txt");
        QTest::newRow("a file in a missing folder") << QStringLiteral("manca/results.txt");
    }

    void failedSaveShowsTheErrorAndKeepsTheText()
    {
        QFETCH(QString, relativePath);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cartella.txt")));
        const QString path = dir.filePath(relativePath);

        FakePlatform platform;
        TfrmTemplateResults window(platform);
        const QStringList lines = ComputeRun(window, QStringLiteral("80"));
        const QString before = window.ResultsText();
        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");

        QCOMPARE(platform.errors.size(), 1);
        // The file by its name and the reason, in Italian.
        const QString error = platform.errors.first();
        QVERIFY2(error.startsWith(QString::fromUtf8("Impossibile salvare \u00ab%1\u00bb: ").arg(path)),
                 qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("\u00e8 una cartella.")) ||
                     error.endsWith(QStringLiteral("file o cartella inesistente.")),
                 qPrintable(error));
        QCOMPARE(window.ResultsText(), before);
        QCOMPARE(window.ResultsLineCount(), lines.size());
        QVERIFY(!QFileInfo(path).isFile());
    }

    void nameWithoutExtensionGetsOneAndAsksBeforeReplacing()
    {
        QTemporaryDir dir;
        const QString typed = dir.filePath(QStringLiteral("esito"));
        const QString written = typed + QStringLiteral(".txt");
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.AppendResultLines({QStringLiteral("primo")});
        platform.saveAnswers.push_back(typed);
        Click(window, "cmdSaveOutput");
        QCOMPARE(FileBytes(written), QByteArray("primo\r\n"));
        QVERIFY(!QFileInfo::exists(typed));
        QCOMPARE(platform.questions, QStringList());

        // The dialog asked about "esito"; "esito.txt" is replaced only when the user says so.
        window.AppendResultLines({QStringLiteral("secondo")});
        const QString question =
            QString::fromUtf8("Il file \u00ab%1\u00bb esiste gi\u00e0.\nSostituirlo?").arg(written);
        for (const bool replace : {false, true}) {
            platform.saveAnswers.push_back(typed);
            platform.yesNoAnswers.push_back(replace);
            Click(window, "cmdSaveOutput");
            QCOMPARE(platform.questions.last(), question);
            QCOMPARE(FileBytes(written),
                     replace ? QByteArray("primo\r\nsecondo\r\n") : QByteArray("primo\r\n"));
        }
    }

    void clearEmptiesTheAreaAndLeavesSavedFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.txt"));
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        const QStringList first = ComputeRun(window, QStringLiteral("80"));
        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");

        Click(window, "cmdClearResults");
        QCOMPARE(window.ResultsText(), QString());
        QCOMPARE(window.ResultsLineCount(), 0);
        QCOMPARE(platform.questions, QStringList());  // no confirmation
        QCOMPARE(FileBytes(path), CrLfBytes(first));

        // The next run starts afresh, without the separator.
        const QStringList next = ComputeRun(window, QStringLiteral("95"));
        QCOMPARE(next.first(), QString());
        QCOMPARE(window.ResultsText(), next.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

};

QTEST_MAIN(TestResultsSave)
#include "tst_results_save.moc"
