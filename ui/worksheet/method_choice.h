// The worksheet's choice of method, in the free column left of the input rows: "Metodo"
// (Frequentista, the default, or Bayesiano) and, enabled only for the Bayesian method, the
// Monte Carlo iterations, the seed, the prior of the discrepancy test and "Covariate..." with the
// count of the case's covariates. The choices are kept in the user's settings (never in the
// control data file). During a Bayesian run the column shows the run's progress and the
// "Interrompi" button in the place of "Covariate...".
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include <QList>
#include <QWidget>

#include "analysis/records.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace peltaro {

class MethodChoice final : public QWidget {
    Q_OBJECT

public:
    // Geometry inside the worksheet's input panel.
    static constexpr int Width = 108;
    static constexpr int Height = 248;

    explicit MethodChoice(QWidget* parent);

    AnalysisMethod Method() const;

    // The Bayesian settings as typed. On a refusal `failed` is the field, and `refusal` the
    // warning in the worksheet's wording ('\r' a line break), naming the field.
    struct Reading {
        BayesSettings settings;
        QLineEdit* failed = nullptr;
        std::string refusal;
    };
    Reading ReadSettings() const;

    // The choices as the user's settings hold them (the defaults where they hold none, or an
    // unreadable value); reading writes nothing.
    void LoadSettings();

    // The progress of a run of `totalIterations` Monte Carlo iterations, counted in `done`:
    // shown after a short while (a quick run shows nothing), with the "Interrompi" button.
    void BeginRun(std::int64_t totalIterations, const std::atomic<std::int64_t>* done);
    void EndRun();
    QPushButton* InterruptButton() const { return cmdInterrupt; }

    // "Covariate...", enabled with the Bayesian method, and the count of the case's covariates
    // shown under it.
    QPushButton* CovariateButton() const { return cmdCovariates; }
    void ShowCovariateCount(int count);

    // The fields that take the keyboard, in the order of the Tab key.
    QList<QWidget*> Fields() const;

signals:
    // A key that the iteration or seed field does not take (not a digit or a space).
    void keyRefused(QLineEdit* field, const QString& message);
    void interruptClicked();
    void covariatesClicked();
    // The method chosen has changed (by the user or from the settings).
    void methodChanged(AnalysisMethod method);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The captions, the choices' names and the spoken names in the interface's language.
    void RetranslateUi();
    void MethodChanged();
    void SaveChoice(const QString& key, const QString& value) const;
    void ShowProgress();

    QLabel* lblMethod = nullptr;
    QComboBox* cboMethod = nullptr;
    QLabel* lblIterations = nullptr;
    QLineEdit* txtIterations = nullptr;
    QLabel* lblSeed = nullptr;
    QLineEdit* txtSeed = nullptr;
    QLabel* lblPrior = nullptr;
    QComboBox* cboPrior = nullptr;
    QProgressBar* barProgress = nullptr;
    QPushButton* cmdInterrupt = nullptr;
    QPushButton* cmdCovariates = nullptr;
    QLabel* lblCovariateCount = nullptr;
    int covariateCount_ = 0;  // the count shown under "Covariate..."
    QTimer* progressTimer_ = nullptr;
    std::int64_t totalIterations_ = 0;
    const std::atomic<std::int64_t>* done_ = nullptr;
    int progressTicks_ = 0;
    bool loading_ = false;  // the fields are being filled from the settings: nothing is written
};

}  // namespace peltaro
