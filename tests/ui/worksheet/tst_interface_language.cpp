// The interface in Italian and in English: the Italian texts are the sources' own; "Lingua /
// Language" in the "?" menu switches the open windows at once, keeps the choice, and comes back
// to exactly the Italian texts; the core's texts shown by the windows (captions, the keystroke
// notices, the refusals of "Calcola", the Bayesian method's refusals) follow the language too.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include "analysis/covariate_data.h"
#include "analysis/input_captions.h"
#include "analysis/input_validation.h"
#include "analysis/power.h"
#include "analysis/power_text.h"
#include "analysis/program_texts.h"
#include "analysis/run_analysis.h"
#include "tests/support/recording_feedback.h"
#include "tests/support/request_builder.h"
#include "ui/core_texts.h"
#include "ui/help/about_box.h"
#include "ui/help/manual_window.h"
#include "ui/interface_language.h"
#include "ui/results/TemplateResults.h"
#include "ui/user_settings.h"
#include "ui/worksheet/worksheet_layout.h"
#include "worksheet_fixture.h"

using namespace peltaro;
using namespace peltaro::testing;

namespace {

// A string_view need not end in a zero byte, so the length is passed explicitly instead of being
// searched for.
QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Every text a user can see in `window`, by the object that shows it: the caption, the
// controls' texts, tooltips and spoken names, the choices of the lists, the menus' items.
QMap<QString, QString> VisibleTexts(QWidget& window)
{
    // Keys join the object's name and the kind of text, as in "cmdCompute.text" and
    // "cmdCompute.tip", so one control can hold several entries. The map is sorted by key, which
    // lets two snapshots be compared directly.
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("caption"), window.windowTitle());
    int unnamed = 0;
    // An object without a name takes a new number at each call, not one per object: its tooltip
    // may be "#1.tip" and its text "#2.text". Two snapshots therefore match only if the same
    // objects come in the same order with the same kinds of text filled in; one tooltip more or
    // less shifts all later numbers.
    const auto key = [&unnamed](const QObject* object, const char* what) {
        const QString name = object->objectName().isEmpty() ? QStringLiteral("#%1").arg(++unnamed)
                                                            : object->objectName();
        return name + QLatin1Char('.') + QLatin1String(what);
    };
    // The search is recursive and does not ask whether a widget is visible, so child windows such
    // as the About box and controls that are never shown are collected too.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->toolTip().isEmpty())
            texts.insert(key(widget, "tip"), widget->toolTip());
        if (!widget->accessibleName().isEmpty())
            texts.insert(key(widget, "spoken"), widget->accessibleName());
        // The first type that fits decides, so a widget gives at most one of these texts, apart
        // from a list, which gives one per item. Line edits and editable text boxes are left out
        // because they hold what the user typed, not the interface's wording.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts.insert(key(widget, "text"), button->text());
        else if (auto* label = qobject_cast<QLabel*>(widget))
            texts.insert(key(widget, "text"), label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts.insert(key(widget, "text"), group->title());
        else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                texts.insert(key(widget, "item") + QString::number(i), list->itemText(i));
        } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
            texts.insert(key(widget, "title"), menu->title());
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget); text && text->isReadOnly())
            texts.insert(key(widget, "text"), text->toPlainText());
    }
    // Actions are not widgets and need a search of their own. Those without text, such as
    // separators, are skipped before a key is made and so use up no number.
    for (QAction* action : window.findChildren<QAction*>()) {
        if (!action->text().isEmpty())
            texts.insert(key(action, "text"), action->text());
    }
    return texts;
}

// Chooses a language through the window's "?" menu, as the user does, and lets the windows take
// the change.
void Choose(QWidget& window, const char* action)
{
    // A failed QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test goes on, still in the old language.
    auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuLanguage"));
    QVERIFY(menu);
    auto* item = menu->findChild<QAction*>(QLatin1String(action));
    QVERIFY(item);
    item->trigger();
    // Delivers the language changes still waiting in the queue, for all receivers. No event loop
    // runs between the trigger and the caller's next check, so without this call the windows could
    // still show the old texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

}  // namespace

// The language and the saved choice are shared by the whole process, so each test has to start
// from a known state. Qt Test calls init() before every test function, and for the data-driven
// ones before every row.
class TestInterfaceLanguage : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Forgets the saved choice, then sets Italian for the running program. The second step
        // must not write a choice back: theChoiceIsKeptForTheNextStart expects to find none
        // straight after init().
        UserSettings()->remove(QStringLiteral("interfaccia"));
        QVERIFY(ApplyInterfaceLanguage(InterfaceLanguage::Italian));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    void cleanupTestCase() { ApplyInterfaceLanguage(InterfaceLanguage::Italian); }

    void italianTextsAreTheSources();
    void englishSwitchesTheOpenWindowsAndItalianComesBackExactly();
    void theChoiceIsKeptForTheNextStart();
    void languageOfTheLocale_data();
    void languageOfTheLocale();
    void keystrokeNoticesFollowTheLanguage_data();
    void keystrokeNoticesFollowTheLanguage();
    void refusalsOfComputeFollowTheLanguage();
    void bayesianRefusalsFollowTheLanguage_data();
    void bayesianRefusalsFollowTheLanguage();
    void theCoreTextsShownAreAllListed();
    void theManualFollowsTheLanguage();
    void theReportFollowsTheLanguage();
};

void TestInterfaceLanguage::italianTextsAreTheSources()
{
    WorksheetFixture f;
    f.Create();
    // No language is chosen in this test, so it reads the windows as init() leaves them. Texts
    // that belong to the core are compared with its constants, the windows' own with literals.
    QCOMPARE(f.window->windowTitle(), Utf8(ProgramTitle));
    QCOMPARE(f.Find<QPlainTextEdit>(QStringLiteral("DescripFld"))->toPlainText(),
             QString::fromUtf8(worksheet_layout::DescriptionText));
    // The labels are numbered from 1 and the captions from 0, so Label1 goes with InputCaptions[0]
    // and Label8 with InputCaptions[7].
    for (int k = 1; k <= 8; ++k)
        QCOMPARE(f.Find<QLabel>(QStringLiteral("Label%1").arg(k))->text(),
                 Utf8(InputCaptions[std::size_t(k - 1)]));
    QCOMPARE(f.Find<QLabel>(QStringLiteral("lblComments"))->text(), QStringLiteral("Note:"));
    QCOMPARE(f.Find<QGroupBox>(QStringLiteral("GroupBox1"))->title(), QStringLiteral("Scegli..."));
    QCOMPARE(f.Find<QPushButton>(QStringLiteral("cmdCompute"))->text(), QStringLiteral("&Calcola"));
    QCOMPARE(f.Find<QPushButton>(QStringLiteral("btnclearData"))->text(),
             QStringLiteral("Cancella &Dati"));
    QCOMPARE(f.Find<QPushButton>(QStringLiteral("cmdPower"))->text(),
             QStringLiteral("Po&tenza..."));
    QCOMPARE(f.Find<QLabel>(QStringLiteral("lblMethod"))->text(), QStringLiteral("Metod&o:"));
    // Item 1 is the Bayesian method. bayesianRefusalsFollowTheLanguage selects it by that index,
    // so a change of order here has to be carried over there.
    QCOMPARE(f.Find<QComboBox>(QStringLiteral("cboMethod"))->itemText(1),
             QStringLiteral("Bayesiano"));
    // The choice of language is named in both languages, and tells which one is in use.
    auto* italian = f.Find<QAction>(QStringLiteral("mnuItalian"));
    auto* english = f.Find<QAction>(QStringLiteral("mnuEnglish"));
    QVERIFY(italian && english);
    QCOMPARE(f.Find<QMenu>(QStringLiteral("mnuLanguage"))->title(),
             QStringLiteral("&Lingua / Language"));
    QCOMPARE(italian->text(), QStringLiteral("&Italiano"));
    QCOMPARE(english->text(), QStringLiteral("&English"));
    QVERIFY(italian->isChecked());
    QVERIFY(!english->isChecked());
}

void TestInterfaceLanguage::englishSwitchesTheOpenWindowsAndItalianComesBackExactly()
{
    WorksheetFixture f;
    f.Create();
    // Declared after the fixture and so destroyed before it, while the platform it was built on
    // still exists.
    TfrmTemplateResults results(f.platform);
    f.Show();
    // The caption is put together from two core texts, the prefix and the program's title. Under
    // English both parts must change, which the check on the results window's title below relies
    // on.
    results.SetResultsCaption(Utf8(ResultsCaptionPrefix) + Utf8(ProgramTitle));
    // The power window and the About box, children of the worksheet, open too.
    f.Click("cmdPower");
    QVERIFY(AboutBox::ShowFor(f.window.get()));
    // The snapshots are taken once the power window and the About box exist. Taken earlier, they
    // would lack those texts and the keys would no longer agree with the English ones.
    const QMap<QString, QString> italianWorksheet = VisibleTexts(*f.window);
    const QMap<QString, QString> italianResults = VisibleTexts(results);

    Choose(*f.window, "mnuEnglish");
    QCOMPARE(CurrentInterfaceLanguage(), InterfaceLanguage::English);
    QCOMPARE(f.window->windowTitle(),
             QStringLiteral("PELTARO_it.EXE: Testing for dissociations in single-case studies"));
    QCOMPARE(f.Find<QPushButton>(QStringLiteral("cmdCompute"))->text(), QStringLiteral("&Compute"));
    QCOMPARE(f.Find<QLabel>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Mean of the control sample on Test X:"));
    // The spoken name of the first input must follow the language together with the label beside
    // it, although it is a separate property that nobody sees on screen.
    QCOMPARE(f.Input(1)->accessibleName(), QStringLiteral("Mean of the control sample on Test X:"));
    QCOMPARE(f.Find<QLabel>(QStringLiteral("lblMethod"))->text(), QStringLiteral("Meth&od:"));
    QCOMPARE(f.Find<QComboBox>(QStringLiteral("cboMethod"))->itemText(0),
             QStringLiteral("Frequentist"));
    QCOMPARE(f.Find<QAction>(QStringLiteral("mnuManual"))->text(), QStringLiteral("&Manual"));
    QCOMPARE(f.Find<QPushButton>(QStringLiteral("cmdCompute"))->toolTip(),
             QStringLiteral("Runs the tests and adds the report to the results window (Enter)."));
    QVERIFY(f.Find<QAction>(QStringLiteral("mnuEnglish"))->isChecked());
    QCOMPARE(results.findChild<QPushButton*>(QStringLiteral("cmdSaveOutput"))->text(),
             QStringLiteral("&Save Output"));
    QCOMPARE(results.findChild<QMenu*>(QStringLiteral("File1"))->title(),
             QStringLiteral("&Print Options"));
    QCOMPARE(results.windowTitle(),
             QStringLiteral("Results viewer: PELTARO_it.EXE: Testing for dissociations in "
                            "single-case studies"));
    QCOMPARE(f.Find<AboutBox>(QStringLiteral("frmAbout"))->windowTitle(),
             QStringLiteral("About PELTARO"));
    QCOMPARE(f.Find<QWidget>(QStringLiteral("frmPower"))->windowTitle(),
             QStringLiteral("Power and number of controls"));

    // No Italian text is left in either window: every text either changed or is one that the
    // two languages write alike.
    const QStringList alike = {QStringLiteral("&?"), QStringLiteral("standard"),
                               QStringLiteral("N"), QStringLiteral("r"),
                               QStringLiteral("&Italiano"), QStringLiteral("&English"),
                               QStringLiteral("&Lingua / Language"),
                               QStringLiteral("&Test:"), QStringLiteral("<b>PELTARO_it</b>"),
                               // The never shown controls of the correlation-matrix mode.
                               QStringLiteral("Help with matrix..."), QStringLiteral("Close Help"),
                               QStringLiteral("Column names")};
    for (const auto& [window, italian] :
         {std::pair<QWidget*, const QMap<QString, QString>*>{f.window.get(), &italianWorksheet},
          std::pair<QWidget*, const QMap<QString, QString>*>{&results, &italianResults}}) {
        const QMap<QString, QString> english = VisibleTexts(*window);
        // Checked before any text is compared: if the keys differed, the numbers given to unnamed
        // objects could pair a text with that of another object.
        QCOMPARE(english.keys(), italian->keys());
        for (auto it = italian->cbegin(); it != italian->cend(); ++it) {
            // The exemption goes by the text and not by the object, so a wording in the list is
            // let through wherever it appears. A new text that both languages write alike has to
            // be added to the list, or the loop fails on it.
            if (it.value().isEmpty() || alike.contains(it.value()))
                continue;
            // The message names the key and the text left behind, for example "cmdCompute.text
            // still reads &Calcola".
            QVERIFY2(english.value(it.key()) != it.value(),
                     qPrintable(it.key() + QStringLiteral(" still reads ") + it.value()));
        }
    }

    // Back to Italian from the results window's own menu: every text exactly as before.
    Choose(results, "mnuItalian");
    QCOMPARE(CurrentInterfaceLanguage(), InterfaceLanguage::Italian);
    // Comparing the maps checks keys and values at once, so the round trip must restore every
    // collected text exactly. The choice was made in the results window, yet the worksheet has to
    // follow.
    QCOMPARE(VisibleTexts(*f.window), italianWorksheet);
    QCOMPARE(VisibleTexts(results), italianResults);
}

void TestInterfaceLanguage::theChoiceIsKeptForTheNextStart()
{
    // The locales are fixed here, so the result does not depend on the settings of the machine
    // that runs the test.
    const QLocale italy(QLocale::Italian, QLocale::Italy);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // No saved choice is a state of its own, distinct from a saved Italian. In that state the
    // locale decides, as the next two checks show.
    QCOMPARE(SavedInterfaceLanguage(), std::nullopt);
    QCOMPARE(StartLanguage(italy), InterfaceLanguage::Italian);
    QCOMPARE(StartLanguage(us), InterfaceLanguage::English);
    {
        // The inner scope destroys the window before the choice is read, so what is found
        // afterwards cannot be held by the window itself.
        WorksheetFixture f;
        f.Create();
        Choose(*f.window, "mnuEnglish");
    }
    QCOMPARE(SavedInterfaceLanguage(), std::optional(InterfaceLanguage::English));
    // The saved choice wins over the locale: English is kept on an Italian system here, and
    // Italian on an American one at the end of the test.
    QCOMPARE(StartLanguage(italy), InterfaceLanguage::English);
    {
        // init() does not run between the blocks, so English is still in use when this second
        // window is created.
        WorksheetFixture f;
        f.Create();
        // Made under English: its texts are English from the start.
        QCOMPARE(f.Find<QPushButton>(QStringLiteral("cmdCompute"))->text(),
                 QStringLiteral("&Compute"));
        Choose(*f.window, "mnuItalian");
    }
    QCOMPARE(SavedInterfaceLanguage(), std::optional(InterfaceLanguage::Italian));
    QCOMPARE(StartLanguage(us), InterfaceLanguage::Italian);
}

void TestInterfaceLanguage::languageOfTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("italian");
    QTest::newRow("it_IT") << QStringLiteral("it_IT") << true;
    // The language part decides, not the country: Swiss Italian counts as Italian. All the other
    // rows, German and the neutral "C" locale included, expect English.
    QTest::newRow("it_CH") << QStringLiteral("it_CH") << true;
    QTest::newRow("en_US") << QStringLiteral("en_US") << false;
    QTest::newRow("en_GB") << QStringLiteral("en_GB") << false;
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << false;
    QTest::newRow("C") << QStringLiteral("C") << false;
}

void TestInterfaceLanguage::languageOfTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(bool, italian);
    QCOMPARE(LanguageOfLocale(QLocale(locale)),
             italian ? InterfaceLanguage::Italian : InterfaceLanguage::English);
}

void TestInterfaceLanguage::keystrokeNoticesFollowTheLanguage_data()
{
    // The rows come in pairs that type the same keys in both languages, so within a pair only the
    // wording of the notice differs.
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("notice");
    QTest::newRow("it letter") << false << QStringLiteral("a")
                               << QStringLiteral("Errore di input\nInserire solo dati numerici.");
    QTest::newRow("en letter") << true << QStringLiteral("a")
                               << QStringLiteral("Input error\nEnter numeric data only.");
    // Seven characters are typed against a limit of six, so it is the last key that brings up the
    // notice.
    QTest::newRow("it length") << false << QStringLiteral("1234567")
                               << QString::fromUtf8("La lunghezza massima di un dato "
                                                    "\u00e8 di 6 caratteri.");
    QTest::newRow("en length") << true << QStringLiteral("1234567")
                               << QStringLiteral("Maximum length of input is 6 characters.");
}

void TestInterfaceLanguage::keystrokeNoticesFollowTheLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, typed);
    QFETCH(QString, notice);
    WorksheetFixture f;
    f.Create();
    f.Show();
    if (english)
        Choose(*f.window, "mnuEnglish");
    // The keys are typed one at a time into the focused input, so the notice comes from the checks
    // made during typing and "Calcola" is never pressed.
    f.Input(1)->setFocus();
    QTest::keyClicks(f.Input(1), typed);
    auto* label = f.Find<QLabel>(QStringLiteral("lblInputNotice"));
    // isVisible() is true only if all the parents are shown as well, which is why the test has to
    // call Show() first.
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), notice);
}

void TestInterfaceLanguage::refusalsOfComputeFollowTheLanguage()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    // The values go in by input number, in the order of InputCaptions. The second, the standard
    // deviation on Test X, is left empty, and the refusal must quote its caption.
    f.SetInputs({QStringLiteral("100"), QString(), QStringLiteral("98"), QStringLiteral("12"),
                 QStringLiteral("0.6"), QStringLiteral("20"), QStringLiteral("80"),
                 QStringLiteral("95")});
    f.Click("cmdCompute");
    Choose(*f.window, "mnuEnglish");
    // Only the second input is rewritten; the other seven keep their values across the change of
    // language. The zero is a valid number, so this time the refusal is about its range, not about
    // a missing entry.
    f.Input(2)->setText(QStringLiteral("0"));
    f.Click("cmdCompute");
    // The platform collects warnings in order. The first stays Italian because it was issued
    // before the switch; the second quotes the translated caption and the value, with 0 written as
    // 0.000.
    QCOMPARE(f.platform.warnings,
             (QStringList{QString::fromUtf8("Errore di input\r\r(  Deviazione standard del "
                                            "campione di controllo al Test X:  )\r\rI dati non "
                                            "sono stati inseriti in questo campo."),
                          QStringLiteral("Input error\r(  Standard deviation of the control "
                                         "sample on Test X:  0.000  )\rStandard deviations "
                                         "must be positive.")}));
    QCOMPARE(f.results.shown, 0);
}

void TestInterfaceLanguage::bayesianRefusalsFollowTheLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("sampleSize");
    QTest::addColumn<bool>("notPositiveDefinite");
    QTest::addColumn<QString>("refusal");
    // One below the minimum of 4 that the refusal states. The matrix rows use 20 instead, so that
    // the sample size is accepted and the correlation matrix is what gets refused.
    const QString smallSample = QStringLiteral("3");
    QTest::newRow("it sample") << false << smallSample << false
                               << QStringLiteral("La distribuzione a priori calibrata richiede un "
                                                 "campione di controllo di almeno 4 soggetti.");
    QTest::newRow("en sample") << true << smallSample << false
                               << QStringLiteral("The calibrated prior distribution needs a "
                                                 "control sample of at least 4 subjects.");
    QTest::newRow("it matrix") << false << QStringLiteral("20") << true
                               << QString::fromUtf8("La matrice di correlazione dei compiti e "
                                                    "delle covariate non \u00e8 definita "
                                                    "positiva.");
    QTest::newRow("en matrix") << true << QStringLiteral("20") << true
                               << QStringLiteral("The correlation matrix of the tasks and the "
                                                 "covariates is not positive definite.");
}

void TestInterfaceLanguage::bayesianRefusalsFollowTheLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, sampleSize);
    QFETCH(bool, notPositiveDefinite);
    QFETCH(QString, refusal);
    WorksheetFixture f;
    f.Create();
    f.Show();
    if (english)
        Choose(*f.window, "mnuEnglish");
    f.SetInputs({QStringLiteral("100"), QStringLiteral("15"), QStringLiteral("98"),
                 QStringLiteral("12"), QStringLiteral("0.6"), sampleSize, QStringLiteral("80"),
                 QStringLiteral("95")});
    f.Find<QComboBox>(QStringLiteral("cboMethod"))->setCurrentIndex(1);
    // The refusal of a small sample concerns the calibrated prior, so that prior has to be
    // selected for the sample rows to reach it.
    f.Find<QComboBox>(QStringLiteral("cboPrior"))->setCurrentIndex(0);  // calibrated
    f.Find<QLineEdit>(QStringLiteral("txtIterations"))->setText(QStringLiteral("10000"));
    if (notPositiveDefinite) {
        // A covariate that correlates 0.9 with X and -0.9 with Y while r(X, Y) = 0.6, as a saved
        // sample written by hand may bring it: the windows' own checks never let it through.
        CovariateData covariates;
        covariates.Covariates = {{50, 10, 55, "C1"}};
        // With 0.6 between the tasks and 0.9 and -0.9 with the covariate, the determinant is 1 +
        // 2(0.6)(0.9)(-0.9) - 0.36 - 0.81 - 0.81 = -1.952. A positive definite matrix needs a
        // positive one, so these three values cannot hold together.
        covariates.CorrX = {0.9};
        covariates.CorrY = {-0.9};
        covariates.CorrBetween = {1};
        f.window->SetCovariates(covariates);
    }
    f.Click("cmdCompute");
    // The whole list is compared, so exactly one warning is allowed. The refusal must also arrive
    // as a warning and not as an error, and no results window may open.
    QCOMPARE(f.platform.warnings, QStringList{refusal});
    QVERIFY(f.platform.errors.isEmpty());
    QCOMPARE(f.results.shown, 0);
}

void TestInterfaceLanguage::theCoreTextsShownAreAllListed()
{
    // The captions and titles the windows show.
    QVERIFY(IsListedCoreText(ProgramTitle));
    QVERIFY(IsListedCoreText(ResultsCaptionPrefix));
    QVERIFY(IsListedCoreText(NoteCaption));
    // The caption is copied into a std::string for the failure message, since a string_view does
    // not promise the closing zero that a C string needs.
    for (const std::string_view caption : InputCaptions)
        QVERIFY2(IsListedCoreText(caption), std::string(caption).c_str());
    for (const PowerTest test :
         {PowerTest::Deficit, PowerTest::BayesDeficit, PowerTest::Unstandardized,
          PowerTest::RevisedStandardized, PowerTest::BayesDifference})
        QVERIFY2(IsListedCoreText(PowerTestName(test)), PowerTestName(test).c_str());

    // Every line of the core's refusals but the one that quotes the input (whose caption is).
    RecordingFeedback feedback;
    FilterInputKey('a', feedback);
    LimitInputLength("1234567", feedback);
    // Each record breaks one input: an empty field, a letter, a standard deviation of zero, a
    // correlation of 2, and a sample of 2. The other values stay valid, so each record is refused
    // for its own reason.
    for (const std::vector<std::string>& texts :
         {std::vector<std::string>{"100", "", "98", "12", "0.6", "20", "80", "95"},
          std::vector<std::string>{"100", "x", "98", "12", "0.6", "20", "80", "95"},
          std::vector<std::string>{"100", "0", "98", "12", "0.6", "20", "80", "95"},
          std::vector<std::string>{"100", "15", "98", "12", "2", "20", "80", "95"},
          std::vector<std::string>{"100", "15", "98", "12", "0.6", "2", "80", "95"}}) {
        const CaseReading reading = ReadCaseRecord(MakeRequest(texts));
        QVERIFY(reading.FailedInput != 0);
        // Reading a record returns the refusal instead of reporting it, so it is added by hand to
        // the list that the two keystroke checks filled through the feedback object.
        feedback.warnings.push_back(reading.Refusal);
    }
    // Two keystroke notices and five refusals. The count makes sure that both notices were really
    // raised; a silent one would otherwise just go unchecked.
    QCOMPARE(feedback.warnings.size(), std::size_t(7));
    for (const std::string& warning : feedback.warnings) {
        // Texts are listed line by line, not as whole messages. "Input error", a line in brackets
        // and a reason, joined by carriage returns, give three lines. The bracketed one holds a
        // value that varies and is skipped, as are the empty lines left by doubled returns.
        for (const QString& line : QString::fromStdString(warning).split(QLatin1Char('\r'))) {
            if (line.isEmpty() || line.startsWith(QLatin1String("(  ")))
                continue;
            QVERIFY2(IsListedCoreText(line.toStdString()), qPrintable(line));
        }
    }
}

void TestInterfaceLanguage::theManualFollowsTheLanguage()
{
    // The two manuals have the same sections, which the help links open.
    const QRegularExpression anchor(QStringLiteral("<a name=\"([a-z0-9-]+)\"></a>"));
    QStringList italianSections;
    QStringList englishSections;
    for (const QRegularExpressionMatch& m :
         anchor.globalMatch(ManualHtml(InterfaceLanguage::Italian)))
        italianSections << m.captured(1);
    for (const QRegularExpressionMatch& m :
         anchor.globalMatch(ManualHtml(InterfaceLanguage::English)))
        englishSections << m.captured(1);
    // Guards the comparison that follows: if the pattern matched nothing in either manual, two
    // empty lists would compare as equal. The lists keep the order of the document, so the
    // sections must agree in sequence too.
    QVERIFY(italianSections.size() > 15);
    QCOMPARE(englishSections, italianSections);
    QVERIFY(ManualHtml(InterfaceLanguage::English).contains(QLatin1String("<html lang=\"en\">")));

    WorksheetFixture f;
    f.Create();
    // Opened at a given section, so that the end of the test can tell whether the change of
    // language kept the place or went back to the start.
    ManualWindow* manual = ManualWindow::OpenFor(f.window.get(), QStringLiteral("dato5"));
    QVERIFY(manual);
    QCOMPARE(manual->windowTitle(), QStringLiteral("PELTARO_it: manuale"));
    QVERIFY(manual->Browser()->toPlainText().contains(QStringLiteral("I dati da inserire")));
    Choose(*f.window, "mnuEnglish");
    // The open manual turns English, at the section it showed.
    QCOMPARE(manual->windowTitle(), QStringLiteral("PELTARO_it: manual"));
    const QString english = manual->Browser()->toPlainText();
    QVERIFY(english.contains(QStringLiteral("The data to enter")));
    // The English text must replace the Italian one; finding the new heading alone would not rule
    // out that the old page is still there.
    QVERIFY(!english.contains(QStringLiteral("I dati da inserire")));
    QCOMPARE(manual->Section(), QStringLiteral("dato5"));
}

void TestInterfaceLanguage::theReportFollowsTheLanguage()
{
    WorksheetFixture f;
    f.Create();
    f.Show();
    // Selects the first method, Frequentist, explicitly, so that the report does not depend on
    // which one the window starts with.
    if (auto* method = f.Find<QComboBox>(QStringLiteral("cboMethod")))
        method->setCurrentIndex(0);
    const QStringList example = {QStringLiteral("100"), QStringLiteral("15"),
                                 QStringLiteral("98"),  QStringLiteral("12"),
                                 QStringLiteral("0.6"), QStringLiteral("20"),
                                 QStringLiteral("80"),  QStringLiteral("95")};
    // The report of the manual's worked example, computed in the interface's language.
    const QStringList italian = ManualExampleReport('.').split(QLatin1Char('\n'));
    // The title must be a whole line of its own, since contains() on a list compares entire
    // entries. It also confirms that the expected report is Italian before it serves as the
    // reference.
    QVERIFY(italian.contains(Utf8(ProgramTitle)));
    f.SetInputs(example);
    f.Click("cmdCompute");
    // Keeps processing events and comparing until the lines agree or the time runs out, so the
    // report need not be complete when the click returns.
    QTRY_COMPARE(f.results.lines, italian);
    // Emptied so that the second comparison sees the English report alone. The count of times
    // shown is not reset, hence the 2 at the end.
    f.results.lines.clear();

    Choose(*f.window, "mnuEnglish");
    // Asked for again after the switch because the example follows the language in use at the time
    // of the call; the list obtained earlier stays Italian.
    const QStringList english = ManualExampleReport('.').split(QLatin1Char('\n'));
    QVERIFY(english.contains(
        QStringLiteral("PELTARO_it.EXE: Testing for dissociations in single-case studies")));
    // The lines are joined again because this phrase is only part of a line, which a search for
    // whole entries would not find.
    QVERIFY(english.join(QLatin1Char('\n'))
                .contains(QStringLiteral("Patient's score on test X expressed as a z score")));
    QCOMPARE(english.size(), italian.size());  // the same layout, only the words differ
    f.SetInputs(example);
    f.Click("cmdCompute");
    QTRY_COMPARE(f.results.lines, english);
    QCOMPARE(f.results.shown, 2);
}

QTEST_MAIN(TestInterfaceLanguage)
#include "tst_interface_language.moc"
