// The plain-text report of one analysis, as appended to the results window: notes, inputs, z
// scores, the discrepancy test, both deficit tests with their interval estimates, and the
// verdict, in the fixed wording of the request's language (report_texts). Lines carry no
// terminator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"

namespace peltaro {

// The line between two reports: 36 hyphen-minus characters.
inline constexpr std::string_view ReportSeparator = "------------------------------------";

// The line listing one input: one space, the caption up to its last colon, "= ", then the text
// exactly as entered. A caption that is empty once trimmed gives " Unnamed input = " + text;
// one without a colon gives " Unnamed input X = " + caption + text.
std::string FormatInputLine(const std::string& caption, const std::string& text);

// The lines of one report, starting with ReportSeparator unless the results text is empty.
// Reals use request.decimalSeparator; the title line is request.programTitle. The words are
// those of request.language, and so are the program's own title and captions (ReportTitle,
// ReportCaption); other captions and titles are listed as they are.
std::vector<std::string> BuildReportLines(const ComputeRequest& request,
                                          const AnalysisResult& result, bool resultsTextEmpty);

struct ReportTexts;

// The verdict's line or lines: verdictWord, then `method` (empty, or the Bayesian block's
// mark), ": " and the verdict.
void AppendVerdictLines(std::vector<std::string>& lines, DissociationVerdict verdict,
                        const ReportTexts& texts, std::string_view method);

}  // namespace peltaro
