/*
 * Turns an analysis that has already been computed into the lines of its plain-text report.
 * BuildReportLines takes the words for the request's language from ReportTexts, formats the
 * numbers of the result and appends everything to one vector, from top to bottom. Each shown input
 * goes through ReportCaption and then FormatInputLine, and the closing verdict comes from
 * AppendVerdictLines. Nothing here keeps state between calls.
 */
#include "analysis/report.h"

#include "analysis/number_text.h"
#include "analysis/report_texts.h"

namespace peltaro {

namespace {

bool IsTrimmed(char ch)
{
    // Without the cast, a byte above 0x7F, such as one of a UTF-8 accented letter, would be
    // negative where char is signed and would pass the <= 0x20 test.
    const auto byte = static_cast<unsigned char>(ch);
    return byte <= 0x20 || byte == 0x7F;  // spaces and control characters
}

}  // namespace

std::string FormatInputLine(const std::string& caption, const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = caption.size();
    // The first < last bound stops the scan on a caption made only of blanks, which leaves first
    // equal to last and so an empty trimmed string.
    while (first < last && IsTrimmed(caption[first])) {
        ++first;
    }
    while (last > first && IsTrimmed(caption[last - 1])) {
        --last;
    }
    const std::string trimmed = caption.substr(first, last - first);
    if (trimmed.empty()) {
        return " Unnamed input = " + text;
    }
    // The last colon counts, so a caption may hold earlier ones, and whatever follows it is
    // dropped: "Ratio 1:2:" with the text "0.5" gives " Ratio 1:2= 0.5".
    const std::size_t colon = trimmed.rfind(':');
    if (colon == std::string::npos) {
        return " Unnamed input X = " + caption + text;
    }
    std::string line = " ";
    line.append(trimmed, 0, colon).append("= ").append(text);
    return line;
}

std::vector<std::string> BuildReportLines(const ComputeRequest& request,
                                          const AnalysisResult& result, bool resultsTextEmpty)
{
    const ReportTexts& t = ReportTextsFor(request.language);
    const char separator = request.decimalSeparator;
    const auto f3 = [&](double v) { return FormatFixed(v, 1, 3, separator); };
    const auto f5 = [&](double v) { return FormatFixed(v, 1, 5, separator); };
    const auto f6 = [&](double v) { return FormatFixed(v, 1, 6, separator); };
    const auto text = [](std::string_view words) { return std::string(words); };

    std::vector<std::string> lines;
    if (!resultsTextEmpty) {
        lines.emplace_back(ReportSeparator);
    }
    lines.emplace_back("");
    lines.push_back(ReportTitle(request.programTitle, request.language));
    lines.emplace_back("");

    if (!request.noteLines.empty()) {
        std::string first = " ";
        first.append(ReportCaption(request.noteCaption, request.language))
            .append(" ")
            .append(request.noteLines.front());
        lines.push_back(std::move(first));
        // Later note lines are indented by 15 spaces in place of the caption, whatever the
        // caption's length in the chosen language.
        for (std::size_t i = 1; i < request.noteLines.size(); ++i) {
            lines.push_back(std::string(15, ' ') + request.noteLines[i]);
        }
        lines.emplace_back(" ");
    }

    lines.emplace_back(" INPUTS:");
    // The caption is translated before it is formatted, since ReportCaption needs an exact match
    // and FormatInputLine trims the caption and cuts off its colon.
    for (const InputField& input : request.inputs) {
        if (input.shown) {
            lines.push_back(
                FormatInputLine(ReportCaption(input.caption, request.language), input.text));
        }
    }
    // A data grid or a correlation matrix would be listed between these two empty lines; this
    // configuration has neither.
    lines.emplace_back("");
    lines.emplace_back("");

    lines.emplace_back(" OUTPUTS:");
    lines.push_back(text(t.zScoreX) + f3(result.ZX));
    lines.push_back(text(t.zScoreY) + f3(result.ZY));
    lines.emplace_back("");

    // Built once because both branches below print it under their own headings.
    const std::string diffTest = " t = " + f3(result.DiffT) + ", " + text(t.twoTailedP) +
                                 f5(result.DiffPTwoTailed) +
                                 ", df = " + std::to_string(result.DiffDf);
    if (request.testChoice == TestChoice::RevisedStandardized) {
        lines.emplace_back(t.revisedHeading1);
        lines.emplace_back(t.revisedHeading2);
        lines.push_back(diffTest);
        lines.emplace_back("");
        lines.emplace_back(t.discrepancyEstimate);
        // DiffLower and DiffUpper are left out for this choice; only the other branch prints an
        // interval.
        lines.push_back(text(t.ofThePatient) + " " + f6(result.DiffPercent) + "%  ");
    } else {
        lines.emplace_back(t.unstandardizedHeading1);
        lines.emplace_back(t.unstandardizedHeading2);
        lines.push_back(diffTest);
        lines.emplace_back("");
        lines.emplace_back(t.discrepancyEstimate);
        lines.push_back(text(t.ofThePatient) + f6(result.DiffPercent) + "% (95% CI = " +
                        f6(result.DiffLower) + "% to " + f6(result.DiffUpper) + "% )");
    }
    lines.emplace_back("");

    lines.emplace_back(t.criteria1);
    lines.emplace_back(t.criteria2);
    // Appends the five lines of one deficit test. The estimate line is a parameter because its X
    // and Y wordings differ: the X one ends in a space.
    const auto deficitLines = [&](const DeficitResult& deficit, const char* task,
                                  std::string_view estimateLine) {
        lines.push_back(text(t.deficitHeading) + task + ":");
        lines.push_back(text(t.result) + "t = " + f3(deficit.T) + ", " + text(t.oneTailedP) +
                        f5(deficit.POneTailed) + ", df = " + std::to_string(deficit.Df));
        lines.emplace_back(estimateLine);
        lines.push_back(text(t.patientOnTask) + task + " = " + f6(deficit.Percent) +
                        "% (95% CI = " + f6(deficit.Lower) + "% to " + f6(deficit.Upper) +
                        "% )");
        lines.emplace_back(" ");
    };
    deficitLines(result.DeficitX, "X", t.deficitEstimateX);
    deficitLines(result.DeficitY, "Y", t.deficitEstimateY);

    AppendVerdictLines(lines, result.Verdict, t, "");
    return lines;
}

void AppendVerdictLines(std::vector<std::string>& lines, DissociationVerdict verdict,
                        const ReportTexts& t, std::string_view method)
{
    // The mark has to bring its own leading space: " (Bayesian method)" gives " RESULT (Bayesian
    // method): ", while an empty one gives " RESULT: ".
    const std::string opening = std::string(t.verdictWord) + std::string(method) + ": ";
    // There is no default case, so a value outside the three named ones would append nothing.
    switch (verdict) {
    case DissociationVerdict::Strong:
        lines.push_back(opening + std::string(t.verdictStrong));
        break;
    case DissociationVerdict::Classical:
        lines.push_back(opening + std::string(t.verdictClassical1));
        lines.emplace_back(t.verdictClassical2);
        break;
    case DissociationVerdict::Neither:
        lines.push_back(opening + std::string(t.verdictNeither));
        break;
    }
}

}  // namespace peltaro
