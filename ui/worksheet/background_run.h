// One analysis run on a thread of its own, so that the window stays painted while a long
// interval search goes on. Every request of the run to the windows (focus, data file, results,
// warnings, beep) is carried over to the window thread and waited for, so the windows are only
// ever touched there. Meanwhile the application shows the wait cursor and drops the user's
// input: a click or a key during the run does nothing, also after the run has ended.
#pragma once

#include <exception>
#include <functional>

#include <QObject>

#include "analysis/run_host.h"

namespace peltaro {

class BackgroundRun final : private RunHost {
public:
    // `windows` is the host the run speaks to; it lives on the window thread.
    explicit BackgroundRun(RunHost& windows);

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
    QObject windowThreadContext_;  // lives on the window thread; the calls are queued to it
};

}  // namespace peltaro
