// The "?" menu of both windows and the About box it opens: name, version and its date, licence,
// the libraries with theirs, and the line for a report, which its button copies.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "ui/help/about_box.h"
#include "ui/help/program_version.h"
#include "ui/results/TemplateResults.h"
#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

// Gives back a text naming the missing label instead of a null pointer, so a failed QCOMPARE shows
// which object name was not found and the test does not crash.
QString LabelText(QWidget* box, const char* name)
{
    auto* label = box->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// Opens the About box through the window's "?" menu; checks it leaves the window usable.
AboutBox* OpenAbout(QWidget& window)
{
    // The search goes through all descendants, so the same helper serves the worksheet and the
    // results window; a window without the menu gives null, which the callers check.
    auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuHelp"));
    if (!menu)
        return nullptr;
    menu->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    // The box is looked up as a descendant of the window right after the trigger, so it must be
    // created within that call and have the window as its ancestor.
    return window.findChild<AboutBox*>();
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Every slot builds its own windows, so none
// depends on another having run first.
class TestHelpMenu : public QObject {
    Q_OBJECT

private slots:
    void worksheetHasTheMenuOnItsButton();
    void aboutBoxTellsVersionLicenceAndLibraries();
    void copyButtonPutsTheReportLineOnTheClipboard();
    void resultsWindowOpensItsOwnBoxOnce();
};

void TestHelpMenu::worksheetHasTheMenuOnItsButton()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    auto* button = f.Find<QPushButton>("cmdHelpMenu");
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("&?"));
    // Compares pointers: the button must carry the very menu that OpenAbout later finds by name,
    // not a second one with equal items.
    QCOMPARE(button->menu(), f.Find<QMenu>("mnuHelp"));
    QStringList items;
    for (QAction* action : button->menu()->actions())
        items.append(action->text());
    // Order counts as well as wording. The empty strings are the entries without text, which is
    // how a separator reads.
    QCOMPARE(items,
             (QStringList{QStringLiteral("&Manuale"), QString::fromUtf8("&Che cos'\u00e8?"),
                          QString(), QStringLiteral("&Informazioni su PELTARO..."), QString(),
                          QStringLiteral("&Lingua / Language")}));
    // The row's buttons side by side, none over another, all within the row.
    QList<QWidget*> row;
    for (const char* name : {"cmdPower", "cmdCompute", "btnclearData", "ExitBtn", "cmdUndoClear",
                             "cmdHelpMenu"})
        row.append(f.Find<QWidget>(QLatin1String(name)));
    // Geometry is relative to the parent, and right() is left plus width minus one. A button at 10
    // that is 50 wide has right() 59: it fits a row 60 wide, and its neighbour may start at 60.
    for (qsizetype i = 0; i < row.size(); ++i) {
        QVERIFY(row[i]->geometry().right() < row[i]->parentWidget()->width());
        if (i > 0)
            QVERIFY2(row[i - 1]->geometry().right() < row[i]->geometry().left(),
                     qPrintable(row[i]->objectName()));
    }
    AboutBox* box = OpenAbout(*f.window);
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QVERIFY(!box->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    // The worksheet goes on taking typed keys while the box is open.
    f.Input(1)->activateWindow();
    f.Input(1)->setFocus();
    QTest::keyClicks(f.Input(1), "12");
    QCOMPARE(f.Input(1)->text(), QStringLiteral("12"));
}

void TestHelpMenu::aboutBoxTellsVersionLicenceAndLibraries()
{
    // The box has no parent and is never shown, so its labels must be filled by the constructor
    // alone.
    AboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("Informazioni su PELTARO"));
    QCOMPARE(LabelText(&box, "lblProgramName"), QStringLiteral("<b>PELTARO_it</b>"));
    QCOMPARE(LabelText(&box, "lblPurpose"),
             QStringLiteral("Verificare le dissociazioni negli studi su casi singoli"));
    QCOMPARE(LabelText(&box, "lblVersion"),
             QStringLiteral("Versione %1, data della versione %2")
                 .arg(QLatin1String(kProgramVersion), QLatin1String(kProgramReleaseDate)));
    // The label above is compared with the same constants it is built from, so their form is
    // checked apart: a dot in the version, and a real calendar date in ISO order.
    QVERIFY(QString(kProgramVersion).contains(QLatin1Char('.')));
    QVERIFY(QDate::fromString(QLatin1String(kProgramReleaseDate), Qt::ISODate).isValid());
    QVERIFY(LabelText(&box, "lblLicence").startsWith("Licenza: "));
    const QString libraries = LabelText(&box, "lblLibraries");
    // qVersion() tells the Qt version loaded at run time, which may differ from the one compiled
    // against; the box has to name the former.
    const QString qt = QString::fromLatin1(qVersion());
    QVERIFY2(libraries.contains("Qt " + qt + " (Core, GUI, Widgets, Print Support, SVG): GNU LGPL "
                                             "versione 3"),
             qPrintable(libraries));
    QVERIFY(libraries.contains("Qt Charts " + qt + ": GNU GPL versione 3"));
    // The command-line tool's own libraries are not the window program's.
    QVERIFY(!libraries.contains("CLI11") && !libraries.contains("json"));
}

void TestHelpMenu::copyButtonPutsTheReportLineOnTheClipboard()
{
    AboutBox box;
    const QString line = QStringLiteral("PELTARO_it, versione %1 (%2)")
                             .arg(QLatin1String(kProgramVersion), QLatin1String(kProgramReleaseDate));
    QCOMPARE(ProgramCitationLine(), line);
    QCOMPARE(LabelText(&box, "lblCitation"), line);
    // Puts a different text on the clipboard first, so that a line left there by an earlier copy
    // cannot satisfy the comparison.
    QGuiApplication::clipboard()->setText(QStringLiteral("altro"));
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdCopyLine")), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), line);
    QCOMPARE(LabelText(&box, "lblCopied"), QStringLiteral("Riga copiata negli appunti."));
}

void TestHelpMenu::resultsWindowOpensItsOwnBoxOnce()
{
    FakePlatform platform;
    TfrmTemplateResults results(platform);
    results.ShowResultsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&results));
    auto* menu = results.findChild<QMenu*>(QStringLiteral("mnuHelp"));
    QVERIFY(menu);
    QCOMPARE(results.menuBar()->actions().last(), menu->menuAction());
    QCOMPARE(menu->title(), QStringLiteral("&?"));
    AboutBox* first = OpenAbout(results);
    QVERIFY(first && first->isVisible());
    QCOMPARE(first->parentWidget(), &results);
    QCOMPARE(OpenAbout(results), first);
    // findChild returns just one match, so the equal pointers above would not reveal a second box;
    // the count does.
    QCOMPARE(results.findChildren<AboutBox*>().size(), 1);
    // The pointer is read again after the click, so closing must not destroy the box on the spot.
    first->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QVERIFY(!first->isVisible());
    QVERIFY(results.isVisible());
}

QTEST_MAIN(TestHelpMenu)
#include "tst_help_menu.moc"
