// "Covariate": the covariates of the case for the Bayesian method, opened from the worksheet.
// Up to five covariates, each with a name, the controls' mean and SD and the patient's value,
// and the correlations of (X, Y, covariates) typed as the lower triangle of their matrix (the
// diagonal is 1; r(X, Y) is the worksheet's own input, shown read-only). The numbers follow the
// worksheet's input rules; a patient's value that is missing (the covariate came with a control
// sample) shows as an empty field, to be typed. As soon as every input is valid the window checks the matrix and
// shows the controls' expected X and Y for the patient's covariate values; "OK" hands the
// covariates to the worksheet, "Annulla" (or Escape) leaves the worksheet's as they were.
// The window is modal to the worksheet: the case it edits is the worksheet's.
#pragma once

#include <array>
#include <optional>
#include <string>

#include <QDialog>
#include <QString>

#include "analysis/covariates.h"
#include "analysis/records.h"

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace peltaro {

class Platform;

class CovariateWindow final : public QDialog {
    Q_OBJECT

public:
    // `worksheetTexts` are the worksheet's eight inputs as typed: r(X, Y) is input 5, and the
    // expected scores use inputs 1 to 6 (the conditional z scores also 7 and 8). `covariates`
    // fill the window; `decimalSeparator` is that of the report.
    CovariateWindow(Platform& platform, char decimalSeparator,
                    const std::array<std::string, kInputSlots>& worksheetTexts,
                    const CovariateData& covariates, QWidget* parent = nullptr);

    // The covariates that "OK" accepted (those the window was opened with until then).
    const CovariateData& Covariates() const { return accepted_; }

    // The caption that names the patient's value on the covariate called `name`, in the
    // window's field and in the refusals that concern that value.
    static QString PatientCaption(const QString& name);
    // Puts the focus into the patient's value of covariate j (from 1).
    void FocusPatient(int j);

    // The controls conditioned on the covariates as the inputs stand, when the inputs, the
    // matrix and the worksheet's control statistics are valid; nothing otherwise.
    const std::optional<ConditionalModel>& Prediction() const { return prediction_; }
    // The line under the inputs: the expected scores, or what keeps them from being shown.
    QString StatusText() const;

    // "OK": the first refused input is told in a warning that names it and takes the focus;
    // a matrix that is not positive definite is told naming its row; else the window accepts.
    void cmdOkClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CovariateRow {
        QLabel* caption = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* mean = nullptr;
        QLineEdit* sd = nullptr;
        QLineEdit* patient = nullptr;
    };
    // The inputs read in order; `failed` is the first refused field (nullptr when none),
    // `refusal` its warning ('\r' a line break) and `empty` whether it was left empty.
    struct Reading {
        CovariateData data;
        QLineEdit* failed = nullptr;
        std::string refusal;
        bool empty = false;
    };

    void BuildControls();
    void Fill(const CovariateData& covariates);
    void CountChanged();
    void NamesChanged();
    // Reads the inputs and the worksheet, checks the matrix and shows the outcome.
    void Evaluate();
    Reading ReadInputs() const;
    // The name of covariate j (from 1) as typed, or its default.
    QString DisplayName(int j) const;
    // The name of row or column `index` of the matrix: X, Y, then the covariates.
    QString VariableName(int index) const;
    QString MatrixProblemText(const CorrelationMatrixProblem& problem) const;
    QLineEdit* MatrixEdit(int row, int column) const;
    int Count() const;
    void ShowNotice(const QString& text);

    Platform& platform_;
    const char decimalSeparator_;
    const std::array<std::string, kInputSlots> worksheetTexts_;
    CovariateData accepted_;
    std::optional<ConditionalModel> prediction_;

    QSpinBox* spnCount = nullptr;
    std::array<CovariateRow, kMaxCovariates> rows_{};
    std::array<QLabel*, kMaxCovariates + 2> rowHeaders_{};
    std::array<QLabel*, kMaxCovariates + 2> columnHeaders_{};
    // The lower triangle: matrix_[row][column] for column < row; [1][0] is r(X, Y), read-only.
    std::array<std::array<QLineEdit*, kMaxCovariates + 2>, kMaxCovariates + 2> matrix_{};
    std::array<QLabel*, kMaxCovariates + 2> diagonal_{};
    QLabel* lblStatus = nullptr;
    QLabel* lblNotice = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace peltaro
