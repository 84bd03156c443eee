/*
 * Builds the program's main window and connects it to the analysis: the user types the controls'
 * statistics and the patient's scores, and the results go to a separate results window. The
 * constructor creates the widgets, then fills them and reloads the control data saved earlier.
 * "Calcola" passes the form itself to RunAnalysis, which works through the form's methods:
 * ReadRequest gathers the inputs, the test choice and the note, and other methods forward result
 * lines, computed cases and warnings. Loading, saving and clearing take their file places from the
 * same method, so they agree on them. Keystrokes and the note's focus changes come in through one
 * event filter, installed on the inputs and the note field.
 */
#include "ui/worksheet/difflims_Form.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "analysis/compute_request.h"
#include "analysis/input_captions.h"
#include "analysis/input_validation.h"
#include "analysis/run_analysis.h"
#include "analysis/program_texts.h"
#include "ui/platform.h"
#include "ui/results_window_port.h"
#include "ui/worksheet/control_data_file.h"

namespace peltaro {

namespace {

// The paragraph at the top of the worksheet.
const char* const DescriptionText =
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
    "correlazione e numerosit\u00e0) vengono salvati in un file accanto al programma. Il "
    "programma li rilegge quando l'analisi viene ripetuta con altri soggetti, cos\u00ec che non "
    "occorra inserirli di nuovo per ogni paziente valutato rispetto allo stesso campione. Per "
    "inserire nuovi dati normativi, fare clic su \"Cancella Dati\". Un sentito ringraziamento "
    "va al traduttore per la traduzione italiana del programma.";

const char* const ExitQuestion = "Uscita dal programma?";

// Geometry of the worksheet, in pixels of the client area (792 x 573), top to bottom:
// description, note row, test choice and the eight input rows, button row.
constexpr int Margin = 12;
constexpr int InnerWidth = TfrmTemplate::ClientWidth - 2 * Margin;  // 768
constexpr int DescriptionTop = 8;
constexpr int DescriptionHeight = 94;
constexpr int NoteTop = 110;
constexpr int NotePanelWidth = 80;
constexpr int Panel1Top = 143;
constexpr int Panel1Height = 334;
// Counted from the left edge of Panel1, not of the window. An input field therefore starts at 124
// + 441 + 10 = 575 and ends at 631, inside the panel's width of 768.
constexpr int RowsLeft = 124;     // x of the labels inside Panel1
constexpr int LabelWidth = 441;
constexpr int EditGap = 10;
constexpr int EditWidth = 56;
constexpr int RowHeight = 24;
constexpr int FirstRowTop = 72;
// Eight rows must fit into Panel1: the last one starts at 72 + 7 * 32 = 296 and ends at 320, below
// the panel height of 334. A larger pitch or another row needs a higher Panel1Height, which in
// turn moves the button row down.
constexpr int RowPitch = 32;
constexpr int ButtonPanelTop = Panel1Top + Panel1Height + 8;
// Takes what is left of the client area: the button row starts at 143 + 334 + 8 = 485, so its
// height is 573 - 485 - 8 = 80. It shrinks whenever Panel1 grows.
constexpr int ButtonPanelHeight = TfrmTemplate::ClientHeight - ButtonPanelTop - 8;
constexpr int ButtonWidth = 150;
constexpr int ButtonHeight = 34;
constexpr int ButtonGap = 40;

// The size is set in pixels, not points, because the controls are placed at fixed pixel positions;
// a point size would grow with the screen's resolution setting and no longer fit the fields.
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

// The new panel belongs to `parent`, which deletes it; the same holds for the labels and buttons
// made by the two functions below.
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

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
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

}  // namespace

// The flags list the title bar buttons one by one and leave out the maximize button, as the window
// has a fixed size. BuildControls must run before FormCreate, which uses the widgets without
// checking their pointers, and programDirectory_ must be set before both, since FormCreate ends by
// looking for the data file.
TfrmTemplate::TfrmTemplate(Platform& platform, ResultsWindowPort& results, char decimalSeparator,
                           QString programDirectory, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      platform_(platform),
      results_(results),
      decimalSeparator_(decimalSeparator),
      programDirectory_(std::move(programDirectory))
{
    setObjectName(QStringLiteral("frmTemplate"));
    BuildControls();
    FormCreate();
}

TfrmTemplate::~TfrmTemplate() = default;

QString TfrmTemplate::ExecutableDirectory()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

QString TfrmTemplate::ProgramDirectory() const { return programDirectory_; }

// LoadPreviousData, SaveCurrentData and btnclearDataClick ask here for the places of the data
// file, so a change of name or directory reaches the three together.
ControlDataPlaces TfrmTemplate::DataFilePlaces() const
{
    const QString fileName =
        QString::fromUtf8(DataFileName.data(), qsizetype(DataFileName.size()));
    return ControlDataPlacesOf(programDirectory_, fileName);
}

// Creates the widgets and their connections but gives the inputs, their captions and the
// description no text yet; FormCreate does that once everything exists.
void TfrmTemplate::BuildControls()
{
    setFont(FormFont());
    setFixedSize(ClientWidth, ClientHeight);
    // Must follow setFixedSize, because rect() supplies half the window's size. On a free screen
    // area of 1920 x 1080 at the origin the centres are (959, 539) and (395, 286), so the window
    // moves to (564, 253). Without a primary screen the window system chooses the place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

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
    // Connected before FormCreate sets the description, so that setting the text also chooses the
    // scroll bar.
    connect(DescripFld, &QPlainTextEdit::textChanged, this, &TfrmTemplate::DescripFldChange);

    Panel3 = MakePanel(this, "Panel3", QFrame::Raised);
    Panel3->setGeometry(Margin, NoteTop, NotePanelWidth, NoteCollapsedHeight);
    lblComments = MakeLabel(Panel3, QStringLiteral("lblComments"), QString());
    lblComments->setFont(BoldFont());
    lblComments->setGeometry(8, 2, NotePanelWidth - 12, NoteCollapsedHeight - 4);

    Panel1 = MakePanel(this, "Panel1", QFrame::Raised);
    Panel1->setGeometry(Margin, Panel1Top, InnerWidth, Panel1Height);

    GroupBox1 = new QGroupBox(QStringLiteral("Scegli..."), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(Margin, 8, InnerWidth - 2 * Margin, 54);
    // Both buttons have GroupBox1 as their parent, and that alone makes them exclude each other; a
    // button moved to another parent could be checked at the same time as the other one.
    RadioButton1 = new QRadioButton(
        QStringLiteral("Test delle differenze standardizzate - rivisto"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // GroupBox1 itself starts Margin pixels inside Panel1, so the margin is subtracted: 124 - 12 =
    // 112 in the box lines the button up with the row labels at 124 in the panel.
    RadioButton1->setGeometry(RowsLeft - Margin, 22, 320, 24);
    RadioButton2 = new QRadioButton(
        QStringLiteral("Test delle differenze non standardizzate"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(RowsLeft - Margin + 340, 22, 300, 24);
    // The Tab key reaches the choice of test through its checked button only; the arrow keys
    // move between the two (auto-exclusive buttons ignore the focus policy for that).
    for (QRadioButton* button : {RadioButton1, RadioButton2}) {
        // The handler runs only when a button's state changes, so the starting focus policies
        // depend on FormCreate, which checks the first button after this connection exists.
        connect(button, &QRadioButton::toggled, button, [button](bool checked) {
            button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }

    for (int k = 1; k <= 8; ++k) {
        // k counts from 1 and the arrays from 0. Input 1 lies at 72, input 5 at 72 + 4 * 32 = 200.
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
        // Sends the field's key events through eventFilter before the field sees them, which is
        // what lets a refused character be swallowed.
        edit->installEventFilter(this);
        inputs_[static_cast<std::size_t>(k - 1)] = edit;
    }

    // The single-letter markers of the sample size and the correlation (dormant).
    const int markerLeft = RowsLeft + LabelWidth + EditGap + EditWidth + 8;
    lblMarkerN = MakeLabel(Panel1, QStringLiteral("lblMarkerN"), QStringLiteral("N"));
    // The factor counts rows from 0, so 5 puts this marker beside input 6 and the 4 below puts the
    // other one beside input 5.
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

    pan1 = MakePanel(this, "pan1", QFrame::Sunken);
    pan1->setGeometry(Margin, ButtonPanelTop, InnerWidth, ButtonPanelHeight);
    const int buttonTop = (ButtonPanelHeight - ButtonHeight) / 2;
    // Centres three buttons and the two gaps between them: (768 - 450 - 80) / 2 = 119, which
    // places the buttons at 119, 309 and 499.
    const int buttonsLeft = (InnerWidth - 3 * ButtonWidth - 2 * ButtonGap) / 2;
    cmdCompute = MakeButton(pan1, "cmdCompute", "Calcola");
    cmdCompute->setGeometry(buttonsLeft, buttonTop, ButtonWidth, ButtonHeight);
    btnclearData = MakeButton(pan1, "btnclearData", "Cancella Dati");
    btnclearData->setGeometry(buttonsLeft + ButtonWidth + ButtonGap, buttonTop, ButtonWidth,
                              ButtonHeight);
    ExitBtn = MakeButton(pan1, "ExitBtn", "Esci");
    ExitBtn->setGeometry(buttonsLeft + 2 * (ButtonWidth + ButtonGap), buttonTop, ButtonWidth,
                         ButtonHeight);
    cmdHelp = MakeButton(pan1, "cmdHelp", "Help with matrix...");
    cmdHelp->setGeometry(InnerWidth - ButtonWidth - 8, buttonTop, ButtonWidth, ButtonHeight);
    MakeDormant(cmdHelp);

    // The matrix-help panel takes the place of the button row when it is shown.
    pnlHelp = MakePanel(this, "pnlHelp", QFrame::Raised);
    pnlHelp->setGeometry(Margin, ButtonPanelTop, InnerWidth, ButtonPanelHeight);
    cmdReturn = MakeButton(pnlHelp, "cmdReturn", "Close Help");
    cmdReturn->setGeometry((InnerWidth - ButtonWidth) / 2, buttonTop, ButtonWidth, ButtonHeight);
    MakeDormant(cmdReturn);

    // The note field lies beside Panel3 and, when expanded, over the top of Panel1.
    memoComments = new QPlainTextEdit(this);
    // The field is a child of the window and not of Panel1 or Panel3, since a child widget is
    // clipped to its parent and could not grow across the panels.
    memoComments->setObjectName(QStringLiteral("memoComments"));
    QFont noteFont(QStringLiteral("Courier New"));
    noteFont.setStyleHint(QFont::TypeWriter);
    noteFont.setPixelSize(12);
    memoComments->setFont(noteFont);
    memoComments->setGeometry(Margin + NotePanelWidth + 4, NoteTop,
                              InnerWidth - NotePanelWidth - 4, NoteCollapsedHeight);
    // A scroll bar that is always there keeps the text width constant. If it came and went with
    // the height, the lines would wrap differently when the field expands, and DisplayedNoteLines
    // would return other lines.
    memoComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoComments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoComments->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than the field is broken instead of running out of sight, as there is no
    // horizontal scroll bar.
    memoComments->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab leaves the field instead of typing a tab character; without this the tab order would end
    // here for a keyboard user.
    memoComments->setTabChangesFocus(true);
    memoComments->installEventFilter(this);
    // contentsChange is used because it tells where text was added and how much, which
    // LimitNoteLength needs to decide what to cut; textChanged carries neither.
    connect(memoComments->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int charsAdded) { LimitNoteLength(position, charsAdded); });

    connect(cmdCompute, &QPushButton::clicked, this, &TfrmTemplate::cmdComputeClick);
    connect(btnclearData, &QPushButton::clicked, this, &TfrmTemplate::btnclearDataClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TfrmTemplate::ExitBtnClick);

    // Comes last because the chain refers to widgets created throughout this method.
    SetTabOrder();
}

void TfrmTemplate::SetTabOrder()
{
    // The description and the controls of the dormant modes are left out on purpose of the order:
    // they are not meant to be reached with Tab. A new control has to be inserted here at its
    // place.
    QWidget* order[] = {Input(1),     Input(2),     Input(3),   Input(4),     Input(5),
                        Input(6),     Input(7),     Input(8),   RadioButton1, RadioButton2,
                        memoComments, cmdCompute,   btnclearData, ExitBtn};
    // setTabOrder links two widgets at a time, so the 14 entries need 13 calls, made from first to
    // last; each call builds on the link made before it.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// Puts the window into its starting state. The order matters at the end: the saved values are
// loaded last, because ClearInputs would otherwise wipe them.
void TfrmTemplate::FormCreate()
{
    // 1. The matrix-help panel and its button.
    pnlHelp->hide();
    cmdReturn->hide();
    // 2, 3. Empty note field and inputs.
    memoComments->clear();
    ClearInputs();
    // 4. The grid's column captions.
    lblGridColumnsTitle->hide();
    for (QLabel* caption : gridColumnLabels_)
        caption->hide();
    lblItems->hide();
    // 5. Caption.
    setWindowTitle(QString::fromUtf8(ProgramTitle.data(), qsizetype(ProgramTitle.size())));
    // 6. Description; DescripFldChange chooses its scroll bar.
    DescripFld->setPlainText(QString::fromUtf8(DescriptionText));
    // 7. Captions; the markers stay hidden.
    for (int k = 1; k <= 8; ++k) {
        const std::string_view caption = InputCaptions[static_cast<std::size_t>(k - 1)];
        labels_[static_cast<std::size_t>(k - 1)]->setText(
            QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    }
    lblComments->setText(QString::fromUtf8(NoteCaption.data(), qsizetype(NoteCaption.size())));
    MakeDormant(lblMarkerN);
    MakeDormant(lblMarkerR);
    // 8. The grid's size; the other configuration values are the class constants.
    lblGridColumnsTitle->setText(QStringLiteral("Column names"));
    // The grid gets its size even while it is hidden, so GridMode alone decides whether it
    // appears.
    grdData->setColumnCount(GridColumns);
    grdData->setRowCount(GridRows);
    // 9. Controls of the dormant modes.
    cmdHelp->setVisible(MatrixMode != 0);
    grdData->setVisible(GridMode != 0);

    // Checking the button emits toggled, whose handler gives it the focus policy that Tab needs.
    RadioButton1->setChecked(true);
    // Set by hand because this button starts unchecked and has not been toggled, so its handler
    // has not run; without this line Tab would stop at it as well.
    RadioButton2->setFocusPolicy(Qt::ClickFocus);

    // 10. The control-sample data file.
    LoadPreviousData();
}

// Empties the eight fields, hidden ones included; the choice of test is not touched.
void TfrmTemplate::ClearInputs()
{
    for (QLineEdit* edit : inputs_)
        edit->clear();
}

// ---- Data file --------------------------------------------------------------------------

void TfrmTemplate::LoadPreviousData()
{
    // An empty path means there is no file to read, and the inputs then simply stay empty with no
    // message.
    const QString path = ControlDataReadPath(DataFilePlaces());
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // A file that cannot be opened is reported, but the window still comes up with empty
            // inputs and goes on to set their visibility below.
            platform_.error(this, file.errorString());
        } else {
            const ControlValues read = ReadControlValues(file.readAll(), SavedInputCount);
            file.close();
            // The values that were returned are shown even when the reading is marked as failed,
            // and the error is told afterwards. values[0] goes to input 1, values[1] to input 2
            // and so on.
            for (std::size_t i = 0; i < read.values.size(); ++i)
                Input(static_cast<int>(i) + 1)->setText(FormatSavedValue(read.values[i]));
            if (read.failed)
                platform_.error(this, QLatin1String(InvalidNumericInputText));
        }
    }
    // Runs whether or not a file was read. Fields beyond InputCount are hidden together with their
    // labels, and FormShow relies on this when it looks for the next field.
    for (int k = 1; k <= 8; ++k) {
        const bool shown = k <= InputCount;
        Input(k)->setVisible(shown);
        labels_[static_cast<std::size_t>(k - 1)]->setVisible(shown);
    }
}

// Takes the texts as they stand in the fields, in input order from 1 to 8, without converting them
// to numbers here; ControlDataContent turns the list into the file's content.
void TfrmTemplate::SaveCurrentData()
{
    QStringList texts;
    for (QLineEdit* edit : inputs_)
        texts.append(edit->text());
    SaveControlDataFile(DataFilePlaces(), ControlDataContent(texts));
}

// Clears at once, without asking. The data file is removed too, otherwise the old values would be
// back at the next start; the chosen test stays as it is.
void TfrmTemplate::btnclearDataClick()
{
    ClearInputs();
    memoComments->clear();
    RemoveControlDataFiles(DataFilePlaces());  // a file that cannot be deleted stays, silently
    grdData->clearContents();
    Input(1)->setFocus();
}

// ---- Compute ----------------------------------------------------------------------------

void TfrmTemplate::cmdComputeClick()
{
    RunCommand(this, platform_, [this] { RunAnalysis(*this); });
}

// Collects the case as typed, as UTF-8 text; nothing is checked or converted to numbers in this
// method.
ComputeRequest TfrmTemplate::ReadRequest()
{
    std::array<std::string, kInputSlots> texts;
    for (int k = 1; k <= 8; ++k)
        texts[static_cast<std::size_t>(k - 1)] = Input(k)->text().toStdString();
    // The note is passed on as the lines seen on screen, so a long paragraph that wraps into three
    // lines gives three entries and not one.
    std::vector<std::string> noteLines;
    for (const QString& line : DisplayedNoteLines())
        noteLines.push_back(line.toStdString());
    // Only the second button is asked: as long as it is not checked, the revised standardized test
    // applies, which is also the choice the window starts with.
    return MakeComputeRequest(texts, std::move(noteLines),
                              RadioButton2->isChecked() ? TestChoice::Unstandardized
                                                        : TestChoice::RevisedStandardized,
                              decimalSeparator_);
}

// Numbers outside 1 to 8 are ignored, so they never reach Input.
void TfrmTemplate::FocusInput(int k)
{
    if (k >= 1 && k <= 8)
        Input(k)->setFocus();
}

void TfrmTemplate::ShowResultsWindow() { results_.ShowResultsWindow(); }

// Hiding raises no close event, so closeEvent does not run and the program goes on while the
// results are on screen.
void TfrmTemplate::HideWorksheet() { hide(); }

void TfrmTemplate::SetResultsCaption(const std::string& caption)
{
    results_.SetResultsCaption(QString::fromStdString(caption));
}

int TfrmTemplate::ResultsLineCount() { return results_.ResultsLineCount(); }

// Converts from UTF-8 and hands the lines over in one call, in their order.
void TfrmTemplate::AppendResultLines(const std::vector<std::string>& lines)
{
    QStringList converted;
    converted.reserve(qsizetype(lines.size()));
    for (const std::string& line : lines)
        converted.append(QString::fromStdString(line));
    results_.AppendResultLines(converted);
}

void TfrmTemplate::CaseComputed(const ComputedCase& computed)
{
    results_.AddComputedCase(computed);
}

void TfrmTemplate::ShowWarning(const std::string& text)
{
    platform_.warn(this, QString::fromStdString(text));
}

void TfrmTemplate::Beep() { platform_.beep(); }

// ---- Showing, activating, leaving ---------------------------------------------------------

void TfrmTemplate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())  // not when the window is merely restored
        FormShow();
}

void TfrmTemplate::FormShow()
{
    // An empty first input is taken to mean that no control data was loaded, so typing starts at
    // the top.
    if (Input(1)->text().isEmpty()) {
        Input(1)->setFocus();
        return;
    }
    raise();
    activateWindow();
    // The input after the saved ones takes the next patient's first score.
    if (SavedInputCount >= 1 && SavedInputCount <= 7) {
        // The range test above keeps `next` between 2 and 8, a valid input number.
        const int next = SavedInputCount + 1;
        // isHidden is true only for a field that was hidden explicitly, so it answers correctly
        // even if the window itself is not yet on screen. If the next field is hidden, the last
        // saved one takes the focus instead.
        Input(Input(next)->isHidden() ? SavedInputCount : next)->setFocus();
    }
}

void TfrmTemplate::changeEvent(QEvent* event)
{
    // The base class handles the event first. ActivationChange arrives both when the window
    // becomes active and when it stops being so, hence the test of isActiveWindow below.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmTemplate::FormActivate()
{
    // Activation concerns only the data grid, which this configuration never shows.
}

void TfrmTemplate::closeEvent(QCloseEvent* event)
{
    // The worksheet is the main window: its close box ends the program at once.
    event->accept();
    platform_.quit();
}

void TfrmTemplate::ExitBtnClick()
{
    // Only this button asks first; the window's close box ends the program without a question. Any
    // answer but yes leaves the window unchanged.
    if (platform_.askYesNo(this, QString::fromUtf8(ExitQuestion)))
        platform_.quit();
}

void TfrmTemplate::DescripFldChange()
{
    // Compares the number of characters, not the height of the text, so a change of font or field
    // size does not alter the outcome. A text exactly as long as the limit gets no scroll bar.
    DescripFld->setVerticalScrollBarPolicy(DescripFld->toPlainText().size()
                                                   > DescriptionScrollLimit
                                               ? Qt::ScrollBarAlwaysOn
                                               : Qt::ScrollBarAlwaysOff);
}

// ---- Inputs: keystroke filter and length limit ---------------------------------------------

bool TfrmTemplate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == memoComments) {
        // The cast is valid only for focus events. As a function it is evaluated only after the
        // type test in each condition has passed; computed up front it would read other events as
        // focus events.
        const auto reason = [event] { return static_cast<QFocusEvent*>(event)->reason(); };
        // Switching windows (a message box, another program) and pop-up menus move the focus
        // without leaving the field.
        if (type == QEvent::FocusIn && reason() != Qt::ActiveWindowFocusReason
            && reason() != Qt::PopupFocusReason)
            memoCommentsEnter();
        else if (type == QEvent::FocusOut && reason() != Qt::ActiveWindowFocusReason
                 && reason() != Qt::PopupFocusReason)
            memoCommentsExit();
        else if (type == QEvent::KeyRelease)
            memoCommentsKeyUp(static_cast<QKeyEvent*>(event));
        // The note field's events are only observed, never held back, so the field still handles
        // them itself.
        return false;
    }
    // Past this point the event is a key event, which makes the cast to QKeyEvent below valid.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;

    using PressHandler = bool (TfrmTemplate::*)(QKeyEvent*);
    using ReleaseHandler = void (TfrmTemplate::*)(QKeyEvent*);
    // Both tables are in the order of inputs_: entry 4 belongs to inputs_[4], which is input 5,
    // and leads through txtInput5KeyPress to InputKeyPress(5). Changing the order in one place
    // alone would send keys to another input's handler.
    static constexpr PressHandler pressHandlers[8] = {
        &TfrmTemplate::txtInput1KeyPress, &TfrmTemplate::txtInput2KeyPress,
        &TfrmTemplate::txtInput3KeyPress, &TfrmTemplate::txtInput4KeyPress,
        &TfrmTemplate::txtInput5KeyPress, &TfrmTemplate::txtInput6KeyPress,
        &TfrmTemplate::txtInput7KeyPress, &TfrmTemplate::txtinput8KeyPress};
    static constexpr ReleaseHandler releaseHandlers[8] = {
        &TfrmTemplate::txtInput1KeyUp, &TfrmTemplate::txtInput2KeyUp,
        &TfrmTemplate::txtInput3KeyUp, &TfrmTemplate::txtInput4KeyUp,
        &TfrmTemplate::txtInput5KeyUp, &TfrmTemplate::txtInput6KeyUp,
        &TfrmTemplate::txtInput7KeyUp, &TfrmTemplate::txtinput8KeyUp};
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (watched != inputs_[i])
            continue;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress)
            return (this->*pressHandlers[i])(keyEvent);
        (this->*releaseHandlers[i])(keyEvent);
        return false;
    }
    return false;
}

// The press handlers return true to swallow the key and false to let the field have it;
// eventFilter passes the answer on to Qt.
bool TfrmTemplate::txtInput1KeyPress(QKeyEvent* event) { return InputKeyPress(1, event); }
bool TfrmTemplate::txtInput2KeyPress(QKeyEvent* event) { return InputKeyPress(2, event); }
bool TfrmTemplate::txtInput3KeyPress(QKeyEvent* event) { return InputKeyPress(3, event); }
bool TfrmTemplate::txtInput4KeyPress(QKeyEvent* event) { return InputKeyPress(4, event); }
bool TfrmTemplate::txtInput5KeyPress(QKeyEvent* event) { return InputKeyPress(5, event); }
bool TfrmTemplate::txtInput6KeyPress(QKeyEvent* event) { return InputKeyPress(6, event); }
bool TfrmTemplate::txtInput7KeyPress(QKeyEvent* event) { return InputKeyPress(7, event); }
bool TfrmTemplate::txtinput8KeyPress(QKeyEvent* event) { return InputKeyPress(8, event); }
// The release handlers return nothing, because the field always receives the release.
void TfrmTemplate::txtInput1KeyUp(QKeyEvent*) { InputKeyUp(1); }
void TfrmTemplate::txtInput2KeyUp(QKeyEvent*) { InputKeyUp(2); }
void TfrmTemplate::txtInput3KeyUp(QKeyEvent*) { InputKeyUp(3); }
void TfrmTemplate::txtInput4KeyUp(QKeyEvent*) { InputKeyUp(4); }
void TfrmTemplate::txtInput5KeyUp(QKeyEvent*) { InputKeyUp(5); }
void TfrmTemplate::txtInput6KeyUp(QKeyEvent*) { InputKeyUp(6); }
void TfrmTemplate::txtInput7KeyUp(QKeyEvent*) { InputKeyUp(7); }
void TfrmTemplate::txtinput8KeyUp(QKeyEvent*) { InputKeyUp(8); }

// The number of the input is not used: the eight fields share the same character filter.
bool TfrmTemplate::InputKeyPress(int /*k*/, QKeyEvent* event)
{
    // Keys that type no character (arrows, function keys, Delete, modifiers) pass untouched.
    const QString text = event->text();
    // Backspace and Tab usually carry a control character as their text, so unlike the arrows they
    // do reach FilterInputKey, and the filter decides about them.
    if (text.isEmpty() || event->key() == Qt::Key_Delete)
        return false;
    // One event can carry several characters; a single refused one swallows the whole event. For
    // example, 'é' (0xE9) is passed on as its 8-bit code, while the euro sign (0x20AC) is tested
    // as '?'.
    for (const QChar ch : text) {
        // A character outside the 8-bit range can never be accepted; '?' stands for it.
        const char key = ch.unicode() < 0x100 ? static_cast<char>(ch.unicode()) : '?';
        if (FilterInputKey(key, *this) == '\0')
            return true;  // swallowed: the edit never sees it
    }
    return false;
}

// Works on release because by then the field already contains the typed character, while at the
// press it does not.
void TfrmTemplate::InputKeyUp(int k)
{
    QLineEdit* edit = Input(k);
    const std::string text = edit->text().toStdString();
    const std::string limited = LimitInputLength(text, *this);
    // The text is set only when it was really shortened, since setText moves the cursor to the end
    // and would disturb editing at every key. The selection lets the next typed character replace
    // the whole entry.
    if (limited != text) {
        edit->setText(QString::fromStdString(limited));
        edit->selectAll();
    }
}

// ---- Note field -------------------------------------------------------------------------

QStringList TfrmTemplate::DisplayedNoteLines() const
{
    QStringList lines;
    const QTextDocument* document = memoComments->document();
    // The cast gives null if the document has another kind of layout; the paragraphs are then not
    // laid out here, and one without lines is returned whole below.
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Only the last paragraph can be skipped. A note of "a", an empty line, "b" and a final
        // line break gives three lines: "a", "" and "b". An empty field gives no lines at all.
        if (!block.next().isValid() && text.isEmpty())
            break;  // the empty line after a final line break (or an empty field)
        if (layout)
            layout->ensureBlockLayout(block);
        // A plain text document lays out its paragraphs only when needed, so without the call
        // above the layout could still have no lines, for example for text that has not been
        // displayed yet.
        const QTextLayout* textLayout = block.layout();
        if (!textLayout || textLayout->lineCount() == 0) {
            lines.append(text);
            continue;
        }
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            // textStart counts from the beginning of the paragraph, matching `text`. Joined
            // together, the pieces of a wrapped paragraph give it back in full.
            lines.append(text.mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}

void TfrmTemplate::memoCommentsEnter()
{
    // Counts wrapped lines too, so a single long paragraph also opens the field; a note of one
    // line leaves it small.
    if (DisplayedNoteLines().size() > 1)
        SetNoteHeight(NoteExpandedHeight);
}

void TfrmTemplate::memoCommentsKeyUp(QKeyEvent* event)
{
    // Enter needs its own test: after "a" and Enter, DisplayedNoteLines still returns one line,
    // because it leaves out the empty last one, yet the cursor already stands on a second line
    // that must be visible.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter || DisplayedNoteLines().size() > 1)
        SetNoteHeight(NoteExpandedHeight);
}

// Shrinks the field whatever it contains; the text stays and is reachable by scrolling.
void TfrmTemplate::memoCommentsExit() { SetNoteHeight(NoteCollapsedHeight); }

void TfrmTemplate::SetNoteHeight(int height)
{
    memoComments->resize(memoComments->width(), height);
    memoComments->raise();  // grows over the top of Panel1, never under it
}

void TfrmTemplate::LimitNoteLength(int position, int charsAdded)
{
    // Removing text below changes the document and so calls this method again from inside; the
    // flag makes that inner call return at once.
    if (limitingNote_)
        return;
    QTextDocument* document = memoComments->document();
    // Qt counts the closing paragraph separator as a character: an empty note has a characterCount
    // of 1 and a length of 0. Line breaks count towards the limit.
    const int length = document->characterCount() - 1;  // without the closing separator
    const int excess = length - NoteMaxLength;
    if (excess <= 0)
        return;
    // Drop the end of what was just added; what stood there before stays.
    const int end = std::min(position + charsAdded, length);
    // With a limit of 100, pasting 10 characters at position 20 into a note of 95 gives length 105
    // and excess 5; end is 30 and start 25, so the last five pasted characters go. The lower bound
    // `position` protects the text before the insertion, and `end` is capped at the length so that
    // the closing separator is not selected.
    const int start = std::max(position, end - excess);
    limitingNote_ = true;
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Must be reset after the removal, or the limit would no longer apply to later typing.
    limitingNote_ = false;
}

}  // namespace peltaro
