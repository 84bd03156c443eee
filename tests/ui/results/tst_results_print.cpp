// The two print commands of the results window: what reaches the printer, in which font, and
// the refusal of an empty selection.
#include <QtTest>

#include <QStyleHints>

#include <QTextCursor>

#include "analysis/program_texts.h"
#include "results_fixture.h"
#include "ui/results/page_frame.h"

using namespace peltaro;
using namespace peltaro::testing;

// Triggers the print commands of a results window and inspects the jobs, warnings and errors a
// fake platform recorded. initTestCase runs once before the other slots and changes an
// application-wide setting they all share; apart from that, each test has its own platform and
// window. Answers for the print dialog and a printer failure are set on the platform before the
// command is triggered. A job carries text, font, title and time line, and its text is the
// window's whole text or selection followed by one more line break.
class TestResultsPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // These tests click as soon as the window shows, which a user does only after the
        // system's double-click interval (clicks within it are dropped: tested on their own).
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    }

    void printAllSendsTheTextAndALineBreakIn8PointCourier()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        // The second run finds text in the area, so the job must contain both reports in the order
        // they were made.
        const QStringList first = ComputeRun(window, QStringLiteral("80"));
        const QStringList second = ComputeRun(window, QStringLiteral("95"));
        Trigger(window, "mnuPrint");

        QCOMPARE(platform.printJobs.size(), std::size_t{1});
        const auto& job = platform.printJobs.front();
        // One break ends the last report line and printing adds the second.
        QCOMPARE(job.text, (first + second).join(QLatin1Char('\n')) + QStringLiteral("\n\n"));
        QCOMPARE(job.font.family(), QStringLiteral("Courier New"));
        QCOMPARE(job.font.pointSize(), 8);
        QVERIFY(!job.font.bold() && !job.font.italic());
        QCOMPARE(platform.warnings, QStringList());
    }

    // Every print command heads its pages as the PDF export does: the program's title and the
    // time of printing.
    void printedPagesCarryTheTitleAndTheTime()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        window.AppendResultLines({QStringLiteral("prima riga")});
        window.ShowResultsWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Without a selection mnuPrintSelection would refuse, and only two of the three jobs would
        // arrive.
        Memo(window)->selectAll();
        // One answer for three commands: only mnuPrintDialog is expected to ask.
        platform.printDialogAnswers = {true};
        // Times are taken on both sides of the commands because the clock may pass a full minute
        // between them. If printing starts at 09:05:59 and ends at 09:06:00, either text is right.
        const QDateTime before = QDateTime::currentDateTime();
        for (const char* command : {"mnuPrint", "mnuPrintSelection", "mnuPrintDialog"})
            Trigger(window, command);
        const QDateTime after = QDateTime::currentDateTime();

        QCOMPARE(platform.printJobs.size(), std::size_t{3});
        // The length is passed along with the pointer, so the conversion does not depend on a
        // terminating zero.
        const QString title = QString::fromUtf8(ProgramTitle.data(), qsizetype(ProgramTitle.size()));
        for (const PrintJob& job : platform.printJobs) {
            QCOMPARE(job.title, title);
            QVERIFY2(job.dateLine == PrintTimeText(before) || job.dateLine == PrintTimeText(after),
                     qPrintable(job.dateLine));
        }
        // A fixed time pins down the format. Day 7 and month 12 would show if they were swapped,
        // and 7, 9 and 5 show the padding to two digits.
        QCOMPARE(PrintTimeText(QDateTime(QDate(2026, 12, 7), QTime(9, 5))),
                 QStringLiteral("Stampato il 07/12/2026 alle 09:05"));
    }

    void printAllOfAnEmptyAreaPrintsJustTheLineBreak()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        Trigger(window, "mnuPrint");
        QCOMPARE(platform.printJobs.size(), std::size_t{1});
        QCOMPARE(platform.printJobs.front().text, QStringLiteral("\n"));
    }

    // "Stampa..." opens the system's print dialog; the whole text goes to the printer chosen
    // there only when the user confirms, and then counts as kept.
    void printDialogPrintsTheWholeTextWhenConfirmed()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        const QStringList lines = ComputeRun(window, QStringLiteral("80"));
        // Used in order: the user cancels the first dialog and confirms the second.
        platform.printDialogAnswers = {false, true};
        Trigger(window, "mnuPrintDialog");
        QCOMPARE(platform.printDialogs, 1);
        QVERIFY(platform.printJobs.empty());
        // A cancelled dialog prints nothing, so the results still count as unsaved.
        QVERIFY(window.HasUnsavedResults());
        Trigger(window, "mnuPrintDialog");
        QCOMPARE(platform.printJobs.size(), std::size_t{1});
        QCOMPARE(platform.printJobs.front().text, lines.join(QLatin1Char('\n')) + "\n\n");
        QCOMPARE(platform.printJobs.front().font.pointSize(), 8);
        // Printing the whole text clears the unsaved mark, although no file was written.
        QVERIFY(!window.HasUnsavedResults());
        QCOMPARE(platform.errors, QStringList());
    }

    void printSelectionRefusesAnEmptySelection()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        // The area has text but no selection, so only the missing selection can cause the warning.
        ComputeRun(window, QStringLiteral("80"));
        Trigger(window, "mnuPrintSelection");
        QCOMPARE(platform.warnings, QStringList{QString::fromUtf8("Non \u00e8 stato selezionato alcun testo.")});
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
        cursor.setPosition(6);
        // Moves the caret but leaves the anchor at 6, selecting positions 6 to 17. Without
        // KeepAnchor the selection would be empty and the command would refuse it.
        cursor.setPosition(18, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        // The selection survives the focus leaving the area.
        Control<QPushButton>(window, "cmdClearResults")->setFocus();
        Trigger(window, "mnuPrintSelection");

        QCOMPARE(platform.warnings, QStringList());
        QCOMPARE(platform.printJobs.size(), std::size_t{1});
        // The selection has 12 characters and the job 13, the last being the added line break.
        QCOMPARE(platform.printJobs.front().text, QStringLiteral("riga\nseconda\n"));
        QCOMPARE(platform.printJobs.front().font.pointSize(), 8);
    }

    void printFailureShowsTheErrorAndKeepsTheText()
    {
        FakePlatform platform;
        // Set before the trigger, and without a full stop, so that the message expected below
        // shows the window adding it.
        platform.printFailure = QStringLiteral("There is no default printer currently selected");
        TfrmTemplateResults window(platform);
        const QStringList lines = ComputeRun(window, QStringLiteral("80"));
        Trigger(window, "mnuPrint");
        QCOMPARE(platform.errors,
                 QStringList{QStringLiteral("There is no default printer currently selected.")});
        QCOMPARE(window.ResultsText(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
};

// Generates main() and the QApplication that the window and the style hints in initTestCase rely
// on.
QTEST_MAIN(TestResultsPrint)
#include "tst_results_print.moc"
