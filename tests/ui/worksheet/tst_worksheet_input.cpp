// Typing into the worksheet: the inputs' keystroke filter and 6-character limit (a refused key is
// told beside the input, without taking the keyboard), and the note field that grows while it
// is in use.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

// The two messages as the notice beside the input shows them.
const QString RefusedKeyNotice = QStringLiteral("Errore di input\nInserire solo dati numerici.");
const QString TooLongNotice = QString::fromUtf8("La lunghezza massima di un dato \u00e8 di 6 caratteri.");

// About 160 characters on one line: wider than the note field at 12-pixel Courier (684 pixels
// hold some 90 characters), narrower than three lines of it.
QString TwoDisplayedLines()
{
    QString text;
    for (int i = 0; i < 16; ++i)
        text += QStringLiteral("parola%1 ").arg(i, 2, 10, QLatin1Char('0'));
    return text.trimmed();
}

}  // namespace

class TestWorksheetInput : public QObject {
    Q_OBJECT

private slots:
    void filterRefusesKeysOnEveryInput_data();
    void filterRefusesKeysOnEveryInput();
    void filterPassesNumberKeysAndEditingKeys();
    void keysAfterARefusedKeyGoOnIntoTheInputs();
    void escapeIsNotAnInputError();
    void pastedCommaIsTheDecimalMarkAsTyped();
    void seventhCharacterIsCutAndSixAreSelected();
    void pastedLongTextIsCutAtNextKeyRelease();
    void enterExpandsEvenAnEmptyNote();
    void leavingCollapsesAndReturningExpandsOnlyForSeveralLines();
    void longLineThatWrapsExpandsOnFocus();
    void noteLinesAreTheDisplayedLines_data();
    void noteLinesAreTheDisplayedLines();
    void noteHoldsAtMost250Characters();
};

void TestWorksheetInput::filterRefusesKeysOnEveryInput_data()
{
    QTest::addColumn<char>("key");
    QTest::newRow("letter") << 'a';
    QTest::newRow("plus") << '+';
    QTest::newRow("space") << ' ';
    QTest::newRow("exponent mark") << 'E';
}

void TestWorksheetInput::filterRefusesKeysOnEveryInput()
{
    QFETCH(char, key);
    WorksheetFixture f;
    f.Create();
    f.Show();
    for (int k = 1; k <= 8; ++k) {
        f.Input(k)->setText("12");
        f.Input(k)->setFocus();
        QTest::keyClick(f.Input(k), key);
        QCOMPARE(f.Input(k)->text(), QString("12"));
        QVERIFY(Notice(f)->isVisible());
        QCOMPARE(Notice(f)->text(), RefusedKeyNotice);
        // Beside its input, within the window.
        const QRect input = f.Input(k)->geometry();
        QCOMPARE(Notice(f)->y(), input.y());
        QVERIFY(Notice(f)->x() > input.right());
        QVERIFY(Notice(f)->geometry().right() < Notice(f)->parentWidget()->width());
    }
    QCOMPARE(f.platform.beeps, 8);
    QCOMPARE(f.platform.warnings, QStringList());  // no message box takes the keys
}

void TestWorksheetInput::keysAfterARefusedKeyGoOnIntoTheInputs()
{
    // A fast typist's "6a0", Tab, "100": the refused letter beeps and is told, and nothing
    // typed after it is lost or lands elsewhere.
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.Input(1)->setFocus();
    QTest::keyClicks(f.Input(1), "6a0");
    QTest::keyClick(f.Input(1), Qt::Key_Tab);
    QVERIFY(f.Input(2)->hasFocus());
    QTest::keyClicks(f.Input(2), "100");
    QCOMPARE(f.Input(1)->text(), QString("60"));
    QCOMPARE(f.Input(2)->text(), QString("100"));
    QCOMPARE(f.platform.beeps, 1);
    QCOMPARE(f.platform.warnings, QStringList());
    QCOMPARE(Notice(f)->text(), RefusedKeyNotice);
    QVERIFY(Notice(f)->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!Notice(f)->isVisible(), 8000);  // it goes by itself
    QVERIFY(f.window->isActiveWindow());
}

void TestWorksheetInput::escapeIsNotAnInputError()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.Input(4)->setFocus();
    QTest::keyClicks(f.Input(4), "12");
    QTest::keyClick(f.Input(4), Qt::Key_Escape);
    QCOMPARE(f.Input(4)->text(), QString("12"));
    QCOMPARE(f.platform.beeps, 0);
    QCOMPARE(f.platform.warnings, QStringList());
    QVERIFY(!Notice(f)->isVisible());
}

void TestWorksheetInput::filterPassesNumberKeysAndEditingKeys()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    QLineEdit* input = f.Input(3);
    input->setFocus();
    QTest::keyClicks(input, "-1.5");
    QCOMPARE(input->text(), QString("-1.5"));
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClick(input, Qt::Key_Left);
    QTest::keyClick(input, Qt::Key_Delete);
    QTest::keyClick(input, Qt::Key_Home);
    QTest::keyClick(input, Qt::Key_Delete);
    QCOMPARE(input->text(), QString("1"));
    QTest::keyClicks(input, "0987");
    QCOMPARE(input->text(), QString("09871"));
    QCOMPARE(f.platform.beeps, 0);
    QVERIFY(f.platform.warnings.isEmpty());
}

void TestWorksheetInput::pastedCommaIsTheDecimalMarkAsTyped()
{
    // A figure copied from a report printed with decimal commas, pasted back.
    WorksheetFixture f;
    f.Create();
    f.Show();
    QApplication::clipboard()->setText(QStringLiteral("98,5"));
    f.Input(8)->setFocus();
    QTest::keyClick(f.Input(8), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.Input(8)->text(), QString("98.5"));
    QCOMPARE(f.window->ReadRequest().inputs[7].text, std::string("98.5"));
    // Typed, the same comma gives the same text.
    f.Input(7)->setFocus();
    QTest::keyClicks(f.Input(7), "98,5");
    QCOMPARE(f.Input(7)->text(), f.Input(8)->text());
    // The paste is one undo step.
    QTest::keyClick(f.Input(8), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Input(8)->text(), QString());
    // Pasted without the keys (the context menu, the mouse's middle button) and dropped text
    // goes through the same rule.
    f.Input(6)->paste();
    QCOMPARE(f.Input(6)->text(), QString("98.5"));
    QCOMPARE(f.platform.beeps, 0);
    QCOMPARE(f.platform.warnings, QStringList());
}

void TestWorksheetInput::seventhCharacterIsCutAndSixAreSelected()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    for (int k = 1; k <= 8; ++k) {
        QLineEdit* input = f.Input(k);
        input->setFocus();
        QTest::keyClicks(input, "123456");
        QCOMPARE(f.platform.beeps, k - 1);
        QTest::keyClick(input, '7');
        QCOMPARE(input->text(), QString("123456"));
        QCOMPARE(input->selectedText(), QString("123456"));
    }
    QCOMPARE(f.platform.beeps, 8);
    QCOMPARE(f.platform.warnings, QStringList());
    QCOMPARE(Notice(f)->text(), TooLongNotice);
}

void TestWorksheetInput::pastedLongTextIsCutAtNextKeyRelease()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    QLineEdit* input = f.Input(5);
    input->setFocus();
    input->setText("0.123456789");  // text that arrives without a key is kept
    QCOMPARE(f.platform.beeps, 0);
    QTest::keyClick(input, Qt::Key_End);
    QCOMPARE(input->text(), QString("0.1234"));
    QCOMPARE(input->selectedText(), QString("0.1234"));
    QCOMPARE(f.platform.warnings, QStringList());
    QCOMPARE(Notice(f)->text(), TooLongNotice);
    QCOMPARE(f.platform.beeps, 1);
}

void TestWorksheetInput::enterExpandsEvenAnEmptyNote()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    QPlainTextEdit* note = f.Note();
    note->setFocus();
    QCOMPARE(note->height(), 25);
    QTest::keyClicks(note, "breve");
    QCOMPARE(note->height(), 25);
    QTest::keyClick(note, Qt::Key_Return);
    QCOMPARE(note->height(), 70);
    QCOMPARE(note->toPlainText(), QString("breve\n"));
    const int top = note->y();
    f.Input(1)->setFocus();
    QCOMPARE(note->height(), 25);
    QCOMPARE(note->y(), top);  // the top edge stays; only the bottom moves
}

void TestWorksheetInput::leavingCollapsesAndReturningExpandsOnlyForSeveralLines()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    QPlainTextEdit* note = f.Note();
    note->setFocus();
    QTest::keyClick(note, Qt::Key_Return);  // one line break: one displayed line
    QCOMPARE(note->height(), 70);
    f.Input(1)->setFocus();
    QCOMPARE(note->height(), 25);
    note->setFocus();
    QCOMPARE(note->height(), 25);

    QTest::keyClicks(note, "seconda riga");  // now two lines: the next key release expands
    QCOMPARE(note->height(), 70);
    f.Input(1)->setFocus();
    QCOMPARE(note->height(), 25);
    QCOMPARE(note->toPlainText(), QString("\nseconda riga"));  // the text stays
    note->setFocus();
    QCOMPARE(note->height(), 70);
    // The expanded field lies over the choice of test, not under it.
    QWidget* choice = f.Find<QWidget>("GroupBox1");
    const QPoint overlap = choice->mapTo(f.window.get(), QPoint(choice->width() / 2, 2));
    QVERIFY(note->geometry().contains(overlap));
    QCOMPARE(f.window->childAt(overlap) == note || note->isAncestorOf(f.window->childAt(overlap)),
             true);
}

void TestWorksheetInput::longLineThatWrapsExpandsOnFocus()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    QPlainTextEdit* note = f.Note();
    note->setPlainText(TwoDisplayedLines());
    QCOMPARE(note->height(), 25);
    note->setFocus();
    QCOMPARE(note->height(), 70);
}

void TestWorksheetInput::noteLinesAreTheDisplayedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("one line") << "paziente in cura" << QStringList{"paziente in cura"};
    QTest::newRow("final line break does not count") << "riga\n" << QStringList{"riga"};
    QTest::newRow("empty lines inside count") << "a\n\nb\n" << QStringList{"a", "", "b"};
    QTest::newRow("only a line break") << "\n" << QStringList{""};
}

void TestWorksheetInput::noteLinesAreTheDisplayedLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.Note()->setPlainText(text);
    QCOMPARE(f.Note()->DisplayedLines(), lines);
    QCOMPARE(f.window->ReadRequest().noteLines.size(), static_cast<std::size_t>(lines.size()));
}

void TestWorksheetInput::noteHoldsAtMost250Characters()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    QPlainTextEdit* note = f.Note();
    const QString wrapped = TwoDisplayedLines();
    note->setPlainText(wrapped);
    const QStringList lines = f.Note()->DisplayedLines();
    QCOMPARE(lines.size(), 2);  // one typed line, reported as the two lines on screen
    QCOMPARE(lines.join(QString()), wrapped);

    note->setFocus();
    note->setPlainText(QString(249, QLatin1Char('x')));
    note->moveCursor(QTextCursor::End);
    QTest::keyClicks(note, "abc");
    QCOMPARE(note->toPlainText(), QString(249, QLatin1Char('x')) + "a");
    note->setPlainText(QString(300, QLatin1Char('y')));
    QCOMPARE(note->toPlainText().size(), 250);
}

QTEST_MAIN(TestWorksheetInput)
#include "tst_worksheet_input.moc"
