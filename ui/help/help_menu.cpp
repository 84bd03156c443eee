#include "ui/help/help_menu.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QVariant>
#include <QWhatsThis>

#include "ui/help/about_box.h"
#include "ui/help/manual_window.h"

namespace peltaro {

namespace {

// The property that holds a control's section of the manual.
constexpr char kManualAnchorProperty[] = "peltaroManualAnchor";

QString HelpText(const char* text) { return QCoreApplication::translate("Help", text); }

// "What's this" on a linked control opens the manual at its section instead of a pop-up.
class ManualLinkFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WhatsThis)
            return false;
        auto* control = static_cast<QWidget*>(watched);
        ManualWindow::OpenFor(control, control->property(kManualAnchorProperty).toString());
        return true;
    }
};

void OpenManualAtFocus(QWidget* window)
{
    QWidget* focused = QApplication::focusWidget();
    const QString anchor = focused && focused->window() == window->window()
                               ? focused->property(kManualAnchorProperty).toString()
                               : QString();
    if (!anchor.isEmpty())
        ManualWindow::OpenFor(window, anchor);
    else
        QWhatsThis::enterWhatsThisMode();
}

void SetTip(QWidget* window, const char* name, const QString& tip)
{
    if (auto* control = window->findChild<QWidget*>(QLatin1String(name)))
        control->setToolTip(tip);
}

}  // namespace

QMenu* MakeHelpMenu(QWidget* window)
{
    auto* menu = new QMenu(HelpText("&?"), window);
    menu->setObjectName(QStringLiteral("mnuHelp"));

    QAction* manual = menu->addAction(HelpText("&Manuale"));
    manual->setObjectName(QStringLiteral("mnuManual"));
    manual->setShortcut(QKeySequence::HelpContents);
    QObject::connect(manual, &QAction::triggered, window, [window] { ManualWindow::OpenFor(window); });

    QAction* whatsThis = menu->addAction(HelpText("&Che cos'\u00e8?"));
    whatsThis->setObjectName(QStringLiteral("mnuWhatsThis"));
    whatsThis->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    QObject::connect(whatsThis, &QAction::triggered, window, [window] { OpenManualAtFocus(window); });

    menu->addSeparator();
    QAction* about = menu->addAction(HelpText("&Informazioni su PELTARO..."));
    about->setObjectName(QStringLiteral("mnuAbout"));
    QObject::connect(about, &QAction::triggered, window, [window] { AboutBox::ShowFor(window); });

    // The keys work in the whole window, whether the menu is open or not.
    for (QAction* action : {manual, whatsThis})
        action->setShortcutContext(Qt::WindowShortcut);
    window->addActions({manual, whatsThis});
    return menu;
}

void LinkToManual(QWidget* control, const QString& anchor)
{
    const bool linked = control->property(kManualAnchorProperty).isValid();
    control->setProperty(kManualAnchorProperty, anchor);
    // A "What's this" text makes the control answer in that mode; the filter opens the manual.
    if (control->whatsThis().isEmpty())
        control->setWhatsThis(control->toolTip().isEmpty() ? anchor : control->toolTip());
    if (!linked)
        control->installEventFilter(new ManualLinkFilter(control));
}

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
        const QString name = k == 8 ? QStringLiteral("txtinput8") : QStringLiteral("txtInput%1").arg(k);
        auto* input = worksheet->findChild<QWidget*>(name);
        if (!input)
            continue;
        input->setToolTip(HelpText(inputTips[k - 1]) + QLatin1Char(' ')
                          + HelpText("Al massimo 6 caratteri; Invio calcola (Alt+%1).").arg(k));
        LinkToManual(input, QStringLiteral("dato%1").arg(k));
    }
    SetTip(worksheet, "RadioButton1",
           HelpText("Per due compiti su scale diverse: confronta le differenze tra punti z "
                    "(scelta predefinita)."));
    SetTip(worksheet, "RadioButton2",
           HelpText("Per due compiti nella stessa unit\u00e0 di misura: confronta le "
                    "differenze grezze."));
    SetTip(worksheet, "cmdCompute",
           HelpText("Esegue i test e aggiunge il rapporto nella finestra dei risultati (Invio)."));
    SetTip(worksheet, "btnclearData",
           HelpText("Svuota le caselle e la nota e cancella il file dei dati dei controlli."));
    SetTip(worksheet, "ExitBtn", HelpText("Chiude il programma (Ctrl+Q)."));
    SetTip(worksheet, "cmdUndoClear",
           HelpText("Rimette i dati tolti da \u00abCancella Dati\u00bb (Ctrl+Z)."));
    SetTip(worksheet, "cmdPower",
           HelpText("Calcola la potenza dei test e la numerosit\u00e0 dei controlli necessaria."));
    SetTip(worksheet, "cmdHelpMenu",
           HelpText("Manuale (F1), che cos'\u00e8 (Maiusc+F1), informazioni sul programma."));
    // The method's column.
    SetTip(worksheet, "cboMethod",
           HelpText("Frequentista (la scelta predefinita) o bayesiano, con intervalli "
                    "credibili calcolati per simulazione Monte Carlo."));
    SetTip(worksheet, "txtIterations",
           HelpText("Iterazioni Monte Carlo del metodo bayesiano: da 10000 a 10000000."));
    SetTip(worksheet, "txtSeed",
           HelpText("Seme della simulazione: lo stesso seme d\u00e0 le stesse cifre."));
    SetTip(worksheet, "cboPrior",
           HelpText("Distribuzione a priori del test bayesiano della discrepanza."));
    SetTip(worksheet, "cmdCovariates",
           HelpText("Covariate del caso (metodo bayesiano): il paziente \u00e8 confrontato con "
                    "i controlli di pari covariate."));
    SetTip(worksheet, "cmdInterrupt", HelpText("Ferma il calcolo bayesiano senza rapporto (Esc)."));
    for (const char* name : {"RadioButton1", "RadioButton2"}) {
        if (auto* control = worksheet->findChild<QWidget*>(QLatin1String(name)))
            LinkToManual(control, QStringLiteral("test"));
    }
    for (const char* name : {"cboMethod", "txtIterations", "txtSeed", "cboPrior", "cmdCovariates"}) {
        if (auto* control = worksheet->findChild<QWidget*>(QLatin1String(name)))
            LinkToManual(control, QStringLiteral("bayesiano"));
    }
}

void AddResultsHelp(QWidget* results)
{
    SetTip(results, "cmdSaveOutput", HelpText("Salva tutto il testo in un file (Ctrl+S)."));
    SetTip(results, "cmdClearResults",
           HelpText("Svuota la finestra dei risultati; \u00abAnnulla\u00bb o Ctrl+Z li rimette."));
    SetTip(results, "cmdReturn", HelpText("Torna al foglio di lavoro (Esc)."));
    SetTip(results, "cmdExit", HelpText("Chiude il programma (Ctrl+Q)."));
    SetTip(results, "cmdUndoClear", HelpText("Rimette i risultati cancellati (Ctrl+Z)."));
    if (auto* area = results->findChild<QWidget*>(QStringLiteral("memoResults")))
        LinkToManual(area, QStringLiteral("rapporto"));
}

}  // namespace peltaro
