#include "ui/worksheet/worksheet_layout.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>

#include "analysis/input_captions.h"
#include "analysis/program_texts.h"
#include "ui/core_texts.h"
#include "ui/desktop_font.h"
#include "ui/help/help_menu.h"
#include "ui/worksheet/TemplateForm.h"
#include "ui/worksheet/note_field.h"

namespace peltaro {

namespace worksheet_layout {

const char* const DescriptionText = QT_TRANSLATE_NOOP(
    "peltaro::TfrmTemplate",
    "Questo programma accompagna un articolo che i suoi autori hanno pubblicato nel 2005 su "
    "una rivista scientifica. Il programma verifica se la discrepanza tra i punteggi che un "
    "paziente ha ottenuto in due compiti differisce in modo significativo dalla discrepanza che "
    "si osserva in un gruppo di controllo. Fornisce inoltre una stima puntuale di quanto sia "
    "anomala la discrepanza dell'individuo, vale a dire la percentuale stimata della "
    "popolazione che mostrerebbe una discrepanza pi\u00f9 ampia di quella del paziente. "
    "L'utente sceglie il test da applicare facendo clic sul pulsante corrispondente. Se non si "
    "sceglie diversamente, viene applicato il test delle differenze standardizzate rivisto; in "
    "caso di dubbio, si consiglia di leggere l'articolo, che offre una guida alla scelta del "
    "test pi\u00f9 adatto. Infine, il programma verifica se il profilo dei punteggi del "
    "paziente soddisfa i criteri per una dissociazione classica o per una dissociazione forte; "
    "questi criteri rivisti si fondano sui criteri che gli stessi autori avevano proposto per la "
    "prima volta nel 2003. I dati del campione di controllo (medie, deviazioni standard, "
    "correlazione e numerosit\u00e0) vengono salvati nel file peltaro_it.txt: accanto al "
    "programma o, per un programma installato nel sistema, nella cartella dei dati dell'utente "
    "(~/.local/share/peltaro_it). Il programma li rilegge quando l'analisi viene ripetuta con "
    "altri soggetti, cos\u00ec che non "
    "occorra inserirli di nuovo per ogni paziente valutato rispetto allo stesso campione. Per "
    "inserire nuovi dati normativi, fare clic su \"Cancella Dati\". Un sentito ringraziamento "
    "va al traduttore per la traduzione italiana del programma.");

QFont FormFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    return font;
}

QFont BoldFont()
{
    QFont font = FormFont();
    font.setBold(true);
    return font;
}

QFrame* MakePanel(QWidget* parent, const char* name, QFrame::Shadow shadow)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setLineWidth(1);
    return panel;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(BoldFont());
    button->setAutoDefault(false);
    return button;
}

// A control of the dormant modes: hidden and never reachable with the keyboard.
void MakeDormant(QWidget* widget)
{
    widget->setFocusPolicy(Qt::NoFocus);
    widget->hide();
}

QString InputName(int k)
{
    // The eighth input is spelled with a lower-case i.
    return k == 8 ? QStringLiteral("txtinput8") : QStringLiteral("txtInput%1").arg(k);
}

}  // namespace worksheet_layout

using namespace worksheet_layout;

void TfrmTemplate::BuildControls()
{
    setFont(FormFont());
    setFixedSize(ClientWidth, ClientHeight);

    DescripFld = new QPlainTextEdit(this);
    DescripFld->setObjectName(QStringLiteral("DescripFld"));
    DescripFld->setGeometry(Margin, DescriptionTop, InnerWidth, DescriptionHeight);
    DescripFld->setReadOnly(true);
    DescripFld->setFocusPolicy(Qt::ClickFocus);  // the Tab key skips it
    DescripFld->setFrameShape(QFrame::NoFrame);
    DescripFld->setBackgroundRole(QPalette::Window);
    DescripFld->viewport()->setBackgroundRole(QPalette::Window);
    DescripFld->viewport()->setAutoFillBackground(false);
    DescripFld->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(DescripFld, &QPlainTextEdit::textChanged, this, &TfrmTemplate::DescripFldChange);

    Panel3 = MakePanel(this, "Panel3", QFrame::Raised);
    Panel3->setGeometry(Margin, NoteTop, NotePanelWidth, NoteField::CollapsedHeight);
    lblComments = MakeLabel(Panel3, QStringLiteral("lblComments"), QString());
    lblComments->setFont(BoldFont());
    lblComments->setGeometry(8, 2, NotePanelWidth - 12, NoteField::CollapsedHeight - 4);

    Panel1 = MakePanel(this, "Panel1", QFrame::Raised);
    Panel1->setGeometry(Margin, Panel1Top, InnerWidth, Panel1Height);

    GroupBox1 = new QGroupBox(Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(Margin, 8, InnerWidth - 2 * Margin, 54);
    RadioButton1 = new QRadioButton(GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(RowsLeft - Margin, 22, 320, 24);
    RadioButton2 = new QRadioButton(GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(RowsLeft - Margin + 340, 22, 300, 24);
    // The Tab key reaches the choice of test through its checked button only; the arrow keys
    // move between the two (auto-exclusive buttons ignore the focus policy for that).
    for (QRadioButton* button : {RadioButton1, RadioButton2}) {
        connect(button, &QRadioButton::toggled, button, [button](bool checked) {
            button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }

    for (int k = 1; k <= 8; ++k) {
        const int top = FirstRowTop + (k - 1) * RowPitch;
        QLabel* label = MakeLabel(Panel1, QStringLiteral("Label%1").arg(k), QString());
        label->setGeometry(RowsLeft, top, LabelWidth, RowHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(false);
        labels_[static_cast<std::size_t>(k - 1)] = label;

        auto* edit = new QLineEdit(Panel1);
        edit->setObjectName(InputName(k));
        edit->setFont(BoldFont());
        edit->setGeometry(RowsLeft + LabelWidth + EditGap, top, EditWidth, RowHeight);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this, k] { txtInputEdited(k); });
        connect(edit, &QLineEdit::editingFinished, this, &TfrmTemplate::CheckScorePlausibility);
        label->setBuddy(edit);
        inputs_[static_cast<std::size_t>(k - 1)] = edit;
    }

    // The single-letter markers of the sample size and the correlation (dormant).
    const int markerLeft = RowsLeft + LabelWidth + EditGap + EditWidth + 8;
    lblMarkerN = MakeLabel(Panel1, QStringLiteral("lblMarkerN"), QStringLiteral("N"));
    lblMarkerN->setGeometry(markerLeft, FirstRowTop + 5 * RowPitch, 16, RowHeight);
    lblMarkerR = MakeLabel(Panel1, QStringLiteral("lblMarkerR"), QStringLiteral("r"));
    lblMarkerR->setGeometry(markerLeft, FirstRowTop + 4 * RowPitch, 16, RowHeight);

    // The data grid and its captions (dormant while GridMode is off).
    grdData = new QTableWidget(Panel1);
    grdData->setObjectName(QStringLiteral("grdData"));
    grdData->setGeometry(RowsLeft, FirstRowTop, LabelWidth + EditGap + EditWidth, 7 * RowPitch);
    MakeDormant(grdData);
    lblGridColumnsTitle = MakeLabel(Panel1, QStringLiteral("lblGridColumnsTitle"), QString());
    lblGridColumnsTitle->setGeometry(RowsLeft, FirstRowTop - 22, 200, 18);
    for (int c = 1; c <= 6; ++c) {
        QLabel* caption = MakeLabel(Panel1, QStringLiteral("lblCol%1").arg(c), QString());
        caption->setGeometry(RowsLeft + 60 + (c - 1) * 70, FirstRowTop - 22, 64, 18);
        gridColumnLabels_[static_cast<std::size_t>(c - 1)] = caption;
    }
    lblItems = MakeLabel(Panel1, QStringLiteral("lblItems"), QString());
    lblItems->setGeometry(8, FirstRowTop, 100, 18);

    // The notice of a refused key, shown beside the input for a few seconds; it is a label, so
    // it never takes the keyboard.
    lblInputNotice = MakeLabel(Panel1, QStringLiteral("lblInputNotice"), QString());
    lblInputNotice->setWordWrap(true);
    lblInputNotice->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblInputNotice->setMargin(2);
    lblInputNotice->setBackgroundRole(QPalette::ToolTipBase);
    lblInputNotice->setForegroundRole(QPalette::ToolTipText);
    lblInputNotice->setAutoFillBackground(true);
    lblInputNotice->hide();
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setObjectName(QStringLiteral("noticeTimer"));
    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, lblInputNotice, &QLabel::hide);

    pan1 = MakePanel(this, "pan1", QFrame::Sunken);
    pan1->setGeometry(Margin, ButtonPanelTop, InnerWidth, ButtonPanelHeight);
    const int buttonTop = (ButtonPanelHeight - ButtonHeight) / 2;
    // Along the row: "Potenza..." at the left end; "Calcola", "Cancella Dati" and "Esci" in the
    // middle of what is left; "Annulla" (while offered) and the "?" menu at the right end.
    const int helpMenuLeft = InnerWidth - 8 - HelpMenuButtonWidth;
    const int undoLeft = helpMenuLeft - 8 - UndoButtonWidth;
    const int middleLeft = 8 + UndoButtonWidth;
    const int buttonsLeft =
        middleLeft + (undoLeft - middleLeft - 3 * ButtonWidth - 2 * ButtonGap) / 2;
    cmdCompute = MakeButton(pan1, "cmdCompute", QString());
    cmdCompute->setGeometry(buttonsLeft, buttonTop, ButtonWidth, ButtonHeight);
    btnclearData = MakeButton(pan1, "btnclearData", QString());
    btnclearData->setGeometry(buttonsLeft + ButtonWidth + ButtonGap, buttonTop, ButtonWidth,
                              ButtonHeight);
    ExitBtn = MakeButton(pan1, "ExitBtn", QString());
    ExitBtn->setGeometry(buttonsLeft + 2 * (ButtonWidth + ButtonGap), buttonTop, ButtonWidth,
                         ButtonHeight);
    // The "?" menu: the worksheet has no menu bar, so a button opens it. Its mnemonic reaches
    // it; it stays out of the Tab order.
    cmdHelpMenu = MakeButton(pan1, "cmdHelpMenu", QString());
    cmdHelpMenu->setMenu(MakeHelpMenu(this));
    cmdHelpMenu->setGeometry(helpMenuLeft, buttonTop, HelpMenuButtonWidth, ButtonHeight);
    cmdHelpMenu->setFocusPolicy(Qt::ClickFocus);
    // "Annulla", offered for a few seconds after "Cancella Dati".
    cmdUndoClear = MakeButton(pan1, "cmdUndoClear", QString());
    cmdUndoClear->setGeometry(undoLeft, buttonTop, UndoButtonWidth, ButtonHeight);
    cmdUndoClear->hide();
    undoTimer_ = new QTimer(this);
    undoTimer_->setSingleShot(true);
    connect(undoTimer_, &QTimer::timeout, this, &TfrmTemplate::EndUndoOffer);
    connect(cmdUndoClear, &QPushButton::clicked, this, &TfrmTemplate::cmdUndoClearClick);
    // Ctrl+Z where no input or note has the focus (on a button).
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this,
            &TfrmTemplate::cmdUndoClearClick);

    // The power calculator, at the row's left end.
    cmdPower = MakeButton(pan1, "cmdPower", QString());
    cmdPower->setGeometry(8, buttonTop, UndoButtonWidth, ButtonHeight);
    connect(cmdPower, &QPushButton::clicked, this, &TfrmTemplate::cmdPowerClick);

    cmdHelp = MakeButton(pan1, "cmdHelp", QString());
    cmdHelp->setGeometry(InnerWidth - ButtonWidth - 8, buttonTop, ButtonWidth, ButtonHeight);
    MakeDormant(cmdHelp);

    // The matrix-help panel takes the place of the button row when it is shown.
    pnlHelp = MakePanel(this, "pnlHelp", QFrame::Raised);
    pnlHelp->setGeometry(Margin, ButtonPanelTop, InnerWidth, ButtonPanelHeight);
    cmdReturn = MakeButton(pnlHelp, "cmdReturn", QString());
    cmdReturn->setGeometry((InnerWidth - ButtonWidth) / 2, buttonTop, ButtonWidth, ButtonHeight);
    MakeDormant(cmdReturn);

    // The note field lies beside Panel3 and, when expanded, over the top of Panel1.
    memoComments = new NoteField(this);
    memoComments->setObjectName(QStringLiteral("memoComments"));
    QFont noteFont(QStringLiteral("Courier New"));
    noteFont.setStyleHint(QFont::TypeWriter);
    noteFont.setPixelSize(12);
    memoComments->setFont(noteFont);
    memoComments->setGeometry(Margin + NotePanelWidth + 4, NoteTop, InnerWidth - NotePanelWidth - 4,
                              NoteField::CollapsedHeight);
    memoComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoComments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoComments->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoComments->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memoComments->setTabChangesFocus(true);
    lblComments->setBuddy(memoComments);
    memoComments->installEventFilter(this);  // Ctrl+Z after "Cancella Dati"
    connect(memoComments, &NoteField::entered, this, &TfrmTemplate::memoCommentsEnter);
    connect(memoComments, &NoteField::keyReleased, this, &TfrmTemplate::memoCommentsKeyUp);
    connect(memoComments, &NoteField::exited, this, &TfrmTemplate::memoCommentsExit);

    connect(cmdCompute, &QPushButton::clicked, this, &TfrmTemplate::cmdComputeClick);
    // "Calcola" is the default button: Enter in any input runs it. Alt+1 ... Alt+8 put the
    // focus into input 1 ... 8, its text selected.
    cmdCompute->setDefault(true);
    for (int k = 1; k <= 8; ++k) {
        connect(Input(k), &QLineEdit::returnPressed, cmdCompute, &QPushButton::click);
        const auto digit = static_cast<Qt::Key>(Qt::Key_0 + k);
        connect(new QShortcut(QKeySequence(Qt::ALT | digit), this), &QShortcut::activated, this,
                [this, k] { FocusAndSelect(k); });
    }
    connect(btnclearData, &QPushButton::clicked, this, &TfrmTemplate::btnclearDataClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TfrmTemplate::ExitBtnClick);
    // Ctrl+Q, the quit keys of the Linux desktops, is "Esci" (the platform's own list may be
    // empty, as on the offscreen platform).
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            &TfrmTemplate::ExitBtnClick);

    SetTabOrder();

    // The controls above are placed for 13-pixel text; a larger desktop font grows the window.
    memoComments->SetHeightScale(FitDesktopFont(this, FormFont().pixelSize()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmTemplate::RetranslateUi()
{
    setWindowTitle(CoreText(ProgramTitle));
    DescripFld->setPlainText(tr(DescriptionText));
    GroupBox1->setTitle(tr("Scegli..."));
    RadioButton1->setText(tr("Test delle differenze &standardizzate - rivisto"));
    RadioButton2->setText(tr("Test delle differenze &non standardizzate"));
    for (int k = 1; k <= 8; ++k) {
        const QString text = CoreText(InputCaptions[static_cast<std::size_t>(k - 1)]);
        labels_[static_cast<std::size_t>(k - 1)]->setText(text);
        Input(k)->setAccessibleName(text);  // what a screen reader says for the input
    }
    lblComments->setText(CoreText(NoteCaption));
    memoComments->setAccessibleName(lblComments->text());
    lblInputNotice->setAccessibleName(tr("Avviso"));
    cmdCompute->setText(tr("&Calcola"));
    btnclearData->setText(tr("Cancella &Dati"));
    ExitBtn->setText(tr("&Esci"));
    cmdHelpMenu->setText(tr("&?"));
    cmdUndoClear->setText(tr("&Annulla"));
    cmdPower->setText(tr("Po&tenza..."));
    // The dormant controls of the matrix mode, never shown.
    cmdHelp->setText(QStringLiteral("Help with matrix..."));
    cmdReturn->setText(QStringLiteral("Close Help"));
    lblGridColumnsTitle->setText(QStringLiteral("Column names"));
    AddWorksheetHelp(this);
}

void TfrmTemplate::SetTabOrder()
{
    QWidget* order[] = {Input(1),     Input(2),   Input(3),     Input(4),     Input(5),
                        Input(6),     Input(7),   Input(8),     RadioButton1, RadioButton2,
                        memoComments, cmdCompute, btnclearData, ExitBtn,      cmdUndoClear};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    setTabOrder(cmdUndoClear, cmdPower);
}

}  // namespace peltaro
