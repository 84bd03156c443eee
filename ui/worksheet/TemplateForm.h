// The worksheet: the program's main window, where the control sample's statistics and the
// patient's scores are typed, the discrepancy test is chosen and notes are written. "Calcola"
// runs the analysis with this window as the run's host; the control statistics are kept in a
// data file beside the program (or in the user's data folder). The controls are laid out in
// worksheet_layout.cpp; the note field's own behaviour is NoteField's.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include <QString>
#include <QWidget>

#include "analysis/records.h"
#include "analysis/run_host.h"
#include "samples/control_sample.h"
#include "ui/worksheet/control_data_file.h"

class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace peltaro {

class ControlSamplesMenu;
class MethodChoice;
class NoteField;
class Platform;
class PowerWindow;
class ResultsWindowPort;

class TfrmTemplate final : public QWidget, private RunHost {
    Q_OBJECT

public:
    // Configuration of this program's worksheet, fixed when it is created.
    static constexpr int InputCount = 8;       // labelled inputs shown and validated
    static constexpr int SavedInputCount = 6;  // values read back from the data file
    static constexpr int MatrixMode = 0;       // correlation-matrix entry: off
    static constexpr int GridMode = 0;         // data grid instead of single inputs: off
    static constexpr int GridColumns = 4;
    static constexpr int GridRows = 7;

    // Creates the worksheet and reads the data file from `programDirectory` (by default the
    // directory of the running executable) or the user's data folder. `decimalSeparator` is that
    // of the user's regional settings; the analysis formats reals with it. Read errors are
    // reported through `platform`.
    TfrmTemplate(Platform& platform, ResultsWindowPort& results, char decimalSeparator,
                 QString programDirectory = ExecutableDirectory(), QWidget* parent = nullptr);
    ~TfrmTemplate() override;

    // The directory that holds the running executable, without a trailing separator.
    static QString ExecutableDirectory();
    QString ProgramDirectory() const;
    // The data file's places: the program's directory, or the user's data folder when the
    // program's directory cannot take it.
    ControlDataPlaces DataFilePlaces() const;

    // Reads the data file into inputs 1..SavedInputCount and shows inputs 1..InputCount.
    void LoadPreviousData();

    // The request of a run as the worksheet stands now: the eight texts, the note lines as
    // displayed, the selected test, the user's decimal separator, and the method with (when
    // they are valid) the Bayesian settings.
    ComputeRequest ReadRequest() const;

    // The case's covariates (none by default), carried into a Bayesian run; the frequentist
    // method ignores them. "Cancella Dati" empties them with the inputs ("Annulla" gives them
    // back).
    const CovariateData& Covariates() const { return covariates_; }
    void SetCovariates(const CovariateData& covariates);

    // Command handlers.
    void cmdComputeClick();
    void btnclearDataClick();
    // "Annulla" (and Ctrl+Z) right after "Cancella Dati": the eight inputs, the note and the data
    // file as they were before it.
    void cmdUndoClearClick();
    void ExitBtnClick();
    void DescripFldChange();
    // "Potenza...": the planning calculator, a window of its own beside the worksheet.
    void cmdPowerClick();
    // "Covariate..." (Bayesian method only): the case's covariates in a window modal to the
    // worksheet, which takes them on "OK".
    void cmdCovariatesClick();

    // The menu "Campioni di controllo" of the saved control samples.
    ControlSamplesMenu* SamplesMenu() const { return samplesMenu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // RunHost: what the run asks of the two windows and the data file. The calls may come from
    // the run's thread; each is made on the window thread (OnWindowThread).
    void FocusInput(int k) override;
    // Writes the eight validated texts to the data file; throws std::runtime_error on failure.
    void SaveCurrentData(const std::array<std::string, kInputSlots>& texts) override;
    void ShowResults(const std::string& caption) override;
    int ResultsLineCount() override;
    void AppendResultLines(const std::vector<std::string>& lines) override;
    void CaseComputed(const ComputedCase& computed) override;
    void ShowWarning(const std::string& text) override;
    void Beep() override;

    void FormCreate();
    void BuildControls();
    // "Campioni di controllo", beside the control inputs, and what its menu reads and fills.
    void BuildSamplesMenu();
    ControlSample SampleOfInputs() const;
    // The covariate window over the worksheet's covariates, with the focus in the patient's
    // value of covariate `focusPatient` (from 1) when it is not 0.
    void OpenCovariateWindow(int focusPatient);
    void FillFromSample(const ControlSample& sample);
    // Sets every text of the window (captions, buttons, description, tooltips) in the
    // interface's language; again when the language changes.
    void RetranslateUi();
    // The choice of method in the input panel's left column, its place in the Tab order and the
    // user's saved choices.
    void BuildMethodChoice();
    void SetTabOrder();
    void FormShow();
    void FormActivate();

    // Keystroke filter (press, gives true when it swallows the key) and length limit (release)
    // of input k; the same two handlers serve all eight inputs.
    bool txtInputKeyPress(int k, QKeyEvent* event);
    void txtInputKeyUp(int k);
    // Shows `text` (a '\r' is a line break) beside input k (or a field of the method's column)
    // for a few seconds, or until the user edits an input when `untilEdited`. Unlike a message
    // box it never takes the keyboard: the keys typed after a refused one go on into the input.
    void ShowInputNotice(int k, const std::string& text, bool untilEdited = false);
    void ShowFieldNotice(QWidget* field, const std::string& text, bool untilEdited = false);
    // Tells, beside the score's input, of a patient's score so far from the control mean that a
    // typing slip is likely; withdraws the notice when no score is such. Nothing is refused.
    void CheckScorePlausibility();
    void HideScoreNotice();
    // Any edit of input k by the user (typing, pasting, dropping): a comma in the text becomes
    // the point, the rule that typed commas meet in the keystroke filter.
    void txtInputEdited(int k);

    void memoCommentsEnter();
    void memoCommentsKeyUp(QKeyEvent* event);
    void memoCommentsExit();

    void ClearInputs();
    // Withdraws the offer to undo "Cancella Dati" (the time has passed, or the user has gone on).
    void EndUndoOffer();
    // Puts the focus into input k with its whole text selected.
    void FocusAndSelect(int k);
    QLineEdit* Input(int k) const { return inputs_[static_cast<std::size_t>(k - 1)]; }

    Platform& platform_;
    ResultsWindowPort& results_;
    const char decimalSeparator_;
    const QString programDirectory_;
    bool running_ = false;  // "Calcola" is running
    // The Bayesian run's cancel flag (Esc, "Interrompi") and its count of finished iterations.
    std::atomic<bool> interruptRun_{false};
    std::atomic<std::int64_t> runProgress_{0};

    QPlainTextEdit* DescripFld = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* lblComments = nullptr;
    NoteField* memoComments = nullptr;
    QFrame* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    std::array<QLabel*, 8> labels_{};
    std::array<QLineEdit*, 8> inputs_{};
    QLabel* lblMarkerN = nullptr;
    QLabel* lblMarkerR = nullptr;
    QTableWidget* grdData = nullptr;
    QLabel* lblGridColumnsTitle = nullptr;
    std::array<QLabel*, 6> gridColumnLabels_{};
    QLabel* lblItems = nullptr;
    QFrame* pan1 = nullptr;
    QPushButton* cmdCompute = nullptr;
    QPushButton* btnclearData = nullptr;
    QPushButton* ExitBtn = nullptr;
    QPushButton* cmdHelpMenu = nullptr;
    QPushButton* cmdHelp = nullptr;
    QFrame* pnlHelp = nullptr;
    QPushButton* cmdReturn = nullptr;
    QLabel* lblInputNotice = nullptr;
    QTimer* noticeTimer_ = nullptr;
    bool scoreNoticeShown_ = false;  // the notice beside the inputs is CheckScorePlausibility's
    QPushButton* cmdUndoClear = nullptr;
    QTimer* undoTimer_ = nullptr;
    MethodChoice* methodChoice = nullptr;
    QPushButton* cmdPower = nullptr;
    PowerWindow* power_ = nullptr;  // made on first use
    QPushButton* cmdSamples = nullptr;
    ControlSamplesMenu* samplesMenu = nullptr;
    CovariateData covariates_;

    // What "Cancella Dati" took away, while it can be given back.
    struct ClearedData {
        std::array<QString, 8> inputs;
        QString note;
        CovariateData covariates;
        std::optional<QByteArray> programFile;  // the bytes of each data file that existed
        std::optional<QByteArray> userFile;
    };
    std::optional<ClearedData> cleared_;
};

}  // namespace peltaro
