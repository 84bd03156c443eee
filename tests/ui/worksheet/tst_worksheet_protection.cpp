// What keeps a clinician's numbers right in the worksheet: the text of an input the program
// puts the focus into is selected, the comma types a point, key combinations are not filtered as
// characters, "Calcola" holds the user's input while it runs, leaving asks about unsaved
// reports, "Cancella Dati" can be taken back, and the controls are reachable by keyboard and named
// for a screen reader.
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

class TestWorksheetProtection : public QObject {
    Q_OBJECT

private slots:
    void programFocusSelectsTheWholeText_data();
    void programFocusSelectsTheWholeText();
    void commaTypesThePoint();
    void keyCombinationsPassTheFilter();
    void computeHoldsInputAndShowsWaitCursor();
    void leavingWithUnsavedReports_data();
    void leavingWithUnsavedReports();
    void mnemonicsAndQuitKeys();
    void clearDataIsTakenBackByAnnulla_data();
    void clearDataIsTakenBackByAnnulla();
    void typingAfterClearDataEndsTheOffer();
    void inputsAndNoteAreNamedByTheirLabels();
};

void TestWorksheetProtection::programFocusSelectsTheWholeText_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("first show with saved data") << "show";
    QTest::newRow("return from the results") << "return";
    QTest::newRow("refused input") << "refused";
}

// Typing the next patient's 70 where 80 stands gives 70, never 8070.
void TestWorksheetProtection::programFocusSelectsTheWholeText()
{
    QFETCH(QString, how);
    WorksheetFixture f;
    const QByteArray saved("100 15 98 12 0.6 20 80 95 ");
    f.Create(&saved);
    int focused = 7;
    if (how == "show") {
        f.Input(7)->setText("80");
        f.Show();
    } else if (how == "return") {
        f.Show();
        f.SetInputs(ValidCase);
        f.Click("cmdCompute");
        QCOMPARE(f.results.shown, 1);
        QVERIFY(f.window->isHidden());
        f.Show();  // what "Ritorna al foglio di lavoro" does
    } else {
        f.Show();
        QStringList bad = ValidCase;
        bad[4] = "1.5";
        f.SetInputs(bad);
        f.Click("cmdCompute");
        QCOMPARE(f.platform.warnings.size(), 1);
        focused = 5;
    }
    QLineEdit* input = f.Input(focused);
    QTRY_COMPARE(f.window->focusWidget(), input);
    QCOMPARE(input->selectedText(), input->text());
    QTest::keyClicks(input, "70");
    QCOMPARE(input->text(), QString("70"));
}

void TestWorksheetProtection::commaTypesThePoint()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    QLineEdit* input = f.Input(8);
    input->setFocus();
    QTest::keyClicks(input, "98,5");
    QCOMPARE(input->text(), QString("98.5"));
    // The keypad's decimal key under an Italian layout gives the comma too.
    input->clear();
    QTest::keyClicks(input, "1");
    QTest::keyClick(input, Qt::Key_Comma, Qt::KeypadModifier);
    QTest::keyClicks(input, "5");
    QCOMPARE(input->text(), QString("1.5"));
    QCOMPARE(f.platform.beeps, 0);
    QVERIFY(f.platform.warnings.isEmpty());
}

void TestWorksheetProtection::keyCombinationsPassTheFilter()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    QLineEdit* first = f.Input(1);
    QLineEdit* second = f.Input(2);
    first->setFocus();
    QTest::keyClicks(first, "12.5");
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(first->selectedText(), QString("12.5"));
    QTest::keyClick(first, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(first, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(first->text(), QString());
    QTest::keyClick(first, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(first->text(), QString("12.5"));
    QTest::keyClick(first, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(first->text(), QString());
    second->setFocus();
    QTest::keyClick(second, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(second->text(), QString("12.5"));
    // Alt with a letter that names no control types nothing and is not refused either.
    QTest::keyClick(second, Qt::Key_W, Qt::AltModifier);
    QCOMPARE(second->text(), QString("12.5"));
    QCOMPARE(f.platform.beeps, 0);
    QVERIFY(f.platform.warnings.isEmpty());
    // Pasted text longer than six characters stays for the grammar at "Calcola".
    QLineEdit* third = f.Input(3);
    third->setText(QStringLiteral("123.456789"));
    third->selectAll();
    QTest::keyClick(third, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(third, Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(third, Qt::Key_Control);
    QCOMPARE(third->text(), QString("123.456789"));
    QCOMPARE(f.platform.beeps, 0);
    QVERIFY(f.platform.warnings.isEmpty());
    // A plain letter is still refused.
    QTest::keyClick(second, Qt::Key_W);
    QCOMPARE(f.platform.beeps, 1);
}

// While the run goes on, the window's events are served (the timer below fires inside the run),
// the cursor is the wait cursor, and keys and clicks are dropped, also after the run.
void TestWorksheetProtection::computeHoldsInputAndShowsWaitCursor()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.SetInputs(ValidCase);
    bool servedDuringRun = false;
    Qt::CursorShape cursorDuringRun = Qt::ArrowCursor;
    QTimer::singleShot(0, f.window.get(), [&] {
        servedDuringRun = true;
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            cursorDuringRun = cursor->shape();
        QTest::keyClicks(f.Input(7), "9");
        QTest::mouseClick(f.Find<QPushButton>("btnclearData"), Qt::LeftButton);
        QTest::mouseClick(f.Find<QPushButton>("ExitBtn"), Qt::LeftButton);
    });
    f.Find<QPushButton>("cmdCompute")->click();
    QVERIFY(servedDuringRun);
    QCOMPARE(cursorDuringRun, Qt::WaitCursor);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(f.InputTexts(), ValidCase);  // neither the key nor "Cancella Dati" arrived
    QVERIFY(f.platform.questions.isEmpty());
    QCOMPARE(f.results.shown, 1);
    QVERIFY(!f.results.lines.isEmpty());
}

void TestWorksheetProtection::leavingWithUnsavedReports_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<bool>("mayEnd");
    QTest::addColumn<int>("offers");
    QTest::addColumn<int>("quits");
    QTest::addColumn<QStringList>("questions");
    const QStringList exitQuestion{"Uscita dal programma?"};
    QTest::newRow("Esci, nothing unsaved") << false << false << true << 0 << 1 << exitQuestion;
    QTest::newRow("Esci, unsaved, may end") << false << true << true << 1 << 1 << QStringList();
    QTest::newRow("Esci, unsaved, stays") << false << true << false << 1 << 0 << QStringList();
    QTest::newRow("close box, nothing unsaved") << true << false << true << 0 << 1 << QStringList();
    QTest::newRow("close box, unsaved, may end") << true << true << true << 1 << 1 << QStringList();
    QTest::newRow("close box, unsaved, stays") << true << true << false << 1 << 0 << QStringList();
}

void TestWorksheetProtection::leavingWithUnsavedReports()
{
    QFETCH(bool, closeBox);
    QFETCH(bool, unsaved);
    QFETCH(bool, mayEnd);
    QFETCH(int, offers);
    QFETCH(int, quits);
    QFETCH(QStringList, questions);
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.results.unsaved = unsaved;
    f.results.mayEnd = mayEnd;
    f.platform.yesNoAnswers = {true};
    if (closeBox)
        QCOMPARE(f.window->close(), quits == 1);
    else
        f.Click("ExitBtn");
    QCOMPARE(f.results.offers, offers);
    QCOMPARE(f.platform.quitRequests, quits);
    QCOMPARE(f.platform.questions, questions);
    if (closeBox)
        QCOMPARE(f.window->isVisible(), quits == 0);
}

void TestWorksheetProtection::mnemonicsAndQuitKeys()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    // Every shown button carries its own Alt+letter; the captions read as before without '&'.
    const struct {
        const char* name;
        const char* text;
        const char* keys;
    } buttons[] = {{"cmdCompute", "&Calcola", "Alt+C"},
                   {"btnclearData", "Cancella &Dati", "Alt+D"},
                   {"ExitBtn", "&Esci", "Alt+E"},
                   {"RadioButton1", "Test delle differenze &standardizzate - rivisto", "Alt+S"},
                   {"RadioButton2", "Test delle differenze &non standardizzate", "Alt+N"}};
    for (const auto& b : buttons) {
        auto* button = f.Find<QAbstractButton>(b.name);
        QVERIFY2(button, b.name);
        QCOMPARE(button->text(), QString::fromUtf8(b.text));
        QCOMPARE(button->shortcut(), QKeySequence(QString::fromLatin1(b.keys)));
    }
    // From inside an input: Alt+N picks the unstandardized test, Alt+C runs "Calcola".
    f.SetInputs(ValidCase);
    f.Input(7)->setFocus();
    QTest::keyClick(f.Input(7), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(f.Find<QRadioButton>("RadioButton2")->isChecked());  // a mnemonic animates
    QTest::keyClick(f.window.get(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(f.results.shown, 1);
    QCOMPARE(f.Input(7)->text(), QString("80"));
    f.Show();
    f.platform.yesNoAnswers = {false};
    QTest::keyClick(f.window.get(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(f.platform.questions, QStringList{"Uscita dal programma?"});
}

void TestWorksheetProtection::inputsAndNoteAreNamedByTheirLabels()
{
    WorksheetFixture f;
    f.Create();
    for (int k = 1; k <= 8; ++k) {
        auto* label = f.Find<QLabel>(QStringLiteral("Label%1").arg(k));
        QCOMPARE(f.Input(k)->accessibleName(), label->text());
        QCOMPARE(label->buddy(), f.Input(k));
    }
    auto* noteLabel = f.Find<QLabel>("lblComments");
    QCOMPARE(f.Note()->accessibleName(), QString("Note:"));
    QCOMPARE(noteLabel->buddy(), f.Note());
}

void TestWorksheetProtection::clearDataIsTakenBackByAnnulla_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the button") << "button";
    QTest::newRow("Ctrl+Z in the emptied input") << "ctrl+z input";
    QTest::newRow("Ctrl+Z on a button") << "ctrl+z button";
}

// Inputs, note and data file come back exactly: the file's bytes as they were, not as the
// inputs would write them.
void TestWorksheetProtection::clearDataIsTakenBackByAnnulla()
{
    QFETCH(QString, how);
    WorksheetFixture f;
    const QByteArray saved("100 15 98 12 0.60 20\t80 95 ");
    f.Create(&saved);
    f.Show();
    f.SetInputs({"100", "15", "98", "12", "0.6", "20", "81", "94.5"});
    const QStringList inputs = f.InputTexts();
    f.Note()->setPlainText(QStringLiteral("Paziente G.R.\nseconda visita"));
    auto* undo = f.Find<QPushButton>("cmdUndoClear");
    QVERIFY(!undo->isVisible());

    f.Click("btnclearData");
    QCOMPARE(f.InputTexts(), QStringList(8, QString()));
    QVERIFY(f.Note()->toPlainText().isEmpty());
    QCOMPARE(ReadBytes(f.DataPath()), QByteArray("<missing>"));
    QVERIFY(undo->isVisible());
    QCOMPARE(undo->text(), QStringLiteral("&Annulla"));

    if (how == "button") {
        f.Click("cmdUndoClear");
    } else if (how == "ctrl+z input") {
        QCOMPARE(QApplication::focusWidget(), f.Input(1));
        QTest::keyClick(f.Input(1), Qt::Key_Z, Qt::ControlModifier);
    } else {
        f.Find<QPushButton>("ExitBtn")->setFocus();
        QTest::keyClick(f.Find<QPushButton>("ExitBtn"), Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(f.InputTexts(), inputs);
    QCOMPARE(f.Note()->toPlainText(), QStringLiteral("Paziente G.R.\nseconda visita"));
    QCOMPARE(ReadBytes(f.DataPath()), saved);
    QVERIFY(!undo->isVisible());
    QCOMPARE(f.platform.errors, QStringList());
}

void TestWorksheetProtection::typingAfterClearDataEndsTheOffer()
{
    WorksheetFixture f;
    const QByteArray saved("100 15 98 12 0.6 20 80 95 ");
    f.Create(&saved);
    f.Show();
    f.Click("btnclearData");
    QTest::keyClicks(f.Input(1), "90");
    QVERIFY(!f.Find<QPushButton>("cmdUndoClear")->isVisible());
    // Ctrl+Z is the input's own again; the cleared data stay cleared.
    QTest::keyClick(f.Input(1), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.InputTexts().mid(1), QStringList(7, QString()));
    QCOMPARE(ReadBytes(f.DataPath()), QByteArray("<missing>"));
}

QTEST_MAIN(TestWorksheetProtection)
#include "tst_worksheet_protection.moc"
