// Fixed-point formatting of reals for the report and the range-check messages ("%1.3f",
// "%3.3f", "%1.5f", "%1.6f"), with the decimal separator passed in, and the trimming of the texts
// that hold them. The C library's locale is never consulted: the digits come from std::to_chars,
// which is locale-independent and rounds exactly like printf's %f.
#pragma once

#include <string>

namespace peltaro {

// printf("%<minWidth>.<decimals>f", value) with '.' replaced by decimalSeparator; padded on the
// left with spaces to minWidth characters.
std::string FormatFixed(double value, int minWidth, int decimals, char decimalSeparator);

// text without its leading and trailing spaces and tabs.
std::string Trimmed(const std::string& text);

}  // namespace peltaro
