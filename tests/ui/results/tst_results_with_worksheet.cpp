// The two real windows together: "Calcola" on the worksheet fills the results window, "Ritorna al
// foglio di lavoro" brings the worksheet back with the focus on the seventh input, a second
// "Calcola" adds a report after the separator, and the file saved holds both.
#include <QTest>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTemporaryDir>

#include "analysis/program_texts.h"
#include "tests/support/fake_platform.h"
#include "ui/results/TemplateResults.h"
#include "ui/worksheet/TemplateForm.h"

using peltaro::TfrmTemplate;
using peltaro::TfrmTemplateResults;
using peltaro::testing::FakePlatform;

namespace {

// `k` counts from 1 to 8. Object names are matched with case, and the eighth input's has a small
// "i", so 7 gives "txtInput7" but 8 gives "txtinput8".
QLineEdit* Input(QWidget& worksheet, int k)
{
    return worksheet.findChild<QLineEdit*>(k == 8 ? QStringLiteral("txtinput8")
                                                  : QStringLiteral("txtInput%1").arg(k));
}

// QVERIFY2 returns from this helper alone: a missing button marks the test as failed, but the
// caller goes on to its next line.
void ClickButton(QWidget& window, const char* name)
{
    auto* button = window.findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

class TestResultsWithWorksheet : public QObject {
    Q_OBJECT

private slots:
    void twoRunsAndTheWayBack()
    {
        // The clicks below come at once; a user's come after the double-click interval.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
        QTemporaryDir programDirectory;
        QVERIFY(programDirectory.isValid());
        FakePlatform platform;
        // Each window needs the other: the worksheet takes the results window in its constructor,
        // so the results window is made first and is given the worksheet afterwards. The platform
        // is declared before both and so outlives them.
        TfrmTemplateResults results(platform);
        TfrmTemplate worksheet(platform, results, '.', programDirectory.path());
        results.SetWorksheet(&worksheet);
        const QString title = QString::fromUtf8(peltaro::ProgramTitle.data(),
                                                qsizetype(peltaro::ProgramTitle.size()));

        worksheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&worksheet));
        const QStringList inputs{"100", "15", "98", "12", "0.6", "20", "80", "95"};
        // Inputs count from 1 and the list from 0: input 7, the subject's score on X, gets
        // inputs[6], "80".
        for (int k = 1; k <= 8; ++k)
            Input(worksheet, k)->setText(inputs[k - 1]);
        auto* caseChart = results.findChild<QAction*>(QStringLiteral("mnuCaseChart"));
        QVERIFY(caseChart);
        // Checked before the run too, so that finding it enabled afterwards shows that the run did
        // it.
        QVERIFY(!caseChart->isEnabled());
        ClickButton(worksheet, "cmdCompute");

        // Nothing waits between the click and these checks, so the run must have delivered its
        // results by the time the click returns.
        QCOMPARE(platform.warnings, QStringList());
        // The case reaches the results window through the worksheet's background run.
        QVERIFY(caseChart->isEnabled());
        QVERIFY(results.isVisible());
        QVERIFY(!worksheet.isVisible());
        QCOMPARE(results.windowTitle(), "Visualizzatore dei risultati: " + title);
        const QString first = results.ResultsText();
        QVERIFY2(first.startsWith("\n" + title + "\n"), qPrintable(first.left(200)));
        QVERIFY(first.contains("\n Punteggio del soggetto al test X= 80\n"));
        QVERIFY(first.endsWith('\n'));
        QVERIFY(QTest::qWaitForWindowActive(&results));
        // Focus may arrive only with later events, hence the retrying comparison.
        QTRY_COMPARE(QApplication::focusWidget(), results.findChild<QPushButton*>("cmdReturn"));

        ClickButton(results, "cmdReturn");
        QVERIFY(!results.isVisible());
        QVERIFY(worksheet.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&worksheet));
        QTRY_COMPARE(QApplication::focusWidget(), Input(worksheet, 7));

        // The six control inputs keep their values from the first run; only the two scores change.
        Input(worksheet, 7)->setText("70");
        Input(worksheet, 8)->setText("93");
        ClickButton(worksheet, "cmdCompute");
        QVERIFY(results.isVisible());
        const QString both = results.ResultsText();
        QVERIFY(both.startsWith(first));
        // Cutting at first.size() isolates the second report only because `both` was just shown to
        // start with `first`.
        const QString second = both.mid(first.size());
        // The first line end closes the row of 36 dashes; the second is the empty line that opens
        // a report, as in the first one.
        QVERIFY2(second.startsWith(QString(36, '-') + "\n\n" + title + "\n"),
                 qPrintable(second.left(200)));
        QVERIFY(second.contains("\n Punteggio del soggetto al test X= 70\n"));
        QCOMPARE(results.ResultsLineCount(), both.count('\n'));

        const QString path = programDirectory.filePath("results.txt");
        // The answer must be queued before the click that asks for a path.
        platform.saveAnswers.push_back(path);
        ClickButton(results, "cmdSaveOutput");
        QFile saved(path);
        // Opened without QIODevice::Text, so that the "\r\n" line ends reach the comparison
        // unchanged.
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QByteArray expected = both.toUtf8();
        expected.replace("\n", "\r\n");
        QCOMPARE(saved.readAll(), expected);
        QCOMPARE(platform.errors, QStringList());
    }
};

QTEST_MAIN(TestResultsWithWorksheet)
#include "tst_results_with_worksheet.moc"
