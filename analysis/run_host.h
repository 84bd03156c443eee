// What RunAnalysis needs of the two windows and the data file. The worksheet implements it;
// tests and the command-line tool implement it with plain objects, so the whole run is
// exercised without a window system.
#pragma once

#include <string>
#include <vector>

#include "analysis/computed_case.h"
#include "analysis/records.h"
#include "analysis/user_feedback.h"

namespace peltaro {

class RunHost : public UserFeedback {
public:
    // The eight inputs (text, caption, shown), the note caption and displayed note lines, the
    // selected test and the configuration, as they stand now.
    virtual ComputeRequest ReadRequest() = 0;
    // Moves the keyboard focus to input k (1..8).
    virtual void FocusInput(int k) = 0;
    // Writes the control-sample data file. Throws std::exception (with the platform's text for
    // the failure) when the file cannot be written; the run then ends.
    virtual void SaveCurrentData() = 0;
    virtual void ShowResultsWindow() = 0;
    virtual void HideWorksheet() = 0;
    virtual void SetResultsCaption(const std::string& caption) = 0;
    // Number of lines the results text holds now.
    virtual int ResultsLineCount() = 0;
    // Appends the lines, in order, at the end of the results text.
    virtual void AppendResultLines(const std::vector<std::string>& lines) = 0;
    // The case whose report was just appended, for the results window's chart and export.
    virtual void CaseComputed(const ComputedCase& computed) { (void)computed; }
};

}  // namespace peltaro
