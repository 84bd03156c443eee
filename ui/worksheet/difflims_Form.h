// The worksheet: the program's main window, where the control sample's statistics and the
// patient's scores are typed, the discrepancy test is chosen and notes are written. "Calcola"
// runs the analysis through this window (it is the run's host); the control statistics are
// kept in a data file beside the program (or in the user's data folder).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "analysis/run_host.h"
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

namespace peltaro {

class Platform;
class ResultsWindowPort;

class TfrmTemplate final : public QWidget, public RunHost {
    Q_OBJECT

public:
    // Configuration of this program's worksheet, fixed when it is created.
    static constexpr int InputCount = 8;       // labelled inputs shown and validated
    static constexpr int SavedInputCount = 6;  // values read back from the data file
    static constexpr int MatrixMode = 0;       // correlation-matrix entry: off
    static constexpr int GridMode = 0;         // data grid instead of single inputs: off
    static constexpr int GridColumns = 4;
    static constexpr int GridRows = 7;

    static constexpr int ClientWidth = 792;
    static constexpr int ClientHeight = 573;
    static constexpr int NoteCollapsedHeight = 25;
    static constexpr int NoteExpandedHeight = 70;
    static constexpr int NoteMaxLength = 250;
    // A description longer than this gets a vertical scroll bar.
    static constexpr int DescriptionScrollLimit = 550;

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

    // The note field's lines as it displays them: wrapped lines count one by one, an empty last
    // line after a final line break does not count.
    QStringList DisplayedNoteLines() const;

    // RunHost.
    ComputeRequest ReadRequest() override;
    void FocusInput(int k) override;
    // Writes all eight input texts to the data file; throws std::runtime_error on failure.
    void SaveCurrentData() override;
    void ShowResultsWindow() override;
    void HideWorksheet() override;
    void SetResultsCaption(const std::string& caption) override;
    int ResultsLineCount() override;
    void AppendResultLines(const std::vector<std::string>& lines) override;
    void CaseComputed(const ComputedCase& computed) override;
    void ShowWarning(const std::string& text) override;
    void Beep() override;

    // Command handlers.
    void cmdComputeClick();
    void btnclearDataClick();
    void ExitBtnClick();
    void DescripFldChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void BuildControls();
    void SetTabOrder();
    void FormShow();
    void FormActivate();

    // Keystroke filter (press) and length limit (release) of the eight inputs. A press handler
    // gives true when it swallows the key.
    bool txtInput1KeyPress(QKeyEvent* event);
    bool txtInput2KeyPress(QKeyEvent* event);
    bool txtInput3KeyPress(QKeyEvent* event);
    bool txtInput4KeyPress(QKeyEvent* event);
    bool txtInput5KeyPress(QKeyEvent* event);
    bool txtInput6KeyPress(QKeyEvent* event);
    bool txtInput7KeyPress(QKeyEvent* event);
    bool txtinput8KeyPress(QKeyEvent* event);
    void txtInput1KeyUp(QKeyEvent* event);
    void txtInput2KeyUp(QKeyEvent* event);
    void txtInput3KeyUp(QKeyEvent* event);
    void txtInput4KeyUp(QKeyEvent* event);
    void txtInput5KeyUp(QKeyEvent* event);
    void txtInput6KeyUp(QKeyEvent* event);
    void txtInput7KeyUp(QKeyEvent* event);
    void txtinput8KeyUp(QKeyEvent* event);
    bool InputKeyPress(int k, QKeyEvent* event);
    void InputKeyUp(int k);

    void memoCommentsEnter();
    void memoCommentsKeyUp(QKeyEvent* event);
    void memoCommentsExit();
    void LimitNoteLength(int position, int charsAdded);
    void SetNoteHeight(int height);

    void ClearInputs();
    QLineEdit* Input(int k) const { return inputs_[static_cast<std::size_t>(k - 1)]; }

    Platform& platform_;
    ResultsWindowPort& results_;
    const char decimalSeparator_;
    const QString programDirectory_;
    bool limitingNote_ = false;

    QPlainTextEdit* DescripFld = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* lblComments = nullptr;
    QPlainTextEdit* memoComments = nullptr;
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
    QPushButton* cmdHelp = nullptr;
    QFrame* pnlHelp = nullptr;
    QPushButton* cmdReturn = nullptr;
};

}  // namespace peltaro
