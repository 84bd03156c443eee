// The forms of a value that batch files carry and the worksheet's grammar does not read: a
// missing value written as NA, a decimal comma, and a power-of-ten exponent (1e+05). Each is
// rewritten into the text a user would type for the same value, so that the value is then read
// exactly as a typed one.
#pragma once

#include <string>

namespace peltaro::cli {

struct ValueForms {
    bool naIsMissing = false;    // "NA" (spaces aside) stands for an empty value
    bool decimalComma = false;   // every ',' is the decimal mark
};

// The text to hand to the worksheet's grammar. A text that matches none of the forms is given
// back unchanged (and the grammar refuses it or reads it as typed). An exponent form
// [-]digits[.digits](e|E)[+|-]digits, spaces ignored, becomes the same digits with the point
// moved (1e+05 -> 100000, -1.5E-3 -> -0.0015): a textual shift, so no rounding enters.
std::string ReadableValue(const std::string& text, ValueForms forms);

}  // namespace peltaro::cli
