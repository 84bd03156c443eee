// Fuzzes the worksheet's input grammar, keystroke filter and length limit against a model of
// their rules written here independently: the verdict (empty, invalid, a number, beyond the
// double range), the message texts, and the value within the rounding that digit-by-digit
// accumulation in doubles allows.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "analysis/input_validation.h"
#include "stats/arg_error.h"

namespace {

using peltaro::UserFeedback;

class Recording final : public UserFeedback {
public:
    void ShowWarning(const std::string& text) override
    {
        ++warnings;
        last = text;
    }
    void Beep() override { ++beeps; }
    int warnings = 0;
    int beeps = 0;
    std::string last;
};

[[noreturn]] void Fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s (text of %zu bytes)\n", what, text.size());
    std::abort();
}

void Require(bool holds, const char* what, const std::string& text)
{
    if (!holds) {
        Fail(what, text);
    }
}

const std::string kCaption = "Campo di prova:";

// The grammar's rules, read as a language: the text is spaces around the characters of an
// optional '-' that must be the very first character, digits, and at most one point. The
// scan stops at the first character that breaks them; the digits seen up to there are the
// number (its whole part decides an overflow).
struct Model {
    bool empty = false;
    bool valid = false;
    std::string whole;     // digits before the point, in the scanned part
    std::string fraction;  // digits after it
    bool negative = false;
    std::size_t digitCount = 0;
};

Model Examine(const std::string& text)
{
    Model m;
    if (text.empty()) {
        m.empty = true;
        return m;
    }
    m.negative = text[0] == '-';
    const std::size_t firstBad =
        text.find_first_not_of("0123456789. ", m.negative ? 1 : 0);
    std::size_t stop = firstBad == std::string::npos ? text.size() : firstBad;
    const std::size_t point = text.find('.', m.negative ? 1 : 0);
    const std::size_t secondPoint =
        point == std::string::npos ? std::string::npos : text.find('.', point + 1);
    if (secondPoint != std::string::npos && secondPoint < stop) {
        stop = secondPoint;
    }
    m.valid = stop == text.size();
    for (std::size_t i = m.negative ? 1 : 0; i < stop; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            (point != std::string::npos && i > point ? m.fraction : m.whole) += c;
            ++m.digitCount;
        }
    }
    return m;
}

// The whole part compared with the largest double: 1 above, -1 below, 0 too close to tell
// (digit-by-digit rounding may fall either way there).
int CompareWithMax(const std::string& whole)
{
    const std::size_t lead = whole.find_first_not_of('0');
    if (lead == std::string::npos) {
        return -1;
    }
    const std::string digits = whole.substr(lead);
    const long double value = std::strtold(("0." + digits.substr(0, 30)).c_str(), nullptr);
    const long double scale = std::pow(10.0L, static_cast<long double>(digits.size()));
    const long double approx = value * scale;  // no overflow: the long double range is larger
    const long double max = DBL_MAX;
    if (approx > max * (1 + 1e-9L)) {
        return 1;
    }
    if (approx < max * (1 - 1e-9L)) {
        return -1;
    }
    return 0;
}

void CheckGrammar(const std::string& text)
{
    const Model m = Examine(text);
    Recording feedback;
    peltaro::ParsedInput parsed;
    bool overflowed = false;
    try {
        parsed = peltaro::ParseInputValue(text, kCaption, feedback);
    } catch (const distrib::EArithmeticError&) {
        overflowed = true;
    }
    Require(feedback.beeps == 0, "the grammar beeped", text);

    const int againstMax = m.empty ? -1 : CompareWithMax(m.whole);
    if (againstMax > 0) {
        // Beyond the double range: an error, or a refusal that names the input.
        Require(overflowed || (parsed.ParseFailed && feedback.warnings == 1 &&
                               feedback.last.find(kCaption) != std::string::npos),
                "a value beyond the double range was accepted", text);
        return;
    }
    if (againstMax == 0 && (overflowed || parsed.ParseFailed)) {
        return;  // on the edge of the range
    }
    Require(!overflowed, "overflow below the double range", text);

    if (m.empty) {
        Require(parsed.ParseFailed && feedback.warnings == 1, "empty text accepted", text);
        Require(feedback.last == "Errore di input\r\r(  " + kCaption +
                                     "  )\r\rI dati non sono stati inseriti in questo campo.",
                "message for an empty text", text);
        return;
    }
    if (!m.valid) {
        Require(parsed.ParseFailed && feedback.warnings == 1, "invalid text accepted", text);
        Require(feedback.last == "Errore di input\r(  " + kCaption + "  " + text +
                                     "  )\r\rInserire solo dati numerici.",
                "message for an invalid text", text);
        return;
    }
    Require(!parsed.ParseFailed && feedback.warnings == 0, "valid text refused", text);
    Require(std::isfinite(parsed.Value), "value not finite", text);

    // The correctly rounded value, and the rounding of one double store per digit.
    const std::string decimal =
        (m.whole.empty() ? "0" : m.whole) + (m.fraction.empty() ? "" : "." + m.fraction);
    long double exact = std::strtold(decimal.c_str(), nullptr);
    if (m.negative) {
        exact = -exact;
    }
    const long double steps = static_cast<long double>(m.digitCount) + 2;
    const long double tolerance =
        2 * steps * std::fabs(exact) * DBL_EPSILON / 2 + steps * DBL_TRUE_MIN;
    Require(std::fabs(parsed.Value - exact) <= tolerance, "value off the decimal text", text);
    Require(m.digitCount > 0 || parsed.Value == 0, "a text without digits is not 0", text);
}

void CheckFilter(unsigned char key)
{
    Recording feedback;
    const char given = peltaro::FilterInputKey(static_cast<char>(key), feedback);
    const bool admitted = key == 8 || key == 9 || key == 13 || key == '-' || key == '.' ||
                          (key >= '0' && key <= '9');
    const std::string shown(1, static_cast<char>(key));
    if (admitted) {
        Require(given == static_cast<char>(key) && feedback.beeps == 0 && feedback.warnings == 0,
                "an admitted key was changed or reported", shown);
    } else {
        Require(given == '\0' && feedback.beeps == 1 && feedback.warnings == 1 &&
                    feedback.last == "Errore di input\r\rInserire solo dati numerici.",
                "a refused key was not refused as it should be", shown);
    }
}

// The limit keeps whole UTF-8 characters: the result is a prefix of the text holding at most
// six characters (bytes that do not continue a character), and when the text holds more, the
// prefix holds exactly six and ends where the seventh begins.
void CheckLimit(const std::string& text)
{
    const auto starts = [](const std::string& s) {
        std::size_t n = 0;
        for (const char c : s) {
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
        return n;
    };
    Recording feedback;
    const std::string kept = peltaro::LimitInputLength(text, feedback);
    Require(text.compare(0, kept.size(), kept) == 0, "the limit did not keep a prefix", text);
    if (starts(text) <= peltaro::MaxInputLength) {
        Require(kept == text && feedback.beeps == 0 && feedback.warnings == 0,
                "a short text was cut or reported", text);
        return;
    }
    Require(starts(kept) == peltaro::MaxInputLength, "the limit kept the wrong count", text);
    Require((static_cast<unsigned char>(text[kept.size()]) & 0xC0) != 0x80,
            "the limit split a character", text);
    Require(feedback.beeps == 1 && feedback.warnings == 1 &&
                feedback.last == "La lunghezza massima di un dato \u00e8 di 6 caratteri.",
            "a long text was not reported", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckGrammar(text);
    CheckLimit(text);
    for (std::size_t i = 0; i < size && i < 16; ++i) {
        CheckFilter(data[i]);
    }
    return 0;
}
