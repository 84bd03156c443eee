// What keeps the reports from being lost or unreadable: the second click of a double click on
// "Calcola" that lands here is dropped, "Cancella i Risultati" can be undone, leaving with
// unsaved reports asks to save them, the text stays black on white under a dark theme, and the
// window is reachable by keyboard and named for a screen reader.
#include <QTest>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QWindow>

#include "results_fixture.h"
#include "tests/support/fake_platform.h"
#include "ui/results/TemplateResults.h"

using peltaro::Platform;
using peltaro::TfrmTemplateResults;
using peltaro::testing::Click;
using peltaro::testing::Control;
using peltaro::testing::FakePlatform;

namespace {

const QString SaveQuestion = QStringLiteral("Salvare i risultati prima di uscire?");
const QString ExitQuestion = QStringLiteral("Uscita dal programma?");

// A report as the Compute command adds it: show the window, then append.
void AppendReport(TfrmTemplateResults& window, const QString& line)
{
    window.ShowResultsWindow();
    window.AppendResultLines({QString(), line});
}

// Sends a mouse event through the window system at the global point `spot`, with its own time,
// as a real pointer does: the application makes double clicks from these times and places.
void SendMouse(QWidget* window, QPoint spot, QEvent::Type type, int timestamp)
{
    QWindow* handle = window->windowHandle();
    const bool press = type == QEvent::MouseButtonPress;
    qt_handleMouseEvent(handle, handle->mapFromGlobal(spot), spot,
                        press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                        Qt::NoModifier, timestamp);
    QCoreApplication::processEvents();
}

// Records the types of the mouse events that reach `target`, ahead of every filter installed
// before it.
class EventRecorder final : public QObject {
public:
    EventRecorder(QObject* target, QList<QEvent::Type>& received)
        : target_(target), received_(received)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == target_ && dynamic_cast<QMouseEvent*>(event))
            received_.append(event->type());
        return false;
    }

private:
    QObject* target_;
    QList<QEvent::Type>& received_;
};

}  // namespace

class TestResultsProtection : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(400); }

    // A double click on "Calcola" whose second click lands on "Cancella i Risultati", sent
    // through the window system as a pointer sends it: press and release on the worksheet's
    // button, the results window appearing under the pointer, then the second press (which the
    // application turns into a double-click event) and its release.
    void secondClickOfADoubleClickIsDropped_data()
    {
        QTest::addColumn<int>("secondPressAfter");  // ms between the presses, by event time
        QTest::addColumn<int>("deliveredAfter");    // ms the machine takes to deliver it
        QTest::addColumn<bool>("doubleClick");      // the application makes a double click
        QTest::addColumn<bool>("cleared");
        QTest::newRow("double click") << 250 << 0 << true << false;
        QTest::newRow("double click delivered late") << 250 << 700 << true << false;
        QTest::newRow("a later click") << 900 << 0 << false << true;
    }

    void secondClickOfADoubleClickIsDropped()
    {
        QFETCH(int, secondPressAfter);
        QFETCH(int, deliveredAfter);
        QFETCH(bool, doubleClick);
        QFETCH(bool, cleared);
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(400);
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        AppendReport(window, QStringLiteral("primo"));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* clear = Control<QPushButton>(window, "cmdClearResults");
        const QPoint spot = clear->mapToGlobal(clear->rect().center());
        window.hide();

        // "Calcola" in a window of its own, its centre where "Cancella i Risultati" will be.
        QPushButton compute(QStringLiteral("Calcola"));
        compute.setGeometry(QRect(spot - QPoint(60, 15), QSize(121, 31)));
        connect(&compute, &QPushButton::clicked, &window,
                [&] { AppendReport(window, QStringLiteral("secondo")); });
        compute.show();
        QVERIFY(QTest::qWaitForWindowExposed(&compute));
        const QString before = window.ResultsText() + QStringLiteral("\nsecondo\n");

        // What "Cancella i Risultati" is sent, seen before the window's own filter.
        QList<QEvent::Type> received;
        EventRecorder recorder(clear, received);

        const int start = QTest::lastMouseTimestamp + 10000;
        SendMouse(&compute, spot, QEvent::MouseButtonPress, start);
        SendMouse(&compute, spot, QEvent::MouseButtonRelease, start + 80);
        QVERIFY(window.isVisible());
        QCOMPARE(window.ResultsText(), before);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(deliveredAfter);
        SendMouse(&window, spot, QEvent::MouseButtonPress, start + secondPressAfter);
        SendMouse(&window, spot, QEvent::MouseButtonRelease, start + secondPressAfter + 80);
        QTest::lastMouseTimestamp = start + 2000;

        QCOMPARE(received.contains(QEvent::MouseButtonDblClick), doubleClick);
        QCOMPARE(window.ResultsText(), cleared ? QString() : before);
    }

    void clearIsUndoneByCtrlZButReportsAreNotUndoSteps()
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        AppendReport(window, QStringLiteral("primo"));
        AppendReport(window, QStringLiteral("secondo"));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* memo = Control<QPlainTextEdit>(window, "memoResults");
        const QString both = window.ResultsText();
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.ResultsText(), both);  // no report is taken away

        Click(window, "cmdClearResults");
        QCOMPARE(window.ResultsText(), QString());
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.ResultsText(), both);
    }

    void clearIsTakenBackByAnnullaUntilTheNextReport()
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        AppendReport(window, QStringLiteral("primo"));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString report = window.ResultsText();
        auto* undo = Control<QPushButton>(window, "cmdUndoClear");
        QVERIFY(!undo->isVisible());

        Click(window, "cmdClearResults");
        QCOMPARE(window.ResultsText(), QString());
        QVERIFY(undo->isVisible());
        QCOMPARE(undo->text(), QStringLiteral("&Annulla"));
        Click(window, "cmdUndoClear");
        QCOMPARE(window.ResultsText(), report);
        QVERIFY(!undo->isVisible());

        // Ctrl+Z with the focus on the buttons, not in the area.
        Click(window, "cmdClearResults");
        Control<QPushButton>(window, "cmdClearResults")->setFocus();
        QTest::keyClick(Control<QPushButton>(window, "cmdClearResults"), Qt::Key_Z,
                        Qt::ControlModifier);
        QCOMPARE(window.ResultsText(), report);
        QVERIFY(!undo->isVisible());

        // The next report ends the offer: the cleared text does not come back before it.
        Click(window, "cmdClearResults");
        AppendReport(window, QStringLiteral("secondo"));
        QVERIFY(!undo->isVisible());
        const QString second = window.ResultsText();
        QTest::keyClick(Control<QPushButton>(window, "cmdClearResults"), Qt::Key_Z,
                        Qt::ControlModifier);
        QCOMPARE(window.ResultsText(), second);
        QVERIFY(!second.contains(QStringLiteral("primo")));
    }

    void exitWithUnsavedReports_data()
    {
        QTest::addColumn<QString>("before");  // what happened to the reports before "Esci"
        QTest::addColumn<QList<int>>("answers");  // Platform::Answer values, in order
        QTest::addColumn<bool>("saveChosen");     // the save dialog gives a file
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<int>("quits");
        QTest::addColumn<bool>("fileWritten");
        const QStringList save{SaveQuestion};
        const int yes = int(Platform::Answer::Yes), no = int(Platform::Answer::No),
                  cancel = int(Platform::Answer::Cancel);
        QTest::newRow("unsaved, Yes, saved") << "" << QList{yes} << true << save << 1 << true;
        QTest::newRow("unsaved, Yes, dialog cancelled")
            << "" << QList{yes} << false << save << 0 << false;
        QTest::newRow("unsaved, No") << "" << QList{no} << false << save << 1 << false;
        QTest::newRow("unsaved, Annulla") << "" << QList{cancel} << false << save << 0 << false;
        QTest::newRow("printed") << "print" << QList<int>{} << false << QStringList{ExitQuestion}
                                 << 1 << false;
        QTest::newRow("edited after printing")
            << "print edit" << QList{no} << false << save << 1 << false;
        QTest::newRow("cleared") << "clear" << QList<int>{} << false
                                 << QStringList{ExitQuestion} << 1 << false;
    }

    void exitWithUnsavedReports()
    {
        QFETCH(QString, before);
        QFETCH(QList<int>, answers);
        QFETCH(bool, saveChosen);
        QFETCH(QStringList, questions);
        QFETCH(int, quits);
        QFETCH(bool, fileWritten);
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.txt"));
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        AppendReport(window, QStringLiteral("primo"));
        if (before.contains("print"))
            Control<QAction>(window, "mnuPrint")->trigger();
        if (before.contains("edit"))
            Control<QPlainTextEdit>(window, "memoResults")->appendPlainText(QStringLiteral("x"));
        if (before.contains("clear"))
            Click(window, "cmdClearResults");
        for (const int answer : answers)
            platform.yesNoCancelAnswers.push_back(Platform::Answer(answer));
        platform.yesNoAnswers.push_back(true);
        platform.saveAnswers.push_back(saveChosen ? std::optional(path) : std::nullopt);
        Click(window, "cmdExit");
        QCOMPARE(platform.questions, questions);
        QCOMPARE(platform.quitRequests, quits);
        QCOMPARE(QFile::exists(path), fileWritten);
        QVERIFY(window.ResultsText().contains("primo") || before.contains("clear"));
    }

    void readableUnderADarkTheme()
    {
        const QPalette saved = QApplication::palette();
        QPalette dark = saved;
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::WindowText, Qt::white);
        QApplication::setPalette(dark);
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        auto* memo = Control<QPlainTextEdit>(window, "memoResults");
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(memo->palette().color(group, QPalette::Text), QColor(Qt::black));
            QCOMPARE(memo->palette().color(group, QPalette::Base), QColor(Qt::white));
        }
        QApplication::setPalette(saved);
    }

    void keyboardReachAndNames()
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
        QTemporaryDir dir;
        FakePlatform platform;
        TfrmTemplateResults window(platform);
        QCOMPARE(Control<QPlainTextEdit>(window, "memoResults")->accessibleName(),
                 QStringLiteral("Risultati"));
        // Each button and the menu have their own Alt+letter.
        QSet<QChar> letters;
        for (const char* name : {"cmdSaveOutput", "cmdClearResults", "cmdReturn", "cmdExit"}) {
            const QKeySequence keys = Control<QPushButton>(window, name)->shortcut();
            QVERIFY2(keys.toString().startsWith(QStringLiteral("Alt+")), name);
            letters.insert(keys.toString().back());
        }
        const QString menuTitle = Control<QMenu>(window, "File1")->title();
        letters.insert(menuTitle.at(menuTitle.indexOf(QLatin1Char('&')) + 1).toUpper());
        QCOMPARE(letters.size(), 5);
        QCOMPARE(Control<QAction>(window, "mnuPrint")->shortcut(),
                 QKeySequence(QKeySequence::Print));

        AppendReport(window, QStringLiteral("primo"));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(platform.printJobs.size(), std::size_t(1));
        platform.saveAnswers.push_back(dir.filePath(QStringLiteral("a.txt")));
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
        QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(window.ResultsText(), QString());  // a mnemonic animates its click
        platform.yesNoAnswers.push_back(false);
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(platform.questions, QStringList{ExitQuestion});
    }
};

QTEST_MAIN(TestResultsProtection)
#include "tst_results_protection.moc"
