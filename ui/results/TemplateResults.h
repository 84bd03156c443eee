// The results window: every report of the session in one editable text area, which the user
// saves to a text file, prints, clears, or leaves for the worksheet or the end of the program.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "analysis/computed_case.h"
#include "ui/platform.h"
#include "ui/results/save_names.h"
#include "ui/results_window_port.h"

class QAction;
class QFrame;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace peltaro {

// Texts of the window and of its boxes (their Italian source texts; the window shows them in the
// interface's language, under the context "peltaro::TfrmTemplateResults").
// The names the save dialogs propose start with the stem, then the day: risultati-2026-12-17.txt.
inline constexpr char kSaveStem[] = QT_TRANSLATE_NOOP("peltaro::TfrmTemplateResults", "risultati");
inline constexpr char kSaveFilter[] = "*.txt";
inline constexpr char kExitQuestion[] =
    QT_TRANSLATE_NOOP("peltaro::TfrmTemplateResults", "Uscita dal programma?");
inline constexpr char kNothingSelected[] =
    QT_TRANSLATE_NOOP("peltaro::TfrmTemplateResults", "Non \u00e8 stato selezionato alcun testo.");
inline constexpr char kPdfFilter[] = "*.pdf";

class TfrmCaseChart;
inline constexpr char kSaveBeforeExitQuestion[] =
    QT_TRANSLATE_NOOP("peltaro::TfrmTemplateResults", "Salvare i risultati prima di uscire?");
// The accessible name of the results area, which has no label of its own.
inline constexpr char kResultsAreaName[] =
    QT_TRANSLATE_NOOP("peltaro::TfrmTemplateResults", "Risultati");

class TfrmTemplateResults final : public QMainWindow, public ResultsWindowPort {
    Q_OBJECT

public:
    // Built hidden, with an empty text area. The platform answers every box and dialog and
    // does the printing; it must outlive the window.
    explicit TfrmTemplateResults(Platform& platform, QWidget* parent = nullptr);

    // The window that "Ritorna al foglio di lavoro" shows.
    void SetWorksheet(QWidget* worksheet);

    // ResultsWindowPort: what the Compute command does with this window.
    void ShowResultsWindow() override;
    void SetResultsCaption(const QString& caption) override;
    int ResultsLineCount() const override;
    void AppendResultLines(const QStringList& lines) override;
    void AddComputedCase(const ComputedCase& computed) override;
    bool HasUnsavedResults() const override;
    bool OfferToSaveResults() override;

    // The whole text of the area with '\n' as line break, exactly as it stands.
    QString ResultsText() const;
    // The selected characters with '\n' as line break; empty when nothing is selected.
    QString SelectedResultsText() const;
    // The area's font at 8 points, as printed.
    QFont PrintFont() const;
    // The chart window, once "Grafico del caso" has opened it.
    TfrmCaseChart* CaseChartWindow() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Drops a press (or double click) on this window that comes, by the events' own times,
    // within the double-click interval of the last press before the window appeared: the second
    // click of a double click on "Calcola" is not a click here, however late the machine
    // delivers it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // The captions of the buttons and menus, the area's spoken name and the tooltips in the
    // interface's language; again when the language changes.
    void RetranslateUi();
    // The print job of `text`: in the printing font, under the program's title and the time.
    PrintedText PrintJob(const QString& text) const;
    // Prints the text; true when it went to the printer.
    bool PrintText(const QString& text);
    // Asks for a file and writes the whole text; true when the file was written.
    bool SaveResults();

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    // "Annulla" (and Ctrl+Z) after "Cancella i Risultati", until the next report arrives.
    void cmdUndoClearClick();
    void EndUndoOffer();
    void cmdReturnClick();
    void cmdExitClick();
    void mnuPrintClick();
    void mnuPrintSelectionClick();
    void mnuPrintDialogClick();
    void mnuExportPdfClick();
    void mnuCaseChartClick();

    Platform& platform_;
    QPointer<QWidget> worksheet_;
    SaveFolder saveFolder_;  // shared by the text, the PDF and the chart's picture
    std::vector<ComputedCase> cases_;  // every case computed in this session, in order
    QPointer<TfrmCaseChart> chartWindow_;
    // Times (the events' own, in milliseconds) of the last press of a mouse button anywhere in
    // the program, and of the last one before this window last appeared.
    std::optional<quint64> lastPressTime_;
    std::optional<quint64> pressBeforeShowing_;
    bool droppingClick_ = false;  // a press was dropped; its release goes too

    QFrame* Panel1 = nullptr;
    QPlainTextEdit* memoResults = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* cmdSaveOutput = nullptr;
    QPushButton* cmdClearResults = nullptr;
    QPushButton* cmdReturn = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdUndoClear = nullptr;  // in the menu bar's corner while it is offered
    bool clearUndoable_ = false;
    QMenu* File1 = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintSelection = nullptr;
    QAction* mnuPrintDialog = nullptr;
    QAction* mnuExportPdf = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuCaseChart = nullptr;
    // The caption as the run gave it; shown in the interface's language.
    QString caption_;
};

}  // namespace peltaro
