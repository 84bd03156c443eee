// The results window: the reports it accumulates, the results file, clear, return, exit and
// the two print commands, driven through its controls with a fake platform.
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include "tests/support/fake_platform.h"
#include "ui/results/TemplateResults.h"

using peltaro::TfrmTemplateResults;
using peltaro::testing::FakePlatform;

namespace {

// Drives a results window through its public calls and its named controls, then compares the text,
// the saved bytes, the focus and whatever the fake platform recorded. A test body builds its own
// FakePlatform and window, so neither text nor queued answers pass from one test to the next.
// Answers to dialogs are queued on the platform before the click or trigger that needs them, and
// its lists of proposals, questions, errors and print jobs are read afterwards. ComputeRun and
// ReportLines supply realistic report text, while Control finds widgets by object name, so
// renaming a control breaks the tests that look it up.
const QString kTitle =
    QStringLiteral("PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli");
// Built from kTitle, so it has to stay below it: globals of one source file are initialised in the
// order they are written.
const QString kCaption = QStringLiteral("Visualizzatore dei risultati: ") + kTitle;
// 36 dashes. The report brings this line itself; the window must not add one, because the expected
// texts hold exactly one between two runs.
const QString kSeparator(36, QLatin1Char('-'));

// A shortened report as a Compute run builds it: the separator only when the results text
// already holds a line.
QStringList ReportLines(const QString& patientX, bool textHoldsALine)
{
    // Gives 10 lines for an empty results area and 11, the separator first, when the area already
    // holds text. Two runs in a row therefore make 21 lines.
    QStringList lines;
    if (textHoldsALine)
        lines << kSeparator;
    // The leading empty string matters: tests look at the first line of a report to tell a fresh
    // start (empty) from a continuation (kSeparator).
    lines << QString() << kTitle << QString() << QStringLiteral(" INPUTS:")
          << QStringLiteral(" Punteggio del paziente al Test X= ") + patientX << QString()
          << QString() << QStringLiteral(" OUTPUTS:")
          << QStringLiteral(" Punteggio del soggetto al test X espresso in punti z = -2,500")
          << QStringLiteral(" RISULTATO: il paziente non rispecchia i criteri di una "
                            "dissociazione forte o classica ");
    // The lines carry no line breaks of their own; AppendResultLines and CrLfBytes are each
    // expected to end them.
    return lines;
}

// What the Compute command does with the window, in its order (the worksheet hides itself
// between the first two steps).
QStringList ComputeRun(TfrmTemplateResults& window, const QString& patientX)
{
    // Showing comes before appending, so a test that calls this gets a visible window as well as
    // its text.
    window.ShowResultsWindow();
    window.SetResultsCaption(kCaption);
    // The count has to be read before the append. Read afterwards it would be above zero even for
    // the first report, which would then wrongly begin with the separator.
    const QStringList lines = ReportLines(patientX, window.ResultsLineCount() > 0);
    window.AppendResultLines(lines);
    // Handed back so that the caller can compare the window's text or the saved file with exactly
    // what was appended.
    return lines;
}

// Reads the file raw, without QIODevice::Text, so that CR LF pairs stay visible to the comparison.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // A marker text instead of empty bytes: a file that is missing then fails the comparison even
    // where the expected content is empty, as for a saved empty area.
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot open " + path.toUtf8() + ">";
    return file.readAll();
}

// The file a text of these lines makes: each line followed by CR LF, UTF-8.
QByteArray CrLfBytes(const QStringList& lines)
{
    // {"uno", "due"} gives "uno\r\ndue\r\n"; an empty list gives no bytes at all, which is what
    // saving an empty area must write.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// Stands in for the worksheet: its show handler puts the focus on the seventh input.
class WorksheetStandIn : public QWidget {
public:
    // Makes eight inputs named txtInput1 to txtInput8. The widget is their parent, so they are
    // deleted with it.
    WorksheetStandIn()
    {
        auto* layout = new QVBoxLayout(this);
        // Counts from 1 because the number becomes part of the object name that Input looks up.
        for (int k = 1; k <= 8; ++k) {
            auto* input = new QLineEdit(this);
            input->setObjectName(QStringLiteral("txtInput%1").arg(k));
            layout->addWidget(input);
        }
    }
    // Searches by object name; a number outside 1 to 8 finds nothing and gives null.
    QLineEdit* Input(int k) { return findChild<QLineEdit*>(QStringLiteral("txtInput%1").arg(k)); }

protected:
    // Runs at every show. The seventh input is neither the first nor the last, so focus found
    // there can only come from this handler and not from the default tab order.
    void showEvent(QShowEvent*) override { Input(7)->setFocus(); }
};

}  // namespace

// Groups the window tests. The private helpers above the slots reach controls by object name;
// QtTest runs the private slots as tests, pairing a slot with the one of the same name ending in
// _data, which supplies its rows.
class TestResultsWindow : public QObject {
    Q_OBJECT

private:
    // Finds a descendant by type and object name at any depth, so moving a control into another
    // panel does not disturb the tests. A control of another type than T counts as not found.
    template <typename T>
    static T* Control(TfrmTemplateResults& window, const char* name)
    {
        auto* control = window.findChild<T*>(QLatin1String(name));
        // Ends the whole run with the missing name. QVERIFY cannot serve here, since on failure it
        // returns without a value, and a null result would crash the caller.
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    static QPlainTextEdit* Memo(TfrmTemplateResults& w)
    {
        return Control<QPlainTextEdit>(w, "memoResults");
    }
    // Sends a press and a release to the button itself and returns after its handler has run, so
    // results can be checked on the next line. Several tests click in a window they never show.
    static void Click(TfrmTemplateResults& w, const char* button)
    {
        QTest::mouseClick(Control<QPushButton>(w, button), Qt::LeftButton);
    }
    // Fires the action directly without opening its menu. A disabled action would not fire, so a
    // test that expects an effect also proves the command is enabled.
    static void Trigger(TfrmTemplateResults& w, const char* action)
    {
        Control<QAction>(w, action)->trigger();
    }

private slots:
    void controlsCarryTheirNamesTextsAndOrder()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        // Building the window must not show it; that is left to ShowResultsWindow.
        QVERIFY(!window.isVisible());
        QCOMPARE(Memo(window)->toPlainText(), QString());
        QVERIFY(!Memo(window)->isReadOnly());
        window.ShowResultsWindow();  // lays the buttons out
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Listed in the order the buttons must stand from left to right, which the loop below
        // relies on.
        const struct {
            const char* name;
            const char* text;
        } buttons[] = {{"cmdSaveOutput", "Salva l'Output"},
                       {"cmdClearResults", "Cancella i Risultati"},
                       {"cmdReturn", "Ritorna al foglio di lavoro"},
                       {"cmdExit", "Esci"}};
        // Below any valid position, so the first button passes even at x = 0.
        int previousX = -1;
        for (const auto& b : buttons) {
            auto* button = Control<QPushButton>(window, b.name);
            QCOMPARE(button->text(), QString::fromUtf8(b.text));
            QVERIFY2(button->font().bold(), b.name);
            // The cast gives null if the button's parent is not a frame, hence the null test
            // before the shadow is read.
            auto* panel = qobject_cast<QFrame*>(button->parentWidget());
            QVERIFY2(panel && panel->frameShadow() == QFrame::Sunken, b.name);
            // Mapped to the window because the buttons sit in separate panels: their own x values
            // are relative to those panels and could not be compared.
            const int x = button->mapTo(&window, QPoint(0, 0)).x();
            QVERIFY2(x > previousX, b.name);  // left to right
            previousX = x;
        }

        auto* menu = Control<QMenu>(window, "File1");
        QCOMPARE(menu->title(), QStringLiteral("Opzioni di stampa"));
        auto* view = Control<QMenu>(window, "mnuView");
        // Compares the whole list, so an additional menu or a changed order fails as well as a
        // missing one.
        QCOMPARE(window.menuBar()->actions(),
                 (QList<QAction*>{menu->menuAction(), view->menuAction()}));
        QCOMPARE(menu->actions(), (QList<QAction*>{Control<QAction>(window, "mnuPrint"),
                                                   Control<QAction>(window, "mnuPrintSelection"),
                                                   Control<QAction>(window, "mnuExportPdf")}));
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Stampa tutto"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Selezione di stampa"));
    }

    void windowIsFixedCentredWithoutTitleBarButtons()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        // Read before the first show, so the size must already be set when the constructor
        // returns.
        QCOMPARE(window.centralWidget()->size(), QSize(792, 554));
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        const Qt::WindowFlags flags = window.windowFlags();
        // This flag turns off the platform's default title bar hints; without it the buttons
        // excluded below could still appear.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        for (const auto hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
            QVERIFY(!flags.testFlag(hint));

        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Equal room on either side of the window (its decoration aside), to the pixel that an
        // odd difference leaves over.
        const QRect frame = window.geometry();
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        // Left margin minus right margin. With a screen 800 wide and a window 793 wide at x = 3,
        // the margins are 3 and 799 - 795 = 4, so the result is -1 and passes. QRect::right() is
        // left + width - 1 for both rectangles, so that offset cancels out.
        const int horizontal = (frame.left() - screen.left()) - (screen.right() - frame.right());
        const int vertical = (frame.top() - screen.top()) - (screen.bottom() - frame.bottom());
        QVERIFY2(qAbs(horizontal) <= 1 && qAbs(vertical) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(horizontal).arg(vertical)));
    }

    void windowSystemCannotCloseTheWindow()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.AppendResultLines({QStringLiteral("uno")});
        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A close request from the window system (Alt+F4, a window manager's close command)
        // arrives as a spontaneous close event.
        QCloseEvent request;
        // Qt offers no public setter for this flag; the QtTest helper class exists to set it. The
        // flag is what lets the window tell a request from outside from a call to close().
        QSpontaneKeyEvent::setSpontaneous(&request);
        qApp->notify(&window, &request);  // sendEvent would clear the spontaneous flag
        // A new event starts out accepted, so this holds only if the window refused it explicitly.
        QVERIFY(!request.isAccepted());
        QVERIFY(window.isVisible());
        // The program itself can still close it.
        QVERIFY(window.close());
        // Closing hides the window but must not lose the reports.
        QCOMPARE(window.ResultsText(), QStringLiteral("uno\n"));
    }

    void textAreaIsFixedPitchWrappingAndKeepsSelectionVisible()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        QPlainTextEdit* memo = Memo(window);
        // The window is not shown in this test, so these properties have to come from its
        // construction.
        QCOMPARE(memo->size(), QSize(749, 452));
        QCOMPARE(memo->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(memo->font().pixelSize(), 12);
        // QFontInfo describes the font actually used, which may be a substitute when Courier New
        // is not installed. The substitute must be fixed pitch too, or columns in the reports
        // would not line up.
        QVERIFY2(QFontInfo(memo->font()).fixedPitch(), qPrintable(QFontInfo(memo->font()).family()));
        QCOMPARE(memo->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // With equal brushes for both states a selection looks the same after the focus has moved
        // to a button or a menu.
        for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
            QCOMPARE(memo->palette().brush(QPalette::Inactive, role),
                     memo->palette().brush(QPalette::Active, role));
    }

    void reportsAccumulateWithSeparator()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        QCOMPARE(window.ResultsLineCount(), 0);

        const QStringList first = ComputeRun(window, QStringLiteral("80"));
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), kCaption);
        // ResultsLineCount was 0, so ComputeRun left the separator out.
        QCOMPARE(first.first(), QString());  // the first report starts with an empty line
        QCOMPARE(window.ResultsLineCount(), first.size());
        // The joined text lacks a break after its last line; the window ends that line too, so one
        // is added here.
        QCOMPARE(window.ResultsText(), first.join(QLatin1Char('\n')) + QLatin1Char('\n'));

        const QStringList second = ComputeRun(window, QStringLiteral("95"));
        QCOMPARE(second.first(), kSeparator);
        QCOMPARE(window.ResultsLineCount(), first.size() + second.size());
        QCOMPARE(window.ResultsText(),
                 (first + second).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // The caret follows the new report.
        QCOMPARE(Memo(window)->textCursor().position(),
                 Memo(window)->document()->characterCount() - 1);
    }

    void saveWritesTheTextByteForByte_data()
    {
        // Each row holds a list of reports, and the test appends them one by one, as separate runs
        // would.
        QTest::addColumn<QList<QStringList>>("reports");
        QTest::addColumn<QByteArray>("expected");

        const QStringList one = ReportLines(QStringLiteral("80"), false);
        // Built with the separator because it is appended after the first report.
        const QStringList two = ReportLines(QStringLiteral("95"), true);
        QTest::newRow("empty area: 0 bytes") << QList<QStringList>{} << QByteArray();
        QTest::newRow("one report, CR LF after every line")
            << QList<QStringList>{one} << CrLfBytes(one);
        QTest::newRow("two reports with the separator")
            << QList<QStringList>{one, two} << CrLfBytes(one + two);
        // Each accented letter is one character in the window but two bytes in the file: U+00E0
        // becomes C3 A0.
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
        const QString path = dir.filePath(QStringLiteral("risultati"));  // no extension added

        FakePlatform platform;
        TfrmTemplateResults window(platform);
        for (const QStringList& lines : reports)
            window.AppendResultLines(lines);
        // Taken before saving, to show that the conversion to CR LF touches only the file and not
        // the text on screen.
        const QString before = window.ResultsText();
        // Queued before the click, because the save handler runs, dialog included, before Click
        // returns.
        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");

        // Nothing has been saved yet, so the dialog must offer the default name. Comparing the
        // whole list also proves that it was opened just once.
        QCOMPARE(platform.saveProposals, QStringList{QStringLiteral("results.txt")});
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
        // Key events are sent below, so the window has to be active before the text area can take
        // the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Type a line at the top, then delete the final line break and the last letter.
        QPlainTextEdit* memo = Memo(window);
        memo->setFocus();
        memo->moveCursor(QTextCursor::Start);
        QTest::keyClicks(memo, QStringLiteral("Paziente G.R."));
        QTest::keyClick(memo, Qt::Key_Return);
        // The text is now "Paziente G.R.\nuno\ndue\n". The first Backspace removes the last break
        // and the second the "e".
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Backspace);

        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");
        // Breaks are converted, not added: the last line has none after the edit, so the file ends
        // at "du" without CR LF.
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
        // The first dialog offers the default name, the second the full path chosen before.
        // Clearing the area in between must not reset it.
        QCOMPARE(platform.saveProposals, (QStringList{QStringLiteral("results.txt"), path}));
        QCOMPARE(FileBytes(path), QByteArray("breve\r\n"));

        // All reports so far, not only the new one.
        const QStringList second = ComputeRun(window, QStringLiteral("95"));
        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");
        QCOMPARE(FileBytes(path), CrLfBytes(QStringList{QStringLiteral("breve")} + second));
        QCOMPARE(platform.errors, QStringList());
    }

    void cancelledSaveChangesNothing()
    {
        QTemporaryDir dir;
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.AppendResultLines({QStringLiteral("uno")});
        // std::nullopt stands for a dialog the user cancelled, as opposed to a chosen path.
        platform.saveAnswers.push_back(std::nullopt);
        Click(window, "cmdSaveOutput");
        // The cancelled save must not create anything in the temporary folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QCOMPARE(platform.errors, QStringList());
        QCOMPARE(window.ResultsText(), QStringLiteral("uno\n"));
        // The next dialog still proposes the first name.
        platform.saveAnswers.push_back(std::nullopt);
        Click(window, "cmdSaveOutput");
        QCOMPARE(platform.saveProposals.last(), QStringLiteral("results.txt"));
    }

    void failedSaveShowsTheErrorAndKeepsTheText_data()
    {
        QTest::addColumn<QString>("relativePath");
        // Root ignores file permissions, so the failures come from the path itself.
        QTest::newRow("the name of an existing folder") << QStringLiteral("cartella");
        QTest::newRow("a file in a missing folder") << QStringLiteral("manca/results.txt");
    }

    void failedSaveShowsTheErrorAndKeepsTheText()
    {
        QFETCH(QString, relativePath);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cartella")));
        const QString path = dir.filePath(relativePath);

        FakePlatform platform;
        TfrmTemplateResults window(platform);
        const QStringList lines = ComputeRun(window, QStringLiteral("80"));
        const QString before = window.ResultsText();
        platform.saveAnswers.push_back(path);
        Click(window, "cmdSaveOutput");

        QCOMPARE(platform.errors.size(), 1);
        // More than one character, so that the final full stop checked next cannot be the whole
        // message.
        QVERIFY2(platform.errors.first().size() > 1, qPrintable(platform.errors.first()));
        QVERIFY(platform.errors.first().endsWith(QLatin1Char('.')));
        QCOMPARE(window.ResultsText(), before);
        QCOMPARE(window.ResultsLineCount(), lines.size());
        // Holds in both rows: the path is a folder in one and does not exist in the other.
        QVERIFY(!QFileInfo(path).isFile());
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
        // Clearing concerns the window only; the file saved before still has the whole first
        // report.
        QCOMPARE(FileBytes(path), CrLfBytes(first));

        // The next run starts afresh, without the separator.
        const QStringList next = ComputeRun(window, QStringLiteral("95"));
        QCOMPARE(next.first(), QString());
        QCOMPARE(window.ResultsText(), next.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void returnHidesTheWindowAndShowsTheWorksheet()
    {
        FakePlatform platform;
        WorksheetStandIn worksheet;
        TfrmTemplateResults window(platform);
        // Tells the window which widget to show on return; cmdReturn depends on it.
        window.SetWorksheet(&worksheet);
        const QStringList lines = ComputeRun(window, QStringLiteral("80"));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!worksheet.isVisible());

        Click(window, "cmdReturn");
        QVERIFY(!window.isVisible());
        QVERIFY(worksheet.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&worksheet));
        // The worksheet's own show handler decides the focus; nothing here takes it away.
        QTRY_COMPARE(QApplication::focusWidget(), worksheet.Input(7));
        QCOMPARE(window.ResultsText(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    // The first time the window shows, the focus belongs on cmdReturn; after hiding and showing
    // again it belongs on the control that had it last.
    void focusFirstOnReturnLaterWhereItWasLast()
    {
        FakePlatform platform;
        WorksheetStandIn worksheet;
        TfrmTemplateResults window(platform);
        window.SetWorksheet(&worksheet);

        ComputeRun(window, QStringLiteral("80"));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Retried for a while, since the focus may arrive slightly after the window becomes
        // active.
        QTRY_COMPARE(QApplication::focusWidget(), Control<QPushButton>(window, "cmdReturn"));

        Memo(window)->setFocus();
        QCOMPARE(QApplication::focusWidget(), Memo(window));
        // Hidden directly and not through cmdReturn, because clicking that button could itself
        // move the focus away from the text area.
        window.hide();
        worksheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&worksheet));
        worksheet.hide();

        ComputeRun(window, QStringLiteral("95"));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(QApplication::focusWidget(), Memo(window));
    }

    void tabVisitsTheTextAreaThenTheButtons()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Memo(window)->setFocus();
        const QStringList expected{QStringLiteral("cmdSaveOutput"),
                                   QStringLiteral("cmdClearResults"), QStringLiteral("cmdReturn"),
                                   QStringLiteral("cmdExit"), QStringLiteral("memoResults")};
        QStringList visited;
        // Five Tab presses make a full circle: the four buttons, then the text area again, which
        // proves the chain closes.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // The key goes to whichever widget has the focus at that moment, so each step starts
            // where the last one ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
        QCOMPARE(window.ResultsText(), QString());  // Tab typed nothing into the area
    }

    void exitAsksBeforeEndingTheProgram_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("quitRequests");
        QTest::newRow("No changes nothing") << false << 0;
        QTest::newRow("Yes ends the program") << true << 1;
    }

    void exitAsksBeforeEndingTheProgram()
    {
        QFETCH(bool, answer);
        QFETCH(int, quitRequests);
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.AppendResultLines({QStringLiteral("uno")});
        // true stands for Yes. It is queued before the click because the question is asked inside
        // it.
        platform.yesNoAnswers.push_back(answer);
        Click(window, "cmdExit");
        QCOMPARE(platform.questions, QStringList{QStringLiteral("Uscita dal programma?")});
        // The fake only counts requests to quit, so the test goes on after a Yes and can still
        // check the text.
        QCOMPARE(platform.quitRequests, quitRequests);
        QCOMPARE(window.ResultsText(), QStringLiteral("uno\n"));
    }

    void printAllSendsTheTextAndALineBreakIn8PointCourier()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        const QStringList first = ComputeRun(window, QStringLiteral("80"));
        const QStringList second = ComputeRun(window, QStringLiteral("95"));
        Trigger(window, "mnuPrint");

        QCOMPARE(platform.printJobs.size(), std::size_t{1});
        const auto& job = platform.printJobs.front();
        // Two breaks at the end: one closes the last report line, the other is added by the print
        // command.
        QCOMPARE(job.text, (first + second).join(QLatin1Char('\n')) + QStringLiteral("\n\n"));
        QCOMPARE(job.font.family(), QStringLiteral("Courier New"));
        QCOMPARE(job.font.pointSize(), 8);
        QVERIFY(!job.font.bold() && !job.font.italic());
        QCOMPARE(platform.warnings, QStringList());
    }

    void printAllOfAnEmptyAreaPrintsJustTheLineBreak()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        Trigger(window, "mnuPrint");
        QCOMPARE(platform.printJobs.size(), std::size_t{1});
        // The empty text contributes nothing, leaving only the break that printing adds.
        QCOMPARE(platform.printJobs.front().text, QStringLiteral("\n"));
    }

    void printSelectionRefusesAnEmptySelection()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        // Puts text in the area without selecting any, so the refusal is due to the selection and
        // not to an empty area.
        ComputeRun(window, QStringLiteral("80"));
        Trigger(window, "mnuPrintSelection");
        QCOMPARE(platform.warnings, QStringList{QStringLiteral("You have not selected any text.")});
        QVERIFY(platform.printJobs.empty());
    }

    void printSelectionSendsTheSelectedCharacters()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.AppendResultLines({QStringLiteral("prima riga"), QStringLiteral("seconda riga")});
        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPlainTextEdit* memo = Memo(window);
        memo->setFocus();
        // "riga\nseconda": across the line break.
        QTextCursor cursor = memo->textCursor();
        // "prima " takes positions 0 to 5, so "riga" starts at 6; the break is at 10, "seconda"
        // fills 11 to 17, and 18 is the position after it. KeepAnchor holds 6 as the start: 4 + 1
        // + 7 = 12 characters.
        cursor.setPosition(6);
        cursor.setPosition(18, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        // The selection survives the focus leaving the area.
        Control<QPushButton>(window, "cmdClearResults")->setFocus();
        Trigger(window, "mnuPrintSelection");

        QCOMPARE(platform.warnings, QStringList());
        QCOMPARE(platform.printJobs.size(), std::size_t{1});
        // QTextCursor::selectedText() marks a line break with U+2029, whereas the printed text
        // must contain a plain "\n", plus the one added at the end.
        QCOMPARE(platform.printJobs.front().text, QStringLiteral("riga\nseconda\n"));
        QCOMPARE(platform.printJobs.front().font.pointSize(), 8);
    }

    void printFailureShowsTheErrorAndKeepsTheText()
    {
        FakePlatform platform;
        platform.printFailure = QStringLiteral("There is no default printer currently selected");
        TfrmTemplateResults window(platform);
        const QStringList lines = ComputeRun(window, QStringLiteral("80"));
        Trigger(window, "mnuPrint");
        // The platform's reason has no full stop; the window adds one for the message.
        QCOMPARE(platform.errors,
                 QStringList{QStringLiteral("There is no default printer currently selected.")});
        QCOMPARE(window.ResultsText(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestResultsWindow)
#include "tst_results.moc"
