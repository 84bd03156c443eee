// One analysis run on a thread of its own, so that the window stays painted while a long
// interval search goes on. Every request of the run to the windows (focus, data file, results,
// warnings, beep) is carried over to the window thread and waited for, so the windows are only
// ever touched there. Meanwhile the application shows the wait cursor and drops the user's
// input: a click or a key during the run does nothing, also after the run has ended, except the
// Esc key and the button of a run that can be interrupted.
#pragma once

#include <functional>

#include "analysis/run_host.h"

class QWidget;

namespace peltaro {

// How the user may stop a run that takes the input: the Esc key, or a click on `button`, calls
// `request` (on the window thread); the run itself decides when it stops.
struct RunInterruption {
    std::function<void()> request;
    QWidget* button = nullptr;
};

// Runs analyses for a host that lives on the window thread. The host's RunHost calls arrive on
// the run's thread; each carries itself over with OnWindowThread, so the list of the host's calls
// is written once, in the host.
class BackgroundRun final {
public:
    // Without an interruption every key and click is dropped during the run.
    explicit BackgroundRun(RunInterruption interruption = {});

    // Runs RunAnalysis(request, host, ...) and returns when it has ended. What the run threw is
    // thrown again here, on the window thread.
    void Run(const ComputeRequest& request, RunHost& host);

private:
    RunInterruption interruption_;
};

// Runs `call` on the window thread and waits for it, then throws again what it threw. Called from
// a run's thread, the call is queued to the window thread and made there with the run's input
// guard lifted and the normal cursor (a warning box must take its OK); called on the window
// thread, it is made at once.
void OnWindowThread(const std::function<void()>& call);

}  // namespace peltaro
