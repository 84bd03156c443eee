// What RunAnalysis asks of the two windows and the data file, and nothing more: move the focus
// to an input, save the validated texts, switch to the results window, count and append the
// results text's lines, and (as UserFeedback) show a warning. The worksheet implements it; tests
// implement it with plain objects, so the whole run is exercised without a window system.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/computed_case.h"
#include "analysis/records.h"
#include "analysis/user_feedback.h"

namespace peltaro {

class RunHost : public UserFeedback {
public:
    // Moves the keyboard focus to input k (1..8).
    virtual void FocusInput(int k) = 0;
    // Writes the control-sample data file with the eight input texts of the request (inputs
    // 1..8 in order). Throws std::exception (with the platform's text for the failure) when the
    // file cannot be written; the run then ends.
    virtual void SaveCurrentData(const std::array<std::string, kInputSlots>& texts) = 0;
    // Shows the results window, hides the worksheet, then sets the results window's caption.
    virtual void ShowResults(const std::string& caption) = 0;
    // Number of lines the results text holds now.
    virtual int ResultsLineCount() = 0;
    // Appends the lines, in order, at the end of the results text.
    virtual void AppendResultLines(const std::vector<std::string>& lines) = 0;
    // The case whose report was just appended, for the results window's chart and export.
    virtual void CaseComputed(const ComputedCase& computed) = 0;
};

}  // namespace peltaro
