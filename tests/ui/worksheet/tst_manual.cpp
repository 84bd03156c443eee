// The manual: F1 opens it from each window, Shift+F1 and "What's this" on an input open it at
// that input's section, its worked example is the report the worksheet produces for the same
// data, it names nobody, and every input and button carries a tooltip.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QWhatsThis>

#include "ui/help/manual_window.h"
#include "ui/results/TemplateResults.h"
#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

const QStringList ExampleCase = {"100", "15", "98", "12", "0.6", "20", "80", "95"};

ManualWindow* ManualOf(QWidget& window)
{
    return window.findChild<ManualWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

class TestManual : public QObject {
    Q_OBJECT

private slots:
    void f1OpensTheManualOnEachWindow();
    void shiftF1OnAnInputOpensItsSection_data();
    void shiftF1OnAnInputOpensItsSection();
    void whatsThisOnAnInputOpensItsSection();
    void exampleIsTheWorksheetsOwnReport();
    void manualCoversItsTopicsAndNamesNobody();
    void everyInputAndButtonHasATooltip();
};

void TestManual::f1OpensTheManualOnEachWindow()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.Input(3)->setFocus();
    QTest::keyClick(f.Input(3), Qt::Key_F1);
    ManualWindow* manual = ManualOf(*f.window);
    QVERIFY(manual);
    QVERIFY(QTest::qWaitForWindowExposed(manual));
    QCOMPARE(manual->Section(), QStringLiteral("inizio"));
    QVERIFY(!manual->isModal());
    QCOMPARE(f.Input(3)->text(), QString());  // F1 typed nothing
    // Again: the same window.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(f.window->findChildren<ManualWindow*>().size(), 1);

    FakePlatform platform;
    TfrmTemplateResults results(platform);
    results.ShowResultsWindow();
    QVERIFY(QTest::qWaitForWindowActive(&results));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(ManualOf(results) && ManualOf(results)->isVisible());
    // From the "?" menu as well.
    ManualOf(results)->close();
    results.findChild<QAction*>(QStringLiteral("mnuManual"))->trigger();
    QVERIFY(ManualOf(results)->isVisible());
}

void TestManual::shiftF1OnAnInputOpensItsSection_data()
{
    QTest::addColumn<int>("input");
    for (int k = 1; k <= 8; ++k)
        QTest::addRow("input %d", k) << k;
}

void TestManual::shiftF1OnAnInputOpensItsSection()
{
    QFETCH(int, input);
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.Input(input)->setFocus();
    QTest::keyClick(f.Input(input), Qt::Key_F1, Qt::ShiftModifier);
    ManualWindow* manual = ManualOf(*f.window);
    QVERIFY(manual);
    QCOMPARE(manual->Section(), QStringLiteral("dato%1").arg(input));
    QVERIFY(ManualHtml().contains(QStringLiteral("<a name=\"dato%1\"></a>").arg(input)));
    // Scrolled down to it: the sections stand below the introduction.
    QVERIFY(QTest::qWaitForWindowExposed(manual));
    QTRY_VERIFY(manual->Browser()->verticalScrollBar()->value() > 0);
}

void TestManual::whatsThisOnAnInputOpensItsSection()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    QVERIFY(!f.Input(6)->whatsThis().isEmpty());
    QHelpEvent help(QEvent::WhatsThis, QPoint(2, 2), f.Input(6)->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(f.Input(6), &help);
    QVERIFY(ManualOf(*f.window));
    QCOMPARE(ManualOf(*f.window)->Section(), QStringLiteral("dato6"));
    // Shift+F1 where no section belongs (a button) enters "What's this" mode instead.
    f.Find<QPushButton>("cmdCompute")->setFocus();
    QTest::keyClick(f.Find<QPushButton>("cmdCompute"), Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
}

void TestManual::exampleIsTheWorksheetsOwnReport()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    f.SetInputs(ExampleCase);
    // The example's method, whatever the user's settings hold.
    if (auto* method = f.Find<QComboBox>("cboMethod"))
        method->setCurrentIndex(0);
    f.Click("cmdCompute");
    QCOMPARE(f.results.shown, 1);
    const QStringList example = ManualExampleReport('.').split(QLatin1Char('\n'));
    QCOMPARE(example.size(), f.results.lines.size());
    for (qsizetype i = 0; i < example.size(); ++i)
        QCOMPARE(example.at(i), f.results.lines.at(i));
    // The manual window shows it, in its worked example, with the user's separator.
    ManualWindow manual;
    const QString shown = manual.Browser()->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("Punteggio del soggetto al test X espresso in punti z")));
    QVERIFY(!shown.contains(QStringLiteral("appare qui quando il manuale")));
}

void TestManual::manualCoversItsTopicsAndNamesNobody()
{
    const QString html = ManualHtml();
    QVERIFY(html.size() > 1000);
    // Every section the index links to is there.
    const QRegularExpression link(QStringLiteral("href=\"#([a-z0-9-]+)\""));
    int links = 0;
    for (const QRegularExpressionMatch& m : link.globalMatch(html)) {
        ++links;
        QVERIFY2(html.contains(QStringLiteral("<a name=\"%1\"></a>").arg(m.captured(1))),
                 qPrintable(m.captured(1)));
    }
    QVERIFY(links >= 10);
    // Names no person and cites no paper: none of the names the report cites, no year.
    const QString report = ManualExampleReport('.');
    const QRegularExpression cited(QStringLiteral("([A-Z][a-z]+) & ([A-Z][a-z]+)"));
    QStringList names;
    for (const QRegularExpressionMatch& m : cited.globalMatch(report))
        names << m.captured(1) << m.captured(2);
    QVERIFY(!names.isEmpty());
    for (const QString& name : names)
        QVERIFY2(!html.contains(name), qPrintable(name));
    QVERIFY(!html.contains(QRegularExpression(QStringLiteral("\\b(19|20)\\d\\d\\b"))));
}

void TestManual::everyInputAndButtonHasATooltip()
{
    WorksheetFixture f;
    f.Create();
    for (int k = 1; k <= 8; ++k) {
        QVERIFY2(f.Input(k)->toolTip().contains(QStringLiteral("Alt+%1").arg(k)),
                 qPrintable(f.Input(k)->toolTip()));
    }
    FakePlatform platform;
    TfrmTemplateResults results(platform);
    for (QWidget* window : {static_cast<QWidget*>(f.window.get()), static_cast<QWidget*>(&results)}) {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->focusPolicy() == Qt::NoFocus || button->objectName().startsWith("qt_"))
                continue;  // dormant, or Qt's own
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        }
    }
}

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
