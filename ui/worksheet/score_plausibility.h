// A patient's score far from the control mean. More than ten control standard deviations away it
// is almost surely a typing slip (a zero too many, a misplaced point): the worksheet says so
// beside the score's input. The score is not refused; the computation takes it as typed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <QString>

#include "analysis/records.h"

namespace peltaro {

// How far from the control mean, in control standard deviations, a score stops looking typed on
// purpose.
inline constexpr double kPlausibleScoreDistance = 10;

// The patient-score inputs (7 for test X, 8 for test Y) whose score lies more than
// kPlausibleScoreDistance control standard deviations from the control mean. A test is judged
// only when its mean, its standard deviation (positive) and the score all read as numbers.
std::vector<int> ImplausibleScoreInputs(const std::array<std::string, kInputSlots>& texts);

// The notice naming those inputs (one line each, '\r' between lines). `inputs` is not empty.
QString ImplausibleScoreNotice(const std::vector<int>& inputs);

}  // namespace peltaro
