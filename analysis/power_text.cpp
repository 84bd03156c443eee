#include "analysis/power_text.h"

#include <cmath>

#include "analysis/number_text.h"

namespace peltaro {

namespace {

// Adding 0 turns a negative zero into a positive one, so no "-0,00" is printed.
std::string Fixed(double value, int decimals, char separator)
{
    return FormatFixed(value + 0.0, 0, decimals, separator);
}

std::string Scenario(const PowerRequest& request, const PowerAnswer& answer, bool withControls,
                     char sep)
{
    std::string text = "(";
    if (IsDifferenceTest(request.test)) {
        text += "scarti attesi X = " + Fixed(request.delta, 2, sep) +
            " DS e Y = " + Fixed(request.deltaY, 2, sep) + " DS, r = " + Fixed(request.r, 2, sep);
        if (request.test == PowerTest::Unstandardized) {
            text += ", DS X = " + FormatShort(request.sdX, sep) +
                " e DS Y = " + FormatShort(request.sdY, sep);
        }
    } else {
        text += "scarto atteso = " + Fixed(request.delta, 2, sep) + " DS";
    }
    if (withControls && request.controls) {
        text += ", N = " + std::to_string(*request.controls);
    }
    text += ", alfa = " + FormatShort(request.alpha, sep);
    text += answer.tails == 2 ? ", due code" : ", una coda";
    if (answer.simulated) {
        text += "; simulata con " + std::to_string(answer.replicates) + " repliche";
        if (answer.iterations > 0) {
            text += " di " + std::to_string(answer.iterations) + " iterazioni";
        }
        text += ", seme = " + std::to_string(request.seed);
    }
    return text + ")";
}

std::string PowerValue(const PowerAnswer& answer, char sep)
{
    std::string text = Fixed(*answer.power, 3, sep);
    if (answer.powerSe) {
        text += " (errore standard " + Fixed(*answer.powerSe, 3, sep) + ")";
    }
    return text;
}

}  // namespace

std::string FormatShort(double value, char decimalSeparator)
{
    for (int decimals = 2; decimals < 4; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        if (std::fabs(std::round(value * scale) / scale - value) <= 1e-12 * std::fabs(value)) {
            return Fixed(value, decimals, decimalSeparator);
        }
    }
    return Fixed(value, 4, decimalSeparator);
}

std::string PowerTestName(PowerTest test)
{
    switch (test) {
    case PowerTest::Deficit:
        return "test per il deficit";
    case PowerTest::BayesDeficit:
        return "test bayesiano per il deficit";
    case PowerTest::Unstandardized:
        return "test della differenza non standardizzata";
    case PowerTest::RevisedStandardized:
        return "test rivisto della differenza standardizzata";
    case PowerTest::BayesDifference:
        return "test bayesiano della discrepanza";
    }
    return {};
}

std::vector<std::string> PowerReportLines(const PowerRequest& request, const PowerAnswer& answer,
                                          char sep)
{
    const std::string limit = Fixed(answer.limit, 3, sep);
    std::vector<std::string> lines;
    if (!answer.needed) {
        std::string line = " Potenza del " + PowerTestName(request.test) + " " +
            Scenario(request, answer, true, sep) + " = ";
        line += answer.power ? PowerValue(answer, sep) : std::string("non calcolata");
        line += " (limite con infiniti controlli = " + limit + ")";
        lines.push_back(line);
        return lines;
    }
    lines.push_back(" Potenza del " + PowerTestName(request.test) + " " +
                    Scenario(request, answer, false, sep) +
                    ": limite con infiniti controlli = " + limit);
    const ControlsNeeded& needed = *answer.needed;
    std::string line =
        " Controlli necessari per una potenza di " + FormatShort(*request.target, sep) + ": ";
    if (needed.reachable) {
        line += std::to_string(needed.controls) + " (potenza = " + PowerValue(answer, sep) + ")";
    } else if (!needed.belowLimit) {
        line += "non raggiungibile (limite " + limit + ")";
    } else {
        line += "oltre " + std::to_string(kMaximumControls) + " (potenza con " +
            std::to_string(kMaximumControls) +
            " controlli = " + Fixed(needed.powerAtMaximum, 3, sep) + ", limite " + limit + ")";
    }
    lines.push_back(line);
    return lines;
}

}  // namespace peltaro
