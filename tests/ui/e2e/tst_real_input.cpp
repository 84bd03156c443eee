// The worksheet and the results window on a real X server, driven by real key and mouse events
// from xdotool: the comma typed and pasted as a decimal mark, a refused key in fast typing that
// loses none of the keys after it, a real double click on "Calcola" whose second click lands on
// "Cancella i Risultati", the undo of a clear, the next patient's score typed over the last one
// after "Ritorna al foglio di lavoro", and "Cancella Dati" taken back with "Annulla".
#include <QTest>

#include <QApplication>
#include <QClipboard>
#include <QFile>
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

bool Type(const QString& text, int delay = 30)
{
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delay), text});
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

        // Typed as an Italian user types: commas as decimal marks. A fast typist's slip in the
        // sample size ("2a0", Tab, "80" with hardly a pause) is refused with a beep and a
        // notice, and every key after it arrives where it was typed.
        const QStringList typed{"100", "15", "98", "12", "0,6"};
        for (const QString& value : typed) {
            QVERIFY(Type(value));
            QVERIFY(Keys(QStringLiteral("Tab")));
        }
        QVERIFY(Type(QStringLiteral("2a0\t80\t"), 5));
        QTRY_COMPARE(Input(worksheet, 7)->text(), QStringLiteral("80"));
        QCOMPARE(Input(worksheet, 6)->text(), QStringLiteral("20"));
        QCOMPARE(platform.beeps, 1);
        // The eighth score pasted as copied from a report with decimal commas.
        QApplication::clipboard()->setText(QStringLiteral("98,5"));
        QTRY_VERIFY(Input(worksheet, 8)->hasFocus());
        QVERIFY(Keys(QStringLiteral("ctrl+v")));
        QTRY_COMPARE(Input(worksheet, 8)->text(), QStringLiteral("98.5"));
        QCOMPARE(Input(worksheet, 5)->text(), QStringLiteral("0.6"));
        QCOMPARE(platform.warnings, QStringList());

        // The results window is placed so that "Cancella i Risultati" appears under the
        // pointer that double-clicks "Calcola", as it did for the user who reported it.
        auto* compute = Control<QPushButton>(worksheet, "cmdCompute");
        auto* clear = Control<QPushButton>(results, "cmdClearResults");
        results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        const QPoint clearOffset = clear->mapToGlobal(clear->rect().center()) - results.pos();
        results.hide();
        worksheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&worksheet));
        const QPoint computeCentre = compute->mapToGlobal(compute->rect().center());
        results.move(computeCentre - clearOffset);
        QVERIFY(Xdo({QStringLiteral("mousemove"), QString::number(computeCentre.x()),
                     QString::number(computeCentre.y()), QStringLiteral("click"),
                     QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                     QStringLiteral("250"), QStringLiteral("1")}));
        QTRY_VERIFY(results.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        QTest::qWait(500);
        QCOMPARE(clear->mapToGlobal(clear->rect().center()), computeCentre);
        const QString report = results.ResultsText();
        QVERIFY2(report.contains(QStringLiteral("Punteggio del soggetto al test X= 80")),
                 qPrintable(report.left(400)));
        QVERIFY(!Control<QPushButton>(results, "cmdUndoClear")->isVisible());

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

        // "Cancella Dati" empties the worksheet and deletes the data file; "Annulla" gives back
        // the inputs, the note and the file byte for byte.
        QVERIFY(Keys(QStringLiteral("alt+r")));
        QTRY_VERIFY(worksheet.isVisible());
        const QString dataPath = programDirectory.filePath(QStringLiteral("peltaro_it.txt"));
        QFile dataFile(dataPath);
        QVERIFY(dataFile.open(QIODevice::ReadOnly));
        const QByteArray savedBytes = dataFile.readAll();
        dataFile.close();
        QStringList inputsBefore;
        for (int k = 1; k <= 8; ++k)
            inputsBefore << Input(worksheet, k)->text();
        QVERIFY(ClickAt(Control<QPushButton>(worksheet, "btnclearData")));
        QTRY_COMPARE(Input(worksheet, 1)->text(), QString());
        QVERIFY(!QFile::exists(dataPath));
        auto* undo = Control<QPushButton>(worksheet, "cmdUndoClear");
        QTRY_VERIFY(undo->isVisible());
        QVERIFY(ClickAt(undo));
        QTRY_COMPARE(Input(worksheet, 7)->text(), inputsBefore.at(6));
        for (int k = 1; k <= 8; ++k)
            QCOMPARE(Input(worksheet, k)->text(), inputsBefore.at(k - 1));
        QVERIFY(dataFile.open(QIODevice::ReadOnly));
        QCOMPARE(dataFile.readAll(), savedBytes);
        QVERIFY(!undo->isVisible());
    }
};

QTEST_MAIN(TestRealInput)
#include "tst_real_input.moc"
