// The results window: its controls, its fixed frame, the reports it accumulates, return,
// exit and the focus, driven through its controls with a fake platform.
#include <QSignalSpy>
#include <QTest>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include "results_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

// Stands in for the worksheet: its show handler puts the focus on the seventh input.
class WorksheetStandIn : public QWidget {
public:
    // Builds eight line edits named txtInput1 to txtInput8. The object names matter because
    // Input() finds the edits by name; the layout and the edits are children of this widget and
    // are deleted with it.
    WorksheetStandIn()
    {
        auto* layout = new QVBoxLayout(this);
        for (int k = 1; k <= 8; ++k) {
            auto* input = new QLineEdit(this);
            input->setObjectName(QStringLiteral("txtInput%1").arg(k));
            layout->addWidget(input);
        }
    }
    // Returns null for a k outside 1 to 8, since no child has such a name.
    QLineEdit* Input(int k) { return findChild<QLineEdit*>(QStringLiteral("txtInput%1").arg(k)); }

protected:
    // Runs at each show, so input 7 takes the focus again whenever the results window brings the
    // worksheet back. The focus becomes visible through QApplication::focusWidget() only once the
    // window is active, which is why the tests wait for activation first.
    void showEvent(QShowEvent*) override { Input(7)->setFocus(); }
};

}  // namespace

// Each test builds its own fake platform and window, so no report, queued answer or recorded
// question passes from one test to the next. The platform, and the worksheet where there is one,
// are declared before the window: locals are destroyed in reverse order, so both outlive the
// window that was given them.
class TestResultsWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // These tests click as soon as the window shows, which a user does only after the
        // system's double-click interval (clicks within it are dropped: tested on their own).
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    }

    void controlsCarryTheirNamesTextsAndOrder()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        QVERIFY(!window.isVisible());
        QCOMPARE(Memo(window)->toPlainText(), QString());
        QVERIFY(!Memo(window)->isReadOnly());
        window.ShowResultsWindow();  // lays the buttons out
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The ampersands are part of the expected text: they mark the mnemonic letter, so
        // "Ca&ncella i Risultati" answers to Alt+N.
        const struct {
            const char* name;
            const char* text;
        } buttons[] = {{"cmdSaveOutput", "&Salva l'Output"},
                       {"cmdClearResults", "Ca&ncella i Risultati"},
                       {"cmdReturn", "&Ritorna al foglio di lavoro"},
                       {"cmdExit", "&Esci"}};
        // Starts below any position inside the window, so a first button at x = 0 would still pass
        // the strict comparison.
        int previousX = -1;
        for (const auto& b : buttons) {
            auto* button = Control<QPushButton>(window, b.name);
            QCOMPARE(button->text(), QString::fromUtf8(b.text));
            QVERIFY2(button->font().bold(), b.name);
            // The cast gives null when the parent is not a QFrame, and the check on the next line
            // then fails with the button's name instead of dereferencing it.
            auto* panel = qobject_cast<QFrame*>(button->parentWidget());
            QVERIFY2(panel && panel->frameShadow() == QFrame::Sunken, b.name);
            // Each button sits in a panel, so its own x() is relative to that panel. Mapping to
            // the window puts all the buttons on one scale for the left-to-right check.
            const int x = button->mapTo(&window, QPoint(0, 0)).x();
            QVERIFY2(x > previousX, b.name);  // left to right
            previousX = x;
        }

        auto* menu = Control<QMenu>(window, "File1");
        QCOMPARE(menu->title(), QStringLiteral("&Opzioni di stampa"));
        auto* view = Control<QMenu>(window, "mnuView");
        QCOMPARE(view->title(), QStringLiteral("&Visualizza"));
        // Compares the whole list of action pointers, so an added, missing or reordered menu
        // fails, not just a wrong title.
        QCOMPARE(window.menuBar()->actions(),
                 (QList<QAction*>{menu->menuAction(), view->menuAction(),
                                  Control<QMenu>(window, "mnuHelp")->menuAction()}));
        QCOMPARE(menu->actions(), (QList<QAction*>{Control<QAction>(window, "mnuPrint"),
                                                   Control<QAction>(window, "mnuPrintSelection"),
                                                   Control<QAction>(window, "mnuPrintDialog"),
                                                   Control<QAction>(window, "mnuExportPdf")}));
        // Indexes 0 to 3 exist here because the list comparison above returns from the test when
        // it fails.
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("S&tampa tutto"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Se&lezione di stampa"));
        QCOMPARE(menu->actions().at(2)->text(), QStringLiteral("&Stampa..."));
        QCOMPARE(menu->actions().at(3)->text(), QStringLiteral("Esporta in &PDF..."));
        QCOMPARE(Control<QAction>(window, "mnuCaseChart")->text(),
                 QStringLiteral("&Grafico del caso"));
    }

    void windowIsResizableCentredWithoutTitleBarButtons()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // This is the area under the menu bar, not the whole window, so the height of the menu bar
        // does not enter into it.
        QCOMPARE(window.centralWidget()->size(), QSize(792, 554));
        // A window of fixed size has equal minimum and maximum sizes; a difference means that the
        // user can resize it.
        QVERIFY(window.minimumSize() != window.maximumSize());
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        for (const auto hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
            QVERIFY(!flags.testFlag(hint));

        // The position is measured after a second call on a window already shown, so the centring
        // has to hold for repeated calls too.
        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Equal room on either side of the window (its decoration aside), to the pixel that an
        // odd difference leaves over.
        const QRect frame = window.geometry();
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        // Left gap minus right gap. QRect::right() is left + width - 1 for both rectangles, so the
        // missing pixel cancels out. For a screen from 0 to 1279 and a window 793 wide at 243,
        // right() is 1035, the gaps are 243 and 244, and the result is -1, which the tolerance of
        // 1 accepts.
        const int horizontal = (frame.left() - screen.left()) - (screen.right() - frame.right());
        const int vertical = (frame.top() - screen.top()) - (screen.bottom() - frame.bottom());
        QVERIFY2(qAbs(horizontal) <= 1 && qAbs(vertical) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(horizontal).arg(vertical)));

        // Resized, the text area takes the room and the buttons stay below it.
        QPlainTextEdit* memo = Memo(window);
        QCOMPARE(memo->size(), QSize(749, 452));
        // All the added room goes to the text area: 749 + 200 = 949 and 452 + 150 = 602. The
        // layout may follow the resize through later events, so the next check retries.
        window.resize(window.width() + 200, window.height() + 150);
        QTRY_COMPARE(memo->size(), QSize(949, 602));
        auto* exit = Control<QPushButton>(window, "cmdExit");
        // 602 is the new height of the text area, so the button's top must lie below the area's
        // bottom edge, both measured in window coordinates.
        QVERIFY(exit->mapTo(&window, QPoint(0, 0)).y() > memo->mapTo(&window, QPoint(0, 0)).y() + 602);
    }

    // At a large desktop font no button's caption is cut: the window grows to hold them.
    void largeFontDoesNotClipTheButtons()
    {
        const QFont saved = QApplication::font();
        QFont large = saved;
        large.setPointSize(16);
        // Set before the window is built, so its construction and first layout already work with
        // the larger font.
        QApplication::setFont(large);
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* name : {"cmdSaveOutput", "cmdClearResults", "cmdReturn", "cmdExit"}) {
            auto* button = Control<QPushButton>(window, name);
            // The size hint is the width that the caption and the button's margins need in the
            // current font; a narrower button would cut the text.
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
        }
        // The font belongs to the whole application, and the pixel sizes expected by other tests,
        // such as 749 by 452, are met with the font saved at the start.
        QApplication::setFont(saved);
    }

    void windowSystemCloseReturnsToTheWorksheet()
    {
        FakePlatform platform;
        WorksheetStandIn worksheet;
        TfrmTemplateResults window(platform);
        window.SetWorksheet(&worksheet);
        window.AppendResultLines({QStringLiteral("uno")});
        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A close request from the window system (the close box that a window manager draws,
        // Alt+F4) arrives as a spontaneous close event: it acts as "Ritorna al foglio di lavoro".
        QCloseEvent request;
        // QEvent offers no public way to set this flag. The helper from the Qt Test header sets it
        // on any event, despite the key event in its name.
        QSpontaneKeyEvent::setSpontaneous(&request);
        qApp->notify(&window, &request);  // sendEvent would clear the spontaneous flag
        QVERIFY(!window.isVisible());
        QVERIFY(worksheet.isVisible());
        QVERIFY(platform.questions.isEmpty());
        // Shown again so that close() has a visible window to act on. That call sends a close
        // event without the spontaneous flag and returns true only if the window accepts it, so
        // the handler has to tell the two kinds of request apart.
        window.ShowResultsWindow();
        // The program itself can still close it.
        QVERIFY(window.close());
        // Neither kind of close discards the reports.
        QCOMPARE(window.ResultsText(), QStringLiteral("uno\n"));
    }

    void textAreaIsFixedPitchWrappingAndKeepsSelectionVisible()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        QPlainTextEdit* memo = Memo(window);
        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(memo->size(), QSize(749, 452));
        QCOMPARE(memo->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(memo->font().pixelSize(), 12);
        // font().family() above is only the name asked for. QFontInfo describes the font actually
        // matched, so on a machine without Courier New this checks that the substitute still keeps
        // columns aligned.
        QVERIFY2(QFontInfo(memo->font()).fixedPitch(), qPrintable(QFontInfo(memo->font()).family()));
        QCOMPARE(memo->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // The inactive colours are used when another window is active; equal brushes keep a
        // selection just as visible then.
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
        QCOMPARE(first.first(), QString());  // the first report starts with an empty line
        QCOMPARE(window.ResultsLineCount(), first.size());
        // Every line ends with a line break, the last included. The empty block that this leaves
        // at the end of the document is not counted by ResultsLineCount(): lines "a" and "b" give
        // "a\nb\n" and a count of 2.
        QCOMPARE(window.ResultsText(), first.join(QLatin1Char('\n')) + QLatin1Char('\n'));

        const QStringList second = ComputeRun(window, QStringLiteral("95"));
        // From the second report on, the separator takes the place of the leading empty line.
        QCOMPARE(second.first(), kSeparator);
        QCOMPARE(window.ResultsLineCount(), first.size() + second.size());
        QCOMPARE(window.ResultsText(),
                 (first + second).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // The caret follows the new report.
        QCOMPARE(Memo(window)->textCursor().position(),
                 Memo(window)->document()->characterCount() - 1);
    }

    void returnHidesTheWindowAndShowsTheWorksheet()
    {
        FakePlatform platform;
        WorksheetStandIn worksheet;
        TfrmTemplateResults window(platform);
        window.SetWorksheet(&worksheet);
        const QStringList lines = ComputeRun(window, QStringLiteral("80"));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!worksheet.isVisible());

        // The click hides this window and shows the worksheet, whose showEvent() then puts the
        // focus on input 7.
        Click(window, "cmdReturn");
        QVERIFY(!window.isVisible());
        QVERIFY(worksheet.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&worksheet));
        // The worksheet's own show handler decides the focus; nothing here takes it away.
        QTRY_COMPARE(QApplication::focusWidget(), worksheet.Input(7));
        QCOMPARE(window.ResultsText(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void focusFirstOnReturnLaterWhereItWasLast()
    {
        FakePlatform platform;
        WorksheetStandIn worksheet;
        TfrmTemplateResults window(platform);
        window.SetWorksheet(&worksheet);

        ComputeRun(window, QStringLiteral("80"));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(QApplication::focusWidget(), Control<QPushButton>(window, "cmdReturn"));

        Memo(window)->setFocus();
        QCOMPARE(QApplication::focusWidget(), Memo(window));
        // Hiding the window directly, with no button involved, leaves the text area as the last
        // control that had the focus.
        window.hide();
        worksheet.show();
        // Waits until the worksheet is active, so the results window has really lost activation
        // before the next run shows it again.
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
        // Starting in the text area makes the first Tab prove that the key leaves it. Five presses
        // then go through the four buttons and wrap round to the area.
        Memo(window)->setFocus();
        const QStringList expected{QStringLiteral("cmdSaveOutput"),
                                   QStringLiteral("cmdClearResults"), QStringLiteral("cmdReturn"),
                                   QStringLiteral("cmdExit"), QStringLiteral("memoResults")};
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // The key goes to whatever has the focus at that moment, so a wrong stop shows up in
            // the visited names rather than being skipped over.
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
        QTemporaryDir dir;
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.AppendResultLines({QStringLiteral("uno")});
        // Answers are queued before the click that asks for them, because the dialog is answered
        // during that click.
        platform.saveAnswers.push_back(dir.filePath(QStringLiteral("results.txt")));
        // With "uno" still unsaved, cmdExit would ask whether to save instead of asking about
        // leaving the program.
        Click(window, "cmdSaveOutput");  // nothing unsaved: the program's own question
        platform.yesNoAnswers.push_back(answer);
        Click(window, "cmdExit");
        QCOMPARE(platform.questions, QStringList{QStringLiteral("Uscita dal programma?")});
        // The fake only counts the request and the process goes on, so the text can still be
        // checked after a Yes.
        QCOMPARE(platform.quitRequests, quitRequests);
        QCOMPARE(window.ResultsText(), QStringLiteral("uno\n"));
    }

};

// Supplies main(), which creates the application object and runs the private slots. The .moc file
// is included below because a class with Q_OBJECT is defined in this .cpp, not in a header.
QTEST_MAIN(TestResultsWindow)
#include "tst_results_window.moc"
