#include "ui/worksheet/TemplateForm.h"

#include <algorithm>
#include <functional>

#include <QThread>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include "analysis/compute_request.h"
#include "analysis/input_captions.h"
#include "analysis/input_validation.h"
#include "analysis/program_texts.h"
#include "analysis/run_analysis.h"
#include "analysis/user_feedback.h"
#include "montecarlo/blocks.h"
#include "ui/comma_rule.h"
#include "ui/core_texts.h"
#include "ui/desktop_font.h"
#include "ui/error_texts.h"
#include "ui/interface_language.h"
#include "ui/platform.h"
#include "ui/power/power_window.h"
#include "ui/results_window_port.h"
#include "ui/worksheet/background_run.h"
#include "ui/worksheet/control_data_file.h"
#include "ui/worksheet/control_samples.h"
#include "ui/worksheet/covariate_window.h"
#include "ui/worksheet/method_choice.h"
#include "ui/worksheet/note_field.h"
#include "ui/worksheet/score_plausibility.h"
#include "ui/worksheet/worksheet_layout.h"

namespace peltaro {

using namespace worksheet_layout;

namespace {

// How long the notice of a refused key stays beside its input.
constexpr int NoticeMilliseconds = 4000;
// How long "Annulla" is offered after "Cancella Dati".
constexpr int UndoOfferMilliseconds = 10000;

// What a keystroke's check tells the user: the beep through the platform, the message through
// the notice beside the input.
class KeystrokeFeedback final : public UserFeedback {
public:
    KeystrokeFeedback(Platform& platform, std::function<void(const std::string&)> show)
        : platform_(platform), show_(std::move(show))
    {
    }
    void ShowWarning(const std::string& text) override { show_(text); }
    void Beep() override { platform_.beep(); }

private:
    Platform& platform_;
    std::function<void(const std::string&)> show_;
};

}  // namespace

TfrmTemplate::TfrmTemplate(Platform& platform, ResultsWindowPort& results, char decimalSeparator,
                           QString programDirectory, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      platform_(platform),
      results_(results),
      decimalSeparator_(decimalSeparator),
      programDirectory_(std::move(programDirectory))
{
    setObjectName(QStringLiteral("frmTemplate"));
    BuildControls();
    BuildMethodChoice();
    BuildSamplesMenu();
    FormCreate();
}

TfrmTemplate::~TfrmTemplate()
{
    // QWidget's destructor closes the window, which moves the focus out of an input and makes it
    // emit editingFinished after this object's own part is gone: the plausibility check must not
    // run then.
    for (QLineEdit* input : inputs_) {
        if (input != nullptr) {
            disconnect(input, &QLineEdit::editingFinished, this, nullptr);
        }
    }
}

QString TfrmTemplate::ExecutableDirectory()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

QString TfrmTemplate::ProgramDirectory() const { return programDirectory_; }

ControlDataPlaces TfrmTemplate::DataFilePlaces() const
{
    const QString fileName = QString::fromUtf8(DataFileName.data(), qsizetype(DataFileName.size()));
    return ControlDataPlacesOf(programDirectory_, fileName);
}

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
    // 5-7. Caption, description (DescripFldChange chooses its scroll bar), the captions of the
    // inputs and the note, the buttons and the tooltips; the markers stay hidden.
    RetranslateUi();
    MakeDormant(lblMarkerN);
    MakeDormant(lblMarkerR);
    // 8. The grid's size; the other configuration values are the class constants.
    grdData->setColumnCount(GridColumns);
    grdData->setRowCount(GridRows);
    // 9. Controls of the dormant modes.
    cmdHelp->setVisible(MatrixMode != 0);
    grdData->setVisible(GridMode != 0);

    RadioButton1->setChecked(true);
    RadioButton2->setFocusPolicy(Qt::ClickFocus);

    // 10. The control-sample data file.
    LoadPreviousData();
}

void TfrmTemplate::BuildMethodChoice()
{
    methodChoice = new MethodChoice(Panel1);
    // Placed for 13-pixel text like the controls around it, and grown alike with a larger
    // desktop font.
    const qreal factor = FitDesktopFont(methodChoice, FormFont().pixelSize());
    methodChoice->setGeometry(
        ScaledRect(QRect(8, FirstRowTop, MethodChoice::Width, MethodChoice::Height), factor));
    // After the choice of test, before the note: a field that is disabled (all of them but the
    // method itself with the frequentist method) is passed over.
    QWidget* previous = RadioButton2;
    for (QWidget* field : methodChoice->Fields()) {
        setTabOrder(previous, field);
        previous = field;
    }
    setTabOrder(previous, memoComments);
    connect(methodChoice, &MethodChoice::keyRefused, this,
            [this](QLineEdit* field, const QString& text) {
                platform_.beep();
                ShowFieldNotice(field, text.toStdString());
            });
    connect(methodChoice, &MethodChoice::interruptClicked, this, [this] { interruptRun_ = true; });
    connect(methodChoice, &MethodChoice::covariatesClicked, this,
            &TfrmTemplate::cmdCovariatesClick);
    methodChoice->LoadSettings();
}

void TfrmTemplate::BuildSamplesMenu()
{
    // The button is placed with the other controls (BuildControls), its texts set with theirs.
    samplesMenu = new ControlSamplesMenu(platform_, this, decimalSeparator_, SampleFolder());
    samplesMenu->readInputs = [this] { return SampleOfInputs(); };
    samplesMenu->fillInputs = [this](const ControlSample& sample) { FillFromSample(sample); };
    samplesMenu->focusInput = [this](int k) { FocusAndSelect(k); };
    cmdSamples->setMenu(samplesMenu);
}

ControlSample TfrmTemplate::SampleOfInputs() const
{
    ControlSample sample;
    for (std::size_t c = 0; c < kSampleControls; ++c)
        sample.Controls[c] = Input(static_cast<int>(c) + 1)->text().toStdString();
    // The covariates' control statistics (the patient's values belong to the case).
    const std::size_t k = covariates_.Covariates.size();
    for (std::size_t j = 0; j < k; ++j) {
        const Covariate& covariate = covariates_.Covariates[j];
        SampleCovariate saved{covariate.Name,
                              SampleValueText(covariate.Mean),
                              SampleValueText(covariate.Sd),
                              SampleValueText(covariates_.CorrX[j]),
                              SampleValueText(covariates_.CorrY[j]),
                              {}};
        for (std::size_t i = 0; i < j; ++i)
            saved.CorrEarlier.push_back(SampleValueText(covariates_.CorrBetween[i * k + j]));
        sample.Covariates.push_back(std::move(saved));
    }
    return sample;
}

void TfrmTemplate::FillFromSample(const ControlSample& sample)
{
    EndUndoOffer();  // the inputs that "Annulla" would give back are gone
    for (std::size_t c = 0; c < kSampleControls; ++c)
        Input(static_cast<int>(c) + 1)->setText(QString::fromStdString(sample.Controls[c]));
    // The sample's covariates replace the worksheet's; the patient's values on them stay, by
    // position. A covariate the worksheet had not has no patient's value until one is typed:
    // "Calcola" refuses the case until then.
    std::vector<std::optional<double>> patient;
    for (const Covariate& covariate : covariates_.Covariates)
        patient.push_back(covariate.Patient);
    SetCovariates(SampleCovariateData(sample, patient));
    CheckScorePlausibility();
    // Ready for the patient's scores, as after a start with saved controls.
    FocusAndSelect(SavedInputCount + 1);
}

void TfrmTemplate::ClearInputs()
{
    HideScoreNotice();
    for (QLineEdit* edit : inputs_)
        edit->clear();
}

// ---- Data file --------------------------------------------------------------------------

void TfrmTemplate::LoadPreviousData()
{
    const QString path = ControlDataReadPath(DataFilePlaces());
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            platform_.error(
                this,
                tr("Impossibile leggere \u00ab%1\u00bb: %2")
                    .arg(QDir::toNativeSeparators(path), ReasonText(file.errorString())));
        } else {
            const ControlValues read = ReadControlValues(file.readAll(), SavedInputCount);
            file.close();
            for (std::size_t i = 0; i < read.values.size(); ++i)
                Input(static_cast<int>(i) + 1)->setText(FormatSavedValue(read.values[i]));
            if (read.failed)
                platform_.error(
                    this, QCoreApplication::translate("ControlDataFile", InvalidNumericInputText));
        }
    }
    for (int k = 1; k <= 8; ++k) {
        const bool shown = k <= InputCount;
        Input(k)->setVisible(shown);
        labels_[static_cast<std::size_t>(k - 1)]->setVisible(shown);
    }
}

namespace {

std::optional<QByteArray> FileBytes(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

}  // namespace

void TfrmTemplate::btnclearDataClick()
{
    // Everything the command takes away is kept for "Annulla" for a while.
    ClearedData kept;
    for (int k = 1; k <= 8; ++k)
        kept.inputs[static_cast<std::size_t>(k - 1)] = Input(k)->text();
    kept.note = memoComments->toPlainText();
    kept.covariates = covariates_;
    const ControlDataPlaces places = DataFilePlaces();
    kept.programFile = FileBytes(places.programFile);
    kept.userFile = FileBytes(places.userFile);
    cleared_ = std::move(kept);

    ClearInputs();
    memoComments->clear();
    SetCovariates(CovariateData{});
    RemoveControlDataFiles(DataFilePlaces());  // a file that cannot be deleted stays, silently
    grdData->clearContents();
    FocusAndSelect(1);
    cmdUndoClear->show();
    undoTimer_->start(UndoOfferMilliseconds);
}

void TfrmTemplate::cmdUndoClearClick()
{
    if (!cleared_)
        return;
    const ClearedData kept = std::move(*cleared_);
    EndUndoOffer();
    for (int k = 1; k <= 8; ++k)
        Input(k)->setText(kept.inputs[static_cast<std::size_t>(k - 1)]);
    memoComments->setPlainText(kept.note);
    SetCovariates(kept.covariates);
    RunCommand(this, platform_, [&] {
        const ControlDataPlaces places = DataFilePlaces();
        if (kept.programFile)
            SavingTo(places.programFile,
                     [&] { WriteControlDataFile(places.programFile, *kept.programFile); });
        if (kept.userFile)
            SavingTo(places.userFile, [&] {
                QDir().mkpath(QFileInfo(places.userFile).absolutePath());
                WriteControlDataFile(places.userFile, *kept.userFile);
            });
    });
    CheckScorePlausibility();
    FormShow();
}

void TfrmTemplate::EndUndoOffer()
{
    cleared_.reset();
    undoTimer_->stop();
    if (cmdUndoClear->hasFocus())
        FocusAndSelect(1);
    cmdUndoClear->hide();
}

// ---- Compute ----------------------------------------------------------------------------

void TfrmTemplate::cmdComputeClick()
{
    if (running_)
        return;
    EndUndoOffer();  // the run writes the data file anew
    CheckScorePlausibility();  // told, not refused: the run goes on
    const bool bayesian = methodChoice->Method() == AnalysisMethod::Bayesian;
    if (bayesian) {
        const MethodChoice::Reading reading = methodChoice->ReadSettings();
        if (reading.failed != nullptr) {
            ShowWarning(reading.refusal);
            reading.failed->setFocus();
            reading.failed->selectAll();
            return;
        }
        // A patient's value that nobody has typed (the covariate came with a control sample) is
        // refused as an empty input is, naming it; the covariate window opens on it.
        for (int j = 1; j <= covariates_.Count(); ++j) {
            const Covariate& covariate = covariates_.Covariates[static_cast<std::size_t>(j - 1)];
            if (covariate.Patient)
                continue;
            FirstWarningKeeper refusal;
            ParseInputValue(std::string(), CovariateWindow::PatientCaption(
                                                QString::fromStdString(covariate.Name))
                                                .toStdString(),
                            refusal);
            ShowWarning(refusal.text);
            OpenCovariateWindow(j);
            return;
        }
    }
    running_ = true;
    RunCommand(this, platform_, [this, bayesian] {
        // The run computes on a thread of its own while this window keeps painting under the
        // wait cursor; the user's input is not taken until it ends, but for the Esc key and
        // "Interrompi", which stop a Bayesian run without a report.
        struct RunningFlag {
            TfrmTemplate& form;
            ~RunningFlag()
            {
                form.running_ = false;
                form.methodChoice->EndRun();
            }
        } runningFlag{*this};
        ComputeRequest request = ReadRequest();
        RunInterruption interruption;
        if (bayesian) {
            interruptRun_ = false;
            runProgress_ = 0;
            request.bayesCancel = &interruptRun_;
            request.bayesProgress = &runProgress_;
            request.bayesThreads = std::max(1, QThread::idealThreadCount());
            // Three Monte Carlo runs: the deficit on each task and the discrepancy.
            methodChoice->BeginRun(3 * request.bayes.Iterations, &runProgress_);
            interruption.request = [this] { interruptRun_ = true; };
            interruption.button = methodChoice->InterruptButton();
        }
        try {
            BackgroundRun(std::move(interruption)).Run(request, *this);
        } catch (const montecarlo::Cancelled&) {
            // Interrupted by the user: no report, the inputs stay as they are.
        }
    });
}

ComputeRequest TfrmTemplate::ReadRequest() const
{
    std::array<std::string, kInputSlots> texts;
    for (int k = 1; k <= 8; ++k)
        texts[static_cast<std::size_t>(k - 1)] = Input(k)->text().toStdString();
    std::vector<std::string> noteLines;
    for (const QString& line : memoComments->DisplayedLines())
        noteLines.push_back(line.toStdString());
    ComputeRequest request =
        MakeComputeRequest(texts, std::move(noteLines),
                           RadioButton2->isChecked() ? TestChoice::Unstandardized
                                                     : TestChoice::RevisedStandardized,
                           decimalSeparator_);
    request.language = InterfaceReportLanguage();  // the report in the interface's language
    request.method = methodChoice->Method();
    if (request.method == AnalysisMethod::Bayesian) {
        const MethodChoice::Reading reading = methodChoice->ReadSettings();
        if (reading.failed == nullptr)
            request.bayes = reading.settings;
        request.covariates = covariates_;
    }
    return request;
}

void TfrmTemplate::SetCovariates(const CovariateData& covariates)
{
    covariates_ = covariates;
    methodChoice->ShowCovariateCount(covariates_.Count());
}

void TfrmTemplate::cmdCovariatesClick()
{
    if (running_ || methodChoice->Method() != AnalysisMethod::Bayesian)
        return;
    OpenCovariateWindow(0);
}

void TfrmTemplate::OpenCovariateWindow(int focusPatient)
{
    std::array<std::string, kInputSlots> texts;
    for (int k = 1; k <= 8; ++k)
        texts[static_cast<std::size_t>(k - 1)] = Input(k)->text().toStdString();
    auto* window = new CovariateWindow(platform_, decimalSeparator_, texts, covariates_, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &QDialog::accepted, this,
            [this, window] { SetCovariates(window->Covariates()); });
    window->open();
    if (focusPatient > 0)
        window->FocusPatient(focusPatient);
}

// ---- The run's host ---------------------------------------------------------------------

// The run's calls come from its thread (BackgroundRun); each carries itself over to the window
// thread, where the windows and the data file are touched.
void TfrmTemplate::FocusInput(int k)
{
    OnWindowThread([&] {
        if (k >= 1 && k <= 8)
            FocusAndSelect(k);
    });
}

void TfrmTemplate::FocusAndSelect(int k)
{
    // Whenever the program puts the focus into an input, its whole text is selected, so what
    // the user types next replaces it instead of joining it (80 then 70 must not read 8070).
    Input(k)->setFocus();
    Input(k)->selectAll();
}

void TfrmTemplate::SaveCurrentData(const std::array<std::string, kInputSlots>& texts)
{
    OnWindowThread([&] {
        QStringList converted;
        for (const std::string& text : texts)
            converted.append(QString::fromStdString(text));
        const ControlDataPlaces places = DataFilePlaces();
        const QString path =
            ProgramFolderTakesDataFile(places) ? places.programFile : places.userFile;
        SavingTo(path, [&] { SaveControlDataFile(places, ControlDataContent(converted)); });
    });
}

void TfrmTemplate::ShowResults(const std::string& caption)
{
    OnWindowThread([&] {
        results_.ShowResultsWindow();
        hide();
        results_.SetResultsCaption(QString::fromStdString(caption));
    });
}

int TfrmTemplate::ResultsLineCount()
{
    int count = 0;
    OnWindowThread([&] { count = results_.ResultsLineCount(); });
    return count;
}

void TfrmTemplate::AppendResultLines(const std::vector<std::string>& lines)
{
    OnWindowThread([&] {
        QStringList converted;
        converted.reserve(qsizetype(lines.size()));
        for (const std::string& line : lines)
            converted.append(QString::fromStdString(line));
        results_.AppendResultLines(converted);
    });
}

void TfrmTemplate::CaseComputed(const ComputedCase& computed)
{
    OnWindowThread([&] { results_.AddComputedCase(computed); });
}

void TfrmTemplate::ShowWarning(const std::string& text)
{
    OnWindowThread([&] { platform_.warn(this, CoreMessage(text)); });
}

void TfrmTemplate::Beep()
{
    OnWindowThread([&] { platform_.beep(); });
}

// ---- Showing, activating, leaving ---------------------------------------------------------

void TfrmTemplate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())  // not when the window is merely restored
        FormShow();
}

void TfrmTemplate::FormShow()
{
    if (Input(1)->text().isEmpty()) {
        FocusAndSelect(1);
        return;
    }
    raise();
    activateWindow();
    // The input after the saved ones takes the next patient's first score.
    if (SavedInputCount >= 1 && SavedInputCount <= 7) {
        const int next = SavedInputCount + 1;
        FocusAndSelect(Input(next)->isHidden() ? SavedInputCount : next);
    }
}

void TfrmTemplate::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    else if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

void TfrmTemplate::FormActivate()
{
    // Activation concerns only the data grid, which this configuration never shows.
}

void TfrmTemplate::closeEvent(QCloseEvent* event)
{
    // The worksheet is the main window: its close box ends the program at once, unless the
    // results hold reports that were neither saved nor printed and the user stays to keep them.
    // A close request while "Calcola" runs is refused: the run ends first.
    if (running_ || (results_.HasUnsavedResults() && !results_.OfferToSaveResults())) {
        event->ignore();
        return;
    }
    event->accept();
    platform_.quit();
}

void TfrmTemplate::ExitBtnClick()
{
    if (results_.HasUnsavedResults()) {
        if (results_.OfferToSaveResults())
            platform_.quit();
        return;
    }
    if (platform_.askYesNo(this, tr("Uscita dal programma?")))
        platform_.quit();
}

void TfrmTemplate::cmdPowerClick()
{
    if (power_ == nullptr)
        power_ = new PowerWindow(platform_, results_, decimalSeparator_, this);
    power_->show();
    power_->raise();
    power_->activateWindow();
}

void TfrmTemplate::DescripFldChange()
{
    DescripFld->setVerticalScrollBarPolicy(DescripFld->toPlainText().size() > DescriptionScrollLimit
                                               ? Qt::ScrollBarAlwaysOn
                                               : Qt::ScrollBarAlwaysOff);
}

// ---- Inputs: keystroke filter and length limit ---------------------------------------------

bool TfrmTemplate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Right after "Cancella Dati", Ctrl+Z in an input or the note is its "Annulla" (their own
    // undo would give back one emptied field); any other key typed there ends the offer.
    if (cleared_ && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress)
        && (watched == memoComments
            || std::find(inputs_.begin(), inputs_.end(), watched) != inputs_.end())) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo)) {
            event->accept();
            if (type == QEvent::KeyPress)
                cmdUndoClearClick();
            return true;
        }
        if (type == QEvent::KeyPress && !key->text().isEmpty() && key->text().at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            EndUndoOffer();
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto found = std::find(inputs_.begin(), inputs_.end(), watched);
    if (found == inputs_.end())
        return false;
    const int k = static_cast<int>(found - inputs_.begin()) + 1;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress)
        return txtInputKeyPress(k, key);
    // The release of a combination (Ctrl+V) or of its modifier key is not the release of a
    // typed key: pasted text is left to the grammar at "Calcola", as mouse-pasted text is.
    const bool combination =
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        || key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt
        || key->key() == Qt::Key_Meta || key->key() == Qt::Key_AltGr;
    if (!combination)
        txtInputKeyUp(k);
    return false;
}

bool TfrmTemplate::txtInputKeyPress(int k, QKeyEvent* event)
{
    // Keys that type no character (arrows, function keys, Delete, modifiers) pass untouched.
    const QString text = event->text();
    if ((text.isEmpty() && !event->matches(QKeySequence::Paste)) || event->key() == Qt::Key_Delete)
        return false;
    // Combinations with Ctrl, Alt or Meta are commands, not typed characters: select all, copy,
    // cut, paste, undo and redo go to the edit (pasted text meets the grammar at "Calcola"), and
    // the mnemonics have been taken as shortcuts before the key arrives here. One that would
    // still put its letter into the edit (Alt or Meta with a letter that names no control) is
    // dropped without a word.
    // Pasted text meets the comma rule of typed text; pasted here as one edit, Ctrl+Z takes it
    // back whole. (Pastes that come without the keys, by the mouse or a drop, are converted
    // after the edit.)
    if (event->matches(QKeySequence::Paste) && !Input(k)->isReadOnly()) {
        PasteWithPoints(Input(k));
        return true;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        const bool controlOnly = (modifiers & (Qt::AltModifier | Qt::MetaModifier)) == 0;
        return !controlOnly && text.at(0).isPrint();
    }
    // A key whose text is a control character (Escape) types nothing; it is not an input error.
    if (!text.at(0).isPrint())
        return false;
    // The comma is the decimal mark that Italian users type (and the keypad's decimal key gives
    // under an Italian layout): the filter gives back the point, which the grammar reads.
    if (text == QLatin1String(",")) {
        Input(k)->insert(QStringLiteral("."));
        return true;
    }
    KeystrokeFeedback feedback(platform_,
                               [this, k](const std::string& message) { ShowInputNotice(k, message); });
    for (const QChar ch : text) {
        // A character outside the 8-bit range can never be accepted; '?' stands for it.
        const char key = ch.unicode() < 0x100 ? static_cast<char>(ch.unicode()) : '?';
        if (FilterInputKey(key, feedback) == '\0')
            return true;  // swallowed: the edit never sees it
    }
    return false;
}

void TfrmTemplate::txtInputKeyUp(int k)
{
    QLineEdit* edit = Input(k);
    const std::string text = edit->text().toStdString();
    KeystrokeFeedback feedback(platform_,
                               [this, k](const std::string& message) { ShowInputNotice(k, message); });
    const std::string limited = LimitInputLength(text, feedback);
    if (limited != text) {
        edit->setText(QString::fromStdString(limited));
        edit->selectAll();
    }
}

void TfrmTemplate::txtInputEdited(int k)
{
    HideScoreNotice();  // judged again when the user leaves the input
    ConvertCommas(Input(k));
}

void TfrmTemplate::ShowInputNotice(int k, const std::string& text, bool untilEdited)
{
    ShowFieldNotice(Input(k), text, untilEdited);
}

void TfrmTemplate::ShowFieldNotice(QWidget* field, const std::string& text, bool untilEdited)
{
    QStringList lines = CoreMessage(text).split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    lblInputNotice->setText(lines.join(QLatin1Char('\n')));
    // Beside the field's row, in the panel's free right-hand margin for an input (over the
    // input rows, no wider than that margin is, for a field of the method's column).
    const QRect row(field->mapTo(Panel1, QPoint()), field->size());
    const int left = row.right() + 1 + NoticeGap;
    const int margin = Panel1->width() - (Input(1)->geometry().right() + 1) - 2 * NoticeGap;
    const int width = std::min(Panel1->width() - left - NoticeGap, std::max(margin, 180));
    // A score's notice, some lines long, moves up where it would not fit below the row's top,
    // to end within the panel.
    const int height = lblInputNotice->heightForWidth(width);
    const int top = untilEdited
                        ? std::max(0, std::min(row.top(), Panel1->height() - NoticeGap - height))
                        : row.top();
    lblInputNotice->setGeometry(left, top, width, height);
    lblInputNotice->show();
    lblInputNotice->raise();
    scoreNoticeShown_ = untilEdited;
    if (untilEdited)
        noticeTimer_->stop();
    else
        noticeTimer_->start(NoticeMilliseconds);
}

void TfrmTemplate::CheckScorePlausibility()
{
    std::array<std::string, kInputSlots> texts;
    for (int k = 1; k <= 8; ++k)
        texts[static_cast<std::size_t>(k - 1)] = Input(k)->text().toStdString();
    const std::vector<int> flagged = ImplausibleScoreInputs(texts);
    if (flagged.empty())
        HideScoreNotice();
    else
        ShowInputNotice(flagged.front(), ImplausibleScoreNotice(flagged).toStdString(), true);
}

void TfrmTemplate::HideScoreNotice()
{
    if (!scoreNoticeShown_)
        return;
    scoreNoticeShown_ = false;
    lblInputNotice->hide();
}

// ---- Note field -------------------------------------------------------------------------

void TfrmTemplate::memoCommentsEnter()
{
    if (memoComments->DisplayedLines().size() > 1)
        memoComments->Expand();
}

void TfrmTemplate::memoCommentsKeyUp(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter || memoComments->DisplayedLines().size() > 1)
        memoComments->Expand();
}

void TfrmTemplate::memoCommentsExit() { memoComments->Collapse(); }

}  // namespace peltaro
