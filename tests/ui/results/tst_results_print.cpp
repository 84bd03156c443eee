// The two print commands of the results window: what reaches the printer, in which font, and
// the refusal of an empty selection.
#include <QTest>

#include <QStyleHints>

#include <QTextCursor>

#include "results_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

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
        const QStringList first = ComputeRun(window, QStringLiteral("80"));
        const QStringList second = ComputeRun(window, QStringLiteral("95"));
        Trigger(window, "mnuPrint");

        QCOMPARE(platform.printJobs.size(), std::size_t{1});
        const auto& job = platform.printJobs.front();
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
        QCOMPARE(platform.printJobs.front().text, QStringLiteral("\n"));
    }

    // "Stampa..." opens the system's print dialog; the whole text goes to the printer chosen
    // there only when the user confirms, and then counts as kept.
    void printDialogPrintsTheWholeTextWhenConfirmed()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        const QStringList lines = ComputeRun(window, QStringLiteral("80"));
        platform.printDialogAnswers = {false, true};
        Trigger(window, "mnuPrintDialog");
        QCOMPARE(platform.printDialogs, 1);
        QVERIFY(platform.printJobs.empty());
        QVERIFY(window.HasUnsavedResults());
        Trigger(window, "mnuPrintDialog");
        QCOMPARE(platform.printJobs.size(), std::size_t{1});
        QCOMPARE(platform.printJobs.front().text, lines.join(QLatin1Char('\n')) + "\n\n");
        QCOMPARE(platform.printJobs.front().font.pointSize(), 8);
        QVERIFY(!window.HasUnsavedResults());
        QCOMPARE(platform.errors, QStringList());
    }

    void printSelectionRefusesAnEmptySelection()
    {
        FakePlatform platform;
        TfrmTemplateResults window(platform);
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
        cursor.setPosition(18, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        // The selection survives the focus leaving the area.
        Control<QPushButton>(window, "cmdClearResults")->setFocus();
        Trigger(window, "mnuPrintSelection");

        QCOMPARE(platform.warnings, QStringList());
        QCOMPARE(platform.printJobs.size(), std::size_t{1});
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
        QCOMPARE(platform.errors,
                 QStringList{QStringLiteral("There is no default printer currently selected.")});
        QCOMPARE(window.ResultsText(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
};

QTEST_MAIN(TestResultsPrint)
#include "tst_results_print.moc"
