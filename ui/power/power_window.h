// "Potenza e numerosità dei controlli": the planning calculator. The user gives the test, the
// patient's expected deviation (and for two tasks the second deviation, the correlation and the
// SDs), N or a target power, alfa, the tails and, for the simulated tests, the replicates and the
// seed; the window shows the power (or the controls needed) with its limit and a plot of power
// against N, and "Copia nei risultati" appends the answer's lines to the results window.
// Exact power is computed at once; simulated power runs on a thread of its own with a progress
// bar and "Interrompi", while the window stays usable.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>

#include <QString>
#include <QWidget>

#include "analysis/power.h"

class QChartView;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace peltaro {

class Platform;
class ResultsWindowPort;

class PowerWindow final : public QWidget {
    Q_OBJECT

public:
    // `decimalSeparator` is that of the user's regional settings: the answer and the lines
    // copied to the results are written with it.
    PowerWindow(Platform& platform, ResultsWindowPort& results, char decimalSeparator,
                QWidget* parent = nullptr);
    ~PowerWindow() override;

    // The request as the inputs stand, or nothing when an input is refused: the refusal is
    // shown in a warning box naming the field, and the focus goes to that field.
    std::optional<PowerRequest> ReadPowerRequest();

    // Command handlers.
    void cmdCalculateClick();
    void cmdCancelClick();
    void cmdCopyClick();

    // The answer shown, if any, and the request it answers.
    const std::optional<PowerAnswer>& Answer() const { return answer_; }
    bool Running() const { return worker_.joinable(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    // Every caption, choice and button in the interface's language; again when it changes.
    void RetranslateUi();
    // The texts that depend on the chosen test: the deviation's caption, the replicates' default.
    void TestTexts();
    // Shows the inputs the chosen test takes; a simulated test takes N only.
    void TestChanged();
    void ModeChanged();
    // Shows `answer` for `request`: the lines, the plot, "Copia nei risultati" enabled.
    void ShowAnswer(const PowerRequest& request, const PowerAnswer& answer);
    void ClearAnswer(const QString& note);
    void DrawPlot(const PowerRequest& request, const PowerAnswer& answer);
    // The simulation's progress and end, looked at by a timer on the window thread.
    void PollSimulation();
    void SetRunning(bool running);
    // Ends a simulation still running (cancelled) and waits for its thread.
    void StopSimulation();
    // Shows a refusal of `edit`'s field and puts the focus there.
    void Refuse(QLineEdit* edit, const QString& text);
    QString Caption(QLineEdit* edit) const;
    PowerTest SelectedTest() const;

    Platform& platform_;
    ResultsWindowPort& results_;
    const char decimalSeparator_;

    QComboBox* cmbTest = nullptr;
    QFormLayout* inputsLayout_ = nullptr;
    QLabel* lblDelta = nullptr;
    QLineEdit* txtDelta = nullptr;
    QLineEdit* txtDeltaY = nullptr;
    QLineEdit* txtCorrelation = nullptr;
    QLineEdit* txtSdX = nullptr;
    QLineEdit* txtSdY = nullptr;
    QRadioButton* rbControls = nullptr;
    QRadioButton* rbTarget = nullptr;
    QLineEdit* txtControls = nullptr;
    QLineEdit* txtTarget = nullptr;
    QLineEdit* txtAlpha = nullptr;
    QComboBox* cmbTails = nullptr;
    QLineEdit* txtReplicates = nullptr;
    QLineEdit* txtSeed = nullptr;
    QPushButton* cmdCalculate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* prgSimulation = nullptr;
    QLabel* lblAnswer = nullptr;
    QChartView* chartPower = nullptr;
    QTimer* pollTimer_ = nullptr;

    std::optional<PowerRequest> request_;  // the request answered (or being simulated)
    std::optional<PowerAnswer> answer_;

    // The simulation in progress: its thread, flags and outcome (set by the thread before
    // `finished_`).
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    std::atomic<std::int64_t> done_{0};
    std::int64_t total_ = 0;
    std::optional<PowerAnswer> simulated_;
    std::exception_ptr failure_;
    bool cancelled_ = false;
};

}  // namespace peltaro
