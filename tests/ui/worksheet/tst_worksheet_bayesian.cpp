// The Bayesian method from the worksheet: the choice and its fields, the report block that the
// core gives for the same request, the user's settings kept between sessions (never in the data
// file), the refusal of a bad iteration count or seed, and a long run interrupted with Esc or
// "Interrompi" without a report.
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "analysis/run_analysis.h"
#include "tests/support/fake_run_host.h"
#include "ui/user_settings.h"
#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

struct MethodFields {
    QComboBox* method;
    QLineEdit* iterations;
    QLineEdit* seed;
    QComboBox* prior;
    QProgressBar* progress;
    QPushButton* interrupt;
};

// The values are matched to the members by position, so this list must keep the order of the
// struct. A lookup by the wrong object name shows first in the opening test, which checks all six
// pointers; the other tests use them unchecked.
MethodFields FieldsOf(const WorksheetFixture& f)
{
    return {f.Find<QComboBox>("cboMethod"),    f.Find<QLineEdit>("txtIterations"),
            f.Find<QLineEdit>("txtSeed"),      f.Find<QComboBox>("cboPrior"),
            f.Find<QProgressBar>("barProgress"), f.Find<QPushButton>("cmdInterrupt")};
}

// The results text the core gives for the worksheet's request as it stands.
QStringList CoreReport(const WorksheetFixture& f)
{
    // The request is read from the window at the moment of the call, so call this only once all
    // fields hold their final values. The separate host keeps this run's lines apart from those
    // the window's own run sends to the fixture.
    FakeRunHost host;
    RunAnalysis(f.window->ReadRequest(), host);
    QStringList lines;
    for (const std::string& line : host.results)
        lines.append(QString::fromStdString(line));
    return lines;
}

}  // namespace

// Qt Test runs the private slots as tests, except init(), which it calls before each test and each
// data row, and those ending in _data, which supply the rows for the test of the same name.
class TestWorksheetBayesian : public QObject {
    Q_OBJECT

private slots:
    void init();
    void choiceOpensFrequentistWithBayesianFieldsDisabled();
    void bayesianRunAppendsTheCoresReport_data();
    void bayesianRunAppendsTheCoresReport();
    void choicesAreKeptInTheUserSettings();
    void badIterationsOrSeedIsRefusedNamingTheField_data();
    void badIterationsOrSeedIsRefusedNamingTheField();
    void fieldsTakeOnlyDigitsWhileTyping();
    void longRunIsInterruptedWithoutReport_data();
    void longRunIsInterruptedWithoutReport();
};

void TestWorksheetBayesian::init()
{
    // Every test starts from the defaults; the settings file lies in the test's private home.
    UserSettings()->clear();
}

void TestWorksheetBayesian::choiceOpensFrequentistWithBayesianFieldsDisabled()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    const MethodFields m = FieldsOf(f);
    // A missing control stops the test here, before the lines below use the pointers.
    QVERIFY(m.method && m.iterations && m.seed && m.prior && m.progress && m.interrupt);
    QCOMPARE(m.method->currentText(), QString("Frequentista"));
    QCOMPARE(m.iterations->text(), QString("1000000"));
    QCOMPARE(m.seed->text(), QString("1"));
    QCOMPARE(m.prior->currentText(), QString("calibrata"));
    // The casts give the list one element type, since the three fields are of two different widget
    // classes.
    for (QWidget* field : {static_cast<QWidget*>(m.iterations), static_cast<QWidget*>(m.seed),
                           static_cast<QWidget*>(m.prior)})
        QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));
    // isVisible() is false for every child of a window that isn't shown, so this says something
    // only because Show() came first.
    QVERIFY(!m.progress->isVisible() && !m.interrupt->isVisible());
    QCOMPARE(f.window->ReadRequest().method, AnalysisMethod::Frequentist);
    // Every control of the column has a name; the captions name their fields.
    for (const char* label : {"lblMethod", "lblIterations", "lblSeed", "lblPrior"})
        QVERIFY2(f.Find<QLabel>(label) && f.Find<QLabel>(label)->buddy(), label);

    // Alt+O reaches the choice; with the Bayesian method the Tab key visits its fields between
    // the choice of test and the note.
    QTest::keyClick(f.Input(1), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), m.method);
    // Tab skips disabled widgets, so the Bayesian method must be chosen before the walk. Under the
    // frequentist method the iterations, seed and prior would not appear among the stops.
    m.method->setCurrentIndex(1);
    QVERIFY(m.iterations->isEnabled() && m.seed->isEnabled() && m.prior->isEnabled());
    f.Input(8)->setFocus();
    QStringList visited;
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    // Seven Tabs from input 8 give seven stops. RadioButton2 isn't among them: the choice of test
    // counts as one stop.
    QCOMPARE(visited, QStringList({"RadioButton1", "cboMethod", "txtIterations", "txtSeed",
                                   "cboPrior", "cmdCovariates", "memoComments"}));
}

void TestWorksheetBayesian::bayesianRunAppendsTheCoresReport_data()
{
    QTest::addColumn<bool>("unstandardized");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<int>("prior");
    // The separator reaches the report but not the data file, which is expected with the point of
    // 0.6 in both rows.
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("priorLine");
    QTest::newRow("revised test, calibrated prior")
        << false << "1" << 0 << '.'
        << " Test bayesiano per il deficit nel compito X (M = 10000 iterazioni, seme = 1):"
        << " Distribuzione a priori calibrata";
    // This seed is 2^64 - 1, the largest a 64-bit unsigned integer holds. It must come through to
    // the heading digit for digit, which a signed or floating-point conversion on the way would
    // spoil.
    QTest::newRow("unstandardized test, standard prior, comma")
        << true << "18446744073709551615" << 1 << ','
        << " Test bayesiano per il deficit nel compito Y (M = 10000 iterazioni, seme = "
           "18446744073709551615):"
        << " Distribuzione a priori standard";
}

void TestWorksheetBayesian::bayesianRunAppendsTheCoresReport()
{
    QFETCH(bool, unstandardized);
    QFETCH(QString, seed);
    QFETCH(int, prior);
    QFETCH(char, separator);
    QFETCH(QString, heading);
    QFETCH(QString, priorLine);
    WorksheetFixture f;
    f.Create(nullptr, separator);
    f.Show();
    const MethodFields m = FieldsOf(f);
    f.SetInputs(ValidCase);
    f.Find<QRadioButton>(unstandardized ? "RadioButton2" : "RadioButton1")->setChecked(true);
    m.method->setCurrentIndex(1);
    m.iterations->setText("10 000");  // spaces between digits are ignored
    m.seed->setText(seed);
    m.prior->setCurrentIndex(prior);
    // Taken after the last field is set, so that it describes the same request as the click below.
    // The two runs share the seed, so the Monte Carlo figures can be compared as exact text, with
    // no tolerance.
    const QStringList expected = CoreReport(f);

    f.Click("cmdCompute");
    // Checked before the report, so that a refused input fails with the text of its message and
    // not just with a count of reports.
    QVERIFY2(f.platform.warnings.isEmpty() && f.platform.errors.isEmpty(),
             qPrintable((f.platform.warnings + f.platform.errors).join('|')));
    QCOMPARE(f.results.shown, 1);
    QCOMPARE(f.results.lines, expected);
    // The frequentist report first, then the Bayesian block with the settings typed.
    const qsizetype blockStart = f.results.lines.indexOf(
        " RISULTATI DEL METODO BAYESIANO (stime Monte Carlo riproducibili):");
    // indexOf() gives -1 for a line that isn't there, so this also fails when the block is
    // missing. The bound of 20 requires the frequentist part to stand above it.
    QVERIFY(blockStart > 20);
    // The heading has to match a whole line, spaces included, while filter() below accepts the
    // prior's text anywhere within a line.
    QVERIFY(f.results.lines.indexOf(heading) > blockStart);
    QVERIFY2(!f.results.lines.filter(priorLine).isEmpty(), qPrintable(f.results.lines.join('\n')));
    QCOMPARE(f.results.lines.filter("95% ICr = ").size(), 6);  // z and % of three tests
    QVERIFY(!f.results.lines.filter(QString("z = -1%1").arg(separator)).isEmpty());
    // The data file holds the control statistics as with the frequentist method, nothing more.
    QCOMPARE(ReadBytes(f.DataPath()), QByteArray("100 15 98 12 0.6 20 80 95 "));
    // A finished run must leave the window as it found it: progress and button hidden again and
    // the wait cursor taken off.
    QVERIFY(!m.progress->isVisible() && !m.interrupt->isVisible());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestWorksheetBayesian::choicesAreKeptInTheUserSettings()
{
    {
        WorksheetFixture f;
        f.Create();
        const MethodFields m = FieldsOf(f);
        m.method->setCurrentIndex(1);
        m.iterations->setText("20000");
        m.seed->setText("42");
        m.prior->setCurrentIndex(1);
        // The stored count stays at 20000, so the next window shows 20000 and not 5, although 5
        // was the last text in the field.
        m.iterations->setText("5");  // not a count a run takes: not kept
        QVERIFY(!QFileInfo::exists(f.DataPath()));  // the control data file is not touched
    }
    {
        WorksheetFixture f;
        f.Create();
        const MethodFields m = FieldsOf(f);
        QCOMPARE(m.method->currentText(), QString("Bayesiano"));
        QCOMPARE(m.iterations->text(), QString("20000"));
        QCOMPARE(m.seed->text(), QString("42"));
        QCOMPARE(m.prior->currentText(), QString("standard"));
        // Restoring the stored method must also enable its fields, though nobody touched the
        // choice in this window.
        QVERIFY(m.iterations->isEnabled());
        const ComputeRequest request = f.window->ReadRequest();
        QCOMPARE(request.method, AnalysisMethod::Bayesian);
        QCOMPARE(request.bayes.Iterations, std::int64_t(20000));
        QCOMPARE(request.bayes.Seed, std::uint64_t(42));
        QCOMPARE(request.bayes.Prior, BayesPrior::Standard);
        // Stores the frequentist choice again, which the next block reads back.
        m.method->setCurrentIndex(0);
    }
    {
        // Back to the frequentist method; values no run takes, written by hand, give the defaults.
        const auto settings = UserSettings();
        // The method is stored as a word, not as the index of the choice.
        QCOMPARE(settings->value("metodo/metodo").toString(), QString("frequentista"));
        // 100 is a number but lies below the minimum of 10000, while the seed "x" isn't a number
        // at all. Both must fall back to the defaults, and the stored method is still honoured.
        settings->setValue("metodo/iterazioni", "100");
        settings->setValue("metodo/seme", "x");
    }
    WorksheetFixture f;
    f.Create();
    const MethodFields m = FieldsOf(f);
    QCOMPARE(m.method->currentText(), QString("Frequentista"));
    QVERIFY(!m.iterations->isEnabled());
    QCOMPARE(m.iterations->text(), QString("1000000"));
    QCOMPARE(m.seed->text(), QString("1"));
}

void TestWorksheetBayesian::badIterationsOrSeedIsRefusedNamingTheField_data()
{
    QTest::addColumn<QString>("iterations");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    const QString fewIterations = "Il numero di iterazioni deve essere un numero intero "
                                  "compreso tra 10000 e 10000000.";
    const QString badSeed = "Il seme deve essere un numero intero compreso tra 0 e "
                            "18446744073709551615.";
    // An empty field has its own message, with the caption but no value and with doubled line
    // breaks. The other rows quote the refused text and then state the range.
    QTest::newRow("iterations empty")
        << "" << "1" << "txtIterations"
        << "Errore di input\r\r(  Iterazioni:  )\r\rI dati non sono stati inseriti in questo "
           "campo.";
    // 9999 and 10000001 lie one step outside the range on either side, so a limit shifted by one
    // would show.
    QTest::newRow("iterations 9999")
        << "9999"
        << "1"
        << "txtIterations"
        << "Errore di input\r(  Iterazioni:  9999  )\r" + fewIterations;
    QTest::newRow("iterations 10000001")
        << "10000001"
        << "1"
        << "txtIterations"
        << "Errore di input\r(  Iterazioni:  10000001  )\r" + fewIterations;
    // Text that some number parsers would read as a million; only plain digits count as an integer
    // here.
    QTest::newRow("iterations pasted 1e6")
        << "1e6" << "1" << "txtIterations"
        << "Errore di input\r(  Iterazioni:  1e6  )\r" + fewIterations;
    // This is 2^64, one more than the largest seed. A conversion that wrapped round would turn it
    // into 0 and accept it.
    QTest::newRow("seed beyond 64 bits")
        << "10000" << "18446744073709551616" << "txtSeed"
        << "Errore di input\r(  Seme:  18446744073709551616  )\r" + badSeed;
    QTest::newRow("seed negative") << "10000" << "-1" << "txtSeed"
                                   << "Errore di input\r(  Seme:  -1  )\r" + badSeed;
}

void TestWorksheetBayesian::badIterationsOrSeedIsRefusedNamingTheField()
{
    QFETCH(QString, iterations);
    QFETCH(QString, seed);
    QFETCH(QString, field);
    QFETCH(QString, message);
    WorksheetFixture f;
    f.Create();
    f.Show();
    const MethodFields m = FieldsOf(f);
    f.SetInputs(ValidCase);
    m.method->setCurrentIndex(1);
    // setText() bypasses the filter on typed keys, as a paste can bring in such text, so the check
    // made at compute time has to catch it.
    m.iterations->setText(iterations);
    m.seed->setText(seed);
    f.Click("cmdCompute");
    // Comparing the whole list also requires that just one warning appears.
    QCOMPARE(f.platform.warnings, QStringList{message});
    auto* refused = f.Find<QLineEdit>(field);
    // Focus and full selection let the user type the replacement at once. In the empty row both
    // texts are empty.
    QCOMPARE(QApplication::focusWidget(), refused);
    QCOMPARE(refused->selectedText(), refused->text());
    QCOMPARE(f.results.shown, 0);
    QVERIFY(!QFileInfo::exists(f.DataPath()));  // nothing saved
    QCOMPARE(f.InputTexts(), ValidCase);
}

void TestWorksheetBayesian::fieldsTakeOnlyDigitsWhileTyping()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    const MethodFields m = FieldsOf(f);
    m.method->setCurrentIndex(1);
    m.seed->clear();
    m.seed->setFocus();
    // The space is accepted without a beep, since spaces may group the digits.
    QTest::keyClicks(m.seed, "12 3");
    QCOMPARE(f.platform.beeps, 0);
    // Three refused characters, hence three beeps below, and the text stays "12 3".
    QTest::keyClicks(m.seed, "a,-");
    QCOMPARE(m.seed->text(), QString("12 3"));
    QCOMPARE(f.platform.beeps, 3);
    auto* notice = f.Find<QLabel>("lblInputNotice");
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QString("Errore di input\nInserire solo un numero intero."));
    QVERIFY(f.platform.warnings.isEmpty());  // a notice, not a box that takes the keyboard
    // Typing goes on after a refusal: "12 3" becomes "12 34", which is read as 1234.
    QTest::keyClicks(m.seed, "4");
    QCOMPARE(m.seed->text(), QString("12 34"));
    QCOMPARE(f.window->ReadRequest().bayes.Seed, std::uint64_t(1234));
}

void TestWorksheetBayesian::longRunIsInterruptedWithoutReport_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Interrompi") << false;
}

void TestWorksheetBayesian::longRunIsInterruptedWithoutReport()
{
    QFETCH(bool, escape);
    WorksheetFixture f;
    f.Create();
    f.Show();
    const MethodFields m = FieldsOf(f);
    f.SetInputs(ValidCase);
    m.method->setCurrentIndex(1);
    m.iterations->setText("10000000");  // three runs of ten million: far longer than the wait

    // While the run goes on, the progress and "Interrompi" come up under the wait cursor; the
    // interruption is given as a user gives it, to the window.
    bool interrupted = false;
    // -1 stands for "not seen". It stays if the button never appears or if the progress bar is
    // hidden when it does, and the range check below then fails.
    int progressShown = -1;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QTimer poll;
    poll.setInterval(20);
    // The compute click doesn't return until the run ends, so the interruption has to come from a
    // timer that fires while the run lets events through.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (interrupted || !m.interrupt->isVisible())
            return;
        // Set before the event is sent, so that a later tick, or one during the sending, can't
        // interrupt a second time.
        interrupted = true;
        // Progress and cursor are sampled before the interruption, because both are put away once
        // the run stops.
        progressShown = m.progress->isVisible() ? m.progress->value() : -1;
        if (QGuiApplication::overrideCursor())
            cursor = QGuiApplication::overrideCursor()->shape();
        QWindow* window = f.window->windowHandle();
        if (escape) {
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            // The click goes to the window, not straight to the button, so the button's centre has
            // to be given in window coordinates.
            const QPoint centre = m.interrupt->mapTo(f.window.get(), m.interrupt->rect().center());
            QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        }
    });
    poll.start();
    f.Click("cmdCompute");
    poll.stop();

    // Fails if the run ended before a tick saw the button, in which case the checks below would
    // prove nothing.
    QVERIFY(interrupted);
    QVERIFY2(progressShown >= 0 && progressShown < 1000,
             qPrintable(QString::number(progressShown)));
    // The variable starts as an arrow, so a run without an override cursor fails here too.
    QCOMPARE(cursor, Qt::WaitCursor);
    QVERIFY2(f.platform.warnings.isEmpty() && f.platform.errors.isEmpty(),
             qPrintable((f.platform.warnings + f.platform.errors).join('|')));
    QCOMPARE(f.results.shown, 0);
    QVERIFY(f.results.lines.isEmpty());
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.InputTexts(), ValidCase);
    QCOMPARE(m.iterations->text(), QString("10000000"));
    QVERIFY(!m.progress->isVisible() && !m.interrupt->isVisible());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // The worksheet goes on: the next run gives its report.
    m.iterations->setText("10000");
    // No new fixture is made, so this shows that the interruption left nothing behind to stop the
    // next run. The count of 1 below belongs to this run alone.
    f.Click("cmdCompute");
    QCOMPARE(f.results.shown, 1);
    QCOMPARE(f.results.lines, CoreReport(f));
}

QTEST_MAIN(TestWorksheetBayesian)
#include "tst_worksheet_bayesian.moc"
