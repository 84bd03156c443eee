/*
 * Builds the report lines for a power answer by joining the language's text fragments with
 * formatted numbers. PowerReportLines chooses the layout: one line for the power at a given N, or
 * two for a target, the scenario with its limit and then the controls needed. The scenario and the
 * power value come from shared helpers, so both layouts word them alike. Fragments are joined
 * without added spaces, and several closing brackets are appended here, so a changed fragment must
 * keep its spacing and its opening bracket.
 */
#include "analysis/power_text.h"

#include <cmath>

#include "analysis/number_text.h"
#include "analysis/report_texts.h"

namespace peltaro {

namespace {

// Adding 0 turns a negative zero into a positive one, so no "-0,00" is printed.
std::string Fixed(double value, int decimals, char separator)
{
    return FormatFixed(value + 0.0, 0, decimals, separator);
}

std::string Scenario(const PowerRequest& request, const PowerAnswer& answer, bool withControls,
                     char sep, const PowerTexts& t)
{
    // A string_view cannot be joined to a std::string with +, hence the conversion.
    const auto text = [](std::string_view words) { return std::string(words); };
    std::string scenario = "(";
    if (IsDifferenceTest(request.test)) {
        scenario += text(t.expectedDeviations) + Fixed(request.delta, 2, sep) + text(t.sdAndY) +
            Fixed(request.deltaY, 2, sep) + text(t.sdUnit) + ", r = " + Fixed(request.r, 2, sep);
        // The SDs are shown for this test alone, because the other difference tests are simulated
        // on unit SDs and do not use them.
        if (request.test == PowerTest::Unstandardized) {
            scenario += text(t.sdX) + FormatShort(request.sdX, sep) + text(t.andSdY) +
                FormatShort(request.sdY, sep);
        }
    } else {
        scenario += text(t.expectedDeviation) + Fixed(request.delta, 2, sep) + text(t.sdUnit);
    }
    if (withControls && request.controls) {
        scenario += ", N = " + std::to_string(*request.controls);
    }
    scenario += text(t.alpha) + FormatShort(request.alpha, sep);
    // Read from the answer, because the request may hold 0 for the test's default.
    scenario += text(answer.tails == 2 ? t.twoTails : t.oneTail);
    if (answer.simulated) {
        scenario += text(t.simulatedWith) + std::to_string(answer.replicates) + text(t.replicates);
        if (answer.iterations > 0) {
            scenario += text(t.ofIterations) + std::to_string(answer.iterations) +
                text(t.iterations);
        }
        // Printed with the replicates so that the same simulation can be run again.
        scenario += text(t.seed) + std::to_string(request.seed);
    }
    return scenario + ")";
}

std::string PowerValue(const PowerAnswer& answer, char sep, const PowerTexts& t)
{
    // The caller must make sure that power holds a value; it is dereferenced unchecked.
    std::string value = Fixed(*answer.power, 3, sep);
    if (answer.powerSe) {
        value += std::string(t.standardError) + Fixed(*answer.powerSe, 3, sep) + ")";
    }
    return value;
}

}  // namespace

std::string FormatShort(double value, char decimalSeparator)
{
    // Tries two decimals, then three, and accepts the first that reproduces the value: 0.05 stops
    // at two, 0.025 would become 0.03 and so takes three, and 0.0125 falls through to four. The
    // relative tolerance absorbs binary rounding error, and zero passes at once.
    for (int decimals = 2; decimals < 4; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        if (std::fabs(std::round(value * scale) / scale - value) <= 1e-12 * std::fabs(value)) {
            return Fixed(value, decimals, decimalSeparator);
        }
    }
    return Fixed(value, 4, decimalSeparator);
}

std::string PowerTestName(PowerTest test, ReportLanguage language)
{
    const PowerTexts& t = PowerTextsFor(language);
    switch (test) {
    case PowerTest::Deficit:
        return std::string(t.deficitTest);
    case PowerTest::BayesDeficit:
        return std::string(t.bayesDeficitTest);
    case PowerTest::Unstandardized:
        return std::string(t.unstandardizedTest);
    case PowerTest::RevisedStandardized:
        return std::string(t.revisedStandardizedTest);
    case PowerTest::BayesDifference:
        return std::string(t.bayesDifferenceTest);
    }
    // Reached only by a value outside the enumerators, which gets an empty name.
    return {};
}

std::vector<std::string> PowerReportLines(const PowerRequest& request, const PowerAnswer& answer,
                                          char sep, ReportLanguage language)
{
    const PowerTexts& t = PowerTextsFor(language);
    const auto text = [](std::string_view words) { return std::string(words); };
    const std::string limit = Fixed(answer.limit, 3, sep);
    const std::string opening = text(t.powerOf) + PowerTestName(request.test, language) + " ";
    std::vector<std::string> lines;
    if (!answer.needed) {
        std::string line = opening + Scenario(request, answer, true, sep, t) + " = ";
        // An answer without a power still gets its line, with a text in place of the number.
        line += answer.power ? PowerValue(answer, sep, t) : text(t.notComputed);
        line += text(t.limitIs) + limit + ")";
        lines.push_back(line);
        return lines;
    }
    // N is left out of the scenario here, since it is what the question asks for.
    lines.push_back(opening + Scenario(request, answer, false, sep, t) + text(t.limitColon) +
                    limit);
    const ControlsNeeded& needed = *answer.needed;
    // Dereferences the target, so an answer with needed set must come with the target request that
    // produced it.
    std::string line = text(t.controlsNeeded) + FormatShort(*request.target, sep) + ": ";
    if (needed.reachable) {
        line += std::to_string(needed.controls) + text(t.powerIs) + PowerValue(answer, sep, t) +
            ")";
    } else if (!needed.belowLimit) {
        line += text(t.notReachable) + limit + ")";
    } else {
        line += text(t.beyond) + std::to_string(kMaximumControls) + text(t.powerWith) +
            std::to_string(kMaximumControls) + text(t.controlsIs) +
            Fixed(needed.powerAtMaximum, 3, sep) + text(t.limit) + limit + ")";
    }
    lines.push_back(line);
    return lines;
}

}  // namespace peltaro
