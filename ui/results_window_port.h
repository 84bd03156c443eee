// What the worksheet's Compute command needs of the results window. TfrmTemplateResults
// implements it; worksheet tests use a plain stand-in.
#pragma once

#include <QString>
#include <QStringList>

#include "analysis/computed_case.h"

namespace peltaro {

class ResultsWindowPort {
public:
    virtual ~ResultsWindowPort() = default;
    virtual void ShowResultsWindow() = 0;
    virtual void SetResultsCaption(const QString& caption) = 0;
    virtual int ResultsLineCount() const = 0;
    // Appends each line, followed by a line break, at the end of the results text.
    virtual void AppendResultLines(const QStringList& lines) = 0;
    // The case whose report was just appended.
    virtual void AddComputedCase(const ComputedCase& computed) { (void)computed; }

    // Leaving the program. True while the results text holds reports that were neither saved
    // nor printed since they last changed.
    virtual bool HasUnsavedResults() const = 0;
    // Asks whether to save the results before leaving (Yes / No / Cancel); Yes opens the save
    // dialog. True when the program may end: No, or Yes and the file was written.
    virtual bool OfferToSaveResults() = 0;
};

}  // namespace peltaro
