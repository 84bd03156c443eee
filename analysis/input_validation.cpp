/*
 * Turns the texts of the numbered inputs into a case record and reports why an input is refused.
 * ReadCaseRecord drives the work: it goes through the inputs in ascending order, parses each text,
 * applies the range check where one exists, and stops at the first refusal. The parser and the
 * checks report through the UserFeedback they are given and signal the outcome in their result, so
 * the warning text can travel back inside the CaseReading. FilterInputKey and LimitInputLength
 * screen a single key and the length of a text; ReadCaseRecord does not call them, and the parser
 * examines every text for itself.
 */
#include "analysis/input_validation.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "analysis/extended.h"
#include "analysis/number_text.h"

namespace peltaro {

namespace {

constexpr char kCR = '\r';

// Shared layout of the range refusals, with carriage returns between its three parts: heading,
// caption with value, reason. It shows the parsed number, not the typed text.
std::string RangeMessage(const std::string& caption, double value, char decimalSeparator,
                         const char* reason)
{
    std::string text = "Errore di input";
    text += kCR;
    text += "(  " + caption + "  " + FormatFixed(value, 3, 3, decimalSeparator) + "  )";
    text += kCR;
    text += reason;
    return text;
}

}  // namespace

// Reads a plain decimal number digit by digit. The decimal mark is always a point, whatever
// separator the messages use, so "1,5" is refused. An overflow while the digits accumulate leaves
// through StoreDouble's error, not through ParseFailed.
ParsedInput ParseInputValue(const std::string& text, const std::string& caption,
                            UserFeedback& feedback)
{
    ParsedInput result;
    // Must be caught before the loop, which would find nothing wrong in an empty text and yield 0.
    if (text.empty()) {
        result.ParseFailed = true;
        feedback.ShowWarning(std::string("Errore di input") + kCR + kCR + "(  " + caption +
                             "  " + ")" + kCR + kCR +
                             "I dati non sono stati inseriti in questo campo.");
        return result;
    }

    double v = 0;
    bool negative = false;
    bool beforePoint = true;
    Real placeScale = 1;  // 10^j for the current decimal place j, kept incrementally
    bool valid = true;
    for (std::size_t i = 0; i < text.size() && valid; ++i) {
        const char ch = text[i];
        if (ch == ' ') {
            continue;
        }
        if (ch == '-') {
            // The sign counts only as the very first byte: "- 5" reads as -5, but " -5" and "5-"
            // are refused.
            if (i == 0) {
                negative = true;
            } else {
                valid = false;
                v = 0;
            }
        } else if (ch == '.') {
            if (!beforePoint) {
                valid = false;  // a second point; the value is kept (never used)
            }
            beforePoint = false;
            placeScale = 10;  // j = 1
        } else if (ch >= '0' && ch <= '9') {
            const int digit = ch - '0';
            if (beforePoint) {
                v = StoreDouble(Real(v) * 10 + digit);
            } else {
                // For "1.25", v goes from 1 to 1 + 2/10 = 1.2, then to 1.2 + 5/100 = 1.25. The sum
                // is narrowed to a double after each digit, so the order of these steps affects
                // the last bits.
                v = StoreDouble(Real(v) + digit / placeScale);
                placeScale *= 10;  // j grows by 1; exact up to 10^27
            }
        } else {
            valid = false;
            v = 0;
        }
    }
    if (!valid) {
        result.ParseFailed = true;
        feedback.ShowWarning(std::string("Errore di input") + kCR + "(  " + caption + "  " +
                             text + "  )" + kCR + kCR + "Inserire solo dati numerici.");
    }
    if (negative) {
        // The digits were added up as a magnitude, so the sign has to wait until the end.
        v = -v;
    }
    result.Value = v;
    return result;
}

bool CheckStandardDeviation(const std::string& caption, double value, char decimalSeparator,
                            UserFeedback& feedback)
{
    if (value > 0) {
        return true;
    }
    feedback.ShowWarning(RangeMessage(caption, value, decimalSeparator,
                                      "Le deviazioni standard devono avere un valore positivo."));
    return false;
}

bool CheckCorrelation(const std::string& caption, double value, char decimalSeparator,
                      UserFeedback& feedback)
{
    // Both ends are excluded. With SDs of 10 and 10 and r = 1, the variance of the difference
    // would be 100 + 100 - 200 = 0, and the discrepancy is divided by its root.
    if (value > -1 && value < 1) {
        return true;
    }
    feedback.ShowWarning(RangeMessage(caption, value, decimalSeparator,
                                      "La correlazione deve avere valore da -1.0 a 1.0. "));
    return false;
}

bool CheckSampleSize(const std::string& caption, double value, char decimalSeparator,
                     UserFeedback& feedback)
{
    bool accepted = false;
    // The 64-bit truncation is only defined inside the int64 range; everything outside it is
    // far beyond the 32-bit sample size anyway.
    if (value > -9.0e18 && value < 9.0e18) {
        const std::int64_t wholePart = static_cast<std::int64_t>(value);
        // 20.5 truncates to 20 and leaves 0.5, so it is refused. The smallest accepted size is 3,
        // which gives N - 1 = 2 degrees of freedom.
        accepted = Real(value) - Real(wholePart) == 0 && wholePart > 2 &&
                   wholePart <= std::numeric_limits<std::int32_t>::max();
    }
    if (accepted) {
        return true;
    }
    feedback.ShowWarning(RangeMessage(
        caption, value, decimalSeparator,
        "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2."));
    return false;
}

CaseReading ReadCaseRecord(const ComputeRequest& request)
{
    FirstWarningKeeper feedback;
    CaseReading reading;
    CaseRecord& record = reading.Record;
    const char separator = request.decimalSeparator;
    // The sample size is read even when InputCount is below 6; with a count of 4, inputs 1 to 4
    // and 6 are read, and the others keep the record's initial values.
    const auto examined = [&](int k) { return k == 6 || request.InputCount >= k; };
    // A value beyond the double range is refused like any other bad input, so the refusal names
    // the input. Its text is the overflow's own, with the full stop that the error box adds to a
    // failure's text, so the user sees the same words as for an overflow elsewhere in the run.
    const auto parse = [&](int k, double& target) {
        const InputField& field = request.inputs[static_cast<std::size_t>(k - 1)];
        try {
            const ParsedInput parsed = ParseInputValue(field.text, field.caption, feedback);
            target = parsed.Value;
            return !parsed.ParseFailed;
        } catch (const distrib::EArithmeticError& overflow) {
            feedback.ShowWarning(std::string(overflow.what()) + ".");
            return false;
        }
    };
    const auto caption = [&](int k) -> const std::string& {
        return request.inputs[static_cast<std::size_t>(k - 1)].caption;
    };
    const auto fail = [&](int k) {
        reading.FailedInput = k;
        reading.Refusal = feedback.text;
        return reading;
    };

    if (examined(1) && !parse(1, record.MeanX)) {
        return fail(1);
    }
    // The check runs only after a successful parse; otherwise the 0 left by a bad text could raise
    // a second warning.
    if (examined(2) && !(parse(2, record.SdX) &&
                         CheckStandardDeviation(caption(2), record.SdX, separator, feedback))) {
        return fail(2);
    }
    if (examined(3) && !parse(3, record.MeanY)) {
        return fail(3);
    }
    if (examined(4) && !(parse(4, record.SdY) &&
                         CheckStandardDeviation(caption(4), record.SdY, separator, feedback))) {
        return fail(4);
    }
    if (examined(5) && !(parse(5, record.CorrXY) &&
                         CheckCorrelation(caption(5), record.CorrXY, separator, feedback))) {
        return fail(5);
    }
    double sampleSize = 0;
    if (!(parse(6, sampleSize) && CheckSampleSize(caption(6), sampleSize, separator, feedback))) {
        return fail(6);
    }
    // CheckSampleSize has already limited the value to whole numbers from 3 to 2147483647, so
    // neither conversion loses anything.
    record.SampleSize = static_cast<std::int32_t>(static_cast<std::int64_t>(sampleSize));
    if (examined(7) && !parse(7, record.PatientX)) {
        return fail(7);
    }
    if (examined(8) && !parse(8, record.PatientY)) {
        return fail(8);
    }
    return reading;
}

char FilterInputKey(char key, UserFeedback& feedback)
{
    // Judges the key alone, not its position: a second point or a late minus sign passes here and
    // is refused by ParseInputValue.
    const bool accepted = key == 8 || key == 9 || key == 13 || key == '-' || key == '.' ||
                          (key >= '0' && key <= '9');
    if (accepted) {
        return key;
    }
    feedback.Beep();
    feedback.ShowWarning(std::string("Errore di input") + kCR + kCR +
                         "Inserire solo dati numerici.");
    return '\0';
}

std::string LimitInputLength(const std::string& text, UserFeedback& feedback)
{
    // Find the byte where the seventh code point starts; continuation bytes (10xxxxxx) never
    // start one, so a multi-byte character is never split.
    int codePoints = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            // Tested before counting, so exactly six characters pass unchanged, while "1234567" is
            // cut to "123456".
            if (codePoints == MaxInputLength) {
                feedback.Beep();
                feedback.ShowWarning("La lunghezza massima di un dato \u00e8 di 6 caratteri.");
                return text.substr(0, i);
            }
            ++codePoints;
        }
    }
    return text;
}

}  // namespace peltaro
