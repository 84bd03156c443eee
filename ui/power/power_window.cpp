/*
 * Works out the power of a test for a number of controls, or the controls needed for a wanted
 * power, and shows it as text and chart. ReadPowerRequest turns the fields into a request or
 * refuses it. An exact power is answered at once; a simulated one runs on worker_, while a timer
 * calls PollSimulation until the thread is done. Window and thread share cancel_, done_ and
 * finished_; simulated_, failure_ and cancelled_ are read only after the thread is joined.
 * request_ and answer_ keep the last result for copying.
 */
#include "ui/power/power_window.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QPen>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include "analysis/bayesian_refusal.h"
#include "analysis/input_validation.h"
#include "analysis/power_simulation.h"
#include "analysis/power_text.h"
#include "analysis/program_texts.h"
#include "analysis/run_analysis.h"
#include "analysis/user_feedback.h"
#include "montecarlo/blocks.h"
#include "ui/comma_rule.h"
#include "ui/core_texts.h"
#include "ui/interface_language.h"
#include "ui/platform.h"
#include "ui/results/case_chart_panels.h"
#include "ui/results_window_port.h"
#include "ui/whole_number.h"

namespace peltaro {

namespace powerwin {

// The test choices in the order of the list.
constexpr PowerTest kTestOrder[] = {PowerTest::Deficit, PowerTest::BayesDeficit,
                                    PowerTest::Unstandardized, PowerTest::RevisedStandardized,
                                    PowerTest::BayesDifference};

// How often the window looks at a simulation's progress.
constexpr int kPollMilliseconds = 100;
// Points of the exact power curve.
constexpr int kCurvePoints = 80;

QLineEdit* NewInput(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(160);
    return edit;
}

// The buddy makes the caption's "&" key move the focus to the input.
QLabel* NewCaption(QWidget* parent, const char* name, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

// The N values of the curve: every N from `first` to `last` when they are few, else spread
// evenly (on a log scale when `logScale`), rounded to whole numbers, ascending and distinct.
std::vector<std::int32_t> CurveControls(std::int32_t first, std::int32_t last, bool logScale)
{
    // The set sorts the values and drops the repeats that rounding gives: from 2 to 29 the 81
    // steps leave 28 values.
    std::set<std::int32_t> values;
    // Both ends are included, so shares 0 and 1 put `first` and `last` themselves on the curve.
    for (int i = 0; i <= kCurvePoints; ++i) {
        const double share = static_cast<double>(i) / kCurvePoints;
        // Halfway from 10 to 1000, the log scale gives 10 * 100^0.5 = 100 and the even one 10 +
        // 990 * 0.5 = 505. The log form needs `first` above 0.
        const double n = logScale ? first * std::pow(static_cast<double>(last) / first, share)
                                  : first + (last - first) * share;
        // The clamp keeps a rounding error of pow from leaving the range.
        values.insert(std::clamp(static_cast<std::int32_t>(std::lround(n)), first, last));
    }
    return {values.begin(), values.end()};
}

QLineSeries* HorizontalLine(const QString& name, double x0, double x1, double y, Qt::PenStyle style,
                            const QColor& color)
{
    auto* series = new QLineSeries;
    series->setName(name);
    series->append(x0, y);
    series->append(x1, y);
    series->setPen(QPen(color, 1.5, style));
    return series;
}

void ClearPlot(QChart* chart)
{
    chart->removeAllSeries();
    // removeAxis hands the axis back to the caller, who must delete it. axes() returns a list of
    // its own, so removing axes does not disturb the loop.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

}  // namespace powerwin

PowerWindow::PowerWindow(Platform& platform, ResultsWindowPort& results, char decimalSeparator,
                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      platform_(platform),
      results_(results),
      decimalSeparator_(decimalSeparator)
{
    setObjectName(QStringLiteral("frmPower"));
    // The order matters: the controls must exist before RetranslateUi writes their texts and
    // TestChanged shows or hides their rows.
    BuildControls();
    RetranslateUi();
    resize(940, 580);
    // The first list entry and the first radio choice were set before their signals were
    // connected, so the matching state is set up here by hand.
    TestChanged();
    ModeChanged();
    ClearAnswer(QString());
}

void PowerWindow::RetranslateUi()
{
    setWindowTitle(tr("Potenza e numerosit\u00e0 dei controlli"));
    for (int i = 0; i < int(std::size(powerwin::kTestOrder)); ++i) {
        const PowerTest test = powerwin::kTestOrder[i];
        QString name = CoreText(PowerTestName(test));
        // Writes to the first character, so the core's name must not be empty.
        name[0] = name[0].toUpper();
        cmbTest->setItemText(i, name + (HasExactPower(test) ? QString() : tr(" (simulato)")));
    }
    // Finds a label by the object name given in BuildControls. A name that matches none is skipped
    // without a message, so the two places must be kept in step.
    const auto caption = [this](const char* name, const QString& text) {
        if (auto* label = findChild<QLabel*>(QLatin1String(name)))
            label->setText(text);
    };
    caption("lblTest", tr("&Test:"));
    caption("lblDeltaY", tr("Scarto att&eso al test Y (DS):"));
    caption("lblCorrelation", tr("Correla&zione tra X e Y nei controlli:"));
    caption("lblSdX", tr("&DS dei controlli al test X:"));
    caption("lblSdY", tr("DS dei controlli al test &Y:"));
    caption("lblAlpha", tr("&Alfa:"));
    caption("lblTails", tr("C&ode:"));
    caption("lblReplicates", tr("Rep&liche:"));
    caption("lblSeed", tr("Se&me:"));
    rbControls->setText(tr("&Numerosit\u00e0 dei controlli (N):"));
    rbTarget->setText(tr("o &potenza desiderata:"));
    cmbTails->setItemText(0, tr("secondo il test"));
    cmbTails->setItemText(1, tr("una coda"));
    cmbTails->setItemText(2, tr("due code"));
    chartPower->chart()->setTitle(tr("Potenza in funzione di N"));
    prgSimulation->setAccessibleName(tr("Avanzamento della simulazione"));
    cmdCalculate->setText(tr("&Calcola"));
    cmdCancel->setText(tr("&Interrompi"));
    cmdCopy->setText(tr("Copia nei &risultati"));
    cmdClose->setText(tr("C&hiudi"));
    // The caption of txtDelta and the hint of txtReplicates depend on the selected test, so they
    // are set apart from the fixed texts.
    TestTexts();
}

void PowerWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

PowerWindow::~PowerWindow()
{
    // Destroying a std::thread that is still joinable ends the program, and the thread uses
    // members of this window. So it is asked to stop and waited for, also when the window is
    // deleted without being closed.
    if (worker_.joinable()) {
        cancel_ = true;
        worker_.join();
    }
}

void PowerWindow::BuildControls()
{
    auto* inputs = new QWidget(this);
    inputs->setObjectName(QStringLiteral("pnlPowerInputs"));
    inputsLayout_ = new QFormLayout(inputs);
    inputsLayout_->setObjectName(QStringLiteral("layPowerInputs"));
    inputsLayout_->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    cmbTest = new QComboBox(inputs);
    cmbTest->setObjectName(QStringLiteral("cmbTest"));
    // One empty entry for each test; RetranslateUi names them. An entry's index is its index in
    // kTestOrder, which SelectedTest relies on.
    for (std::size_t i = 0; i < std::size(powerwin::kTestOrder); ++i)
        cmbTest->addItem(QString());
    inputsLayout_->addRow(powerwin::NewCaption(inputs, "lblTest", QString(), cmbTest), cmbTest);

    txtDelta = powerwin::NewInput(inputs, "txtDelta");
    lblDelta = powerwin::NewCaption(inputs, "lblDelta", QString(), txtDelta);
    inputsLayout_->addRow(lblDelta, txtDelta);
    txtDeltaY = powerwin::NewInput(inputs, "txtDeltaY");
    inputsLayout_->addRow(powerwin::NewCaption(inputs, "lblDeltaY", QString(), txtDeltaY),
                          txtDeltaY);
    txtCorrelation = powerwin::NewInput(inputs, "txtCorrelation");
    inputsLayout_->addRow(powerwin::NewCaption(inputs, "lblCorrelation", QString(), txtCorrelation),
                          txtCorrelation);
    txtSdX = powerwin::NewInput(inputs, "txtSdX");
    inputsLayout_->addRow(powerwin::NewCaption(inputs, "lblSdX", QString(), txtSdX), txtSdX);
    txtSdY = powerwin::NewInput(inputs, "txtSdY");
    inputsLayout_->addRow(powerwin::NewCaption(inputs, "lblSdY", QString(), txtSdY), txtSdY);

    txtControls = powerwin::NewInput(inputs, "txtControls");
    rbControls = new QRadioButton(inputs);
    rbControls->setObjectName(QStringLiteral("rbControls"));
    inputsLayout_->addRow(rbControls, txtControls);
    txtTarget = powerwin::NewInput(inputs, "txtTarget");
    // Shares its parent with rbControls, which makes the two exclusive: checking one clears the
    // other, so the toggled signal of rbControls alone is enough to follow both.
    rbTarget = new QRadioButton(inputs);
    rbTarget->setObjectName(QStringLiteral("rbTarget"));
    inputsLayout_->addRow(rbTarget, txtTarget);
    rbControls->setChecked(true);

    txtAlpha = powerwin::NewInput(inputs, "txtAlpha");
    txtAlpha->setText(QStringLiteral("0.05"));
    inputsLayout_->addRow(powerwin::NewCaption(inputs, "lblAlpha", QString(), txtAlpha), txtAlpha);
    cmbTails = new QComboBox(inputs);
    cmbTails->setObjectName(QStringLiteral("cmbTails"));
    cmbTails->addItems({QString(), QString(), QString()});
    inputsLayout_->addRow(powerwin::NewCaption(inputs, "lblTails", QString(), cmbTails), cmbTails);
    txtReplicates = powerwin::NewInput(inputs, "txtReplicates");
    inputsLayout_->addRow(powerwin::NewCaption(inputs, "lblReplicates", QString(), txtReplicates),
                          txtReplicates);
    txtSeed = powerwin::NewInput(inputs, "txtSeed");
    txtSeed->setText(QStringLiteral("1"));
    inputsLayout_->addRow(powerwin::NewCaption(inputs, "lblSeed", QString(), txtSeed), txtSeed);

    // The numbers follow the worksheet's rule: the comma that Italian users type becomes the
    // point that the input grammar reads, whether typed, pasted or dropped.
    for (QLineEdit* edit :
         {txtDelta, txtDeltaY, txtCorrelation, txtSdX, txtSdY, txtControls, txtTarget, txtAlpha})
        FollowCommaRule(edit);

    chartPower = new QChartView(new QChart, this);
    chartPower->setObjectName(QStringLiteral("chartPower"));
    chartPower->setRenderHint(QPainter::Antialiasing);
    chartPower->setMinimumSize(380, 280);
    QChart* chart = chartPower->chart();
    chart->setTheme(ApplicationChartTheme() == ChartTheme::Dark ? QChart::ChartThemeDark
                                                                : QChart::ChartThemeLight);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setLocalizeNumbers(true);
    // The chart's numbers use the same decimal sign as the reports. Group separators are left out,
    // so 1000 is not written as "1.000" in the Italian form.
    QLocale locale = decimalSeparator_ == ',' ? QLocale(QLocale::Italian) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(locale);

    lblAnswer = new QLabel(this);
    lblAnswer->setObjectName(QStringLiteral("lblAnswer"));
    lblAnswer->setWordWrap(true);
    lblAnswer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Keeps room for three lines even when empty, so that a short answer does not move the rest of
    // the window.
    lblAnswer->setMinimumHeight(lblAnswer->fontMetrics().lineSpacing() * 3);
    lblAnswer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    prgSimulation = new QProgressBar(this);
    prgSimulation->setObjectName(QStringLiteral("prgSimulation"));
    // The bar counts in thousandths of the simulation; PollSimulation scales to the same 1000.
    prgSimulation->setRange(0, 1000);
    prgSimulation->setTextVisible(false);

    cmdCalculate = new QPushButton(this);
    cmdCalculate->setObjectName(QStringLiteral("cmdCalculate"));
    cmdCalculate->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCopy = new QPushButton(this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* top = new QHBoxLayout;
    top->addWidget(inputs, 0, Qt::AlignTop);
    top->addWidget(chartPower, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCalculate);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdCopy);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(lblAnswer);
    layout->addWidget(prgSimulation);
    layout->addLayout(buttons);

    pollTimer_ = new QTimer(this);
    connect(pollTimer_, &QTimer::timeout, this, &PowerWindow::PollSimulation);
    connect(cmbTest, &QComboBox::currentIndexChanged, this, &PowerWindow::TestChanged);
    connect(rbControls, &QRadioButton::toggled, this, &PowerWindow::ModeChanged);
    connect(cmdCalculate, &QPushButton::clicked, this, &PowerWindow::cmdCalculateClick);
    connect(cmdCancel, &QPushButton::clicked, this, &PowerWindow::cmdCancelClick);
    connect(cmdCopy, &QPushButton::clicked, this, &PowerWindow::cmdCopyClick);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Comes last because it uses the input panel, the buttons and the bar made above.
    SetRunning(false);
}

PowerTest PowerWindow::SelectedTest() const
{
    // A list without a selection has index -1, which the clamp turns into the first test.
    return powerwin::kTestOrder[std::clamp(cmbTest->currentIndex(), 0,
                                           int(std::size(powerwin::kTestOrder)) - 1)];
}

void PowerWindow::TestChanged()
{
    const PowerTest test = SelectedTest();
    const bool difference = IsDifferenceTest(test);
    const bool simulated = !HasExactPower(test);
    // A hidden row keeps its text, but ReadPowerRequest reads the optional fields only for the
    // tests that show them.
    inputsLayout_->setRowVisible(txtDeltaY, difference);
    inputsLayout_->setRowVisible(txtCorrelation, difference);
    inputsLayout_->setRowVisible(txtSdX, test == PowerTest::Unstandardized);
    inputsLayout_->setRowVisible(txtSdY, test == PowerTest::Unstandardized);
    inputsLayout_->setRowVisible(txtReplicates, simulated);
    inputsLayout_->setRowVisible(txtSeed, simulated);
    TestTexts();
    // The controls needed are searched only where the power is exact.
    rbTarget->setEnabled(!simulated);
    // Disabling a radio button does not uncheck it, so the choice is moved to N here; otherwise a
    // simulated test could still be asked for a target power.
    if (simulated)
        rbControls->setChecked(true);
    ModeChanged();
}

void PowerWindow::TestTexts()
{
    const PowerTest test = SelectedTest();
    lblDelta->setText(IsDifferenceTest(test) ? tr("&Scarto atteso al test X (DS):")
                                             : tr("&Scarto atteso (DS):"));
    // Shows the number of replicates that is used when the field stays blank.
    txtReplicates->setPlaceholderText(tr("predefinite: %1").arg(DefaultReplicates(test)));
}

void PowerWindow::ModeChanged()
{
    txtControls->setEnabled(rbControls->isChecked());
    txtTarget->setEnabled(!rbControls->isChecked());
}

QString PowerWindow::Caption(QLineEdit* edit) const
{
    QString text;
    // The rows of txtControls and txtTarget have a radio button in place of a label, so the cast
    // gives null for them and the branches below supply the text.
    if (auto* label = qobject_cast<QLabel*>(inputsLayout_->labelForField(edit)))
        text = label->text();
    else if (edit == txtControls)
        text = rbControls->text();
    else if (edit == txtTarget)
        text = rbTarget->text();
    // Drops the shortcut marks: "C&ode:" becomes "Code:".
    text.remove(QLatin1Char('&'));
    return text;
}

void PowerWindow::Refuse(QLineEdit* edit, const QString& text)
{
    // The box is modal, so the focus moves to the field after the user has answered; the selected
    // text can then be typed over.
    platform_.warn(this, text);
    edit->setFocus();
    edit->selectAll();
}

std::optional<PowerRequest> PowerWindow::ReadPowerRequest()
{
    // A refusal in the worksheet's form: the field's caption and text, then what it must be.
    const auto refusal = [this](QLineEdit* edit, const QString& reason) {
        // The three texts go into one arg call, which replaces the places in a single pass, so a
        // "%1" typed in the field is not taken for a place to fill.
        return CoreText("Errore di input")
            + QStringLiteral("\r(  %1  %2  )\r\r%3").arg(Caption(edit), edit->text(), reason);
    };
    // Shared by all calls of `number`, so that one click shows one refusal at most from them.
    bool refused = false;
    // Reads a number with the worksheet's input grammar; a refusal is shown and ends the reading.
    const auto number = [&](QLineEdit* edit) -> double {
        // After a refusal the remaining fields read as 0; the caller must check `refused` before
        // it uses a value.
        if (refused)
            return 0;
        FirstWarningKeeper feedback;
        ParsedInput parsed;
        try {
            // The warning's text is collected in `feedback`, so Refuse can show it and move the
            // focus to the field.
            parsed =
                ParseInputValue(edit->text().toStdString(), Caption(edit).toStdString(), feedback);
        } catch (const std::exception& overflow) {
            // An exception, such as an overflow, becomes a refusal like the others, with the full
            // stop added to its text.
            feedback.text = std::string(overflow.what()) + ".";
            parsed.ParseFailed = true;
        }
        if (parsed.ParseFailed) {
            refused = true;
            Refuse(edit, QString::fromStdString(feedback.text));
        }
        return parsed.Value;
    };
    const QString separator = QString(QLatin1Char(decimalSeparator_));
    // Writes a number of a message with the window's decimal sign: "0.5" becomes "0,5" when that
    // is a comma.
    const auto decimal = [&](const char* text) {
        return QString::fromLatin1(text).replace(QLatin1Char('.'), separator);
    };

    PowerRequest request;
    request.test = SelectedTest();
    const bool difference = IsDifferenceTest(request.test);
    request.delta = number(txtDelta);
    if (difference) {
        request.deltaY = number(txtDeltaY);
        request.r = number(txtCorrelation);
        if (request.test == PowerTest::Unstandardized) {
            request.sdX = number(txtSdX);
            request.sdY = number(txtSdY);
        }
    }
    const QString controlsReason =
        tr("La numerosit\u00e0 dei controlli deve essere un numero intero da %1 a %2.")
            .arg(MinimumControls(request.test))
            .arg(kMaximumControls);
    // Either the controls or the target is filled in, and the other stays unset; DrawPlot tells
    // the two questions apart by this.
    if (rbControls->isChecked()) {
        const double n = number(txtControls);
        // Checked first, because a refused field reads as 0, which would pass as a whole number
        // below.
        if (refused)
            return std::nullopt;
        // 20.5 is refused here. The negated comparison also catches NaN, and the limit of 1e9
        // catches infinity and keeps the cast within 32 bits. The range named in the message is
        // left to ValidatePowerRequest.
        if (!(n == std::floor(n)) || std::fabs(n) > 1e9) {
            Refuse(txtControls, refusal(txtControls, controlsReason));
            return std::nullopt;
        }
        request.controls = static_cast<std::int32_t>(n);
    } else {
        request.target = number(txtTarget);
    }
    request.alpha = number(txtAlpha);
    request.tails = cmbTails->currentIndex();  // 0 the test's default, 1 or 2
    const QString replicatesReason = tr("Le repliche devono essere un numero intero da %1 a %2.")
                                         .arg(kMinPowerReplicates)
                                         .arg(kMaxPowerReplicates);
    if (!HasExactPower(request.test)) {
        // A blank field leaves the request's own value; cmdCalculateClick takes 0 as the test's
        // default number.
        if (!txtReplicates->text().trimmed().isEmpty()) {
            const double replicates = number(txtReplicates);
            if (refused)
                return std::nullopt;
            // The same check as for the controls, with a limit that fits the 64-bit cast.
            if (!(replicates == std::floor(replicates)) || std::fabs(replicates) > 1e12) {
                Refuse(txtReplicates, refusal(txtReplicates, replicatesReason));
                return std::nullopt;
            }
            request.replicates = static_cast<std::int64_t>(replicates);
        }
        const QString seed = txtSeed->text().trimmed();
        // Not read through `number`: a double holds every whole number only up to 2^53, so a large
        // seed would be changed without notice.
        const std::optional<std::uint64_t> value = WholeNumber(seed);
        // A blank seed is accepted and leaves the one already in the request.
        const bool ok = seed.isEmpty() || value.has_value();
        if (value)
            request.seed = *value;
        if (!ok) {
            Refuse(txtSeed,
                   refusal(txtSeed,
                           tr("Il seme deve essere un numero intero da 0 a "
                              "18446744073709551615.")));
            return std::nullopt;
        }
    }
    // Catches a refusal of the fields that were not checked one by one, such as the deviations or
    // alpha. Without it their 0 would go on to the validation and could cause a second warning.
    if (refused)
        return std::nullopt;

    // The core decides what is valid; the window words the refusal for its own fields.
    const std::optional<PowerInputError> error = ValidatePowerRequest(request);
    if (!error)
        return request;
    QLineEdit* edit = txtDelta;
    QString reason;
    switch (error->field) {
    case PowerField::Delta:
    case PowerField::DeltaY:
        edit = error->field == PowerField::Delta ? txtDelta : txtDeltaY;
        reason = tr("Lo scarto atteso deve essere un numero da -100 a 100.");
        break;
    case PowerField::Correlation:
        edit = txtCorrelation;
        reason = tr("La correlazione deve avere un valore compreso tra -1 e 1, estremi esclusi.");
        break;
    case PowerField::SdX:
    case PowerField::SdY:
        edit = error->field == PowerField::SdX ? txtSdX : txtSdY;
        reason = tr("Le deviazioni standard devono avere un valore positivo.");
        break;
    case PowerField::Controls:
        edit = txtControls;
        reason = controlsReason;
        break;
    case PowerField::Target:
        edit = txtTarget;
        reason =
            tr("La potenza desiderata deve avere un valore compreso tra 0 e 1, estremi esclusi.");
        break;
    case PowerField::Alpha:
        edit = txtAlpha;
        reason =
            tr("Alfa deve avere un valore maggiore di 0 e non superiore a %1.").arg(decimal("0.5"));
        break;
    case PowerField::Replicates:
        edit = txtReplicates;
        reason = replicatesReason;
        break;
    case PowerField::Test:
    case PowerField::Tails:
    case PowerField::Seed:
        // Chosen from lists or read above; the core's own words, should it refuse them.
        reason = QString::fromStdString(error->message);
        break;
    }
    Refuse(edit, refusal(edit, reason));
    return std::nullopt;
}

void PowerWindow::cmdCalculateClick()
{
    // Giving worker_ a new thread while the old one is still joinable would end the program.
    if (Running())
        return;
    const std::optional<PowerRequest> request = ReadPowerRequest();
    if (!request)
        return;
    if (HasExactPower(request->test)) {
        // Computed on the window's own thread; RunCommand shows an exception in the error box.
        RunCommand(this, platform_, [&] { ShowAnswer(*request, ComputeExactPower(*request)); });
        return;
    }
    // Simulated power: seconds to minutes, on a thread of its own.
    ClearAnswer(tr("Simulazione in corso..."));
    request_ = request;
    // Used for the progress bar only; the thread gets the request as it stands, with its 0 for the
    // default.
    total_ = request->replicates != 0 ? request->replicates : DefaultReplicates(request->test);
    // All the flags are reset before the thread starts: an old cancel_ would stop the new run, and
    // an old finished_ would make the first poll collect a result that is not there yet.
    cancel_ = false;
    finished_ = false;
    done_ = 0;
    simulated_.reset();
    failure_ = nullptr;
    cancelled_ = false;
    SetRunning(true);
    // The thread captures its own copy, since `request` is gone when this method returns.
    const PowerRequest job = *request;
    worker_ = std::thread([this, job] {
        try {
            montecarlo::RunControl control;
            // hardware_concurrency may give 0 when the number is unknown; at least one thread is
            // then asked for.
            control.threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
            // The simulation reads and writes members of the window through these pointers, so the
            // window must outlive the thread.
            control.cancel = &cancel_;
            control.done = &done_;
            simulated_ = ComputePower(job, control);
        } catch (const montecarlo::Cancelled&) {
            cancelled_ = true;
        } catch (...) {
            // An exception that leaves a thread's function ends the program, so it is kept here
            // and thrown again in PollSimulation, on the window's thread.
            failure_ = std::current_exception();
        }
        // Set last, after the result or the failure is stored, because PollSimulation takes it as
        // the sign that they can be collected.
        finished_ = true;
    });
    pollTimer_->start(powerwin::kPollMilliseconds);
}

void PowerWindow::cmdCancelClick()
{
    if (Running())
        cancel_ = true;
}

void PowerWindow::PollSimulation()
{
    if (!finished_) {
        // 2500 of 10000 replicates give a share of 0.25 and a bar at 250. A total of 0 gives 0 in
        // place of a division by zero.
        const double share = total_ > 0 ? static_cast<double>(done_.load()) / total_ : 0.0;
        prgSimulation->setValue(static_cast<int>(std::clamp(share, 0.0, 1.0) * 1000));
        return;
    }
    pollTimer_->stop();
    // After the join the thread's results can be read here. StopSimulation has already joined when
    // it calls, hence the check.
    if (worker_.joinable())
        worker_.join();
    // Runs before the answer is shown, while answer_ is still empty, so it leaves the copy button
    // off; ShowAnswer turns it on.
    SetRunning(false);
    if (cancelled_) {
        ClearAnswer(tr("Simulazione interrotta: nessun risultato."));
        return;
    }
    if (failure_) {
        ClearAnswer(QString());
        try {
            // Thrown again so that the handlers can choose by type: a BayesianRefusal words itself
            // in the interface's language, the others give only their what().
            std::rethrow_exception(failure_);
        } catch (const BayesianRefusal& refusal) {
            platform_.warn(this, QString::fromStdString(refusal.Text(InterfaceReportLanguage())));
        } catch (const std::exception& e) {
            platform_.warn(this, QString::fromUtf8(e.what()));
        }
        return;
    }
    ShowAnswer(*request_, *simulated_);
}

void PowerWindow::StopSimulation()
{
    // A joinable worker_ is one still running, or one that has ended but has not been collected by
    // the timer yet.
    if (!worker_.joinable())
        return;
    cancel_ = true;
    // Blocks the window until the simulation has noticed cancel_ and ended.
    worker_.join();
    // finished_ is set by now, so this stops the timer and restores the controls. A run that ended
    // before it noticed the request still shows its answer.
    PollSimulation();
}

void PowerWindow::SetRunning(bool running)
{
    // Disabling the panel locks every input at once, so the fields cannot drift from the request
    // being simulated.
    findChild<QWidget*>(QStringLiteral("pnlPowerInputs"))->setEnabled(!running);
    cmdCalculate->setEnabled(!running);
    cmdCancel->setEnabled(running);
    cmdCopy->setEnabled(!running && answer_.has_value());
    prgSimulation->setVisible(running);
    prgSimulation->setValue(0);
    // The button just pressed is disabled and cannot keep the focus: it goes to cmdCancel during a
    // run and back to cmdCalculate afterwards, unless another control holds it.
    if (running)
        cmdCancel->setFocus();
    else if (cmdCancel->hasFocus() || focusWidget() == nullptr)
        cmdCalculate->setFocus();
}

void PowerWindow::ShowAnswer(const PowerRequest& request, const PowerAnswer& answer)
{
    // PollSimulation passes the content of request_ itself, so this may copy the request onto
    // itself.
    request_ = request;
    answer_ = answer;
    QStringList shown;
    // The label drops the lines' indentation; cmdCopyClick builds them again to keep it.
    for (const std::string& line : PowerReportLines(request, answer, decimalSeparator_, InterfaceReportLanguage()))
        shown.append(QString::fromStdString(line).trimmed());
    lblAnswer->setText(shown.join(QLatin1Char('\n')));
    cmdCopy->setEnabled(true);
    DrawPlot(request, answer);
}

void PowerWindow::ClearAnswer(const QString& note)
{
    // Without an answer cmdCopyClick does nothing, even though request_ may still hold the last
    // request.
    answer_.reset();
    lblAnswer->setText(note);
    cmdCopy->setEnabled(false);
    powerwin::ClearPlot(chartPower->chart());
}

void PowerWindow::DrawPlot(const PowerRequest& request, const PowerAnswer& answer)
{
    QChart* chart = chartPower->chart();
    powerwin::ClearPlot(chart);
    const std::int32_t minimum = MinimumControls(request.test);
    std::int32_t answered = 0;  // the N of the answer, if any
    // The N asked for, or else the N found for the target; 0 when the target cannot be reached,
    // and then no mark is drawn.
    if (request.controls)
        answered = *request.controls;
    else if (answer.needed && answer.needed->reachable)
        answered = answer.needed->controls;
    // Twice the answer puts it in the middle of an even axis: 40 controls give an end of 80.
    // Without an answer the axis ends at 200.
    std::int32_t upper = answered > 0 ? 2 * answered : 200;
    if (answer.needed && !answer.needed->reachable && answer.needed->belowLimit)
        upper = kMaximumControls;  // reached only beyond the search: the whole range
    // Keeps at least 27 values above the minimum: with a minimum of 2, an answer of 10 gives 20,
    // which is raised to 29. The largest N allowed is the upper bound.
    upper = std::clamp(upper, minimum + 27, kMaximumControls);
    // An answer of 500 ends the axis at 1000 and stays even; 501 gives 1002 and the log scale.
    const bool logScale = upper > 1000;

    // The curve calls ExactPower for up to 81 values of N, so a simulated answer shows only its
    // own point and the lines.
    if (!answer.simulated) {
        auto* curve = new QLineSeries;
        curve->setName(tr("Potenza"));
        // The tails come from the answer, since those of the request may be 0, the test's default.
        for (const std::int32_t n : powerwin::CurveControls(minimum, upper, logScale))
            curve->append(n, ExactPower(answer.statisticDelta, n, request.alpha, answer.tails));
        chart->addSeries(curve);
    }
    chart->addSeries(powerwin::HorizontalLine(tr("Limite"), minimum, upper, answer.limit,
                                              Qt::DashLine, QColor(128, 128, 128)));
    if (request.target)
        chart->addSeries(powerwin::HorizontalLine(tr("Obiettivo"), minimum, upper, *request.target,
                                                  Qt::DotLine, QColor(214, 39, 40)));
    if (answered > 0 && answer.power) {
        auto* mark = new QScatterSeries;
        mark->setName(tr("Risposta"));
        mark->setMarkerSize(9);
        mark->append(answered, *answer.power);
        chart->addSeries(mark);
    }

    QAbstractAxis* x = nullptr;
    // A log axis cannot start at 0, so this one starts at the minimum N.
    if (logScale) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10);
        axis->setLabelFormat(QStringLiteral("%.0f"));
        axis->setRange(minimum, upper);
        x = axis;
    } else {
        // From 0, so that the ticks fall on round numbers.
        auto* axis = new QValueAxis;
        axis->setRange(0, upper);
        // May move the end past `upper` to reach a round number.
        axis->applyNiceNumbers();
        axis->setLabelFormat(QStringLiteral("%.0f"));
        x = axis;
    }
    x->setTitleText(tr("Numero di controlli (N)"));
    auto* y = new QValueAxis;
    y->setRange(0, 1);
    // Six ticks from 0 to 1 are 0.2 apart, which the one decimal of the labels shows exactly.
    y->setTickCount(6);
    y->setLabelFormat(QStringLiteral("%.1f"));
    y->setTitleText(tr("Potenza"));
    // Both axes and series must be in the chart before attachAxis can join them, so the loop comes
    // after everything is added. The chart then owns the axes, until ClearPlot takes them back.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

void PowerWindow::cmdCopyClick()
{
    // Needs both the answer and the request it belongs to; during a run request_ is already the
    // new one.
    if (!answer_ || !request_ || Running())
        return;
    // Built anew from the kept request and answer, so the lines follow the language in force at
    // the click.
    QStringList lines;
    for (const std::string& line : PowerReportLines(*request_, *answer_, decimalSeparator_,
                                                        InterfaceReportLanguage()))
        lines.append(QString::fromStdString(line));
    // The results window as an analysis leaves it: shown, with its caption.
    results_.ShowResultsWindow();
    // (The window shows it in the interface's language.)
    results_.SetResultsCaption(QString::fromStdString(std::string(ResultsCaptionPrefix)
                                                      + std::string(ProgramTitle)));
    results_.AppendResultLines(lines);
}

void PowerWindow::keyPressEvent(QKeyEvent* event)
{
    // During a run Escape only interrupts it; a second press, once it has ended, closes the
    // window.
    if (event->key() == Qt::Key_Escape) {
        if (Running())
            cmdCancelClick();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PowerWindow::closeEvent(QCloseEvent* event)
{
    // Closing ends a simulation still running, without a result.
    StopSimulation();
    // The thread has been joined and the timer stopped by now, so nothing goes on working for the
    // closed window.
    event->accept();
}

}  // namespace peltaro
