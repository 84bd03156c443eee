// The power calculator window: the power it shows is the core's for the same inputs, an
// unreachable target says so, a refused input names its field, "Copia nei risultati" appends the
// report's lines, a simulation runs off the window thread and can be cancelled, and the worksheet
// opens the window by its mnemonic.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QTest>

#include "analysis/power.h"
#include "analysis/power_simulation.h"
#include "analysis/power_text.h"
#include "ui/power/power_window.h"
#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

// Positions of the tests in the window's list.
int TestIndex(PowerTest test)
{
    // The indexes must follow the order of the entries in cmbTest. A value outside the five gives
    // -1, which as a combo box index means that nothing is selected.
    switch (test) {
    case PowerTest::Deficit:
        return 0;
    case PowerTest::BayesDeficit:
        return 1;
    case PowerTest::Unstandardized:
        return 2;
    case PowerTest::RevisedStandardized:
        return 3;
    case PowerTest::BayesDifference:
        return 4;
    }
    return -1;
}

struct PowerFixture {
    explicit PowerFixture(char separator = '.') : window(platform, results, separator)
    {
        window.show();
        window.activateWindow();
        // A constructor cannot use QVERIFY to stop the test, so a window that stays inactive only
        // leaves a warning in the log. The focus check in refusedFieldIsNamed depends on
        // activation, since QApplication::focusWidget() is null while no window of the program is
        // active.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the power window did not become active");
    }

    template <typename T>
    T* Find(const char* name) const
    {
        // Both the object name and the type must match, so a child of another type counts as
        // missing too. qFatal ends the program, which is why callers use the result without a null
        // check.
        T* found = window.findChild<T*>(QLatin1String(name));
        if (found == nullptr)
            qFatal("no child named %s", name);
        return found;
    }
    QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(name); }
    // Types `text` into the field as the user would (replacing what stands there).
    void Type(const char* name, const QString& text) const
    {
        QLineEdit* edit = Edit(name);
        // The old text is deleted on its own before the typing, so an empty `text` leaves the
        // field empty. Key events pass through the field's validator and key handling, which
        // setText would skip.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void Choose(PowerTest test) const
    {
        Find<QComboBox>("cmbTest")->setCurrentIndex(TestIndex(test));
    }
    void AskTarget(const QString& target) const
    {
        // Asks for the controls needed to reach the power `target` in place of the power at a
        // given N. The choice lasts for later calculations of the same fixture.
        Find<QRadioButton>("rbTarget")->setChecked(true);
        Type("txtTarget", target);
    }
    void Click(const char* name) const
    {
        QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton);
    }
    QString AnswerText() const { return Find<QLabel>("lblAnswer")->text(); }
    // Gives the first series of that name, or null. Null is a result the tests rely on, to check
    // that a line or mark is not drawn.
    QAbstractSeries* Series(const QString& name) const
    {
        for (QAbstractSeries* s : Find<QChartView>("chartPower")->chart()->series())
            if (s->name() == name)
                return s;
        return nullptr;
    }

    // The window is declared last because its constructor takes the other two: members are built
    // in this order and destroyed in reverse, so platform and results outlive it.
    FakePlatform platform;
    ResultsStandIn results;
    PowerWindow window;
};

}  // namespace

// Lets a PowerRequest travel in a test data column. The macro specialises a Qt template, so it has
// to stand outside any namespace, with the type's full name.
Q_DECLARE_METATYPE(peltaro::PowerRequest)

class TestPowerWindow : public QObject {
    Q_OBJECT

private slots:
    void exactPowerIsTheCores_data();
    void exactPowerIsTheCores();
    void unreachableTarget();
    void refusedFieldIsNamed_data();
    void refusedFieldIsNamed();
    void copyAppendsTheReportLines();
    void simulatedPowerRunsOffTheWindowThread();
    void simulationCanBeCancelled();
    void worksheetOpensTheWindowByItsMnemonic();
};

// Each row pairs what is typed with the PowerRequest it should amount to. Fields a row does not
// set keep the request's defaults: the first row types alpha 0.05 and picks tails index 0 but sets
// neither in `deficit`, so those defaults have to mean the same as the typed values.
void TestPowerWindow::exactPowerIsTheCores_data()
{
    QTest::addColumn<int>("test");
    QTest::addColumn<QStringList>("typed");  // delta, delta-y, r, sd-x, sd-y as typed
    QTest::addColumn<QString>("controls");   // or empty, and a target
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("alpha");
    // This is the index in cmbTails, not a count of tails; the row that picks index 2 expects
    // tails = 2.
    QTest::addColumn<int>("tails");
    QTest::addColumn<PowerRequest>("expected");

    PowerRequest deficit;
    deficit.delta = -2;
    deficit.controls = 20;
    QTest::newRow("deficit, N = 20") << int(PowerTest::Deficit) << QStringList{"-2"} << "20"
                                     << QString() << "0.05" << 0 << deficit;
    // The copy keeps N = 20. The fixture's separator is '.', so this row shows that "-1,5" and
    // "0,01" are read as -1.5 and 0.01 in a window set to points as well.
    PowerRequest comma = deficit;
    comma.delta = -1.5;
    comma.alpha = 0.01;
    comma.tails = 2;
    QTest::newRow("deficit, commas typed, two tails")
        << int(PowerTest::Deficit) << QStringList{"-1,5"} << "20" << QString() << "0,01" << 2
        << comma;
    PowerRequest udt;
    udt.test = PowerTest::Unstandardized;
    udt.delta = -1;
    udt.deltaY = 1;
    udt.r = 0.5;
    udt.sdX = 10;
    udt.sdY = 15;
    udt.controls = 30;
    QTest::newRow("unstandardized difference")
        << int(PowerTest::Unstandardized) << QStringList{"-1", "1", "0.5", "10", "15"} << "30"
        << QString() << "0.05" << 0 << udt;
    // Controls stay unset in the request and empty in the row; the filled target column is what
    // makes the test ask for N.
    PowerRequest far;
    far.test = PowerTest::BayesDeficit;
    far.delta = -2.5;
    far.target = 0.8;
    QTest::newRow("Bayesian deficit, target reached far out")
        << int(PowerTest::BayesDeficit) << QStringList{"-2.5"} << QString() << "0.8"
        << "0.05" << 0 << far;
}

void TestPowerWindow::exactPowerIsTheCores()
{
    QFETCH(int, test);
    QFETCH(QStringList, typed);
    QFETCH(QString, controls);
    QFETCH(QString, target);
    QFETCH(QString, alpha);
    QFETCH(int, tails);
    QFETCH(PowerRequest, expected);
    PowerFixture f;
    f.Choose(PowerTest(test));
    const char* fields[] = {"txtDelta", "txtDeltaY", "txtCorrelation", "txtSdX", "txtSdY"};
    // Only as many fields are typed as the row lists, in the order of `fields`: {"-2"} fills
    // txtDelta and leaves the other four untouched. A row can list five values at most.
    for (int k = 0; k < typed.size(); ++k)
        f.Type(fields[k], typed[k]);
    if (target.isEmpty())
        f.Type("txtControls", controls);
    else
        f.AskTarget(target);
    f.Type("txtAlpha", alpha);
    f.Find<QComboBox>("cmbTails")->setCurrentIndex(tails);
    f.Click("cmdCalculate");

    // Checked before the answer, so that a refused input fails with the text of its warning and
    // not merely with a missing answer.
    QVERIFY2(f.platform.warnings.isEmpty(), qPrintable(f.platform.warnings.join('\n')));
    QVERIFY(f.window.Answer().has_value());
    const PowerAnswer core = ComputeExactPower(expected);
    const PowerAnswer& shown = *f.window.Answer();
    // A power is expected in the target row too: there it is the power at the N that was found,
    // which the mark on the plot uses below.
    QVERIFY(shown.power.has_value());
    QCOMPARE(*shown.power, *core.power);
    QCOMPARE(shown.limit, core.limit);
    QCOMPARE(shown.tails, core.tails);
    if (expected.target) {
        QCOMPARE(shown.needed->controls, core.needed->controls);
        // The delta of -2.5 singles out the far target row. The fixed 218 catches an error that
        // the window and the core would share, which comparing the two with each other cannot
        // show.
        if (expected.delta == -2.5)
            QCOMPARE(shown.needed->controls, 218);
    }
    // The plot: the limit as a line, the answer marked at its N and power.
    auto* limit = qobject_cast<QLineSeries*>(f.Series("Limite"));
    QVERIFY(limit != nullptr);
    QCOMPARE(limit->at(0).y(), core.limit);
    auto* mark = qobject_cast<QScatterSeries*>(f.Series("Risposta"));
    QVERIFY(mark != nullptr);
    // The mark stands at the given N, or at the N found when a target was asked: 20 in the first
    // row, 218 in the last.
    const int n = expected.controls ? *expected.controls : core.needed->controls;
    QCOMPARE(mark->at(0), QPointF(n, *core.power));
    QVERIFY(f.Series("Potenza") != nullptr);
    QCOMPARE(f.Series("Obiettivo") != nullptr, expected.target.has_value());
}

// The power at this delta approaches 0.639 as controls grow, so no N reaches 0.80. Alpha and tails
// are not typed and stay as the window opens with them. The target is typed with a point although
// the separator is a comma, and the answer shows it as 0,80.
void TestPowerWindow::unreachableTarget()
{
    PowerFixture f(',');
    f.Type("txtDelta", "-2");
    f.AskTarget("0.80");
    f.Click("cmdCalculate");
    QVERIFY(f.window.Answer().has_value());
    // An unreachable target is still an answer: `needed` is filled in and its `reachable` flag is
    // false, with no warning in place of a result.
    QVERIFY(!f.window.Answer()->needed->reachable);
    QVERIFY2(f.AnswerText().endsWith(
                 "Controlli necessari per una potenza di 0,80: non raggiungibile (limite 0,639)"),
             qPrintable(f.AnswerText()));
    // No answer to mark; the target and the limit are drawn.
    QVERIFY(f.Series("Risposta") == nullptr);
    QVERIFY(f.Series("Obiettivo") != nullptr);
}

// Each row has one bad value and the exact warning for it. The message quotes the field's label
// and the text as typed, and its lines are parted by \r, so a change to either breaks the
// comparison.
void TestPowerWindow::refusedFieldIsNamed_data()
{
    QTest::addColumn<int>("test");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("alpha above 0.5")
        << int(PowerTest::Deficit) << "txtAlpha"
        << "0.7"
        << "Errore di input\r(  Alfa:  0.7  )\r\r"
           "Alfa deve avere un valore maggiore di 0 e non superiore a 0.5.";
    QTest::newRow("too few controls")
        << int(PowerTest::Deficit) << "txtControls"
        << "2"
        << QString::fromUtf8("Errore di input\r(  Numerosit\u00e0 dei controlli (N):  2  )\r\r"
                             "La numerosit\u00e0 dei controlli deve essere un numero intero da 3 "
                             "a 100000.");
    // 20.5 lies between 3 and 100000 and is refused only for not being whole, with the same
    // message as a number out of range.
    QTest::newRow("controls not whole")
        << int(PowerTest::Deficit) << "txtControls"
        << "20.5"
        << QString::fromUtf8("Errore di input\r(  Numerosit\u00e0 dei controlli (N):  20.5  )\r\r"
                             "La numerosit\u00e0 dei controlli deve essere un numero intero da 3 "
                             "a 100000.");
    // The bounds themselves are excluded, so exactly 1 is the nearest value that must be refused.
    QTest::newRow("correlation of 1")
        << int(PowerTest::Unstandardized) << "txtCorrelation"
        << "1"
        << "Errore di input\r(  Correlazione tra X e Y nei controlli:  1  )\r\r"
           "La correlazione deve avere un valore compreso tra -1 e 1, estremi esclusi.";
    // The letter does get into the field, and the refusal comes with the calculation. The text is
    // refused as a whole, not read as 2 up to the letter.
    QTest::newRow("not a number: the worksheet's grammar")
        << int(PowerTest::Deficit) << "txtDelta"
        << "2a"
        << "Errore di input\r(  Scarto atteso (DS):  2a  )\r\rInserire solo dati numerici.";
    // The replicates matter to a simulated test, so this row picks one; the refusal has to come
    // before a run starts.
    QTest::newRow("too few replicates")
        << int(PowerTest::RevisedStandardized) << "txtReplicates"
        << "500"
        << "Errore di input\r(  Repliche:  500  )\r\r"
           "Le repliche devono essere un numero intero da 1000 a 10000000.";
}

void TestPowerWindow::refusedFieldIsNamed()
{
    QFETCH(int, test);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    PowerFixture f;
    f.Choose(PowerTest(test));
    // Every input the tests may need gets an acceptable value first, so that the row's own text,
    // typed last, is the only one that can be refused.
    for (const char* name : {"txtDelta", "txtDeltaY", "txtCorrelation"})
        f.Type(name, "1");
    // Replaces the 1 typed by the loop, which is itself a refused correlation.
    f.Type("txtCorrelation", "0.5");
    for (const char* name : {"txtSdX", "txtSdY"})
        f.Type(name, "1");
    f.Type("txtControls", "20");
    f.Type(qPrintable(field), text);
    f.Click("cmdCalculate");
    // Comparing the whole list also checks that there was one warning and no second one for
    // another field.
    QCOMPARE(f.platform.warnings, QStringList{message});
    QVERIFY(!f.window.Answer().has_value());
    QVERIFY(!f.window.Running());
    QVERIFY(!f.Find<QPushButton>("cmdCopy")->isEnabled());
    // The refused field gets the focus, so that the user can correct it at once.
    QCOMPARE(QApplication::focusWidget(), f.Edit(qPrintable(field)));
}

void TestPowerWindow::copyAppendsTheReportLines()
{
    PowerFixture f(',');
    QVERIFY(!f.Find<QPushButton>("cmdCopy")->isEnabled());  // nothing to copy yet
    f.Type("txtDelta", "-2");
    f.Type("txtControls", "20");
    f.Click("cmdCalculate");
    f.Click("cmdCopy");
    // The numbers are written with the window's comma and fixed decimals: the typed "-2" appears
    // as -2,00 and the alpha as 0,05.
    QCOMPARE(f.results.lines,
             QStringList{" Potenza del test per il deficit (scarto atteso = -2,00 DS, N = 20, "
                         "alfa = 0,05, una coda) = 0,594 (limite con infiniti controlli = 0,639)"});
    QCOMPARE(f.results.shown, 1);
    QVERIFY(f.results.caption.startsWith("Visualizzatore dei risultati: "));
    f.AskTarget("0.8");
    f.Click("cmdCalculate");
    f.Click("cmdCopy");
    // The first copy's line is skipped, which also shows that the second copy appended after it.
    // An unreachable target gives two lines, and the 20 still typed as N from before appears in
    // neither.
    QCOMPARE(f.results.lines.mid(1),
             (QStringList{" Potenza del test per il deficit (scarto atteso = -2,00 DS, alfa = "
                          "0,05, una coda): limite con infiniti controlli = 0,639",
                          " Controlli necessari per una potenza di 0,80: non raggiungibile "
                          "(limite 0,639)"}));
}

void TestPowerWindow::simulatedPowerRunsOffTheWindowThread()
{
    PowerFixture f;
    f.Choose(PowerTest::RevisedStandardized);
    QVERIFY(!f.Find<QRadioButton>("rbTarget")->isEnabled());  // controls needed: exact tests only
    f.Type("txtDelta", "-2");
    f.Type("txtDeltaY", "0.5");
    f.Type("txtCorrelation", "0.6");
    f.Type("txtControls", "15");
    f.Type("txtReplicates", "4000");
    f.Type("txtSeed", "7");
    f.Click("cmdCalculate");
    // The run goes on in the background after the click returns; this wait keeps handling the
    // window's events, through which the result can arrive, and ends as soon as the answer is
    // there.
    QTRY_VERIFY_WITH_TIMEOUT(f.window.Answer().has_value(), 60000);
    QVERIFY(!f.Find<QProgressBar>("prgSimulation")->isVisible());
    QVERIFY(f.Find<QPushButton>("cmdCopy")->isEnabled());

    // The same seed gives the core's numbers, whatever the threads.
    PowerRequest request;
    // The request repeats each value typed above. Alpha and tails are not typed, so the window's
    // opening values must agree with the defaults of PowerRequest.
    request.test = PowerTest::RevisedStandardized;
    request.delta = -2;
    request.deltaY = 0.5;
    request.r = 0.6;
    request.controls = 15;
    request.replicates = 4000;
    request.seed = 7;
    const PowerAnswer core = ComputePower(request, montecarlo::RunControl{});
    QCOMPARE(*f.window.Answer()->power, *core.power);
    // The standard error is compared as well as the power, so both numbers of the simulation must
    // be reproduced from seed 7.
    QCOMPARE(*f.window.Answer()->powerSe, *core.powerSe);
    QVERIFY(f.AnswerText().contains("simulata con 4000 repliche, seme = 7"));
}

void TestPowerWindow::simulationCanBeCancelled()
{
    PowerFixture f;
    f.Choose(PowerTest::BayesDifference);  // 2000 replicates of 10000 iterations: a long run
    f.Type("txtDelta", "-2");
    f.Type("txtDeltaY", "0");
    f.Type("txtCorrelation", "0.5");
    f.Type("txtControls", "20");
    f.Click("cmdCalculate");
    // These checks need the run to be still going just after the click, which is why the test
    // picks a long one; a short run could end before them.
    QVERIFY(f.window.Running());
    QVERIFY(f.Find<QProgressBar>("prgSimulation")->isVisible());
    QVERIFY(!f.Find<QPushButton>("cmdCalculate")->isEnabled());
    f.Click("cmdCancel");
    // Cancelling is a request that the run takes up in its own time, so the end is waited for, up
    // to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!f.window.Running(), 30000);
    // A cancelled run leaves no partial answer, so there is nothing to copy, while the inputs can
    // be calculated again.
    QVERIFY(!f.window.Answer().has_value());
    QCOMPARE(f.AnswerText(), QString("Simulazione interrotta: nessun risultato."));
    QVERIFY(!f.Find<QPushButton>("cmdCopy")->isEnabled());
    QVERIFY(f.Find<QPushButton>("cmdCalculate")->isEnabled());
    QVERIFY(f.platform.warnings.isEmpty());

    // Closing the window during a run ends the run too.
    f.Click("cmdCalculate");
    QVERIFY(f.window.Running());
    f.window.close();
    // Checked with no wait, unlike after cmdCancel: the run must have ended by the time close()
    // returns.
    QVERIFY(!f.window.Running());
}

void TestPowerWindow::worksheetOpensTheWindowByItsMnemonic()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    // The power window does not exist until it is asked for; later it is found as a child of the
    // worksheet.
    QVERIFY(f.window->findChild<PowerWindow*>() == nullptr);
    QTest::keyClick(f.window.get(), Qt::Key_T, Qt::AltModifier);
    PowerWindow* power = nullptr;
    // The assignment stands inside the macro because the search is repeated at each try, and
    // `power` must keep the result of the one that succeeds.
    QTRY_VERIFY((power = f.window->findChild<PowerWindow*>("frmPower")) != nullptr);
    QTRY_VERIFY(power->isVisible());
    QCOMPARE(power->windowTitle(), QString::fromUtf8("Potenza e numerosit\u00e0 dei controlli"));
    // It answers into the worksheet's results window.
    power->findChild<QLineEdit*>("txtDelta")->setText("-2");
    power->findChild<QLineEdit*>("txtControls")->setText("20");
    // The handlers are called directly, one straight after the other: the power of an exact test
    // is ready when the first returns, so the second has an answer to copy.
    power->cmdCalculateClick();
    power->cmdCopyClick();
    QCOMPARE(f.results.lines.size(), 1);
    QVERIFY(f.results.lines[0].startsWith(" Potenza del test per il deficit"));
}

QTEST_MAIN(TestPowerWindow)
#include "tst_power_window.moc"
