/*
 * Builds the help menu of a window and ties its controls to sections of the manual. LinkToManual
 * stores a section's anchor as a property of a control; both the event filter it installs and the
 * Shift+F1 action read that property to open the right section. Menu texts are written by
 * HelpMenuTexts, at creation and again at a change of language, while the tips are translated when
 * AddWorksheetHelp or AddResultsHelp runs. Both look controls up by object name and pass over
 * those the window lacks, so the names here must match the ones given to the controls.
 */
#include "ui/help/help_menu.h"

#include <QAbstractButton>
#include <tuple>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QVariant>
#include <QWhatsThis>

#include "ui/help/about_box.h"
#include "ui/help/manual_window.h"
#include "ui/interface_language.h"

namespace peltaro {

namespace {

// The property that holds a control's section of the manual.
constexpr char kManualAnchorProperty[] = "peltaroManualAnchor";

// "What's this" on a linked control opens the manual at its section instead of a pop-up.
class ManualLinkFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WhatsThis)
            return false;
        // The filter is installed only by LinkToManual, on widgets, which makes the cast valid.
        // Returning true ends the event here, so Qt shows no pop-up; other events pass untouched.
        auto* control = static_cast<QWidget*>(watched);
        ManualWindow::OpenFor(control, control->property(kManualAnchorProperty).toString());
        return true;
    }
};

void OpenManualAtFocus(QWidget* window)
{
    // The answer depends on the focus: with the cursor in "txtInput3" the manual opens at "dato3".
    // A focus in another top-level window, no focus, or a control without an anchor gives an empty
    // string, and the user then picks a control with the mouse in What's This mode.
    QWidget* focused = QApplication::focusWidget();
    const QString anchor = focused && focused->window() == window->window()
                               ? focused->property(kManualAnchorProperty).toString()
                               : QString();
    if (!anchor.isEmpty())
        ManualWindow::OpenFor(window, anchor);
    else
        QWhatsThis::enterWhatsThisMode();
}

// Gives the menu's title and items the interface's texts, at once and whenever the language
// changes (the menu receives the change with the other widgets of its window).
class HelpMenuTexts final : public QObject {
public:
    explicit HelpMenuTexts(QMenu* menu)
        : QObject(menu),
          menu_(menu)
    {
        Retranslate();
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == menu_ && event->type() == QEvent::LanguageChange)
            Retranslate();
        // False lets the menu handle the change as well.
        return false;
    }

private:
    void Retranslate()
    {
        const bool english = CurrentInterfaceLanguage() == InterfaceLanguage::English;
        // setChecked does not emit triggered, so marking the current language here does not save
        // or apply it again.
        if (auto* action = menu_->findChild<QAction*>(QStringLiteral("mnuEnglish")))
            action->setChecked(english);
        if (auto* action = menu_->findChild<QAction*>(QStringLiteral("mnuItalian")))
            action->setChecked(!english);
        menu_->setTitle(QCoreApplication::translate("Help", "&?"));
        SetText("mnuManual", QCoreApplication::translate("Help", "&Manuale"));
        SetText("mnuWhatsThis", QCoreApplication::translate("Help", "&Che cos'\u00e8?"));
        SetText("mnuAbout", QCoreApplication::translate("Help", "&Informazioni su PELTARO..."));
    }
    void SetText(const char* name, const QString& text)
    {
        if (auto* action = menu_->findChild<QAction*>(QLatin1String(name)))
            action->setText(text);
    }

    QMenu* menu_;
};

void SetTip(QWidget* window, const char* name, const QString& tip)
{
    // A missing control is skipped, so a window can be built without some of them.
    if (auto* control = window->findChild<QWidget*>(QLatin1String(name)))
        control->setToolTip(tip);
}

}  // namespace

QMenu* MakeHelpMenu(QWidget* window)
{
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("mnuHelp"));

    QAction* manual = menu->addAction(QString());
    manual->setObjectName(QStringLiteral("mnuManual"));
    manual->setShortcut(QKeySequence::HelpContents);
    // `window` is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    QObject::connect(manual, &QAction::triggered, window, [window] { ManualWindow::OpenFor(window); });

    QAction* whatsThis = menu->addAction(QString());
    whatsThis->setObjectName(QStringLiteral("mnuWhatsThis"));
    whatsThis->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    QObject::connect(whatsThis, &QAction::triggered, window, [window] { OpenManualAtFocus(window); });

    menu->addSeparator();
    QAction* about = menu->addAction(QString());
    about->setObjectName(QStringLiteral("mnuAbout"));
    QObject::connect(about, &QAction::triggered, window, [window] { AboutBox::ShowFor(window); });

    // The choice of language, named in both languages (it is not translated) so that a user who
    // reads only one of them finds it; the choice is kept and applied to the open windows at once.
    menu->addSeparator();
    QMenu* language = menu->addMenu(QStringLiteral("&Lingua / Language"));
    language->setObjectName(QStringLiteral("mnuLanguage"));
    // The group is exclusive by default: checking one language unchecks the other.
    auto* languages = new QActionGroup(language);
    for (const auto& [name, text, choice] :
         {std::tuple{"mnuItalian", "&Italiano", InterfaceLanguage::Italian},
          std::tuple{"mnuEnglish", "&English", InterfaceLanguage::English}}) {
        QAction* action = language->addAction(QString::fromUtf8(text));
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setActionGroup(languages);
        // The value is copied into the lambda, which outlives the loop. triggered also comes when
        // the checked language is picked again; that choice is saved, but the open windows are not
        // translated anew.
        QObject::connect(action, &QAction::triggered, window, [value = choice] {
            SaveInterfaceLanguage(value);
            if (CurrentInterfaceLanguage() != value)
                ApplyInterfaceLanguage(value);
        });
    }

    // The keys work in the whole window, whether the menu is open or not.
    for (QAction* action : {manual, whatsThis})
        action->setShortcutContext(Qt::WindowShortcut);
    // A window shortcut also needs its action on a visible widget of that window, and a closed
    // menu is not one.
    window->addActions({manual, whatsThis});
    // Created after all the items, because its constructor already looks them up by name and sets
    // their texts and check marks. The menu is its parent and deletes it.
    new HelpMenuTexts(menu);
    return menu;
}

void LinkToManual(QWidget* control, const QString& anchor)
{
    // Read before setProperty, which makes the property valid: in the other order the filter would
    // never be installed. A second call for the same control changes its section and adds no
    // second filter.
    const bool linked = control->property(kManualAnchorProperty).isValid();
    control->setProperty(kManualAnchorProperty, anchor);
    // A "What's this" text makes the control answer in that mode; the filter opens the manual.
    if (control->whatsThis().isEmpty())
        control->setWhatsThis(control->toolTip().isEmpty() ? anchor : control->toolTip());
    if (!linked)
        control->installEventFilter(new ManualLinkFilter(control));
}

// Call it once the controls exist and have their object names. The tips keep the language of the
// moment of the call; another call writes them again in the current one.
void AddWorksheetHelp(QWidget* worksheet)
{
    // Per input: what it holds, its valid range, its key.
    const char* const inputTips[8] = {
        QT_TRANSLATE_NOOP("Help", "Media dei controlli al test X: qualsiasi numero."),
        QT_TRANSLATE_NOOP("Help", "Deviazione standard dei controlli al test X: maggiore di 0."),
        QT_TRANSLATE_NOOP("Help", "Media dei controlli al test Y: qualsiasi numero."),
        QT_TRANSLATE_NOOP("Help", "Deviazione standard dei controlli al test Y: maggiore di 0."),
        QT_TRANSLATE_NOOP("Help",
                          "Correlazione tra X e Y nei controlli: strettamente tra -1 e 1."),
        QT_TRANSLATE_NOOP("Help", "Numero dei controlli: un intero maggiore di 2."),
        QT_TRANSLATE_NOOP("Help", "Punteggio del paziente al test X, nella scala dei controlli."),
        QT_TRANSLATE_NOOP("Help", "Punteggio del paziente al test Y, nella scala dei controlli."),
    };
    for (int k = 1; k <= 8; ++k) {
        // Names are matched with regard to case, hence the separate spelling for 8. For k = 3 the
        // loop finds "txtInput3", takes inputTips[2], names Alt+3 in the tip and links to "dato3".
        const QString name = k == 8 ? QStringLiteral("txtinput8") : QStringLiteral("txtInput%1").arg(k);
        auto* input = worksheet->findChild<QWidget*>(name);
        if (!input)
            continue;
        // The tip comes before the link, because LinkToManual copies it into an empty What's This
        // text.
        input->setToolTip(
            QCoreApplication::translate("Help", inputTips[k - 1]) + QLatin1Char(' ')
            + QCoreApplication::translate("Help", "Al massimo 6 caratteri; Invio calcola (Alt+%1).")
                  .arg(k));
        LinkToManual(input, QStringLiteral("dato%1").arg(k));
    }
    SetTip(worksheet, "RadioButton1",
           QCoreApplication::translate(
               "Help",
               "Per due compiti su scale diverse: confronta le differenze tra punti z "
               "(scelta predefinita)."));
    SetTip(worksheet, "RadioButton2",
           QCoreApplication::translate(
               "Help",
               "Per due compiti nella stessa unit\u00e0 di misura: confronta le "
               "differenze grezze."));
    SetTip(
        worksheet, "cmdCompute",
        QCoreApplication::translate(
            "Help", "Esegue i test e aggiunge il rapporto nella finestra dei risultati (Invio)."));
    SetTip(worksheet, "btnclearData",
           QCoreApplication::translate(
               "Help", "Svuota le caselle e la nota e cancella il file dei dati dei controlli."));
    SetTip(worksheet, "ExitBtn",
           QCoreApplication::translate("Help", "Chiude il programma (Ctrl+Q)."));
    SetTip(
        worksheet, "cmdUndoClear",
        QCoreApplication::translate("Help", "Rimette i dati tolti da «Cancella Dati» (Ctrl+Z)."));
    SetTip(
        worksheet, "cmdPower",
        QCoreApplication::translate(
            "Help", "Calcola la potenza dei test e la numerosit\u00e0 dei controlli necessaria."));
    SetTip(worksheet, "cmdHelpMenu",
           QCoreApplication::translate(
               "Help", "Manuale (F1), che cos'\u00e8 (Maiusc+F1), informazioni sul programma."));
    // The method's column.
    SetTip(worksheet, "cboMethod",
           QCoreApplication::translate(
               "Help",
               "Frequentista (la scelta predefinita) o bayesiano, con intervalli "
               "credibili calcolati per simulazione Monte Carlo."));
    SetTip(worksheet, "txtIterations",
           QCoreApplication::translate(
               "Help", "Iterazioni Monte Carlo del metodo bayesiano: da 10000 a 10000000."));
    SetTip(worksheet, "txtSeed",
           QCoreApplication::translate(
               "Help", "Seme della simulazione: lo stesso seme d\u00e0 le stesse cifre."));
    SetTip(worksheet, "cboPrior",
           QCoreApplication::translate(
               "Help", "Distribuzione a priori del test bayesiano della discrepanza."));
    SetTip(worksheet, "cmdCovariates",
           QCoreApplication::translate(
               "Help", "Covariate del caso (metodo bayesiano): il paziente \u00e8 confrontato "
                       "con i controlli di pari covariate."));
    SetTip(worksheet, "cmdInterrupt",
           QCoreApplication::translate("Help", "Ferma il calcolo bayesiano senza rapporto (Esc)."));
    // The links come after the tips above for the same reason. Both choices of test share one
    // section.
    for (const char* name : {"RadioButton1", "RadioButton2"}) {
        if (auto* control = worksheet->findChild<QWidget*>(QLatin1String(name)))
            LinkToManual(control, QStringLiteral("test"));
    }
    // The settings of the Bayesian method share a section. Controls with a tip alone, such as
    // cmdCompute, get no anchor here; without one, Shift+F1 on them starts What's This mode.
    for (const char* name : {"cboMethod", "txtIterations", "txtSeed", "cboPrior", "cmdCovariates"}) {
        if (auto* control = worksheet->findChild<QWidget*>(QLatin1String(name)))
            LinkToManual(control, QStringLiteral("bayesiano"));
    }
}

void AddResultsHelp(QWidget* results)
{
    SetTip(results, "cmdSaveOutput",
           QCoreApplication::translate("Help", "Salva tutto il testo in un file (Ctrl+S)."));
    SetTip(results, "cmdClearResults",
           QCoreApplication::translate(
               "Help", "Svuota la finestra dei risultati; «Annulla» o Ctrl+Z li rimette."));
    SetTip(results, "cmdReturn",
           QCoreApplication::translate("Help", "Torna al foglio di lavoro (Esc)."));
    SetTip(results, "cmdExit",
           QCoreApplication::translate("Help", "Chiude il programma (Ctrl+Q)."));
    SetTip(results, "cmdUndoClear",
           QCoreApplication::translate("Help", "Rimette i risultati cancellati (Ctrl+Z)."));
    // No tip is set for this area here; if it has none, LinkToManual uses the anchor "rapporto" as
    // the What's This text, which the filter keeps from being shown.
    if (auto* area = results->findChild<QWidget*>(QStringLiteral("memoResults")))
        LinkToManual(area, QStringLiteral("rapporto"));
}

}  // namespace peltaro
