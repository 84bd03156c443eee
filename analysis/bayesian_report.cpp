/*
 * Turns a finished Bayesian analysis into the lines of its report block, without computing any
 * statistic. The block is built in order: heading, covariates if there are any, the deficit test
 * for X and then Y, the discrepancy test and the verdict. Words come from the text table of the
 * chosen language, while numbers pass through formatters that share one decimal separator.
 */
#include "analysis/bayesian_report.h"

#include "analysis/number_text.h"
#include "analysis/report.h"
#include "analysis/report_texts.h"

namespace peltaro {

std::string FormatDiscrepancyP(double p, char decimalSeparator)
{
    // The comparison is made on the unrounded p, so 0.0009 gives "< 0,001" although it would round
    // to 0,001, while exactly 0.001 is printed as a number.
    if (p < 0.001) {
        return std::string("< 0") + decimalSeparator + "001";
    }
    return FormatFixed(p, 1, 3, decimalSeparator);
}

std::string FormatCovariateValue(double value, char decimalSeparator)
{
    std::string text = FormatFixed(value, 1, 4, decimalSeparator);
    const std::size_t mark = text.find(decimalSeparator);
    // Zeros are stripped only after a decimal mark, otherwise a whole number such as 100 would
    // lose digits. "11,5000" stops at the 5 and becomes "11,5".
    if (mark != std::string::npos) {
        std::size_t end = text.size();
        while (end > mark + 1 && text[end - 1] == '0') {
            --end;
        }
        // When all the decimals were zeros the mark goes too: "71,0000" is cut first to "71," and
        // then to "71".
        if (end == mark + 1) {
            end = mark;
        }
        text.resize(end);
    }
    // A tiny negative value such as -0.00001 rounds to zero but keeps its sign, and is "-0" once
    // trimmed.
    if (text == "-0") {
        text = "0";
    }
    return text;
}

std::vector<std::string> CovariateReportLines(const BayesianAnalysis& bayes,
                                              char decimalSeparator, ReportLanguage language)
{
    std::vector<std::string> lines;
    // The empty result also tells BayesianReportLines to leave out the blank line before the list.
    if (bayes.Covariates.Count() == 0) {
        return lines;
    }
    const ReportTexts& t = ReportTextsFor(language);
    // The wording is handled as string views, which operator+ does not join to a std::string,
    // hence the conversion.
    const auto text = [](std::string_view words) { return std::string(words); };
    const auto value = [&](double v) { return FormatCovariateValue(v, decimalSeparator); };
    const auto f2 = [&](double v) { return FormatFixed(v, 1, 2, decimalSeparator); };
    lines.emplace_back(t.covariateHeading);
    for (const Covariate& covariate : bayes.Covariates.Covariates) {
        // Patient.value() needs the patient's value to be present for each listed covariate.
        lines.push_back("  " + covariate.Name + text(t.covariateMean) + value(covariate.Mean) +
                        text(t.covariateSd) + value(covariate.Sd) + text(t.covariatePatient) +
                        value(covariate.Patient.value()));
    }
    lines.push_back(text(t.covariateExpected) + f2(bayes.PredictedX) + text(t.conditionalSd) +
                    f2(bayes.ConditionalSdX) + "), Y = " + f2(bayes.PredictedY) +
                    text(t.conditionalSd) + f2(bayes.ConditionalSdY) + ")");
    lines.push_back(text(t.conditionalZ) + f2(bayes.ConditionalZX) + ", Y = " +
                    f2(bayes.ConditionalZY));
    return lines;
}

std::vector<std::string> BayesianReportLines(const BayesianAnalysis& bayes,
                                             char decimalSeparator, ReportLanguage language)
{
    const ReportTexts& t = ReportTextsFor(language);
    const char separator = decimalSeparator;
    const auto f2 = [&](double v) { return FormatFixed(v, 1, 2, separator); };
    const auto f4 = [&](double v) { return FormatFixed(v, 1, 4, separator); };
    const auto f5 = [&](double v) { return FormatFixed(v, 1, 5, separator); };
    const auto f6 = [&](double v) { return FormatFixed(v, 1, 6, separator); };
    const auto text = [](std::string_view words) { return std::string(words); };
    // The three tests share the same M and seed, so this note is built once and repeated in each
    // heading.
    const std::string run = "(M = " + std::to_string(bayes.Settings.Iterations) +
                            text(t.bayesIterations) + std::to_string(bayes.Settings.Seed) + ")";
    const std::string credible = " (" + text(t.credibleInterval) + " = ";
    const std::string percentCredible = "%" + credible;

    std::vector<std::string> lines;
    lines.emplace_back("");
    lines.emplace_back(t.bayesHeading);
    if (bayes.CovariateCount > 0) {
        lines.push_back(text(t.bayesCovariates1) + std::to_string(bayes.CovariateCount) +
                        text(t.bayesCovariates2) + f2(bayes.PredictedX) +
                        text(t.bayesCovariatesY) + f2(bayes.PredictedY));
        if (bayes.CovariatesUnusual) {
            lines.emplace_back(t.bayesCovariatesUnusual);
        }
        // The condition above reads CovariateCount, while this list depends on the stored
        // covariates, so it is tested for lines of its own before a separator is added.
        const std::vector<std::string> covariateLines =
            CovariateReportLines(bayes, separator, language);
        if (!covariateLines.empty()) {
            lines.emplace_back("");
            lines.insert(lines.end(), covariateLines.begin(), covariateLines.end());
        }
    }
    lines.emplace_back("");

    // Appends one deficit block to lines, so the order of the two calls below is the order in the
    // report. The percentage has 6 decimals but its limits 2, because the limits are simulated and
    // the percentage is exact.
    const auto deficitLines = [&](const BayesDeficitResult& deficit, const char* task) {
        lines.push_back(text(t.bayesDeficitHeading) + task + " " + run + ":");
        lines.push_back(text(t.result) + text(t.oneTailedP) + f5(deficit.POneTailed) +
                        ", df = " + std::to_string(deficit.Df) + ", z = " + f2(deficit.Z) +
                        credible + f2(deficit.ZLower) + " to " + f2(deficit.ZUpper) + ")");
        lines.emplace_back(t.deficitEstimateY);
        lines.push_back(text(t.patientOnTask) + task + " = " + f6(deficit.Percent) +
                        percentCredible + f2(deficit.PercentLower) + "% to " +
                        f2(deficit.PercentUpper) + "% )");
        lines.emplace_back(" ");
    };
    deficitLines(bayes.DeficitX, "X");
    deficitLines(bayes.DeficitY, "Y");

    const BayesDiscrepancyResult& d = bayes.Discrepancy;
    // The acceptance rate is shown only for the calibrated prior, the one that rejects draws:
    // 100000 iterations out of 125000 draws give 0.8, printed as "80,00%".
    const bool calibrated = bayes.Settings.Prior == BayesPrior::Calibrated;
    lines.push_back(text(t.bayesDiscrepancyHeading) +
                    text(bayes.Choice == TestChoice::RevisedStandardized
                             ? t.standardizedDifferences
                             : t.unstandardizedDifferences) +
                    ") " + run + ":");
    if (calibrated) {
        lines.push_back(text(t.calibratedPrior) + f2(100 * d.Acceptance) + "%");
    } else {
        lines.emplace_back(t.standardPrior);
    }
    lines.push_back(text(t.result) + text(t.twoTailedP) +
                    FormatDiscrepancyP(d.PTwoTailed, separator) + text(t.monteCarloError) +
                    f4(d.PMcse) + "), z = " + f2(d.Z) + credible + f2(d.ZLower) + " to " +
                    f2(d.ZUpper) + ")");
    lines.emplace_back(t.discrepancyEstimate);
    lines.push_back(text(t.ofThePatient) + " " + f2(d.Percent) + percentCredible +
                    f2(d.PercentLower) + "% to " + f2(d.PercentUpper) + "% )");
    lines.emplace_back(" ");

    // The verdict was already decided in the analysis; here it is only worded, with the Bayesian
    // method's label.
    AppendVerdictLines(lines, bayes.Verdict, t, t.bayesMethod);
    return lines;
}

}  // namespace peltaro
