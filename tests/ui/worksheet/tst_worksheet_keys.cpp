// The keyboard's way through the two windows (Enter runs "Calcola", Alt+1 ... Alt+8 reach the
// inputs, Escape leaves the results, every command has a mnemonic of its own), and the notice of
// a patient's score so far from the control mean that a typing slip is likely.
#include <set>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "analysis/run_analysis.h"
#include "tests/support/fake_run_host.h"
#include "ui/results/TemplateResults.h"
#include "ui/worksheet/score_plausibility.h"
#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

const QStringList NormalCase = {"100", "15", "98", "12", "0.6", "20", "80", "95"};

// The mnemonic key of a caption ("Ca&ncella" gives Alt+N), empty when it has none.
QKeySequence Mnemonic(const QString& caption) { return QKeySequence::mnemonic(caption); }

// Checks that every command reachable in `window` (its buttons other than the dormant ones, its
// menus and their items) has a mnemonic, and that no two of one level share it.
void CheckMnemonics(QWidget& window)
{
    std::set<int> windowLevel;
    const auto take = [](std::set<int>& level, const QString& caption, const QString& what) {
        const QKeySequence keys = Mnemonic(caption);
        QVERIFY2(!keys.isEmpty(), qPrintable(what + " has no mnemonic: " + caption));
        QVERIFY2(level.insert(keys[0].toCombined()).second,
                 qPrintable(what + " repeats a mnemonic: " + caption));
    };
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Dormant controls (never shown, never focused) and the buttons Qt builds inside its
        // own controls (the menu bar's extension) are not commands.
        if (button->focusPolicy() == Qt::NoFocus || button->objectName().startsWith("qt_"))
            continue;
        take(windowLevel, button->text(), button->objectName());
    }
    if (auto* mainWindow = qobject_cast<QMainWindow*>(&window)) {
        for (QAction* menuAction : mainWindow->menuBar()->actions()) {
            take(windowLevel, menuAction->text(), "menu");
            std::set<int> menuLevel;
            for (QAction* item : menuAction->menu()->actions()) {
                if (!item->isSeparator())
                    take(menuLevel, item->text(), menuAction->text());
            }
        }
    }
}

}  // namespace

class TestWorksheetKeys : public QObject {
    Q_OBJECT

private slots:
    void enterInAnInputRunsCompute_data();
    void enterInAnInputRunsCompute();
    void altDigitPutsTheFocusIntoItsInput();
    void escapeInTheResultsReturnsToTheWorksheet();
    void everyCommandHasAMnemonicOfItsOwn();
    void implausibleScoresAreTheFarOnes_data();
    void implausibleScoresAreTheFarOnes();
    void slipIsToldBesideTheScoreUntilEdited();
    void normalCaseShowsNoNotice();
    void reportIsTheAnalysisOwnWithOrWithoutTheNotice_data();
    void reportIsTheAnalysisOwnWithOrWithoutTheNotice();
};

void TestWorksheetKeys::enterInAnInputRunsCompute_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("key");
    for (int k = 1; k <= 8; ++k)
        QTest::addRow("Return in input %d", k) << k << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in input 8") << 8 << int(Qt::Key_Enter);
}

void TestWorksheetKeys::enterInAnInputRunsCompute()
{
    QFETCH(int, input);
    QFETCH(int, key);
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.SetInputs(NormalCase);
    QVERIFY(f.Find<QPushButton>("cmdCompute")->isDefault());
    f.Input(input)->setFocus();
    QTest::keyClick(f.Input(input), Qt::Key(key));
    QVERIFY2(f.platform.warnings.isEmpty(), qPrintable(f.platform.warnings.join('|')));
    QCOMPARE(f.results.shown, 1);
    QVERIFY(f.results.lines.contains(" Punteggio del soggetto al test Y= 95"));
    // Typed nothing into the input.
    QCOMPARE(f.InputTexts(), NormalCase);
}

void TestWorksheetKeys::altDigitPutsTheFocusIntoItsInput()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.SetInputs(NormalCase);
    for (int k : {5, 1, 8, 3, 2, 7, 4, 6}) {
        f.Note()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + k), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), f.Input(k));
        QCOMPARE(f.Input(k)->selectedText(), NormalCase.at(k - 1));  // typing replaces it
    }
    // From one input to another, the digit typed into neither.
    QTest::keyClick(f.Input(6), Qt::Key_2, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), f.Input(2));
    QCOMPARE(f.InputTexts(), NormalCase);
}

void TestWorksheetKeys::escapeInTheResultsReturnsToTheWorksheet()
{
    FakePlatform platform;
    TfrmTemplateResults results(platform);
    QWidget worksheet;
    results.SetWorksheet(&worksheet);
    for (const char* focused : {"memoResults", "cmdSaveOutput"}) {
        results.ShowResultsWindow();
        results.AppendResultLines({"riga del rapporto"});
        QVERIFY(QTest::qWaitForWindowActive(&results));
        auto* target = results.findChild<QWidget*>(QLatin1String(focused));
        target->setFocus();
        const QString text = results.ResultsText();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY2(!results.isVisible(), focused);
        QVERIFY(worksheet.isVisible());
        QCOMPARE(results.ResultsText(), text);  // the report is left as it was
        worksheet.hide();
    }
}

void TestWorksheetKeys::everyCommandHasAMnemonicOfItsOwn()
{
    WorksheetFixture f;
    f.Create();
    CheckMnemonics(*f.window);
    FakePlatform platform;
    TfrmTemplateResults results(platform);
    CheckMnemonics(results);
}

void TestWorksheetKeys::implausibleScoresAreTheFarOnes_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QList<int>>("flagged");
    const auto with = [](int k, const char* text) {
        QStringList inputs = NormalCase;
        inputs[k - 1] = QString::fromLatin1(text);
        return inputs;
    };
    QTest::newRow("normal case") << NormalCase << QList<int>{};
    QTest::newRow("X a zero too many") << with(7, "800") << QList<int>{7};
    QTest::newRow("Y a zero too many") << with(8, "950") << QList<int>{8};
    QStringList both = with(7, "8000");
    both[7] = "950";
    QTest::newRow("both") << both << QList<int>{7, 8};
    QTest::newRow("exactly 10 SDs above") << with(7, "250") << QList<int>{};
    QTest::newRow("just beyond 10 SDs") << with(7, "250.5") << QList<int>{7};
    QTest::newRow("far below") << with(7, "-60") << QList<int>{7};
    QTest::newRow("SD of X mistyped small") << with(2, "1.5") << QList<int>{7};
    // Without a readable mean, a positive SD or a score nothing is judged.
    QTest::newRow("no mean") << with(1, "") << QList<int>{};
    QTest::newRow("SD zero") << with(4, "0") << QList<int>{};
    QStringList negativeSd = with(4, "-12");
    negativeSd[7] = "950";
    QTest::newRow("SD negative") << negativeSd << QList<int>{};
    QTest::newRow("score not a number") << with(8, "9-5") << QList<int>{};
}

void TestWorksheetKeys::implausibleScoresAreTheFarOnes()
{
    QFETCH(QStringList, inputs);
    QFETCH(QList<int>, flagged);
    std::array<std::string, kInputSlots> texts;
    for (int k = 0; k < 8; ++k)
        texts[static_cast<std::size_t>(k)] = inputs.at(k).toStdString();
    const std::vector<int> found = ImplausibleScoreInputs(texts);
    QCOMPARE(QList<int>(found.begin(), found.end()), flagged);
}

void TestWorksheetKeys::slipIsToldBesideTheScoreUntilEdited()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.SetInputs(NormalCase);
    f.Input(8)->setFocus();
    f.Input(8)->selectAll();
    QTest::keyClicks(f.Input(8), "950");
    QVERIFY(!Notice(f)->isVisible());  // not while the score is being typed
    QTest::keyClick(f.Input(8), Qt::Key_Tab);
    QVERIFY(Notice(f)->isVisible());
    QCOMPARE(Notice(f)->text(),
             QString::fromUtf8("Attenzione: il punteggio del soggetto al test Y dista pi\u00f9 di 10 "
                               "deviazioni standard dalla media del campione di controllo (forse "
                               "un errore di battitura?)."));
    // Beside the score's input, within the panel; it never took the keyboard.
    QVERIFY(Notice(f)->x() > f.Input(8)->geometry().right());
    QVERIFY(Notice(f)->geometry().bottom() < Notice(f)->parentWidget()->height());
    QVERIFY(Notice(f)->geometry().top() <= f.Input(8)->geometry().top());
    QVERIFY(!f.platform.warnings.size() && !f.platform.beeps);
    // No timer takes it away, as it takes a refused key's notice.
    QVERIFY(!f.window->findChild<QTimer*>("noticeTimer")->isActive());
    // Mending the score withdraws it.
    f.Input(8)->setFocus();
    QTest::keyClick(f.Input(8), Qt::Key_Backspace);
    QVERIFY(!Notice(f)->isVisible());
    QTest::keyClick(f.Input(8), Qt::Key_Tab);
    QVERIFY(!Notice(f)->isVisible());
    QCOMPARE(f.Input(8)->text(), QStringLiteral("95"));
}

void TestWorksheetKeys::normalCaseShowsNoNotice()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    for (int k = 1; k <= 8; ++k) {
        f.Input(k)->setFocus();
        QTest::keyClicks(f.Input(k), NormalCase.at(k - 1));
        QTest::keyClick(f.Input(k), Qt::Key_Tab);
        QVERIFY(!Notice(f)->isVisible());
    }
    f.Click("cmdCompute");
    QCOMPARE(f.results.shown, 1);
    QVERIFY(!Notice(f)->isVisible());
}

void TestWorksheetKeys::reportIsTheAnalysisOwnWithOrWithoutTheNotice_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("noticed");
    QTest::newRow("normal case") << NormalCase << false;
    QStringList slip = NormalCase;
    slip[6] = "800";
    QTest::newRow("a zero too many on X") << slip << true;
}

void TestWorksheetKeys::reportIsTheAnalysisOwnWithOrWithoutTheNotice()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, noticed);
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.SetInputs(inputs);
    const ComputeRequest request = f.window->ReadRequest();
    f.Click("cmdCompute");
    QCOMPARE(f.results.shown, 1);
    QCOMPARE(!Notice(f)->isHidden(), noticed);
    if (noticed)
        QVERIFY(Notice(f)->text().startsWith("Attenzione: il punteggio del soggetto al test X"));
    // The report is the analysis' own for the same inputs, line by line.
    FakeRunHost host;
    RunAnalysis(request, host);
    QStringList expected;
    for (const std::string& line : host.results)
        expected.append(QString::fromStdString(line));
    QCOMPARE(f.results.lines, expected);
}

QTEST_MAIN(TestWorksheetKeys)
#include "tst_worksheet_keys.moc"
