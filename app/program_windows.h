// The program's two windows and the platform they share, wired as the program runs them.
#pragma once

#include "ui/qt_platform.h"
#include "ui/results/TemplateResults.h"
#include "ui/worksheet/TemplateForm.h"

namespace peltaro {

// Creates the worksheet (which reads the control-sample data file) and the hidden results window.
// The results window object is constructed first because the worksheet keeps a reference to it;
// it stays hidden and empty, so nothing of that order shows.
struct ProgramWindows {
    explicit ProgramWindows(char decimalSeparator);

    QtPlatform platform;
    TfrmTemplateResults results;
    TfrmTemplate worksheet;
};

}  // namespace peltaro
