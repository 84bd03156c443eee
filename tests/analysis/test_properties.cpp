// Properties of the run over seeded random worksheets: the texts a user can type (every keystroke
// through the keystroke filter and the length limit), plausible clinical worksheets, and pasted
// texts of any length. Whatever the texts, a refusal names the input it refuses; whatever a
// plausible worksheet, the results are finite, probabilities lie in [0, 1], percentages in
// [0, 100], and every interval estimate has its lower limit at or below its upper limit, in the
// computed values and in the printed report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/input_validation.h"
#include "analysis/report.h"
#include "analysis/single_case_tests.h"
#include "stats/arg_error.h"
#include "tests/support/recording_feedback.h"
#include "tests/support/request_builder.h"

namespace peltaro {
namespace {

using testing::MakeRequest;
using testing::RecordingFeedback;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Worksheets examined by validation only (cheap), and worksheets run through the whole analysis.
// A plausible worksheet costs about a millisecond (the interval searches dominate), which sizes
// the second figure; PELTARO_PROPERTY_RUNS sets it for a longer soak.
constexpr int kValidationCases = 4000;
int RunCases()
{
    if (const char* text = std::getenv("PELTARO_PROPERTY_RUNS")) {
        return std::atoi(text);
    }
    return kSanitized ? 150 : 3000;
}

class Draw {
public:
    explicit Draw(std::uint64_t seed) : rng_(seed) {}

    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    // What the user's keystrokes leave in an input: each key passes the keystroke filter (a
    // refused key is dropped), backspace deletes, and the length limit cuts after every key.
    std::string TypedText()
    {
        static const std::string admitted = "0123456789-.";
        RecordingFeedback ignored;
        std::string text;
        const int keys = Int(0, 9);
        for (int i = 0; i < keys; ++i) {
            char key = 0;
            const int kind = Int(0, 19);
            if (kind == 0) {
                key = static_cast<char>(Int(1, 255));  // anything at all, usually refused
            } else if (kind == 1) {
                key = 8;
            } else if (kind < 7) {
                key = admitted[static_cast<std::size_t>(Int(10, 11))];  // '-' and '.' often
            } else {
                key = admitted[static_cast<std::size_t>(Int(0, 9))];
            }
            const char passed = FilterInputKey(key, ignored);
            if (passed == 8) {
                if (!text.empty()) {
                    text.pop_back();
                }
            } else if (passed != 0 && passed != 9 && passed != 13) {
                text += passed;
            }
            text = LimitInputLength(text, ignored);
        }
        return text;
    }

    // Pasted text: any length, digits, signs, points, spaces and now and then anything else.
    std::string PastedText(int maxLength)
    {
        static const std::string common = "0123456789-. ";
        std::string text;
        const int length = Int(0, maxLength);
        for (int i = 0; i < length; ++i) {
            text += Chance(0.05) ? static_cast<char>(Int(1, 255))
                                 : common[static_cast<std::size_t>(Int(0, 12))];
        }
        return text;
    }

    // A value as a user types it, at most six characters: the given decimals or fewer, and now
    // and then without the zero before the point or with a bare point at the end.
    std::string Typed(double value, int decimals)
    {
        std::string text;
        for (int d = decimals; d >= 0; --d) {
            std::ostringstream out;
            out.setf(std::ios::fixed);
            out.precision(d);
            out << value;
            text = out.str();
            if (text.size() <= MaxInputLength) {
                break;
            }
        }
        if (Chance(0.1)) {
            if (text.rfind("0.", 0) == 0) {
                text.erase(0, 1);
            } else if (text.rfind("-0.", 0) == 0) {
                text.erase(1, 1);
            } else if (text.find('.') == std::string::npos && text.size() < MaxInputLength) {
                text += '.';
            }
        }
        return text;
    }

    // A plausible worksheet: control means and standard deviations of clinical tests, a
    // correlation short of +-0.95, a small control sample and patients from well above the mean
    // down to a marked deficit. These ranges keep each interval search short today.
    std::vector<std::string> PlausibleTexts()
    {
        const double meanX = Real(-20, 150);
        const double sdX = Real(0.3, 30);
        const double meanY = Real(-20, 150);
        const double sdY = Real(0.3, 30);
        std::vector<std::string> texts = {
            Typed(meanX, Int(0, 2)),
            Typed(sdX, Int(1, 2)),
            Typed(meanY, Int(0, 2)),
            Typed(sdY, Int(1, 2)),
            Typed(Real(-0.95, 0.95), Int(2, 3)),
            std::to_string(Int(3, 60)),
            Typed(meanX + Real(-4.5, 3) * sdX, Int(0, 2)),
            Typed(meanY + Real(-4.5, 3) * sdY, Int(0, 2)),
        };
        // A standard deviation typed with too few decimals could read as 0; keep it positive.
        for (int k : {1, 3}) {
            if (texts[static_cast<std::size_t>(k)].find_first_of("123456789") == std::string::npos) {
                texts[static_cast<std::size_t>(k)] = "1";
            }
        }
        return texts;
    }

    ComputeRequest Request(const std::vector<std::string>& texts)
    {
        ComputeRequest request =
            MakeRequest(texts, Chance(0.5) ? TestChoice::Unstandardized : TestChoice::RevisedStandardized,
                        Chance(0.5) ? '.' : ',');
        if (Chance(0.3)) {
            request.noteLines = {"paziente " + std::to_string(Int(1, 999))};
        }
        return request;
    }

private:
    std::mt19937_64 rng_;
};

std::string Describe(const ComputeRequest& request)
{
    std::string text = request.testChoice == TestChoice::Unstandardized ? "udt" : "rsdt";
    for (const InputField& input : request.inputs) {
        const std::string& t = input.text;
        text += " [" + (t.size() <= 40 ? t : t.substr(0, 12) + "...(" + std::to_string(t.size()) + " characters)") + "]";
    }
    return text;
}

// Collects violations and reports the first few with their worksheets, so that one faulty
// region does not bury the output under thousands of lines.
class Violations {
public:
    void Check(bool holds, const std::string& what, const ComputeRequest& request)
    {
        if (holds) {
            return;
        }
        if (++count_ <= 10) {
            shown_ += what + " for " + Describe(request) + "\n";
        }
    }
    void Expect() const
    {
        EXPECT_EQ(count_, 0) << shown_ << (count_ > 10 ? "...\n" : "");
    }

private:
    int count_ = 0;
    std::string shown_;
};

// A refusal names the input it refuses, and no other; an accepted record holds what the range
// checks promise.
void CheckReading(const ComputeRequest& request, const CaseReading& reading, Violations& violations)
{
    if (reading.FailedInput == 0) {
        const CaseRecord& r = reading.Record;
        violations.Check(r.SdX > 0 && r.SdY > 0 && r.CorrXY > -1 && r.CorrXY < 1 && r.SampleSize > 2,
                         "accepted record out of range", request);
        for (double v : {r.MeanX, r.SdX, r.MeanY, r.SdY, r.CorrXY, r.PatientX, r.PatientY}) {
            violations.Check(std::isfinite(v), "accepted record not finite", request);
        }
        return;
    }
    const int k = reading.FailedInput;
    violations.Check(k >= 1 && k <= kInputSlots, "refused input out of range", request);
    if (k < 1 || k > kInputSlots) {
        return;
    }
    violations.Check(!reading.Refusal.empty(), "empty refusal", request);
    for (int j = 1; j <= kInputSlots; ++j) {
        const std::string& caption = request.inputs[static_cast<std::size_t>(j - 1)].caption;
        const bool named = reading.Refusal.find(caption) != std::string::npos;
        violations.Check(named == (j == k), "refusal of input " + std::to_string(k) +
                                                (named ? " names input " : " does not name input ") +
                                                std::to_string(j),
                         request);
    }
}

TEST(RunProperties, EveryRefusalNamesItsInput)
{
    Draw draw(20240611);
    Violations violations;
    int refused = 0;
    for (int i = 0; i < kValidationCases; ++i) {
        std::vector<std::string> texts = draw.PlausibleTexts();
        const int kind = draw.Int(0, 3);
        for (std::string& text : texts) {
            if (kind == 0 || (kind == 1 && draw.Chance(0.3))) {
                text = draw.TypedText();
            } else if (kind == 2 && draw.Chance(0.2)) {
                text = draw.PastedText(40);  // far below the 309 digits that overflow
            }
        }
        const ComputeRequest request = draw.Request(texts);
        const CaseReading reading = ReadCaseRecord(request);
        refused += reading.FailedInput != 0;
        CheckReading(request, reading, violations);
    }
    violations.Expect();
    // The draws reach both outcomes in quantity.
    EXPECT_GT(refused, kValidationCases / 4);
    EXPECT_LT(refused, kValidationCases * 3 / 4);
}

// A pasted value beyond the double range (more than 308 digits before the point) is refused like
// any other bad input: as a reading that names its input, or as an error whose text names it.
TEST(RunProperties, OverflowingPasteNamesItsInput)
{
    Draw draw(77031);
    Violations violations;
    for (int i = 0; i < 50; ++i) {
        std::vector<std::string> texts = draw.PlausibleTexts();
        const int k = draw.Int(1, kInputSlots);
        std::string digits(static_cast<std::size_t>(draw.Int(309, 400)), '9');
        digits[0] = static_cast<char>('1' + draw.Int(0, 8));
        texts[static_cast<std::size_t>(k - 1)] = (draw.Chance(0.5) ? "-" : "") + digits;
        const ComputeRequest request = draw.Request(texts);
        const std::string& caption = request.inputs[static_cast<std::size_t>(k - 1)].caption;
        try {
            const CaseReading reading = ReadCaseRecord(request);
            // The plausible texts before input k are valid, so input k is the first refused.
            // The refusal keeps the arithmetic error's own words; the input is named by its
            // number (the window moves the focus there, the command-line tool names the field).
            violations.Check(reading.FailedInput == k, "overflow not refused at its input", request);
            violations.Check(!reading.Refusal.empty(), "empty overflow refusal", request);
        } catch (const distrib::EArithmeticError& error) {
            violations.Check(std::string(error.what()).find(caption) != std::string::npos,
                             std::string("overflow error without the caption: ") + error.what(),
                             request);
        }
    }
    violations.Expect();
}

// One plausible worksheet run through validation, the analysis and the report.
struct RunOutcome {
    ComputeRequest request;
    AnalysisResult result;
    std::vector<std::string> report;
};

RunOutcome RunWorksheet(const ComputeRequest& request, bool resultsTextEmpty)
{
    RunOutcome outcome;
    outcome.request = request;
    const CaseReading reading = ReadCaseRecord(request);
    if (reading.FailedInput != 0) {
        ADD_FAILURE() << "plausible worksheet refused: " << Describe(request) << "\n"
                      << reading.Refusal;
        return outcome;
    }
    RecordingFeedback feedback;
    outcome.result = ComputeAnalysis(reading.Record, request.testChoice, feedback);
    outcome.report = BuildReportLines(request, outcome.result, resultsTextEmpty);
    return outcome;
}

class RunResults : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        outcomes_ = new std::vector<RunOutcome>;
        Draw draw(5309);
        for (int i = 0; i < RunCases(); ++i) {
            const ComputeRequest request = draw.Request(draw.PlausibleTexts());
            outcomes_->push_back(RunWorksheet(request, draw.Chance(0.5)));
        }
    }
    static void TearDownTestSuite()
    {
        delete outcomes_;
        outcomes_ = nullptr;
    }

    static std::vector<RunOutcome>* outcomes_;
};

std::vector<RunOutcome>* RunResults::outcomes_ = nullptr;

// Every real of a result, with what it is.
struct Field {
    const char* name;
    double value;
};

std::vector<Field> Probabilities(const AnalysisResult& r)
{
    return {{"discrepancy p two-tailed", r.DiffPTwoTailed},
            {"discrepancy p one-tailed", r.DiffPOneTailed},
            {"deficit X p", r.DeficitX.POneTailed},
            {"deficit Y p", r.DeficitY.POneTailed}};
}

std::vector<Field> Percentages(const AnalysisResult& r)
{
    std::vector<Field> fields = {{"discrepancy %", r.DiffPercent},
                                 {"deficit X %", r.DeficitX.Percent},
                                 {"deficit X lower %", r.DeficitX.Lower},
                                 {"deficit X upper %", r.DeficitX.Upper},
                                 {"deficit Y %", r.DeficitY.Percent},
                                 {"deficit Y lower %", r.DeficitY.Lower},
                                 {"deficit Y upper %", r.DeficitY.Upper}};
    if (r.HasDiffInterval) {
        fields.push_back({"discrepancy lower %", r.DiffLower});
        fields.push_back({"discrepancy upper %", r.DiffUpper});
    }
    return fields;
}

// The printed probabilities ("p(...)= 0.01234") and percentages ("12.345678%") of a report,
// with either decimal separator.
std::vector<std::string> Printed(const std::vector<std::string>& report, const std::regex& pattern)
{
    std::vector<std::string> numbers;
    for (const std::string& line : report) {
        for (auto it = std::sregex_iterator(line.begin(), line.end(), pattern);
             it != std::sregex_iterator(); ++it) {
            numbers.push_back((*it)[1].str());
        }
    }
    return numbers;
}

double ReadPrinted(std::string number)
{
    for (char& ch : number) {
        if (ch == ',') {
            ch = '.';
        }
    }
    return std::stod(number);
}

TEST_F(RunResults, EveryResultIsFinite)
{
    const std::regex printedNonNumber("(^|[^a-z])(nan|inf)([^a-z]|$)", std::regex::icase);
    Violations violations;
    for (const RunOutcome& o : *outcomes_) {
        const AnalysisResult& r = o.result;
        for (double v : {r.ZX, r.ZY, r.DiffT, r.DeficitX.T, r.DeficitY.T}) {
            violations.Check(std::isfinite(v), "statistic not finite", o.request);
        }
        for (const Field& f : Probabilities(r)) {
            violations.Check(std::isfinite(f.value), std::string(f.name) + " not finite", o.request);
        }
        for (const Field& f : Percentages(r)) {
            violations.Check(std::isfinite(f.value), std::string(f.name) + " not finite", o.request);
        }
        for (const std::string& line : o.report) {
            violations.Check(!std::regex_search(line, printedNonNumber),
                             "report line \"" + line + "\"", o.request);
        }
    }
    violations.Expect();
}

std::string Shown(double value)
{
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

void CheckInRange(const RunOutcome& o, Violations& violations)
{
    static const std::regex printedProbability(R"(p\([a-z-]+\)= (-?[0-9]+[.,][0-9]+))");
    static const std::regex printedPercentage(R"((-?[0-9]+[.,][0-9]+)%)");
    for (const Field& f : Probabilities(o.result)) {
        violations.Check(f.value >= 0 && f.value <= 1,
                         std::string(f.name) + " = " + Shown(f.value), o.request);
    }
    for (const Field& f : Percentages(o.result)) {
        violations.Check(f.value >= 0 && f.value <= 100,
                         std::string(f.name) + " = " + Shown(f.value), o.request);
    }
    const std::vector<std::string> probabilities = Printed(o.report, printedProbability);
    violations.Check(probabilities.size() == 3, "report without its three p values", o.request);
    for (const std::string& p : probabilities) {
        violations.Check(p[0] != '-' && ReadPrinted(p) <= 1, "printed p " + p, o.request);
    }
    const std::vector<std::string> percentages = Printed(o.report, printedPercentage);
    violations.Check(percentages.size() == (o.result.HasDiffInterval ? 9U : 7U),
                     "report without its percentages", o.request);
    for (const std::string& p : percentages) {
        violations.Check(p[0] != '-' && ReadPrinted(p) <= 100, "printed " + p + "%", o.request);
    }
}

void CheckLimitsInOrder(const RunOutcome& o, Violations& violations)
{
    const AnalysisResult& r = o.result;
    violations.Check(r.DeficitX.Lower <= r.DeficitX.Upper, "deficit X limits cross", o.request);
    violations.Check(r.DeficitY.Lower <= r.DeficitY.Upper, "deficit Y limits cross", o.request);
    if (r.HasDiffInterval) {
        violations.Check(r.DiffLower <= r.DiffUpper, "discrepancy limits cross", o.request);
    }
}

TEST_F(RunResults, ProbabilitiesAndPercentagesStayInRange)
{
    Violations violations;
    for (const RunOutcome& o : *outcomes_) {
        CheckInRange(o, violations);
    }
    violations.Expect();
}

TEST_F(RunResults, IntervalLimitsAreInOrder)
{
    Violations violations;
    for (const RunOutcome& o : *outcomes_) {
        CheckLimitsInOrder(o, violations);
    }
    violations.Expect();
}

// Worksheets that longer soaks of the draws above found: a deficit so large that one minus the
// distribution function rounds below zero (printed as "-0.00000"), and a discrepancy interval
// whose limits cross by a rounding.
TEST(RunProperties, WorksheetsFoundBySoaks)
{
    const std::vector<std::vector<std::string>> worksheets = {
        {"0", "1", "0", "1", "0.5", "13", "-71.72", "0"},
        {"43", "28.05", "129.9", "24.7", "0.948", "14", "-79", "189.88"},
    };
    Violations violations;
    for (const std::vector<std::string>& texts : worksheets) {
        for (TestChoice choice : {TestChoice::Unstandardized, TestChoice::RevisedStandardized}) {
            const RunOutcome o = RunWorksheet(MakeRequest(texts, choice), true);
            CheckInRange(o, violations);
            CheckLimitsInOrder(o, violations);
        }
    }
    violations.Expect();
}

}  // namespace
}  // namespace peltaro
