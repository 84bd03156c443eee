// The lines that a power question adds to the results, in the report's register (its language
// and decimal separator passed in, Italian by default): the power at N with its limit, or the
// controls needed.
#pragma once

#include <string>
#include <vector>

#include "analysis/power.h"
#include "analysis/records.h"

namespace peltaro {

// E.g. " Potenza del test per il deficit (scarto atteso = -2,00 DS, N = 20, alfa = 0,05, una
// coda) = 0,594 (limite con infiniti controlli = 0,639)"; for a target, a line with the
// scenario and its limit, then " Controlli necessari per una potenza di 0,80: 218 (potenza =
// 0,800)" or ": non raggiungibile (limite 0,639)".
std::vector<std::string> PowerReportLines(const PowerRequest& request, const PowerAnswer& answer,
                                          char decimalSeparator,
                                          ReportLanguage language = ReportLanguage::Italian);

// The test as the lines name it ("test per il deficit", ...).
std::string PowerTestName(PowerTest test, ReportLanguage language = ReportLanguage::Italian);

// Fixed-point with two decimals, or up to four where two would not show the value.
std::string FormatShort(double value, char decimalSeparator);

}  // namespace peltaro
