// Reading the worksheet's inputs: the number grammar, the range checks, the order in which the
// eight inputs are examined, and the two guards that act while the user types (the keystroke
// filter and the 6-character limit). Every refusal is reported through UserFeedback with the
// worksheet's own message text ('\r' is a line break in the message box).
#pragma once

#include <string>

#include "analysis/records.h"
#include "analysis/user_feedback.h"

namespace peltaro {

// Characters an input keeps after a key is released.
inline constexpr int MaxInputLength = 6;

// Outcome of one ParseInputValue call.
struct ParsedInput {
    double Value = 0;
    bool ParseFailed = false;
};

// The inputs' own number grammar: spaces are ignored anywhere, a minus sign only as the first
// character, at most one point, digits; nothing else. An empty text or an invalid one is
// reported (with the caption, and for an invalid text the whole text) and sets ParseFailed.
// The value is accumulated digit by digit in extended precision and stored as a double after
// every digit, so it can differ in the last bit from a correctly rounded conversion.
// Throws distrib::EArithmeticError ("Floating point overflow") for a text whose value exceeds
// the double range (over 308 digits before the point), which only pasted text can reach.
ParsedInput ParseInputValue(const std::string& text, const std::string& caption,
                            UserFeedback& feedback);

// Range checks on a parsed value; each reports a refusal with the value formatted as "%3.3f"
// with the given decimal separator, and gives false.
bool CheckStandardDeviation(const std::string& caption, double value, char decimalSeparator,
                            UserFeedback& feedback);
bool CheckCorrelation(const std::string& caption, double value, char decimalSeparator,
                      UserFeedback& feedback);
// A whole number greater than 2. Values whose whole part does not fit the 32-bit sample size
// (above 2147483647) are refused with the same message: the record could not hold them.
bool CheckSampleSize(const std::string& caption, double value, char decimalSeparator,
                     UserFeedback& feedback);

// Result of ReadCaseRecord: the validated record, or the number (1..8) of the first input that
// failed together with the refusal's message text (FailedInput 0 means the record is valid).
struct CaseReading {
    CaseRecord Record;
    int FailedInput = 0;
    std::string Refusal;  // the warning text for the refused input ('\r' is a line break)
};

// Examines the inputs strictly in order (1..8, as InputCount allows; input 6 always) and stops
// at the first failure. Nothing is shown: the caller shows the refusal and moves the focus. A
// value beyond the double range is a refusal of its input too, with the text
// "Floating point overflow." (nothing is thrown).
CaseReading ReadCaseRecord(const ComputeRequest& request);

// Keystroke filter: backspace, tab, carriage return, '-', '.' and the digits pass unchanged;
// any other character beeps, shows the input-error message and gives '\0'.
char FilterInputKey(char key, UserFeedback& feedback);

// Length limit: a text of more than MaxInputLength characters (UTF-8 code points) beeps, shows
// "Maximum length of input is 6 characters." and gives its first six characters; a shorter
// text is given back unchanged, silently.
std::string LimitInputLength(const std::string& text, UserFeedback& feedback);

}  // namespace peltaro
