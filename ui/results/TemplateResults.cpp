#include "ui/results/TemplateResults.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "analysis/program_texts.h"
#include "ui/core_texts.h"
#include "ui/desktop_font.h"
#include "ui/error_texts.h"
#include "ui/help/help_menu.h"
#include "ui/results/case_chart_window.h"
#include "ui/results/page_frame.h"
#include "ui/results/results_file.h"
#include "ui/results/results_pdf.h"

namespace peltaro {

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 554;
constexpr int kTextWidth = 749;
constexpr int kTextHeight = 452;
constexpr int kTextPanelHeight = 472;
constexpr int kPrintPointSize = 8;
constexpr int kDesignPixelSize = 13;  // the text size the window's sizes are drawn for
constexpr int kReportPixelSize = 12;  // the report's text at that size

// A text document separates its blocks with U+2029 and keeps U+2028 for a line break inside a
// block; the results text and its file know only '\n'.
QString WithNewlines(QString text)
{
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

QPushButton* MakeButton(const char* objectName, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(true);  // Enter clicks the button that has the focus
    return button;
}

}  // namespace

TfrmTemplateResults::TfrmTemplateResults(Platform& platform, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      platform_(platform)
{
    setObjectName(QStringLiteral("frmTemplateResults"));
    CreateControls();
    FormCreate();
}

void TfrmTemplateResults::CreateControls()
{
    // The text panel takes what the window gains when it is resized; the button panel keeps its
    // height, and the buttons their room for their captions at any font.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    auto* panels = new QVBoxLayout(client);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(0);

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panels->addWidget(Panel1, 1);

    memoResults = new QPlainTextEdit(Panel1);
    memoResults->setObjectName(QStringLiteral("memoResults"));
    auto* textLayout = new QVBoxLayout(Panel1);
    const int sideMargin = (kClientWidth - kTextWidth) / 2;
    const int topMargin = (kTextPanelHeight - kTextHeight) / 2;
    const int frame = Panel1->frameWidth();  // the margins lie inside the panel's frame
    textLayout->setContentsMargins(sideMargin - frame, topMargin - frame,
                                   kClientWidth - kTextWidth - sideMargin - frame,
                                   kTextPanelHeight - kTextHeight - topMargin - frame);
    textLayout->addWidget(memoResults);
    QFont fixedPitch(QStringLiteral("Courier New"));
    fixedPitch.setStyleHint(QFont::TypeWriter);
    // 12 pixels, or more at a desktop font larger than the 13 pixels the window is drawn for.
    const qreal scale = DesktopFontScale(kDesignPixelSize);
    fixedPitch.setPixelSize(kReportPixelSize);
    memoResults->setFont(ScaledPixelFont(fixedPitch, scale,
                                         static_cast<int>(std::lround(DesktopFontPixelSize()))));
    memoResults->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoResults->setTabChangesFocus(true);
    // Black text on the light background it needs, also under a dark desktop theme, and a
    // selection drawn the same with or without the focus: "Selezione di stampa" is used from
    // the menu, after the area has been left.
    QPalette palette = memoResults->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::darkGray);
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
    memoResults->setPalette(palette);

    Panel2 = new QFrame(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setMinimumHeight(kClientHeight - kTextPanelHeight);
    panels->addWidget(Panel2, 0);

    cmdSaveOutput = MakeButton("cmdSaveOutput", Panel2);
    cmdClearResults = MakeButton("cmdClearResults", Panel2);
    cmdReturn = MakeButton("cmdReturn", Panel2);
    cmdExit = MakeButton("cmdExit", Panel2);
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->setSpacing(24);
    for (QPushButton* button : {cmdSaveOutput, cmdClearResults, cmdReturn, cmdExit}) {
        button->setMinimumHeight(33);
        buttons->addWidget(button);
    }

    File1 = menuBar()->addMenu(QString());
    File1->setObjectName(QStringLiteral("File1"));
    mnuPrint = File1->addAction(QString());
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrint->setShortcut(QKeySequence::Print);
    mnuPrintSelection = File1->addAction(QString());
    mnuPrintSelection->setObjectName(QStringLiteral("mnuPrintSelection"));
    // The system's print dialog (printer, copies, pages); "Stampa tutto" stays the direct print.
    mnuPrintDialog = File1->addAction(QString());
    mnuPrintDialog->setObjectName(QStringLiteral("mnuPrintDialog"));
    mnuExportPdf = File1->addAction(QString());
    mnuExportPdf->setObjectName(QStringLiteral("mnuExportPdf"));
    mnuView = menuBar()->addMenu(QString());
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuCaseChart = mnuView->addAction(QString());
    mnuCaseChart->setObjectName(QStringLiteral("mnuCaseChart"));
    mnuCaseChart->setEnabled(false);  // until a case has been computed
    menuBar()->addMenu(MakeHelpMenu(this));

    // "Annulla" after "Cancella i Risultati", in the menu bar's corner so that the buttons below
    // keep their places.
    cmdUndoClear = MakeButton("cmdUndoClear", menuBar());
    cmdUndoClear->setAutoDefault(false);
    menuBar()->setCornerWidget(cmdUndoClear, Qt::TopRightCorner);
    cmdUndoClear->hide();
    connect(cmdUndoClear, &QPushButton::clicked, this, &TfrmTemplateResults::cmdUndoClearClick);
    // Ctrl+Z outside the area (the area's own undo serves inside it).
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this,
            &TfrmTemplateResults::cmdUndoClearClick);
    // Any other change of the text (the area's own Ctrl+Z included) ends the offer.
    connect(memoResults->document(), &QTextDocument::contentsChanged, this,
            &TfrmTemplateResults::EndUndoOffer);

    RetranslateUi();
    setTabOrder(memoResults, cmdSaveOutput);
    setTabOrder(cmdSaveOutput, cmdClearResults);
    setTabOrder(cmdClearResults, cmdReturn);
    setTabOrder(cmdReturn, cmdExit);

    connect(cmdSaveOutput, &QPushButton::clicked, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(cmdClearResults, &QPushButton::clicked, this,
            &TfrmTemplateResults::cmdClearResultsClick);
    connect(cmdReturn, &QPushButton::clicked, this, &TfrmTemplateResults::cmdReturnClick);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmTemplateResults::cmdExitClick);
    connect(mnuPrint, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintClick);
    connect(mnuPrintSelection, &QAction::triggered, this,
            &TfrmTemplateResults::mnuPrintSelectionClick);
    connect(mnuPrintDialog, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintDialogClick);
    connect(mnuExportPdf, &QAction::triggered, this, &TfrmTemplateResults::mnuExportPdfClick);
    connect(mnuCaseChart, &QAction::triggered, this, &TfrmTemplateResults::mnuCaseChartClick);
    // The save keys (Ctrl+S) are "Salva l'Output"; Ctrl+Q, the quit keys of the Linux desktops,
    // is "Esci" (the platform's own list may be empty, as on the offscreen platform).
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            &TfrmTemplateResults::cmdSaveOutputClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            &TfrmTemplateResults::cmdExitClick);
    // Escape goes back to the worksheet, as "Ritorna al foglio di lavoro" does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &TfrmTemplateResults::cmdReturnClick);

    // At first the client area's size (grown with a larger desktop font) plus the menu bar above
    // it, or what the captions need, within the screen; the user may resize it.
    QSize initial = ScaledRect(QRect(0, 0, kClientWidth, kClientHeight), scale).size();
    initial = QSize(initial.width(), initial.height() + menuBar()->sizeHint().height())
                  .expandedTo(minimumSizeHint());
    if (const QScreen* screen = QApplication::primaryScreen()) {
        resize(initial.boundedTo(screen->availableGeometry().size()));
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    } else {
        resize(initial);
    }

    // The first time the window opens the focus is on "Ritorna al foglio di lavoro"; the window
    // remembers its focus widget while hidden, so later it opens where the focus was last.
    cmdReturn->setFocus(Qt::OtherFocusReason);

    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

void TfrmTemplateResults::RetranslateUi()
{
    memoResults->setAccessibleName(tr(kResultsAreaName));
    cmdSaveOutput->setText(tr("&Salva l'Output"));
    cmdClearResults->setText(tr("Ca&ncella i Risultati"));
    cmdReturn->setText(tr("&Ritorna al foglio di lavoro"));
    cmdExit->setText(tr("&Esci"));
    File1->setTitle(tr("&Opzioni di stampa"));
    mnuPrint->setText(tr("S&tampa tutto"));
    mnuPrintSelection->setText(tr("Se&lezione di stampa"));
    mnuPrintDialog->setText(tr("&Stampa..."));
    mnuExportPdf->setText(tr("Esporta in &PDF..."));
    mnuView->setTitle(tr("&Visualizza"));
    mnuCaseChart->setText(tr("&Grafico del caso"));
    cmdUndoClear->setText(tr("&Annulla"));
    if (!caption_.isEmpty())
        setWindowTitle(CoreCaption(caption_.toStdString()));
    AddResultsHelp(this);
}

void TfrmTemplateResults::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

void TfrmTemplateResults::SetWorksheet(QWidget* worksheet) { worksheet_ = worksheet; }

void TfrmTemplateResults::ShowResultsWindow() { show(); }

void TfrmTemplateResults::SetResultsCaption(const QString& caption)
{
    caption_ = caption;
    setWindowTitle(CoreCaption(caption.toStdString()));
}

int TfrmTemplateResults::ResultsLineCount() const
{
    // Lines as a list of strings counts them: a final line break ends the last line and does
    // not start an empty one.
    const QString text = ResultsText();
    if (text.isEmpty())
        return 0;
    const auto breaks = text.count(QLatin1Char('\n'));
    return static_cast<int>(text.endsWith(QLatin1Char('\n')) ? breaks : breaks + 1);
}

void TfrmTemplateResults::AppendResultLines(const QStringList& lines)
{
    // Each line and its line break go in at the end of the text; the last break leaves an empty
    // final block, which is how the document holds a text ending in a line break. The caret
    // follows the new text, as after typing it.
    QTextCursor cursor(memoResults->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const QString& line : lines)
        cursor.insertText(line + QLatin1Char('\n'));
    cursor.endEditBlock();
    // A report is not an undo step of the area: Ctrl+Z never takes one away, and what was
    // undoable before it (a clear, the user's edits) is settled by it.
    memoResults->document()->clearUndoRedoStacks();
    EndUndoOffer();
    memoResults->setTextCursor(cursor);
    memoResults->ensureCursorVisible();
}

void TfrmTemplateResults::AddComputedCase(const ComputedCase& computed)
{
    cases_.push_back(computed);
    mnuCaseChart->setEnabled(true);
    if (chartWindow_)
        chartWindow_->SetCase(computed);
}

bool TfrmTemplateResults::HasUnsavedResults() const
{
    return memoResults->document()->isModified() && !ResultsText().isEmpty();
}

bool TfrmTemplateResults::OfferToSaveResults()
{
    switch (platform_.askYesNoCancel(this, tr(kSaveBeforeExitQuestion))) {
    case Platform::Answer::Yes:
        return SaveResults();
    case Platform::Answer::No:
        return true;
    case Platform::Answer::Cancel:
        break;
    }
    return false;
}

QString TfrmTemplateResults::ResultsText() const
{
    // toRawText keeps every character as typed (toPlainText would turn no-break spaces into
    // spaces).
    return WithNewlines(memoResults->document()->toRawText());
}

QString TfrmTemplateResults::SelectedResultsText() const
{
    return WithNewlines(memoResults->textCursor().selectedText());
}

QFont TfrmTemplateResults::PrintFont() const
{
    QFont font = memoResults->font();
    font.setPointSize(kPrintPointSize);
    return font;
}

void TfrmTemplateResults::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        pressBeforeShowing_ = lastPressTime_;
        droppingClick_ = false;
        FormShow();
    }
}

bool TfrmTemplateResults::eventFilter(QObject* watched, QEvent* event)
{
    // The second press of a double click reaches the widgets as a double-click event alone (the
    // press itself goes only to the window system's window), so both kinds count as presses.
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    const quint64 time = static_cast<QMouseEvent*>(event)->timestamp();
    if (widget->window() != this) {
        if (press)
            lastPressTime_ = time;
        return false;
    }
    if (press) {
        // Judged by the times the events carry, not by when they are processed: a loaded
        // machine may deliver the second click of a double click long after the window
        // appeared. A time before the reference (a clock that wrapped) is not within it.
        const auto interval = static_cast<quint64>(QApplication::doubleClickInterval());
        droppingClick_ = pressBeforeShowing_ && time >= *pressBeforeShowing_
                         && time - *pressBeforeShowing_ < interval;
        lastPressTime_ = time;
    }
    const bool drop = droppingClick_;
    if (type == QEvent::MouseButtonRelease)
        droppingClick_ = false;
    return drop;
}

void TfrmTemplateResults::closeEvent(QCloseEvent* event)
{
    // A close request from the window system (the close box that the window manager draws,
    // Alt+F4) goes back to the worksheet, as "Ritorna al foglio di lavoro" does.
    if (event->spontaneous()) {
        event->ignore();
        cmdReturnClick();
    } else {
        QMainWindow::closeEvent(event);
    }
}

bool TfrmTemplateResults::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TfrmTemplateResults::FormCreate() { memoResults->clear(); }

void TfrmTemplateResults::FormShow()
{
    // Bring the program's windows to the front, this one on top.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->windowType() == Qt::Window)
            window->raise();
    }
    raise();
    activateWindow();
}

void TfrmTemplateResults::FormActivate() {}

void TfrmTemplateResults::cmdSaveOutputClick() { SaveResults(); }

bool TfrmTemplateResults::SaveResults()
{
    bool saved = false;
    RunCommand(this, platform_, [this, &saved] {
        const auto fileName =
            AskSaveFileName(this, platform_, saveFolder_, tr(kSaveStem), QStringLiteral("txt"),
                            QString::fromLatin1(kSaveFilter));
        if (!fileName)
            return;
        SavingTo(*fileName, [&] { WriteResultsFile(*fileName, ResultsText()); });
        memoResults->document()->setModified(false);
        saved = true;
    });
    return saved;
}

void TfrmTemplateResults::cmdClearResultsClick()
{
    // Emptied as one edit of the area, so that Ctrl+Z or "Annulla" brings the reports back.
    if (memoResults->document()->isEmpty())
        return;
    QTextCursor cursor(memoResults->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    memoResults->setTextCursor(cursor);
    clearUndoable_ = true;
    cmdUndoClear->show();
}

void TfrmTemplateResults::cmdUndoClearClick()
{
    if (!clearUndoable_)
        return;
    const bool hadFocus = cmdUndoClear->hasFocus();
    memoResults->undo();  // ends the offer through the text's change
    if (hadFocus)
        cmdClearResults->setFocus(Qt::OtherFocusReason);
}

void TfrmTemplateResults::EndUndoOffer()
{
    if (!clearUndoable_ && cmdUndoClear->isHidden())
        return;
    clearUndoable_ = false;
    cmdUndoClear->hide();
}

void TfrmTemplateResults::cmdReturnClick()
{
    hide();
    if (worksheet_) {
        worksheet_->show();
        worksheet_->raise();
        worksheet_->activateWindow();
    }
}

void TfrmTemplateResults::cmdExitClick()
{
    if (HasUnsavedResults()) {
        if (OfferToSaveResults())
            platform_.quit();
        return;
    }
    if (platform_.askYesNo(this, tr(kExitQuestion)))
        platform_.quit();
}

PrintedText TfrmTemplateResults::PrintJob(const QString& text) const
{
    // The heading of the PDF export, with the time of printing.
    return {text + QLatin1Char('\n'), PrintFont(), CoreText(ProgramTitle),
            PrintTimeText(QDateTime::currentDateTime())};
}

bool TfrmTemplateResults::PrintText(const QString& text)
{
    bool printed = false;
    RunCommand(this, platform_, [&] {
        platform_.printText(PrintJob(text));
        printed = true;
    });
    return printed;
}

void TfrmTemplateResults::mnuPrintClick()
{
    // The whole text on paper counts as kept, as a saved file does.
    if (PrintText(ResultsText()))
        memoResults->document()->setModified(false);
}

void TfrmTemplateResults::mnuPrintSelectionClick()
{
    const QString selection = SelectedResultsText();
    if (selection.isEmpty()) {
        platform_.warn(this, tr(kNothingSelected));
        return;
    }
    PrintText(selection);
}

void TfrmTemplateResults::mnuPrintDialogClick()
{
    RunCommand(this, platform_, [this] {
        // The whole text on paper counts as kept, as with "Stampa tutto".
        if (platform_.printTextWithDialog(this, PrintJob(ResultsText())))
            memoResults->document()->setModified(false);
    });
}

void TfrmTemplateResults::mnuExportPdfClick()
{
    RunCommand(this, platform_, [this] {
        const auto fileName =
            AskSaveFileName(this, platform_, saveFolder_, tr(kSaveStem), QStringLiteral("pdf"),
                            QString::fromLatin1(kPdfFilter));
        if (!fileName)
            return;
        ResultsPdfContent content;
        content.title = CoreText(ProgramTitle);
        content.exportedAt = QDateTime::currentDateTime();
        content.text = ResultsText();
        content.font = PrintFont();
        content.cases = cases_;
        SavingTo(*fileName, [&] { WriteResultsPdf(*fileName, content); });
        memoResults->document()->setModified(false);  // the whole text is kept in the PDF
    });
}

TfrmCaseChart* TfrmTemplateResults::CaseChartWindow() const { return chartWindow_; }

void TfrmTemplateResults::mnuCaseChartClick()
{
    if (cases_.empty())
        return;
    if (!chartWindow_) {
        chartWindow_ = new TfrmCaseChart(
            platform_, QString::fromUtf8(ProgramTitle.data(), qsizetype(ProgramTitle.size())), this,
            &saveFolder_);
        chartWindow_->SetCase(cases_.back());
        // Beside this window where the screen has room, over its right part where it has not.
        if (const QScreen* screen = this->screen())
            chartWindow_->move(PlaceBeside(frameGeometry(), chartWindow_->size(),
                                           screen->availableGeometry()));
    }
    chartWindow_->show();
    chartWindow_->raise();
    chartWindow_->activateWindow();
}

}  // namespace peltaro
