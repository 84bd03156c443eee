/*
 * A column of the worksheet where the user picks the frequentist or Bayesian method and sets the
 * Bayesian run's iterations, seed and prior. Changes are written to the user settings as they are
 * made, LoadSettings brings them back without saving them again, and ReadSettings turns the fields
 * into run settings or a refusal. Keystrokes in the two number fields pass through an event filter
 * first, while the full check comes when the settings are read. During a run, BeginRun starts a
 * timer that polls a shared atomic counter, and EndRun must follow to stop it and put the
 * covariate controls back.
 */
#include "ui/worksheet/method_choice.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "ui/core_texts.h"
#include "ui/user_settings.h"
#include "ui/whole_number.h"
#include "ui/worksheet/worksheet_layout.h"

namespace peltaro {

namespace {

// Both bounds are inclusive: 10000 and 10000000 are accepted, 9999 is not. The refusal text in
// ReadSettings spells out the same two numbers, so they have to change together.
constexpr std::int64_t kFewestIterations = 10'000;
constexpr std::int64_t kMostIterations = 10'000'000;

// How often the progress is looked at, and after how many looks a run shows it.
constexpr int ProgressMilliseconds = 100;
// Three ticks of 100 ms keep the bar away for about 0.3 seconds, so a short run ends without the
// column flickering.
constexpr int ProgressDelayTicks = 3;

// These keys and values are what is stored in the user settings. They stay the same whatever the
// interface language, and changing one makes choices already saved under it unreadable.
const char* const MethodKey = "metodo/metodo";
const char* const IterationsKey = "metodo/iterazioni";
const char* const SeedKey = "metodo/seme";
const char* const PriorKey = "metodo/priori";
const char* const BayesianValue = "bayesiano";
const char* const FrequentistValue = "frequentista";
const char* const CalibratedValue = "calibrata";
const char* const StandardValue = "standard";

// The range is tested while the value is still unsigned, so a huge number is rejected before the
// cast and cannot turn negative.
std::optional<std::int64_t> IterationsOf(const QString& text)
{
    const std::optional<std::uint64_t> value = WholeNumber(text);
    if (!value || *value < std::uint64_t(kFewestIterations)
        || *value > std::uint64_t(kMostIterations))
        return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

// The refusal of field `caption` holding `text`, worded like those of the eight inputs.
std::string FieldRefusal(const QString& caption, const QString& text, const QString& rule)
{
    const QString error = CoreText("Errore di input");
    // A field holding only blanks counts as empty and gets the message about missing data instead
    // of the field's rule.
    if (text.trimmed().isEmpty())
        return (error + QStringLiteral("\r\r(  ") + caption + QStringLiteral("  )\r\r")
                + CoreText("I dati non sono stati inseriti in questo campo."))
            .toStdString();
    return (error + QStringLiteral("\r(  ") + caption + QStringLiteral("  ") + text
            + QStringLiteral("  )\r") + rule)
        .toStdString();
}

// The label starts without text; RetranslateUi supplies it, so captions are set in one place for
// every language.
QLabel* ColumnLabel(QWidget* parent, const char* name, int top)
{
    QLabel* label = worksheet_layout::MakeLabel(parent, QLatin1String(name), QString());
    label->setGeometry(0, top, MethodChoice::Width, 18);
    return label;
}

// The caption without its mnemonic and colon, for screen readers.
QString SpokenName(const QLabel* label)
{
    // text() returns a copy, so the caption on screen keeps its mnemonic: "Se&me:" stays as it is
    // and "Seme" is returned.
    QString name = label->text();
    name.remove(QLatin1Char('&'));
    name.remove(QLatin1Char(':'));
    return name;
}

}  // namespace

MethodChoice::MethodChoice(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MethodChoice"));
    resize(Width, Height);
    constexpr int pitch = 48;  // a caption (18) over its field (24), and a gap

    lblMethod = ColumnLabel(this, "lblMethod", 0);
    lblMethod->setFont(worksheet_layout::BoldFont());
    cboMethod = new QComboBox(this);
    cboMethod->setObjectName(QStringLiteral("cboMethod"));
    // Two blank entries reserve the positions that RetranslateUi names. The code relies on the
    // index, not the text: 0 is frequentist and 1 is Bayesian.
    cboMethod->addItems({QString(), QString()});
    cboMethod->setGeometry(0, 18, Width, 24);

    lblIterations = ColumnLabel(this, "lblIterations", pitch);
    txtIterations = new QLineEdit(QString::number(BayesSettings{}.Iterations), this);
    txtIterations->setObjectName(QStringLiteral("txtIterations"));
    txtIterations->setMaxLength(12);

    lblSeed = ColumnLabel(this, "lblSeed", 2 * pitch);
    txtSeed = new QLineEdit(QString::number(BayesSettings{}.Seed), this);
    txtSeed->setObjectName(QStringLiteral("txtSeed"));
    // The largest seed has 20 digits; 26 characters leave room for six spaces between groups of
    // three, which the key filter lets through.
    txtSeed->setMaxLength(26);

    for (const auto& [edit, label] : {std::pair{txtIterations, lblIterations},
                                      std::pair{txtSeed, lblSeed}}) {
        edit->setFont(worksheet_layout::BoldFont());
        edit->setGeometry(0, label->y() + 18, Width, 24);
        // Key presses go to the edit that has the focus, so this widget sees them only as that
        // edit's event filter.
        edit->installEventFilter(this);
    }

    lblPrior = ColumnLabel(this, "lblPrior", 3 * pitch);
    cboPrior = new QComboBox(this);
    cboPrior->setObjectName(QStringLiteral("cboPrior"));
    cboPrior->addItems({QString(), QString()});
    cboPrior->setGeometry(0, 3 * pitch + 18, Width, 24);

    lblMethod->setBuddy(cboMethod);
    lblIterations->setBuddy(txtIterations);
    lblSeed->setBuddy(txtSeed);
    lblPrior->setBuddy(cboPrior);

    // The case's covariates, in a window of their own; the count under the button.
    cmdCovariates = worksheet_layout::MakeButton(this, "cmdCovariates", QString());
    cmdCovariates->setGeometry(0, 4 * pitch, Width, 28);
    lblCovariateCount = ColumnLabel(this, "lblCovariateCount", 4 * pitch + 30);
    connect(cmdCovariates, &QPushButton::clicked, this, &MethodChoice::covariatesClicked);

    barProgress = new QProgressBar(this);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    // The bar and the interrupt button occupy the place of the covariate button and its count.
    // Only one pair may be shown at a time; ShowProgress and EndRun swap them.
    barProgress->setGeometry(0, 4 * pitch, Width, 14);
    // The bar counts in thousandths because QProgressBar takes int values while the iteration
    // counts are 64-bit.
    barProgress->setRange(0, 1000);
    barProgress->setTextVisible(false);
    barProgress->hide();
    cmdInterrupt = worksheet_layout::MakeButton(this, "cmdInterrupt", QString());
    cmdInterrupt->setGeometry(0, 4 * pitch + 18, Width, 28);
    cmdInterrupt->setFocusPolicy(Qt::NoFocus);  // Esc is its key while a run holds the keyboard
    cmdInterrupt->hide();
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(ProgressMilliseconds);
    connect(progressTimer_, &QTimer::timeout, this, &MethodChoice::ShowProgress);
    connect(cmdInterrupt, &QPushButton::clicked, this, &MethodChoice::interruptClicked);
    RetranslateUi();

    // Each choice is kept as soon as it is made; a number only when it is one the run takes.
    connect(cboMethod, &QComboBox::currentIndexChanged, this, [this] {
        // The handlers are connected after the fields have been filled, so the initial values are
        // not written over the user's saved choices.
        MethodChanged();
        SaveChoice(QLatin1String(MethodKey),
                   QLatin1String(Method() == AnalysisMethod::Bayesian ? BayesianValue
                                                                      : FrequentistValue));
    });
    connect(cboPrior, &QComboBox::currentIndexChanged, this, [this](int index) {
        SaveChoice(QLatin1String(PriorKey),
                   QLatin1String(index == 1 ? StandardValue : CalibratedValue));
    });
    connect(txtIterations, &QLineEdit::textChanged, this, [this](const QString& text) {
        // This runs at each change of the text. While 25000 is being typed, 2, 25, 250 and 2500
        // are below the minimum and are not saved; the stored value changes only at the fifth
        // digit.
        if (const auto iterations = IterationsOf(text))
            SaveChoice(QLatin1String(IterationsKey), QString::number(*iterations));
    });
    connect(txtSeed, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (const auto seed = WholeNumber(text))
            SaveChoice(QLatin1String(SeedKey), QString::number(*seed));
    });
    MethodChanged();
}

AnalysisMethod MethodChoice::Method() const
{
    // Any index other than 1, including -1 for no selection, counts as frequentist.
    return cboMethod->currentIndex() == 1 ? AnalysisMethod::Bayesian : AnalysisMethod::Frequentist;
}

// Checks the iterations first, then the seed, and stops at the first bad field, so one refusal is
// reported at a time. On failure, failed points to the field concerned and the settings are only
// partly filled.
MethodChoice::Reading MethodChoice::ReadSettings() const
{
    Reading reading;
    reading.settings.Prior =
        cboPrior->currentIndex() == 1 ? BayesPrior::Standard : BayesPrior::Calibrated;
    if (const auto iterations = IterationsOf(txtIterations->text())) {
        reading.settings.Iterations = *iterations;
    } else {
        reading.failed = txtIterations;
        reading.refusal =
            FieldRefusal(lblIterations->text().remove(QLatin1Char('&')), txtIterations->text(),
                         tr("Il numero di iterazioni deve essere un numero intero "
                            "compreso tra 10000 e 10000000."));
        return reading;
    }
    if (const auto seed = WholeNumber(txtSeed->text())) {
        reading.settings.Seed = *seed;
    } else {
        reading.failed = txtSeed;
        reading.refusal = FieldRefusal(lblSeed->text().remove(QLatin1Char('&')), txtSeed->text(),
                                       tr("Il seme deve essere un numero intero compreso tra 0 e "
                                          "18446744073709551615."));
    }
    return reading;
}

// Serves both the constructor and a language change. setItemText leaves the current index alone,
// so retranslating neither saves a choice nor announces a method change.
void MethodChoice::RetranslateUi()
{
    lblMethod->setText(tr("Metod&o:"));
    cboMethod->setItemText(0, tr("Frequentista"));
    cboMethod->setItemText(1, tr("Bayesiano"));
    lblIterations->setText(tr("&Iterazioni:"));
    lblSeed->setText(tr("Se&me:"));
    lblPrior->setText(tr("A &priori:"));
    cboPrior->setItemText(0, tr("calibrata"));
    cboPrior->setItemText(1, tr("standard"));
    // The spoken names are derived from the captions, so the labels must already have their new
    // text here.
    cboMethod->setAccessibleName(SpokenName(lblMethod));
    txtIterations->setAccessibleName(SpokenName(lblIterations));
    txtSeed->setAccessibleName(SpokenName(lblSeed));
    cboPrior->setAccessibleName(tr("Distribuzione a priori"));
    barProgress->setAccessibleName(tr("Avanzamento del calcolo"));
    cmdInterrupt->setText(tr("Interrompi"));
    cmdCovariates->setText(tr("Co&variate..."));
    // The count is kept in a member so that its wording can be rebuilt in the new language.
    ShowCovariateCount(covariateCount_);
}

void MethodChoice::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}

void MethodChoice::LoadSettings()
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    // The setters below fire the same change handlers as the user's edits; this flag makes
    // SaveChoice ignore them until loading is over.
    loading_ = true;
    cboMethod->setCurrentIndex(
        settings->value(QLatin1String(MethodKey)).toString() == QLatin1String(BayesianValue) ? 1
                                                                                            : 0);
    cboPrior->setCurrentIndex(
        settings->value(QLatin1String(PriorKey)).toString() == QLatin1String(StandardValue) ? 1
                                                                                            : 0);
    const QString iterations = settings->value(QLatin1String(IterationsKey)).toString();
    // A stored number goes through the same check as a typed one, and an unacceptable one is
    // replaced by the default.
    txtIterations->setText(IterationsOf(iterations) ? iterations
                                                    : QString::number(BayesSettings{}.Iterations));
    const QString seed = settings->value(QLatin1String(SeedKey)).toString();
    txtSeed->setText(WholeNumber(seed) ? seed : QString::number(BayesSettings{}.Seed));
    loading_ = false;
    // setCurrentIndex signals only when the index really changes, so the enabled state is
    // refreshed explicitly. When it did change, methodChanged is emitted twice, and listeners must
    // tolerate the repeat.
    MethodChanged();
}

void MethodChoice::SaveChoice(const QString& key, const QString& value) const
{
    if (!loading_)
        UserSettings()->setValue(key, value);
}

void MethodChoice::MethodChanged()
{
    const bool bayesian = Method() == AnalysisMethod::Bayesian;
    for (QWidget* widget :
         {static_cast<QWidget*>(lblIterations), static_cast<QWidget*>(txtIterations),
          static_cast<QWidget*>(lblSeed), static_cast<QWidget*>(txtSeed),
          static_cast<QWidget*>(lblPrior), static_cast<QWidget*>(cboPrior),
          static_cast<QWidget*>(cmdCovariates), static_cast<QWidget*>(lblCovariateCount)})
        widget->setEnabled(bayesian);
    // With the frequentist method the Tab key passes the column by (Alt+O or a click reaches
    // the choice), so the worksheet's keyboard route stays that of the frequentist tests alone;
    // once the Bayesian method is chosen the Tab key visits the choice and its fields.
    cboMethod->setFocusPolicy(bayesian ? Qt::StrongFocus : Qt::ClickFocus);
    emit methodChanged(Method());
}

void MethodChoice::ShowCovariateCount(int count)
{
    covariateCount_ = count;
    lblCovariateCount->setText(count == 0   ? tr("nessuna covariata")
                               : count == 1 ? tr("1 covariata")
                                            : tr("%1 covariate").arg(count));
}

QList<QWidget*> MethodChoice::Fields() const
{
    return {cboMethod, txtIterations, txtSeed, cboPrior, cmdCovariates};
}

bool MethodChoice::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != txtIterations && watched != txtSeed))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys that type nothing, control characters and combinations (Ctrl+V) pass: pasted text
    // meets the rule at "Calcola".
    if (text.isEmpty() || !text.at(0).isPrint()
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const QChar ch : text) {
        if (!ch.isDigit() && ch != QLatin1Char(' ')) {
            emit keyRefused(static_cast<QLineEdit*>(watched),
                            CoreText("Errore di input") + QStringLiteral("\r\r")
                                + tr("Inserire solo un numero intero."));
            // Returning true swallows the whole key press, so a letter, a minus sign or a decimal
            // point never reaches the field.
            return true;
        }
    }
    return false;
}

// Only the pointer is kept, so the counter must stay alive until EndRun. The bar remains hidden
// here, and the timer needs the event loop to keep running during the work.
void MethodChoice::BeginRun(std::int64_t totalIterations, const std::atomic<std::int64_t>* done)
{
    totalIterations_ = totalIterations;
    done_ = done;
    progressTicks_ = 0;
    barProgress->setValue(0);
    progressTimer_->start();
}

// Also correct for a run too short to have shown the bar: hiding what is hidden and showing what
// is shown changes nothing.
void MethodChoice::EndRun()
{
    progressTimer_->stop();
    done_ = nullptr;
    barProgress->hide();
    cmdInterrupt->hide();
    cmdCovariates->show();
    lblCovariateCount->show();
}

void MethodChoice::ShowProgress()
{
    if (done_ == nullptr || totalIterations_ <= 0)
        return;
    // isHidden tells whether the bar itself was hidden, whatever the state of its parents, so the
    // swap happens once per run.
    if (++progressTicks_ >= ProgressDelayTicks && barProgress->isHidden()) {
        cmdCovariates->hide();
        lblCovariateCount->hide();
        barProgress->show();
        cmdInterrupt->show();
    }
    const double fraction =
        double(done_->load(std::memory_order_relaxed)) / double(totalIterations_);
    // 250000 of 1000000 iterations give 250. The cap keeps the bar at its end if the counter goes
    // past the total.
    barProgress->setValue(int(1000 * std::min(fraction, 1.0)));
}

}  // namespace peltaro
