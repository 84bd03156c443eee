/*
 * Lets the user enter covariates and their correlations, and shows at each edit what they imply
 * for the patient. A new count runs CountChanged, then NamesChanged, then Evaluate; a new name
 * enters that chain at NamesChanged, a new number at Evaluate. Evaluate and cmdOkClick both take
 * their data from ReadInputs, which stops at the first bad field: the former writes the outcome
 * into the status label, the latter warns or stores the data in accepted_ and closes. NamesChanged
 * sets the accessible names that serve as captions in the messages, so it must run before fields
 * are read.
 */
#include "ui/worksheet/covariate_window.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <utility>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "analysis/compute_request.h"
#include "analysis/input_validation.h"
#include "analysis/number_text.h"
#include "analysis/user_feedback.h"
#include "samples/control_sample.h"
#include "ui/comma_rule.h"
#include "ui/interface_language.h"
#include "ui/platform.h"

namespace peltaro {

namespace covariatewin {

// Longest name of a covariate.
constexpr int kNameLength = 40;
// How long the notice of a refused key stays.
constexpr int kNoticeMilliseconds = 4000;

// A value as the window shows it: the text a sample file keeps, the shortest decimal that reads
// back as the same double, never with an exponent (which the grammar refuses).
QString ValueText(double value)
{
    // Fill puts these texts into the fields and ReadInputs parses them again, so an untouched
    // field gives back the value it was filled with.
    return QString::fromStdString(SampleValueText(value));
}

// A warning's text ('\r' line breaks, empty lines) as lines of a label.
QString LabelText(const std::string& message)
{
    // "A\r\rB" becomes "A\nB": the empty line between paragraphs is dropped to save height in the
    // label.
    return QString::fromStdString(message).split(QLatin1Char('\r'), Qt::SkipEmptyParts)
        .join(QLatin1Char('\n'));
}

// The object name tells the fields apart; the accessible name is left to NamesChanged, because it
// depends on the covariates' names.
QLineEdit* NewNumberEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(90);
    return edit;
}

}  // namespace covariatewin

CovariateWindow::CovariateWindow(Platform& platform, char decimalSeparator,
                                 const std::array<std::string, kInputSlots>& worksheetTexts,
                                 const CovariateData& covariates, QWidget* parent)
    : QDialog(parent),
      platform_(platform),
      decimalSeparator_(decimalSeparator),
      worksheetTexts_(worksheetTexts),
      accepted_(covariates)
{
    // BuildControls must come before Fill, which writes into the fields. accepted_ already holds
    // the data given and is replaced only when OK passes its checks, so cancelling leaves it as it
    // was.
    setObjectName(QStringLiteral("frmCovariate"));
    setWindowTitle(tr("Covariate"));
    setWindowModality(Qt::WindowModal);
    BuildControls();
    Fill(covariates);
}

// Makes the controls for kMaxCovariates covariates at once. CountChanged later just shows or hides
// them, so the fields need no making or deleting while the window is open.
void CovariateWindow::BuildControls()
{
    spnCount = new QSpinBox(this);
    spnCount->setObjectName(QStringLiteral("spnCount"));
    spnCount->setRange(0, kMaxCovariates);
    auto* lblCount = new QLabel(tr("&Numero di covariate:"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setBuddy(spnCount);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(lblCount);
    countRow->addWidget(spnCount);
    countRow->addStretch(1);

    // The covariates, one row each: name, controls' mean and SD, the patient's value.
    auto* covariateGrid = new QGridLayout;
    const QString headings[] = {tr("Nome"), tr("Media dei controlli"), tr("DS dei controlli"),
                                tr("Valore del paziente")};
    for (int c = 0; c < 4; ++c) {
        auto* heading = new QLabel(headings[c], this);
        heading->setObjectName(QStringLiteral("lblCovariateHeading%1").arg(c + 1));
        covariateGrid->addWidget(heading, 0, c + 1);
    }
    for (int j = 1; j <= kMaxCovariates; ++j) {
        // j counts from 1 as in the captions, and grid row 0 holds the headings: covariate 2 is
        // rows_[1], named txtName2, in grid row 2.
        CovariateRow& row = rows_[static_cast<std::size_t>(j - 1)];
        row.caption = new QLabel(QStringLiteral("C%1").arg(j), this);
        row.caption->setObjectName(QStringLiteral("lblCovariate%1").arg(j));
        row.name = new QLineEdit(this);
        row.name->setObjectName(QStringLiteral("txtName%1").arg(j));
        row.name->setMaxLength(covariatewin::kNameLength);
        row.name->setPlaceholderText(QStringLiteral("C%1").arg(j));
        row.mean = covariatewin::NewNumberEdit(this, QStringLiteral("txtMean%1").arg(j));
        row.sd = covariatewin::NewNumberEdit(this, QStringLiteral("txtSd%1").arg(j));
        row.patient = covariatewin::NewNumberEdit(this, QStringLiteral("txtPatient%1").arg(j));
        covariateGrid->addWidget(row.caption, j, 0);
        covariateGrid->addWidget(row.name, j, 1);
        covariateGrid->addWidget(row.mean, j, 2);
        covariateGrid->addWidget(row.sd, j, 3);
        covariateGrid->addWidget(row.patient, j, 4);
        // Set here for good, as it does not depend on the typed name; the other fields of the row
        // get theirs in NamesChanged.
        row.name->setAccessibleName(tr("Nome della covariata %1").arg(j));
        connect(row.name, &QLineEdit::textChanged, this, &CovariateWindow::NamesChanged);
    }

    // The lower triangle of the correlations of (X, Y, C1 ... Ck).
    auto* lblMatrix = new QLabel(
        tr("Correlazioni nel campione di controllo (triangolo inferiore; la diagonale vale 1):"),
        this);
    lblMatrix->setObjectName(QStringLiteral("lblMatrix"));
    auto* matrixGrid = new QGridLayout;
    // In the matrix, index 0 is X, 1 is Y and j + 1 is covariate j, so C1 has index 2.
    constexpr int size = kMaxCovariates + 2;
    for (int i = 0; i < size; ++i) {
        auto* rowHeader = new QLabel(this);
        rowHeader->setObjectName(QStringLiteral("lblMatrixRow%1").arg(i));
        rowHeaders_[static_cast<std::size_t>(i)] = rowHeader;
        matrixGrid->addWidget(rowHeader, i + 1, 0);
        auto* columnHeader = new QLabel(this);
        columnHeader->setObjectName(QStringLiteral("lblMatrixColumn%1").arg(i));
        columnHeader->setAlignment(Qt::AlignCenter);
        columnHeaders_[static_cast<std::size_t>(i)] = columnHeader;
        matrixGrid->addWidget(columnHeader, 0, i + 1);
    }
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < row; ++column) {
            QLineEdit* edit = covariatewin::NewNumberEdit(
                this, QStringLiteral("txtR%1_%2").arg(row).arg(column));
            // Edits exist only below the diagonal. MatrixEdit must therefore be asked with column
            // < row; the mirrored entry r(Y, X) has no field of its own.
            matrix_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = edit;
            matrixGrid->addWidget(edit, row + 1, column + 1);
        }
        auto* one = new QLabel(QStringLiteral("1"), this);
        one->setObjectName(QStringLiteral("lblDiagonal%1").arg(row));
        one->setAlignment(Qt::AlignCenter);
        diagonal_[static_cast<std::size_t>(row)] = one;
        matrixGrid->addWidget(one, row + 1, row + 1);
    }
    // r(X, Y) belongs to the worksheet, whose fifth text it is. It is shown for completeness,
    // cannot be edited and is skipped by the Tab key.
    QLineEdit* corrXY = MatrixEdit(1, 0);
    corrXY->setReadOnly(true);
    corrXY->setFocusPolicy(Qt::NoFocus);
    corrXY->setText(QString::fromStdString(worksheetTexts_[4]));
    corrXY->setToolTip(tr("La correlazione tra X e Y del foglio di lavoro."));

    // Every number follows the worksheet's rules: the keystroke filter, the comma as the point,
    // the length limit.
    QList<QLineEdit*> numbers;
    for (const CovariateRow& row : rows_)
        numbers << row.mean << row.sd << row.patient;
    // Starts at row 2 to leave out the read-only r(X, Y), which needs neither the key filter nor a
    // new evaluation.
    for (int row = 2; row < size; ++row) {
        for (int column = 0; column < row; ++column)
            numbers << MatrixEdit(row, column);
    }
    for (QLineEdit* edit : numbers) {
        connect(edit, &QLineEdit::textChanged, this, &CovariateWindow::Evaluate);
        edit->installEventFilter(this);
        FollowCommaRule(edit);
    }

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for three lines is kept from the start, so the window does not change height as short
    // and longer messages alternate.
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().lineSpacing() * 3);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNotice = new QLabel(this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setWordWrap(true);
    lblNotice->setAccessibleName(tr("Avviso"));
    auto* noticeTimer = new QTimer(this);
    noticeTimer->setObjectName(QStringLiteral("noticeTimer"));
    // Single-shot, so one notice is cleared once. ShowNotice finds this timer by its object name;
    // the two names must stay equal.
    noticeTimer->setSingleShot(true);
    connect(noticeTimer, &QTimer::timeout, lblNotice, &QLabel::clear);

    cmdOk = new QPushButton(tr("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(tr("&Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow);
    layout->addLayout(covariateGrid);
    layout->addSpacing(8);
    layout->addWidget(lblMatrix);
    layout->addLayout(matrixGrid);
    layout->addSpacing(8);
    layout->addWidget(lblStatus);
    layout->addWidget(lblNotice);
    layout->addLayout(buttons);
    // Ties the window to its layout's size, so it shrinks and grows as CountChanged hides and
    // shows rows, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(spnCount, &QSpinBox::valueChanged, this, &CovariateWindow::CountChanged);
    connect(cmdOk, &QPushButton::clicked, this, &CovariateWindow::cmdOkClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CovariateWindow::Fill(const CovariateData& covariates)
{
    // Covariates beyond kMaxCovariates have no row and are not shown.
    const int k = std::min(covariates.Count(), kMaxCovariates);
    const auto size = static_cast<std::size_t>(k);
    // For 3 covariates CorrX and CorrY must hold 3 values each and CorrBetween 9. With other sizes
    // the correlation fields stay blank, instead of being read past the end of an array.
    const bool complete = covariates.CorrX.size() == size && covariates.CorrY.size() == size &&
                          covariates.CorrBetween.size() == size * size;
    for (int j = 1; j <= k; ++j) {
        const auto index = static_cast<std::size_t>(j - 1);
        const Covariate& covariate = covariates.Covariates[index];
        CovariateRow& row = rows_[index];
        const QString name = QString::fromStdString(covariate.Name);
        // A default name is left out, so the field shows its placeholder; DisplayName supplies the
        // default again when the field is read.
        row.name->setText(name == QString::fromStdString(DefaultCovariateName(j)) ? QString()
                                                                                 : name);
        row.mean->setText(covariatewin::ValueText(covariate.Mean));
        row.sd->setText(covariatewin::ValueText(covariate.Sd));
        // A covariate without a patient's value leaves the field blank, and Evaluate then names it
        // as still to be completed.
        row.patient->setText(covariate.Patient ? covariatewin::ValueText(*covariate.Patient)
                                               : QString());
        if (!complete)
            continue;
        MatrixEdit(j + 1, 0)->setText(covariatewin::ValueText(covariates.CorrX[index]));
        MatrixEdit(j + 1, 1)->setText(covariatewin::ValueText(covariates.CorrY[index]));
        for (int i = 1; i < j; ++i) {
            // CorrBetween is stored row by row: with 3 covariates r(C3, C1) is element 2 * 3 + 0 =
            // 6 and goes to matrix row 4, column 2.
            MatrixEdit(j + 1, i + 1)
                ->setText(covariatewin::ValueText(
                    covariates.CorrBetween[index * size + static_cast<std::size_t>(i - 1)]));
        }
    }
    // Raised last on purpose. Each setText above runs Evaluate, which with the count still at 0
    // stops at "no covariates" rather than judging half-filled fields.
    spnCount->setValue(k);
    // Called directly as well, because setValue(0) on a box that already shows 0 sends no signal,
    // and the unused rows would stay visible without captions.
    CountChanged();
}

// The accessible name of the patient's field, and through it the caption in the messages about
// that field.
QString CovariateWindow::PatientCaption(const QString& name)
{
    return tr("%1: valore del paziente").arg(name);
}

void CovariateWindow::FocusPatient(int j)
{
    // Rows beyond the count are hidden and cannot take the focus, so such a j is ignored.
    if (j < 1 || j > Count())
        return;
    QLineEdit* patient = rows_[static_cast<std::size_t>(j - 1)].patient;
    patient->setFocus();
    patient->selectAll();
}

QLineEdit* CovariateWindow::MatrixEdit(int row, int column) const
{
    return matrix_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

int CovariateWindow::Count() const { return spnCount->value(); }

// j counts from 1 and may exceed the current count, as the hidden rows have names too. A name of
// blanks alone gives the default.
QString CovariateWindow::DisplayName(int j) const
{
    const QString typed = rows_[static_cast<std::size_t>(j - 1)].name->text().trimmed();
    return typed.isEmpty() ? QString::fromStdString(DefaultCovariateName(j)) : typed;
}

// Turns a matrix index into a name: 0 is X, 1 is Y, and 2 is DisplayName(1), the first covariate.
QString CovariateWindow::VariableName(int index) const
{
    if (index == 0)
        return QStringLiteral("X");
    if (index == 1)
        return QStringLiteral("Y");
    return DisplayName(index - 1);
}

// Shows the fields of the first k covariates and hides the rest without clearing them: lowering
// the count from 3 to 2 and raising it again brings back what was typed for the third.
void CovariateWindow::CountChanged()
{
    const int k = Count();
    for (int j = 1; j <= kMaxCovariates; ++j) {
        const CovariateRow& row = rows_[static_cast<std::size_t>(j - 1)];
        for (QWidget* widget : {static_cast<QWidget*>(row.caption),
                                static_cast<QWidget*>(row.name), static_cast<QWidget*>(row.mean),
                                static_cast<QWidget*>(row.sd), static_cast<QWidget*>(row.patient)})
            widget->setVisible(j <= k);
    }
    for (int row = 0; row < kMaxCovariates + 2; ++row) {
        // X and Y take the first two matrix rows, so with 2 covariates rows 0 to 3 are shown; with
        // none, r(X, Y) still is.
        const bool shown = row < k + 2;
        rowHeaders_[static_cast<std::size_t>(row)]->setVisible(shown);
        columnHeaders_[static_cast<std::size_t>(row)]->setVisible(shown);
        diagonal_[static_cast<std::size_t>(row)]->setVisible(shown);
        for (int column = 0; column < row; ++column)
            MatrixEdit(row, column)->setVisible(shown);
    }
    NamesChanged();
}

// Carries the names into the matrix headers and the accessible names, hidden rows included, so a
// row shown later is already labelled.
void CovariateWindow::NamesChanged()
{
    for (int i = 0; i < kMaxCovariates + 2; ++i) {
        const QString name = VariableName(i);
        rowHeaders_[static_cast<std::size_t>(i)]->setText(name);
        columnHeaders_[static_cast<std::size_t>(i)]->setText(name);
        for (int column = 0; column < i; ++column) {
            MatrixEdit(i, column)
                ->setAccessibleName(QStringLiteral("r(%1, %2)").arg(VariableName(column), name));
        }
    }
    for (int j = 1; j <= kMaxCovariates; ++j) {
        const CovariateRow& row = rows_[static_cast<std::size_t>(j - 1)];
        row.mean->setAccessibleName(tr("%1: media dei controlli").arg(DisplayName(j)));
        row.sd->setAccessibleName(tr("%1: DS dei controlli").arg(DisplayName(j)));
        row.patient->setAccessibleName(PatientCaption(DisplayName(j)));
    }
    // The status text may quote a name, so it has to be written again even though no number has
    // changed.
    Evaluate();
}

CovariateWindow::Reading CovariateWindow::ReadInputs() const
{
    // On failure `data` is only partly meaningful, so callers must look at `failed` before using
    // it. Fields beyond the count are not read, whatever they still hold.
    Reading reading;
    const int k = Count();
    // Reads one number with the worksheet's grammar and, when asked, a range check; the
    // caption that names the field is its accessible name.
    const auto number = [&](QLineEdit* edit, bool (*check)(const std::string&, double, char,
                                                           UserFeedback&)) -> double {
        // After the first failure the remaining fields give 0 unread. The field reported is thus
        // the first bad one in reading order: mean, SD and patient's value row by row, then the
        // correlations.
        if (reading.failed != nullptr)
            return 0;
        FirstWarningKeeper feedback;
        const std::string caption = edit->accessibleName().toStdString();
        ParsedInput parsed;
        try {
            parsed = ParseInputValue(edit->text().toStdString(), caption, feedback);
        } catch (const std::exception& overflow) {
            // A number beyond the double range arrives as an exception instead of a warning; it is
            // turned into the same kind of refusal, with the full stop added.
            feedback.text = std::string(overflow.what()) + ".";
            parsed.ParseFailed = true;
        }
        // The range check runs on a number that was parsed; means and patient's values have none,
        // as the null pointer says.
        if (!parsed.ParseFailed && check != nullptr
            && !check(caption, parsed.Value, decimalSeparator_, feedback))
            parsed.ParseFailed = true;
        if (parsed.ParseFailed) {
            reading.failed = edit;
            reading.refusal = feedback.text;
            // Tells a field not yet filled in from a wrong one, so Evaluate can ask for it calmly
            // instead of showing a refusal while the user is still typing.
            reading.empty = edit->text().trimmed().isEmpty();
        }
        return parsed.Value;
    };
    for (int j = 1; j <= k; ++j) {
        const CovariateRow& row = rows_[static_cast<std::size_t>(j - 1)];
        Covariate covariate;
        covariate.Name = DisplayName(j).toStdString();
        covariate.Mean = number(row.mean, nullptr);
        covariate.Sd = number(row.sd, &CheckStandardDeviation);
        covariate.Patient = number(row.patient, nullptr);
        reading.data.Covariates.push_back(std::move(covariate));
    }
    const auto size = static_cast<std::size_t>(k);
    // Sized k by k before the loop, because each correlation is written to two places by index.
    reading.data.CorrBetween.assign(size * size, 0.0);
    for (std::size_t j = 0; j < size; ++j) {
        // Here j counts from 0, so covariate j sits in matrix row j + 2, after X and Y.
        const int row = static_cast<int>(j) + 2;
        reading.data.CorrX.push_back(number(MatrixEdit(row, 0), &CheckCorrelation));
        reading.data.CorrY.push_back(number(MatrixEdit(row, 1), &CheckCorrelation));
        reading.data.CorrBetween[j * size + j] = 1;
        for (std::size_t i = 0; i < j; ++i) {
            const double r = number(MatrixEdit(row, static_cast<int>(i) + 2), &CheckCorrelation);
            // One field fills both halves: with 2 covariates r(C2, C1) goes to elements 2 and 1,
            // which keeps the matrix symmetric.
            reading.data.CorrBetween[j * size + i] = r;
            reading.data.CorrBetween[i * size + j] = r;
        }
    }
    return reading;
}

QString CovariateWindow::MatrixProblemText(const CorrelationMatrixProblem& problem) const
{
    // The column is named first because it is the smaller index below the diagonal, giving r(X,
    // C1) and not r(C1, X).
    if (problem.What == CorrelationMatrixProblem::Kind::OutOfRange)
        return tr("La correlazione r(%1, %2) deve essere compresa tra -1 e 1 (estremi esclusi).")
            .arg(VariableName(problem.Column), VariableName(problem.Row));
    // Reached for any other kind, so callers must have ruled out None. Single values may all be in
    // range and still clash: r(X, Y) = 0.9, r(X, C1) = 0.9 and r(Y, C1) = -0.9 give a determinant
    // of 1 - 1.458 - 2.43 = -2.888.
    return tr("La matrice delle correlazioni non \u00e8 definita positiva: le correlazioni "
              "della riga di %1 non sono compatibili con quelle delle righe precedenti.")
        .arg(VariableName(problem.Row));
}

void CovariateWindow::Evaluate()
{
    if (lblStatus == nullptr)
        return;  // still being built
    // Cleared first, so each early return below leaves no prediction from older input behind.
    prediction_.reset();
    const Reading reading = ReadInputs();
    if (reading.failed != nullptr) {
        lblStatus->setText(reading.empty
                               ? tr("Da completare: %1.").arg(reading.failed->accessibleName())
                               : covariatewin::LabelText(reading.refusal));
        return;
    }
    if (reading.data.Count() == 0) {
        lblStatus->setText(tr("Nessuna covariata: il paziente \u00e8 confrontato con tutti i "
                              "controlli."));
        return;
    }
    // The worksheet's control statistics; the patient's scores are needed for the z scores
    // only.
    std::array<std::string, kInputSlots> texts = worksheetTexts_;
    // Inputs are numbered from 1 and FailedInput is 0 when none failed, so text index 6 is input
    // 7.
    CaseReading worksheet =
        ReadCaseRecord(MakeComputeRequest(texts, {}, TestChoice::RevisedStandardized,
                                          decimalSeparator_));
    bool scores = true;
    // Inputs 7 and 8 are the patient's scores. Both are replaced by "0" in the copied texts and
    // the record is read again, so that the control statistics can still be used; `scores` then
    // keeps the z scores out of the text.
    if (worksheet.FailedInput >= 7) {
        scores = false;
        for (std::string& score : {std::ref(texts[6]), std::ref(texts[7])}) {
            score.clear();
            score.push_back('0');
        }
        worksheet = ReadCaseRecord(
            MakeComputeRequest(texts, {}, TestChoice::RevisedStandardized, decimalSeparator_));
    }
    // A failure left at this point comes from the control sample, without which no expected score
    // can be computed.
    if (worksheet.FailedInput != 0) {
        lblStatus->setText(
            tr("I punteggi attesi richiedono i dati del campione di controllo nel foglio di "
               "lavoro:\n%1")
                .arg(covariatewin::LabelText(worksheet.Refusal)));
        return;
    }
    const CaseRecord& record = worksheet.Record;
    // Checked before the conditioning, so that a bad matrix is told with the names of the
    // variables concerned.
    const CorrelationMatrixProblem problem =
        FindCorrelationMatrixProblem(record.CorrXY, reading.data);
    if (problem.What != CorrelationMatrixProblem::Kind::None) {
        lblStatus->setText(MatrixProblemText(problem));
        return;
    }
    // The order X, Y fixes the meaning of the results: index 0 of Predicted and Sd is X, index 1
    // is Y.
    const TaskStatistics taskX{record.MeanX, record.SdX, reading.data.CorrX};
    const TaskStatistics taskY{record.MeanY, record.SdY, reading.data.CorrY};
    const std::array<TaskStatistics, 2> tasks = {taskX, taskY};
    // If the conditioning refuses the data, the assignment does not happen and prediction_ stays
    // empty, as reset above.
    try {
        prediction_ =
            ConditionOnCovariates(tasks, record.CorrXY, reading.data, record.SampleSize);
    } catch (const BayesianRefusal& refusal) {
        lblStatus->setText(QString::fromStdString(refusal.Text(InterfaceReportLanguage())));
        return;
    }
    const auto f2 = [this](double value) {
        return QString::fromStdString(FormatFixed(value, 1, 2, decimalSeparator_));
    };
    QString text = tr("Punteggi attesi nei controlli con le covariate del paziente: X = %1 (DS "
                      "condizionata = %2), Y = %3 (DS condizionata = %4)")
                       .arg(f2(prediction_->Predicted[0]), f2(prediction_->Sd[0]),
                            f2(prediction_->Predicted[1]), f2(prediction_->Sd[1]));
    // Each z score is the distance from the expected score in conditional SDs: a score of 40 with
    // 50 expected and an SD of 8 gives -1.25.
    if (scores) {
        text += QLatin1Char('\n')
                + tr("Punteggi z condizionati del paziente: X = %1, Y = %2")
                      .arg(f2((record.PatientX - prediction_->Predicted[0]) / prediction_->Sd[0]),
                           f2((record.PatientY - prediction_->Predicted[1]) / prediction_->Sd[1]));
    }
    lblStatus->setText(text);
}

QString CovariateWindow::StatusText() const { return lblStatus->text(); }

void CovariateWindow::cmdOkClick()
{
    // Read afresh from the fields, not taken from the last evaluation. A refusal leaves the window
    // open with the bad field selected, ready to be typed over.
    const Reading reading = ReadInputs();
    if (reading.failed != nullptr) {
        platform_.warn(this, QString::fromStdString(reading.refusal));
        reading.failed->setFocus();
        reading.failed->selectAll();
        return;
    }
    // The matrix is checked with the worksheet's r(X, Y) when it is one; otherwise the run
    // checks it once the worksheet's input is mended.
    FirstWarningKeeper ignored;
    ParsedInput corrXY;
    try {
        corrXY = ParseInputValue(worksheetTexts_[4], std::string(), ignored);
    } catch (const std::exception&) {
        corrXY.ParseFailed = true;  // beyond the double range: the run refuses it
    }
    // An r(X, Y) of exactly 1 or -1 counts as unusable too: "1" skips the matrix check, "0.99"
    // runs it.
    if (!corrXY.ParseFailed && std::fabs(corrXY.Value) < 1) {
        const CorrelationMatrixProblem problem =
            FindCorrelationMatrixProblem(corrXY.Value, reading.data);
        if (problem.What != CorrelationMatrixProblem::Kind::None) {
            platform_.warn(this, MatrixProblemText(problem));
            // The entry, or the first entry of the row that fails (r(X, Cj) for a covariate).
            QLineEdit* entry = problem.What == CorrelationMatrixProblem::Kind::OutOfRange
                                   ? MatrixEdit(problem.Row, problem.Column)
                                   : MatrixEdit(problem.Row, 0);
            // When the entry found is the read-only r(X, Y), the focus stays put, as the value can
            // be changed in the worksheet but not here.
            if (!entry->isReadOnly()) {
                entry->setFocus();
                entry->selectAll();
            }
            return;
        }
    }
    // Stored before accept() closes the window, so the data is in place when the window reports
    // its result.
    accepted_ = reading.data;
    accept();
}

void CovariateWindow::ShowNotice(const QString& text)
{
    lblNotice->setText(text);
    // Starting a running timer sets it back: with refused keys at 0 and 3 seconds, the second
    // notice stays until second 7.
    if (auto* timer = findChild<QTimer*>(QStringLiteral("noticeTimer")))
        timer->start(covariatewin::kNoticeMilliseconds);
}

// Installed on the editable number fields. Returning true swallows the key, returning false lets
// the field handle it; presses are filtered before they change the text, and releases check the
// length of the text that resulted.
bool CovariateWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    // Shift is not counted, since with Shift a key still types a character that has to pass the
    // filter.
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A refused key beeps and is told beside the inputs; it never takes the keyboard.
    class NoticeFeedback final : public UserFeedback {
    public:
        explicit NoticeFeedback(CovariateWindow& window) : window_(window) {}
        void ShowWarning(const std::string& text) override
        {
            window_.ShowNotice(covariatewin::LabelText(text));
        }
        // Reaches the window's platform, so the beep follows the same route as the window's
        // warnings.
        void Beep() override { window_.platform_.beep(); }

    private:
        CovariateWindow& window_;
    } feedback(*this);
    if (type == QEvent::KeyRelease) {
        // Modifier keys are also tested by themselves: when Ctrl is released, the event's
        // modifiers no longer contain it. Without this, the end of a shortcut would be taken for
        // typing.
        const bool combination = command || key->key() == Qt::Key_Control
                                 || key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta
                                 || key->key() == Qt::Key_AltGr;
        if (!combination) {
            const std::string text = edit->text().toStdString();
            const std::string limited = LimitInputLength(text, feedback);
            // The text is set only when it was cut, since setting it moves the cursor and selects
            // the whole content.
            if (limited != text) {
                edit->setText(QString::fromStdString(limited));
                edit->selectAll();
            }
        }
        return false;
    }
    const QString text = key->text();
    // Pasted text meets the comma rule, as one edit.
    if (key->matches(QKeySequence::Paste)) {
        // The paste is done here, so the key is swallowed; otherwise the field would paste a
        // second time.
        PasteWithPoints(edit);
        return true;
    }
    // Keys without text, such as the arrows, and Delete go to the field unfiltered, as they type
    // nothing.
    if (text.isEmpty() || key->key() == Qt::Key_Delete)
        return false;
    if (command) {
        // Commands pass; Alt or Meta with a letter that names no control types nothing.
        const bool controlOnly = (modifiers & (Qt::AltModifier | Qt::MetaModifier)) == 0;
        // Ctrl alone passes, so Ctrl+C still copies; a printable character with Alt or Meta is
        // swallowed, or it could reach the field without meeting the filter.
        return !controlOnly && text.at(0).isPrint();
    }
    if (!text.at(0).isPrint())
        return false;
    // insert() puts the point at the cursor, replacing a selection as typing would, and the comma
    // itself is swallowed.
    if (text == QLatin1String(",")) {
        edit->insert(QStringLiteral("."));
        return true;
    }
    for (const QChar ch : text) {
        // A character beyond one byte is filtered as '?'. Cutting it to its low byte could turn it
        // into a permitted one: U+0131 would become 0x31, the digit 1.
        const char typed = ch.unicode() < 0x100 ? static_cast<char>(ch.unicode()) : '?';
        // One refused character swallows the whole key, so a key that yields several characters is
        // not inserted in part.
        if (FilterInputKey(typed, feedback) == '\0')
            return true;
    }
    return false;
}

}  // namespace peltaro
