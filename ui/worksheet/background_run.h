// One analysis run on a thread of its own, so that the window stays painted while a long
// interval search goes on. Every request of the run to the windows (focus, data file, results,
// warnings, beep) is carried over to the window thread and waited for, so the windows are only
// ever touched there. Meanwhile the application shows the wait cursor and drops the user's
// input: a click or a key during the run does nothing, also after the run has ended, except the
// Esc key and the button of a run that can be interrupted.
#pragma once

#include <exception>
#include <functional>

#include <QObject>

#include "analysis/run_host.h"

class QWidget;

namespace peltaro {

// How the user may stop a run that takes the input: the Esc key, or a click on `button`, calls
// `request` (on the window thread); the run itself decides when it stops.
struct RunInterruption {
    std::function<void()> request;
    QWidget* button = nullptr;
};

class BackgroundRun final : private RunHost {
public:
    // `windows` is the host the run speaks to; it lives on the window thread. Without an
    // interruption every key and click is dropped during the run.
    explicit BackgroundRun(RunHost& windows, RunInterruption interruption = {});

    // Runs RunAnalysis(request, ...) and returns when it has ended. What the run threw is thrown
    // again here, on the window thread.
    void Run(const ComputeRequest& request);

private:
    void FocusInput(int k) override;
    void SaveCurrentData(const std::array<std::string, kInputSlots>& texts) override;
    void ShowResults(const std::string& caption) override;
    int ResultsLineCount() override;
    void AppendResultLines(const std::vector<std::string>& lines) override;
    void CaseComputed(const ComputedCase& computed) override;
    void ShowWarning(const std::string& text) override;
    void Beep() override;

    // Runs `call` on the window thread with the input guard lifted and the normal cursor (a
    // warning box must take its OK), waits for it, and throws again what it threw.
    void OnWindowThread(const std::function<void()>& call);

    RunHost& windows_;
    RunInterruption interruption_;
    QObject windowThreadContext_;  // lives on the window thread; the calls are queued to it
};

}  // namespace peltaro
