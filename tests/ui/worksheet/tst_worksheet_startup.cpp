// The worksheet as it opens: its controls, captions and fixed layout, the control-sample data
// read back, the focus, the Tab order, and the three commands that do not compute.
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "analysis/program_texts.h"
#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

// Checks the state of a freshly built worksheet by driving the real window through a fixture and
// comparing widgets, focus, files and recorded platform calls. Each test makes its own fixture, so
// no worksheet, temporary directory or record is shared between tests. Create builds the window,
// which reads the data file while it is being constructed, so the file has to be in place before
// that call. Show comes next wherever visibility, focus or key presses matter, because these need
// a window that is on screen and active. Slots ending in _data supply rows, and Qt Test runs the
// slot of the same name once for each row.
class TestWorksheetStartup : public QObject {
    Q_OBJECT

private slots:
    void showsEveryControlWithItsCaption();
    void keepsItsFixedLayoutFromTopToBottom();
    void dormantControlsStayHiddenAndOutOfReach();
    void describesTheProgramWithScrollBar();
    void descriptionScrollBarFollowsLength_data();
    void descriptionScrollBarFollowsLength();
    void opensEmptyWithoutDataFile();
    void readsSavedControlValues_data();
    void readsSavedControlValues();
    void reportsDataFileThatCannotBeOpened();
    void tabVisitsInputsChoiceNoteAndButtons();
    void returningFromResultsPutsFocusOnSeventhInput();
    void clearDataEmptiesWorksheetAndDeletesFile();
    void exitAsksAndEndsOnlyOnYes_data();
    void exitAsksAndEndsOnlyOnYes();
    void closeBoxEndsAtOnce();
};

// Show has to precede the checks, since isVisible is true only when the widget's window is shown
// as well.
void TestWorksheetStartup::showsEveryControlWithItsCaption()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    TfrmTemplate& w = *f.window;
    QCOMPARE(w.windowTitle(), QString::fromUtf8(ProgramTitle.data(), ProgramTitle.size()));

    const QStringList captions = {
        "Media del campione di controllo al Test X:",
        "Deviazione standard del campione di controllo al Test X:",
        "Media del campione di controllo al Test Y:",
        "Deviazione standard del campione di controllo al Test Y:",
        "Correlazione tra il test X ed il test Y nel campione di controllo:",
        QString::fromUtf8("Numerosit\u00e0 del campione di controllo:"),
        "Punteggio del soggetto al test X:",
        "Punteggio del soggetto al test Y:",
    };
    // Names count from 1 and the list from 0, so Label1 goes with captions.at(0) and Label8 with
    // captions.at(7).
    for (int k = 1; k <= 8; ++k) {
        auto* label = f.Find<QLabel>(QStringLiteral("Label%1").arg(k));
        // Tests both pointers before they are dereferenced, so a renamed control fails with its
        // name instead of crashing the run.
        QVERIFY2(label && f.Input(k), qPrintable(InputName(k)));
        QCOMPARE(label->text(), captions.at(k - 1));
        QVERIFY(label->isVisible() && f.Input(k)->isVisible());
        QVERIFY(f.Input(k)->text().isEmpty());
        QVERIFY(f.Input(k)->font().bold());
    }
    QCOMPARE(f.Find<QLabel>("lblComments")->text(), QString("Note:"));
    QVERIFY(f.Find<QLabel>("lblComments")->font().bold());
    QVERIFY(f.Find<QWidget>("Panel3")->isAncestorOf(f.Find<QLabel>("lblComments")));
    QCOMPARE(f.Find<QGroupBox>("GroupBox1")->title(), QString("Scegli..."));
    auto* revised = f.Find<QRadioButton>("RadioButton1");
    auto* unstandardized = f.Find<QRadioButton>("RadioButton2");
    // The ampersand marks the keyboard mnemonic and stays in what text() returns, so these
    // comparisons pin the shortcut letters too: s and n here, c, d and e on the buttons below.
    QCOMPARE(revised->text(), QString("Test delle differenze &standardizzate - rivisto"));
    QCOMPARE(unstandardized->text(), QString("Test delle differenze &non standardizzate"));
    QVERIFY(revised->isChecked() && !unstandardized->isChecked());
    for (const auto& [name, caption] : {std::pair{"cmdCompute", "&Calcola"},
                                         std::pair{"btnclearData", "Cancella &Dati"},
                                         std::pair{"ExitBtn", "&Esci"}}) {
        auto* button = f.Find<QPushButton>(name);
        QVERIFY2(button && button->isVisible(), name);
        QCOMPARE(button->text(), QString(caption));
        QVERIFY(button->font().bold());
        QVERIFY(f.Find<QWidget>("pan1")->isAncestorOf(button));
    }
    QVERIFY(f.Note()->toPlainText().isEmpty());
}

void TestWorksheetStartup::keepsItsFixedLayoutFromTopToBottom()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    TfrmTemplate& w = *f.window;
    QCOMPARE(w.size(), QSize(792, 573));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);

    // Maps each widget's origin to window coordinates. A plain y() is relative to the parent, so
    // it could not compare widgets that sit in different panels.
    auto top = [&](const char* name) { return f.Find<QWidget>(name)->mapTo(&w, QPoint()).y(); };
    QCOMPARE(f.Find<QWidget>("DescripFld")->size(), QSize(768, 94));
    QVERIFY(top("DescripFld") < top("memoComments"));
    QCOMPARE(top("memoComments"), top("Panel3"));
    QVERIFY(top("memoComments") < top("GroupBox1"));
    QVERIFY(top("GroupBox1") < top("Label1"));
    for (int k = 1; k <= 8; ++k) {
        const QString name = QStringLiteral("Label%1").arg(k);
        auto* label = f.Find<QLabel>(name);
        QCOMPARE(label->width(), 441);
        QVERIFY(!label->wordWrap());
        QVERIFY(label->alignment() & Qt::AlignLeft);
        QCOMPARE(f.Input(k)->width(), 56);
        // The label's last pixel column is x + width - 1, so the input has to start to the right
        // of it. A label at x = 10 with width 441 ends at column 450, and the input may start at
        // 451 or later.
        QVERIFY(f.Input(k)->x() > label->x() + label->width() - 1);
        // The first row has no row above it to measure from. The other seven steps of 32 pixels
        // put Label8 224 pixels below Label1.
        if (k > 1)
            QCOMPARE(top(qPrintable(name)) - top(qPrintable(QStringLiteral("Label%1").arg(k - 1))),
                     32);
    }
    QVERIFY(top("Label8") < top("cmdCompute"));
    auto* compute = f.Find<QWidget>("cmdCompute");
    auto* clear = f.Find<QWidget>("btnclearData");
    auto* exit = f.Find<QWidget>("ExitBtn");
    QVERIFY(compute->x() < clear->x() && clear->x() < exit->x());
    QCOMPARE(f.Find<QFrame>("pan1")->frameShadow(), QFrame::Sunken);

    QCOMPARE(f.Note()->font().family(), QString("Courier New"));
    QCOMPARE(f.Note()->font().pixelSize(), 12);
    QCOMPARE(f.Note()->height(), 25);
    QCOMPARE(f.Note()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// These controls must exist but never show. Showing the window first gives the check its meaning,
// because before that even ordinary controls report that they are not visible.
void TestWorksheetStartup::dormantControlsStayHiddenAndOutOfReach()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    const char* dormant[] = {"pnlHelp",  "cmdReturn", "cmdHelp", "grdData", "lblGridColumnsTitle",
                             "lblCol1",  "lblCol2",   "lblCol3", "lblCol4", "lblCol5",
                             "lblCol6",  "lblItems",  "lblMarkerN", "lblMarkerR"};
    for (const char* name : dormant) {
        auto* widget = f.Find<QWidget>(name);
        QVERIFY2(widget, name);
        QVERIFY2(!widget->isVisible(), name);
        // Tests the Tab bit alone, so a policy that still accepts mouse clicks would pass.
        QVERIFY2(!(widget->focusPolicy() & Qt::TabFocus), name);
    }
    QCOMPARE(f.Find<QPushButton>("cmdReturn")->text(), QString("Close Help"));
    QCOMPARE(f.Find<QPushButton>("cmdHelp")->text(), QString("Help with matrix..."));
    QCOMPARE(f.Find<QLabel>("lblGridColumnsTitle")->text(), QString("Column names"));
    QCOMPARE(f.Find<QLabel>("lblMarkerN")->text(), QString("N"));
    QCOMPARE(f.Find<QLabel>("lblMarkerR")->text(), QString("r"));
}

void TestWorksheetStartup::describesTheProgramWithScrollBar()
{
    WorksheetFixture f;
    f.Create();
    auto* description = f.Find<QPlainTextEdit>("DescripFld");
    const QString text = description->toPlainText();
    // Both bounds are exclusive, so 1301 to 1699 characters pass, and a failure prints the actual
    // length. This range lies well above the 550 characters up to which the scroll bar stays off,
    // which agrees with the policy expected below.
    QVERIFY2(text.size() > 1300 && text.size() < 1700, qPrintable(QString::number(text.size())));
    QVERIFY(text.contains("2005") && text.contains("2003"));
    QVERIFY(text.contains("\"Cancella Dati\""));
    // Where the control data live.
    QVERIFY(text.contains("peltaro_it.txt") && text.contains("~/.local/share/peltaro_it"));
    QVERIFY(description->isReadOnly());
    QVERIFY(!(description->focusPolicy() & Qt::TabFocus));
    QCOMPARE(description->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TestWorksheetStartup::descriptionScrollBarFollowsLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("scrollBar");
    // This row and the next sit on either side of the limit, so a shift by one character in either
    // direction fails one of them.
    QTest::newRow("550 characters") << 550 << false;
    QTest::newRow("551 characters") << 551 << true;
    QTest::newRow("empty") << 0 << false;
}

void TestWorksheetStartup::descriptionScrollBarFollowsLength()
{
    QFETCH(int, length);
    QFETCH(bool, scrollBar);
    WorksheetFixture f;
    f.Create();
    auto* description = f.Find<QPlainTextEdit>("DescripFld");
    // Replaces the text after construction, so the policy has to react to a change of text. The
    // worksheet's own description starts with the bar on, so the rows expecting it off prove that
    // it is switched off again. Length 0 gives an empty string.
    description->setPlainText(QString(length, QLatin1Char('a')));
    QCOMPARE(description->verticalScrollBarPolicy(),
             scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TestWorksheetStartup::opensEmptyWithoutDataFile()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    QCOMPARE(f.InputTexts(), QStringList(8, QString()));
    QVERIFY(f.platform.errors.isEmpty() && f.platform.warnings.isEmpty());
    // The window remembers its focus child even while inactive, whereas the application-wide check
    // on the next line also needs the window to hold the keyboard.
    QCOMPARE(f.window->focusWidget(), f.Input(1));
    QCOMPARE(QApplication::focusWidget(), f.Input(1));
    QVERIFY(!QFile::exists(f.DataPath()));  // reading never creates the file
}

void TestWorksheetStartup::readsSavedControlValues_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("errors");
    const QStringList none;
    // The file holds eight numbers, each followed by a space. The first six fill the control
    // inputs, while 80 and 95 are present but must not appear.
    QTest::newRow("last run's file: patient scores not read back")
        << QByteArray("100 15 98 12 0.6 20 80 95 ")
        << QStringList{"100", "15", "98", "12", "0.6", "20", "", ""} << none;
    // The inputs show the parsed number written out again and not the text of the file: 007
    // becomes 7, 5. becomes 5, and .00001 turns into exponent form as 1E-5.
    QTest::newRow("values come back normalized")
        << QByteArray(".5 12.50 007 5. -.5 .00001 1 2 ")
        << QStringList{"0.5", "12.5", "7", "5", "-0.5", "1E-5", "", ""} << none;
    // An empty file differs from a missing one, which leaves the inputs blank. The pointer handed
    // to Create is not null here, so the file is written with no bytes in it.
    QTest::newRow("empty file shows zeros") << QByteArray()
                                            << QStringList{"0", "0", "0", "0", "0", "0", "", ""}
                                            << none;
    // Values read before the bad token are kept, so 100 and 15 stay, and the valid numbers after
    // the minus are not picked up. As the first input is filled, the focus still goes to the
    // seventh.
    QTest::newRow("lone minus stops the read")
        << QByteArray("100 15 - 12 0.6 20 80 95 ")
        << QStringList{"100", "15", "", "", "", "", "", ""}
        << QStringList{"Dati numerici non validi."};
    QTest::newRow("bad first token leaves every input empty")
        << QByteArray("abc 15 98 ") << QStringList(8, QString())
        << QStringList{"Dati numerici non validi."};
}

void TestWorksheetStartup::readsSavedControlValues()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, errors);
    WorksheetFixture f;
    f.Create(&content);
    // Compared before Show, which pins the error report to the construction of the window.
    QCOMPARE(f.platform.errors, errors);
    f.Show();
    QCOMPARE(f.InputTexts(), shown);
    QVERIFY(f.Note()->toPlainText().isEmpty());
    QVERIFY(f.Find<QRadioButton>("RadioButton1")->isChecked());
    // Saved controls put the next patient's first score in front of the user.
    QCOMPARE(f.window->focusWidget(), f.Input(shown.first().isEmpty() ? 1 : 7));
    // ReadBytes gives "<missing>" for a file it cannot open, so a deleted file fails here as well,
    // even in the row with empty content.
    QCOMPARE(ReadBytes(f.DataPath()), content);  // reading leaves the file as it was
}

void TestWorksheetStartup::reportsDataFileThatCannotBeOpened()
{
    WorksheetFixture f;
    // Must come before Create, which tries to open this path. The name exists but cannot be read
    // as a file, so this case is told apart from a missing file, which raises no error.
    QVERIFY(QDir(f.dir.path()).mkdir("peltaro_it.txt"));  // a directory where the file should be
    f.Create();
    QCOMPARE(f.platform.errors.size(), 1);
    // Only the shape of the message is checked: it ends with a full stop and has some text before
    // it.
    QVERIFY(f.platform.errors.first().endsWith('.'));
    QVERIFY(f.platform.errors.first().size() > 1);
    f.Show();
    QCOMPARE(f.InputTexts(), QStringList(8, QString()));
    QCOMPARE(f.window->focusWidget(), f.Input(1));
}

void TestWorksheetStartup::tabVisitsInputsChoiceNoteAndButtons()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    // The walk starts on txtInput1, so that name comes last and shows that the 14 presses close
    // the circle. RadioButton2 is absent because Tab enters the group at the checked button.
    const QStringList expected = {"txtInput2",    "txtInput3",  "txtInput4",    "txtInput5",
                                  "txtInput6",    "txtInput7",  "txtinput8",    "RadioButton1",
                                  "memoComments", "cmdCompute", "btnclearData", "ExitBtn",
                                  "cmdPower",     "txtInput1"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        // The key goes to whichever widget has the focus at that moment, so each press continues
        // from the last stop. Leaving the note this way also shows that Tab moves on from it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(visited, expected);
    // The inputs are all empty during the walk, so leaving an empty input must raise neither a
    // warning nor a beep.
    QVERIFY(f.platform.warnings.isEmpty() && f.platform.beeps == 0);

    // With the other test chosen, Tab reaches the choice through that button; the arrow keys
    // move between the two.
    f.Input(8)->setFocus();
    QTest::keyClick(f.Input(8), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("RadioButton1"));
    // The arrow both moves the focus and checks the other button, and the second pass from input 8
    // relies on that choice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("RadioButton2"));
    QVERIFY(f.Find<QRadioButton>("RadioButton2")->isChecked());
    f.Input(8)->setFocus();
    QTest::keyClick(f.Input(8), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("RadioButton2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("memoComments"));
}

void TestWorksheetStartup::returningFromResultsPutsFocusOnSeventhInput()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.SetInputs({"100", "15", "98", "12", "0.6", "20", "80", "95"});
    // Moves the focus away from the seventh input, so finding it there afterwards must come from
    // showing the window again.
    f.Input(2)->setFocus();
    f.window->hide();
    f.window->show();
    QCOMPARE(f.window->focusWidget(), f.Input(7));
}

void TestWorksheetStartup::clearDataEmptiesWorksheetAndDeletesFile()
{
    const QByteArray content("100 15 98 12 0.6 20 80 95 ");
    WorksheetFixture f;
    f.Create(&content);
    f.Show();
    f.Input(7)->setText("80");
    f.Note()->setPlainText("paziente 1");
    // The worksheet opens with RadioButton1 checked, so choosing the other one makes an unwanted
    // reset visible.
    f.Find<QRadioButton>("RadioButton2")->setChecked(true);

    f.Click("btnclearData");
    QCOMPARE(f.InputTexts(), QStringList(8, QString()));
    QVERIFY(f.Note()->toPlainText().isEmpty());
    QVERIFY(!QFile::exists(f.DataPath()));
    QCOMPARE(f.window->focusWidget(), f.Input(1));
    QVERIFY(f.Find<QRadioButton>("RadioButton2")->isChecked());  // the choice stays
    // The command deletes the file without asking for confirmation.
    QVERIFY(f.platform.questions.isEmpty() && f.platform.errors.isEmpty());
    QCOMPARE(f.results.shown, 0);

    // Without a Compute run, the next start shows empty inputs.
    TfrmTemplate next(f.platform, f.results, '.', f.dir.path());
    // The second worksheet reads the same directory during construction and needs no Show. Had the
    // file survived, its first input would hold 100.
    for (int k = 1; k <= 8; ++k)
        QVERIFY(next.findChild<QLineEdit*>(InputName(k))->text().isEmpty());
}

void TestWorksheetStartup::exitAsksAndEndsOnlyOnYes_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestWorksheetStartup::exitAsksAndEndsOnlyOnYes()
{
    QFETCH(bool, answer);
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.SetInputs({"1", "2"});
    // The answer has to be set before the click, because the question is put while the click is
    // being handled.
    f.platform.yesNoAnswers = {answer};
    f.Click("ExitBtn");
    QCOMPARE(f.platform.questions, QStringList{"Uscita dal programma?"});
    // Yes leads to one recorded quit request, and the window stays visible under either answer, so
    // the state checks below apply to both rows.
    QCOMPARE(f.platform.quitRequests, answer ? 1 : 0);
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.InputTexts().mid(0, 2), (QStringList{"1", "2"}));
    QVERIFY(!QFile::exists(f.DataPath()));  // nothing is saved on the way out
}

void TestWorksheetStartup::closeBoxEndsAtOnce()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    // close() sends the window the same close event as its title-bar button and returns true when
    // the event is accepted. Unlike the exit button, this path asks nothing, and it must request
    // the end exactly once.
    QVERIFY(f.window->close());
    QCOMPARE(f.platform.quitRequests, 1);
    QVERIFY(f.platform.questions.isEmpty());
}

// Supplies main() with a QApplication, which widgets need. The moc include that follows is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestWorksheetStartup)
#include "tst_worksheet_startup.moc"
