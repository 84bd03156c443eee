// "Calcola" from the worksheet: validation stops at the first bad input, a valid case saves the
// control data byte for byte, switches to the results window and appends the report, and a
// failed save keeps the old data file and ends the run.
#include <QDir>
#include <QTest>

#include "analysis/program_texts.h"
#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

const QByteArray ValidCaseFile("100 15 98 12 0.6 20 80 95 ");
const QByteArray OldFile("90 10 90 10 0.5 30 ");

}  // namespace

class TestWorksheetCompute : public QObject {
    Q_OBJECT

private slots:
    void firstBadInputGetsFocusAndMessage_data();
    void firstBadInputGetsFocusAndMessage();
    void validCaseSavesSwitchesWindowsAndReports_data();
    void validCaseSavesSwitchesWindowsAndReports();
    void secondRunAppendsBelowTheFirst();
    void failedSaveKeepsOldFileAndEndsRun();
    void missingDirectoryEndsRunWithErrorBox();
    void implausibleScoreIsNamedInTheErrorBox();
};

void TestWorksheetCompute::firstBadInputGetsFocusAndMessage_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("message");
    QTest::newRow("all empty") << QStringList(8, QString()) << '.' << 1
                               << "Errore di input\r\r(  Media del campione di controllo al "
                                  "Test X:  )\r\rI dati non sono stati inseriti in questo campo.";
    QStringList sampleOfTwo = ValidCase;
    sampleOfTwo[5] = "2";
    QTest::newRow("sample size 2")
        << sampleOfTwo << '.' << 6
        << QString::fromUtf8("Errore di input\r(  Numerosit\u00e0 del campione di controllo:  "
                             "2.000  )\rIl calore per la numerosit\u00e0 del campione deve "
                             "essere un numero intero maggiore di 2.");
    QStringList fractionalSample = ValidCase;
    fractionalSample[5] = "2.5";
    QTest::newRow("sample size 2.5, comma locale")
        << fractionalSample << ',' << 6
        << QString::fromUtf8("Errore di input\r(  Numerosit\u00e0 del campione di controllo:  "
                             "2,500  )\rIl calore per la numerosit\u00e0 del campione deve "
                             "essere un numero intero maggiore di 2.");
    QStringList badPatient = ValidCase;
    badPatient[7] = "9-";
    QTest::newRow("minus at the end of input 8")
        << badPatient << '.' << 8
        << "Errore di input\r(  Punteggio del soggetto al test Y:  9-  )\r\rInserire solo dati "
           "numerici.";
}

void TestWorksheetCompute::firstBadInputGetsFocusAndMessage()
{
    QFETCH(QStringList, inputs);
    QFETCH(char, separator);
    QFETCH(int, failing);
    QFETCH(QString, message);
    WorksheetFixture f;
    f.Create(&OldFile, separator);
    f.Show();
    f.SetInputs(inputs);
    f.Input(failing == 1 ? 2 : 1)->setFocus();
    f.Click("cmdCompute");
    QCOMPARE(f.platform.warnings, QStringList{message});
    QCOMPARE(f.window->focusWidget(), f.Input(failing));
    QCOMPARE(ReadBytes(f.DataPath()), OldFile);  // nothing saved
    QCOMPARE(f.results.shown, 0);
    QVERIFY(f.results.lines.isEmpty());
    QVERIFY(f.window->isVisible());
}

void TestWorksheetCompute::validCaseSavesSwitchesWindowsAndReports_data()
{
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("zLine");
    QTest::newRow("point") << '.' << " Punteggio del soggetto al test X espresso in punti z = -1.333";
    QTest::newRow("comma") << ',' << " Punteggio del soggetto al test X espresso in punti z = -1,333";
}

void TestWorksheetCompute::validCaseSavesSwitchesWindowsAndReports()
{
    QFETCH(char, separator);
    QFETCH(QString, zLine);
    WorksheetFixture f;
    f.Create(&OldFile, separator);
    f.Show();
    f.SetInputs(ValidCase);
    f.Note()->setPlainText("prima riga\nseconda riga\n");
    f.Click("cmdCompute");

    QVERIFY2(f.platform.warnings.isEmpty(), qPrintable(f.platform.warnings.join('|')));
    QVERIFY(f.platform.errors.isEmpty());
    // The file holds all eight texts, each followed by one space, and nothing else.
    QCOMPARE(ReadBytes(f.DataPath()), ValidCaseFile);
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"peltaro_it.txt"});
    // Windows switched, caption set, one report appended.
    QCOMPARE(f.results.shown, 1);
    QVERIFY(!f.window->isVisible());
    const QString title = QString::fromUtf8(ProgramTitle.data(), qsizetype(ProgramTitle.size()));
    QCOMPARE(f.results.caption, "Visualizzatore dei risultati: " + title);
    QVERIFY(f.results.lines.size() > 20);
    QCOMPARE(f.results.lines.at(1), title);
    QVERIFY(f.results.lines.contains(" Note: prima riga"));
    QVERIFY(f.results.lines.contains(QString(15, ' ') + "seconda riga"));
    QVERIFY(f.results.lines.contains(" Media del campione di controllo al Test X= 100"));
    QVERIFY(f.results.lines.contains(" Punteggio del soggetto al test Y= 95"));
    QVERIFY2(f.results.lines.contains(zLine), qPrintable(f.results.lines.join('\n')));
    // The revised standardized test is the one chosen at start: no interval for it.
    QVERIFY(f.results.lines.filter("differenze standardizzate - rivisto").size() == 1);
    // The inputs stay; the focus went to input 1, and showing again moves it to input 7.
    QCOMPARE(f.InputTexts(), ValidCase);
    QCOMPARE(f.window->focusWidget(), f.Input(1));
    f.window->show();
    QCOMPARE(f.window->focusWidget(), f.Input(7));
}

void TestWorksheetCompute::secondRunAppendsBelowTheFirst()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.SetInputs(ValidCase);
    f.Click("cmdCompute");
    const qsizetype firstReport = f.results.lines.size();
    f.window->show();
    f.Find<QRadioButton>("RadioButton2")->setChecked(true);
    f.Input(7)->setText("70");
    f.Click("cmdCompute");
    QCOMPARE(f.results.shown, 2);
    QVERIFY(f.results.lines.size() > 2 * firstReport - 2);
    QVERIFY(!f.results.lines.at(firstReport).isEmpty());  // the separator line opens report 2
    QVERIFY(f.results.lines.mid(firstReport).filter("differenze non standardizzate").size() == 1);
    QCOMPARE(ReadBytes(f.DataPath()), QByteArray("100 15 98 12 0.6 20 70 95 "));
}

void TestWorksheetCompute::failedSaveKeepsOldFileAndEndsRun()
{
    WorksheetFixture f;
    f.Create(&OldFile);
    f.Show();
    f.SetInputs(ValidCase);
    {
        FileSizeLimit limit(8);  // the 26 bytes cannot be written
        QVERIFY(limit.active());
        f.Click("cmdCompute");
    }
    // The file and the reason, in Italian.
    QCOMPARE(f.platform.errors,
             QStringList{QString::fromUtf8("Impossibile salvare \u00ab%1\u00bb: file troppo grande.")
                             .arg(f.DataPath())});
    QCOMPARE(ReadBytes(f.DataPath()), OldFile);
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"peltaro_it.txt"});
    QCOMPARE(f.results.shown, 0);
    QVERIFY(f.results.lines.isEmpty());
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.InputTexts(), ValidCase);
    // The run ended before it moves the focus to input 1: it stays on the clicked button.
    QCOMPARE(f.window->focusWidget(), f.Find<QWidget>("cmdCompute"));
}

void TestWorksheetCompute::missingDirectoryEndsRunWithErrorBox()
{
    WorksheetFixture f;
    const QString directory = QDir(f.dir.path()).filePath("program");
    QVERIFY(QDir().mkpath(directory));
    f.window = std::make_unique<TfrmTemplate>(f.platform, f.results, '.', directory);
    f.Show();
    QVERIFY(QDir(directory).removeRecursively());
    f.SetInputs(ValidCase);
    f.Click("cmdCompute");
    QCOMPARE(f.platform.errors.size(), 1);
    QVERIFY2(f.platform.errors.first().endsWith(QStringLiteral(": file o cartella inesistente.")),
             qPrintable(f.platform.errors.first()));
    QCOMPARE(f.results.shown, 0);
    QVERIFY(f.results.lines.isEmpty());
    QVERIFY(f.window->isVisible());
    QVERIFY(!QFileInfo::exists(directory));
}

// A patient's score typed with zeros too many: instead of the library's refusal, the error box
// names the input by its caption, in Italian, with the range in which the case can be computed
// (in the report's decimal separator). The data were saved, as before; nothing is reported.
void TestWorksheetCompute::implausibleScoreIsNamedInTheErrorBox()
{
    WorksheetFixture f;
    f.Create(nullptr, ',');
    f.Show();
    QStringList slip = ValidCase;
    slip[6] = QStringLiteral("800000");
    f.SetInputs(slip);
    f.Click("cmdCompute");
    QCOMPARE(f.platform.errors,
             QStringList{QString::fromUtf8(
                 "Il dato \u00abPunteggio del soggetto al test X\u00bb (800000) non \u00e8 "
                 "plausibile: con questo valore le stime intervallari non si possono calcolare. "
                 "Con gli altri dati invariati il calcolo riesce per valori tra -83483,379 e "
                 "83683,379.")});
    QVERIFY(f.platform.warnings.isEmpty());
    QCOMPARE(f.results.shown, 0);
    QVERIFY(f.results.lines.isEmpty());
    QVERIFY(f.window->isVisible());
    QCOMPARE(ReadBytes(f.DataPath()), QByteArray("100 15 98 12 0.6 20 800000 95 "));
}

QTEST_MAIN(TestWorksheetCompute)
#include "tst_worksheet_compute.moc"
