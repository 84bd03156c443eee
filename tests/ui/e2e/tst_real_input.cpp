// The worksheet and the results window on a real X server, driven by real key and mouse events
// from xdotool: the comma typed as a decimal mark, a click that lands on "Cancella i Risultati"
// as the results window appears, the undo of a clear, and the next patient's score typed over
// the last one after "Ritorna al foglio di lavoro".
#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyleHints>
#include <QTemporaryDir>

#include "tests/support/fake_platform.h"
#include "ui/results/TemplateResults.h"
#include "ui/worksheet/TemplateForm.h"

using peltaro::TfrmTemplate;
using peltaro::TfrmTemplateResults;
using peltaro::testing::FakePlatform;

namespace {

// Runs xdotool with the arguments; the events it sends wait in the X server's queue until this
// process reads them.
bool Xdo(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(30000) && xdotool.exitStatus() == QProcess::NormalExit
           && xdotool.exitCode() == 0;
}

bool ClickAt(const QWidget* widget)
{
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    return Xdo({QStringLiteral("mousemove"), QString::number(centre.x()),
                QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool Type(const QString& text)
{
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

bool Keys(const QString& keys) { return Xdo({QStringLiteral("key"), keys}); }

QLineEdit* Input(QWidget& worksheet, int k)
{
    return worksheet.findChild<QLineEdit*>(k == 8 ? QStringLiteral("txtinput8")
                                                  : QStringLiteral("txtInput%1").arg(k));
}

template <typename T>
T* Control(QWidget& window, const char* name)
{
    return window.findChild<T*>(QLatin1String(name));
}

}  // namespace

class TestRealInput : public QObject {
    Q_OBJECT

private slots:
    void worksheetAndResultsUnderRealEvents()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "runs on an X server (run_under_xvfb.sh)");
        // Clicks within this interval of the results window's appearing are dropped. It is set
        // above the usual 400 ms so that a busy machine cannot turn the check into a race.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1500);
        QTemporaryDir programDirectory;
        QVERIFY(programDirectory.isValid());
        FakePlatform platform;
        TfrmTemplateResults results(platform);
        TfrmTemplate worksheet(platform, results, '.', programDirectory.path());
        results.SetWorksheet(&worksheet);

        worksheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&worksheet));
        QVERIFY(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                     QString::number(worksheet.winId())}));
        QTRY_VERIFY(worksheet.isActiveWindow());
        QTRY_VERIFY(Input(worksheet, 1)->hasFocus());

        // Typed as an Italian user types: commas as decimal marks.
        const QStringList typed{"100", "15", "98", "12", "0,6", "20", "80", "98,5"};
        for (const QString& value : typed) {
            QVERIFY(Type(value));
            QVERIFY(Keys(QStringLiteral("Tab")));
        }
        QTRY_COMPARE(Input(worksheet, 8)->text(), QStringLiteral("98.5"));
        QCOMPARE(Input(worksheet, 5)->text(), QStringLiteral("0.6"));
        QCOMPARE(platform.warnings, QStringList());
        QCOMPARE(platform.beeps, 0);

        // "Calcola" clicked; a click follows at once where "Cancella i Risultati" now stands.
        QVERIFY(ClickAt(Control<QPushButton>(worksheet, "cmdCompute")));
        QTRY_VERIFY(results.isVisible());
        const QString report = results.ResultsText();
        QVERIFY2(report.contains(QStringLiteral("Punteggio del soggetto al test X= 80")),
                 qPrintable(report.left(400)));
        auto* clear = Control<QPushButton>(results, "cmdClearResults");
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        QVERIFY(ClickAt(clear));
        QTest::qWait(200);
        QCOMPARE(results.ResultsText(), report);

        // Past the interval the same spot clears, and Ctrl+Z in the area brings it all back.
        QTest::qWait(1500);
        QVERIFY(ClickAt(clear));
        QTRY_COMPARE(results.ResultsText(), QString());
        QVERIFY(ClickAt(Control<QPlainTextEdit>(results, "memoResults")));
        QVERIFY(Keys(QStringLiteral("ctrl+z")));
        QTRY_COMPARE(results.ResultsText(), report);

        // Back to the worksheet by its mnemonic: the next patient's score replaces the last.
        QVERIFY(Keys(QStringLiteral("alt+r")));
        QTRY_VERIFY(worksheet.isVisible());
        QTRY_VERIFY(Input(worksheet, 7)->hasFocus());
        QVERIFY(Type(QStringLiteral("70")));
        QTRY_COMPARE(Input(worksheet, 7)->text(), QStringLiteral("70"));
        QVERIFY(Keys(QStringLiteral("alt+c")));
        QTRY_VERIFY(results.isVisible());
        QTRY_VERIFY(results.ResultsText().contains(
            QStringLiteral("Punteggio del soggetto al test X= 70")));
        QCOMPARE(platform.warnings, QStringList());
    }
};

QTEST_MAIN(TestRealInput)
#include "tst_real_input.moc"
