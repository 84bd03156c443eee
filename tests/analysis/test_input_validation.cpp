// The inputs' number grammar, the range checks and their messages, the order of validation, and
// the two typing guards. Expected values are exact binary results of the digit-by-digit
// accumulation (hand-checked), expected messages the worksheet's texts byte for byte.
#include <gtest/gtest.h>

#include <limits>

#include "analysis/input_validation.h"
#include "analysis/number_text.h"
#include "stats/arg_error.h"
#include "tests/support/recording_feedback.h"
#include "tests/support/request_builder.h"

namespace peltaro {
namespace {

using testing::MakeRequest;
using testing::RecordingFeedback;

// The ParseInputValue tests share this caption. The expected refusals repeat it with its final
// colon, so the parser must be given this same string.
const std::string kCaption = "Media del campione di controllo al Test X:";

// The separators are bare carriage returns, and two spaces pad the caption and the text. The text
// is echoed as typed: " -3" therefore shows three spaces before its minus sign.
std::string InvalidMessage(const std::string& caption, const std::string& text)
{
    return "Errore di input\r(  " + caption + "  " + text + "  )\r\rInserire solo dati numerici.";
}

TEST(ParseInputValue, AcceptsTheGrammarsForms)
{
    struct Row {
        const char* text;
        double value;
    };
    // Spaces are dropped even between digits, so "1 2" reads as 12 and "1 . 2 5" as 1.25. Blanks
    // alone, or a sign or point without digits, read as 0 and are not failures.
    const Row rows[] = {
        {"12.5", 12.5}, {"-0.75", -0.75}, {" 3 ", 3},   {"1 2", 12},  {"-", 0},
        {".", 0},       {"-.", 0},        {".5", 0.5},  {"5.", 5},    {"007", 7},
        {"-.5", -0.5},  {"   ", 0},       {"999999", 999999},         {"0.001", 0.001},
        {"1 . 2 5", 1.25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        RecordingFeedback feedback;
        const ParsedInput parsed = ParseInputValue(row.text, kCaption, feedback);
        EXPECT_FALSE(parsed.ParseFailed);
        // The comparison is exact, so each text must give the very double of its literal. A
        // negative zero read from "-" would still pass, since it compares equal to 0.
        EXPECT_EQ(parsed.Value, row.value);
        EXPECT_TRUE(feedback.warnings.empty());
    }
}

TEST(ParseInputValue, DecimalDigitsAccumulateStepByStep)
{
    // 0.1 + 0.02 + 0.003 with a double store after each digit: the same double as 0.123 here,
    // and 0.3 read as 0 + 3/10 is the correctly rounded 0.3.
    RecordingFeedback feedback;
    EXPECT_EQ(ParseInputValue("0.3", kCaption, feedback).Value, 0.3);
    // Each cast stands for the store after one digit: 0.1, then 2/100 added and rounded, then
    // 3/1000 added and rounded. Dropping an inner cast could change the last bit where long double
    // is wider than double.
    const double expected = static_cast<double>(
        static_cast<double>(static_cast<double>(0.1L) + 2 / 100.0L) + 3 / 1000.0L);
    EXPECT_EQ(ParseInputValue("0.123", kCaption, feedback).Value, expected);
}

TEST(ParseInputValue, RefusesMisplacedSignsAndOtherCharacters)
{
    // A minus sign counts only as the very first character: " -3" is refused although " 3 " is
    // accepted. The comma is refused here too, even though the range messages can be written with
    // a decimal comma.
    const char* const texts[] = {" -3", "1.2.3", "3-", "+3", "1,5", "1e3", "abc", "12a", "è1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        RecordingFeedback feedback;
        const ParsedInput parsed = ParseInputValue(text, kCaption, feedback);
        EXPECT_TRUE(parsed.ParseFailed);
        ASSERT_EQ(feedback.warnings.size(), 1U);
        EXPECT_EQ(feedback.warnings[0], InvalidMessage(kCaption, text));
        // The parser warns without a beep; the two typing guards tested below do both.
        EXPECT_EQ(feedback.beeps, 0);
    }
}

TEST(ParseInputValue, EmptyTextAsksForData)
{
    RecordingFeedback feedback;
    // Only a text of length zero gets this message; three blanks are accepted above as 0.
    const ParsedInput parsed = ParseInputValue("", kCaption, feedback);
    EXPECT_TRUE(parsed.ParseFailed);
    ASSERT_EQ(feedback.warnings.size(), 1U);
    EXPECT_EQ(feedback.warnings[0], "Errore di input\r\r(  " + kCaption +
                                        "  )\r\rI dati non sono stati inseriti in questo campo.");
}

TEST(ParseInputValue, ValueBeyondTheDoubleRangeIsAnOverflowNotAnInfinity)
{
    RecordingFeedback feedback;
    // 400 nines are about 1e400, past the largest double of about 1.8e308. The parser throws
    // instead of setting ParseFailed, so a direct caller must be ready for the exception;
    // ReadCaseRecord turns it into a refusal.
    EXPECT_THROW(ParseInputValue(std::string(400, '9'), kCaption, feedback),
                 distrib::EArithmeticError);
    // Very long decimal parts are fine: the place value only shrinks.
    const ParsedInput tiny = ParseInputValue("0." + std::string(5000, '0') + "1", kCaption, feedback);
    EXPECT_FALSE(tiny.ParseFailed);
    // The digit 1 stands at 10 to the power -5001, far below the smallest positive double of about
    // 4.9e-324. It adds nothing, and the parse still succeeds.
    EXPECT_EQ(tiny.Value, 0.0);
}

TEST(RangeChecks, AcceptAndRefuseAtTheirBounds)
{
    const std::string sdCaption = "Deviazione standard del campione di controllo al Test X:";
    const std::string rCaption =
        "Correlazione tra il test X ed il test Y nel campione di controllo:";
    const std::string nCaption = "Numerosità del campione di controllo:";
    RecordingFeedback feedback;
    EXPECT_TRUE(CheckStandardDeviation(sdCaption, 0.001, '.', feedback));
    EXPECT_TRUE(CheckCorrelation(rCaption, 0.999, '.', feedback));
    EXPECT_TRUE(CheckCorrelation(rCaption, -0.999, '.', feedback));
    // 3 is the smallest size accepted, and 2147483647, which is 2^31 - 1, the largest. The refused
    // rows below hold the neighbours 2 and 2147483648.
    EXPECT_TRUE(CheckSampleSize(nCaption, 3, '.', feedback));
    EXPECT_TRUE(CheckSampleSize(nCaption, 999999, '.', feedback));
    EXPECT_TRUE(CheckSampleSize(nCaption, 2147483647, '.', feedback));
    EXPECT_TRUE(feedback.warnings.empty());

    struct Row {
        int check;  // 0 sd, 1 r, 2 N
        double value;
        char separator;
        std::string message;
    };
    const std::string sdReason = "Le deviazioni standard devono avere un valore positivo.";
    const std::string rReason = "La correlazione deve avere valore da -1.0 a 1.0. ";
    // The final space is part of the message, and whole strings are compared, so trimming it would
    // fail the correlation rows.
    const std::string nReason =
        "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2.";
    // The value arrives here already formatted, with three decimals and the row's separator. A
    // single carriage return precedes the reason, where the parser's messages have two.
    const auto frame = [](const std::string& caption, const std::string& value,
                          const std::string& reason) {
        return "Errore di input\r(  " + caption + "  " + value + "  )\r" + reason;
    };
    // The bounds themselves are refused: 0 for a standard deviation, 1 and -1 for a correlation, 2
    // for a sample size. 3.5 is large enough but not whole, so it gets the same reason as 2.
    const Row rows[] = {
        {0, 0, '.', frame(sdCaption, "0.000", sdReason)},
        {0, -2.5, ',', frame(sdCaption, "-2,500", sdReason)},
        {1, 1, '.', frame(rCaption, "1.000", rReason)},
        {1, -1, '.', frame(rCaption, "-1.000", rReason)},
        {2, 2, '.', frame(nCaption, "2.000", nReason)},
        {2, 2.5, '.', frame(nCaption, "2.500", nReason)},
        {2, 2.5, ',', frame(nCaption, "2,500", nReason)},
        {2, 3.5, '.', frame(nCaption, "3.500", nReason)},
        {2, -4, '.', frame(nCaption, "-4.000", nReason)},
        // Beyond the 32-bit sample size: refused rather than wrapped around.
        {2, 2147483648.0, '.', frame(nCaption, "2147483648.000", nReason)},
        {2, 1e300, '.', frame(nCaption, FormatFixed(1e300, 3, 3, '.'), nReason)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        RecordingFeedback refused;
        const bool accepted =
            row.check == 0   ? CheckStandardDeviation(sdCaption, row.value, row.separator, refused)
            : row.check == 1 ? CheckCorrelation(rCaption, row.value, row.separator, refused)
                             : CheckSampleSize(nCaption, row.value, row.separator, refused);
        EXPECT_FALSE(accepted);
        ASSERT_EQ(refused.warnings.size(), 1U);
        EXPECT_EQ(refused.warnings[0], row.message);
    }
}

TEST(ReadCaseRecord, ValidCaseFillsTheRecord)
{
    const CaseReading reading =
        ReadCaseRecord(MakeRequest({"100", "15", "98", "12", "0.6", "20", "80", "95"}));
    // Inputs are numbered from 1, so 0 means that none failed. The test stops here otherwise,
    // because the record is worth comparing only after a full reading.
    ASSERT_EQ(reading.FailedInput, 0);
    EXPECT_TRUE(reading.Refusal.empty());
    const CaseRecord& r = reading.Record;
    // The eight values all differ, so two fields filled from each other's input would be noticed.
    EXPECT_EQ(r.MeanX, 100);
    EXPECT_EQ(r.SdX, 15);
    EXPECT_EQ(r.MeanY, 98);
    EXPECT_EQ(r.SdY, 12);
    EXPECT_EQ(r.CorrXY, 0.6);
    EXPECT_EQ(r.SampleSize, 20);
    EXPECT_EQ(r.PatientX, 80);
    EXPECT_EQ(r.PatientY, 95);
}

TEST(ReadCaseRecord, StopsAtTheFirstBadInputAndReturnsItsRefusal)
{
    struct Row {
        std::vector<std::string> texts;
        int failed;
    };
    // The second row shows the order: its standard deviation 0 is reported as input 2 although "x"
    // follows as input 3. Each input is thus parsed and range-checked before the next is read;
    // parsing them all first would report 3.
    const Row rows[] = {
        {{}, 1},
        {{"100", "0", "x", "0", "5", "2", "", ""}, 2},
        {{"100", "15", "98", "-1", "0.6", "20", "80", "95"}, 4},
        {{"100", "15", "98", "12", "1", "20", "80", "95"}, 5},
        {{"100", "15", "98", "12", "0.6", "2", "80", "95"}, 6},
        {{"100", "15", "98", "12", "0.6", "20", "8-0", ""}, 7},
        {{"100", "15", "98", "12", "0.6", "20", "80", ""}, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failed);
        const ComputeRequest request = MakeRequest(row.texts);
        const CaseReading reading = ReadCaseRecord(request);
        EXPECT_EQ(reading.FailedInput, row.failed);
        // The refusal is the message that the failing step shows on its own.
        const InputField& field = request.inputs[static_cast<std::size_t>(row.failed - 1)];
        RecordingFeedback shown;
        const ParsedInput parsed = ParseInputValue(field.text, field.caption, shown);
        // A range check runs only on a parsed value, so at most one step warns. Rows 2, 4, 5 and 6
        // get this far; "8-0" and the empty texts already fail in the parser.
        if (!parsed.ParseFailed) {
            if (row.failed == 5) {
                CheckCorrelation(field.caption, parsed.Value, '.', shown);
            } else if (row.failed == 6) {
                CheckSampleSize(field.caption, parsed.Value, '.', shown);
            } else {
                // This branch serves inputs 2 and 4, the two standard deviations.
                CheckStandardDeviation(field.caption, parsed.Value, '.', shown);
            }
        }
        ASSERT_EQ(shown.warnings.size(), 1U);
        EXPECT_EQ(reading.Refusal, shown.warnings[0]);
    }
}

TEST(ReadCaseRecord, AValueBeyondTheDoubleRangeIsARefusalOfItsInput)
{
    const std::string huge(400, '9');
    for (int k = 1; k <= kInputSlots; ++k) {
        SCOPED_TRACE(k);
        std::vector<std::string> texts = {"100", "15", "98", "12", "0.6", "20", "80", "95"};
        texts[static_cast<std::size_t>(k - 1)] = huge;
        // Declared outside the macro, which runs its statement in a block of its own; a variable
        // declared there would be gone before the checks below.
        CaseReading reading;
        ASSERT_NO_THROW(reading = ReadCaseRecord(MakeRequest(texts)));
        EXPECT_EQ(reading.FailedInput, k);
        // This refusal quotes neither caption nor text, so FailedInput alone tells which input was
        // too large.
        EXPECT_EQ(reading.Refusal, "Floating point overflow.");
    }
}

TEST(ReadCaseRecord, InputsBeyondInputCountAreNotExaminedButInput6Always)
{
    ComputeRequest request = MakeRequest({"1", "1", "", "", "", "x", "", ""});
    // With a count of 2, the empty inputs 3, 4, 5, 7 and 8 are passed over, though each would fail
    // if read. Input 6, the sample size, is still read, and its "x" is refused.
    request.InputCount = 2;
    EXPECT_EQ(ReadCaseRecord(request).FailedInput, 6);

    request.inputs[5].text = "10";
    const CaseReading reading = ReadCaseRecord(request);
    EXPECT_EQ(reading.FailedInput, 0);
    EXPECT_EQ(reading.Record.SampleSize, 10);
    // Inputs that were not examined leave 0 in the record.
    EXPECT_EQ(reading.Record.MeanY, 0);
    EXPECT_EQ(reading.Record.PatientY, 0);
}

TEST(FilterInputKey, PassesEditingKeysDigitsSignAndPoint)
{
    RecordingFeedback feedback;
    // The loop runs over a std::string because the bare literal would also yield its terminating
    // null character.
    for (const char key : std::string("\b\t\r-.0123456789")) {
        EXPECT_EQ(FilterInputKey(key, feedback), key);
    }
    EXPECT_TRUE(feedback.warnings.empty());
    EXPECT_EQ(feedback.beeps, 0);
}

TEST(FilterInputKey, RefusesEverythingElseWithBeepAndMessage)
{
    // Line feed is refused although carriage return passes. The space is refused as a key too,
    // although the parser skips spaces in a finished text.
    for (const char key : std::string("a+,eE /\n")) {
        RecordingFeedback feedback;
        // The null character stands for a discarded key.
        EXPECT_EQ(FilterInputKey(key, feedback), '\0');
        EXPECT_EQ(feedback.beeps, 1);
        ASSERT_EQ(feedback.warnings.size(), 1U);
        EXPECT_EQ(feedback.warnings[0], "Errore di input\r\rInserire solo dati numerici.");
    }
}

TEST(LimitInputLength, CutsToSixCodePointsWithBeepAndMessage)
{
    RecordingFeedback feedback;
    EXPECT_EQ(LimitInputLength("123456", feedback), "123456");
    EXPECT_EQ(LimitInputLength("", feedback), "");
    EXPECT_EQ(LimitInputLength("àèìòù1", feedback), "àèìòù1");  // 6 code points, 11 bytes
    EXPECT_TRUE(feedback.warnings.empty());
    EXPECT_EQ(feedback.beeps, 0);

    EXPECT_EQ(LimitInputLength("1234567", feedback), "123456");
    // Seven code points in 14 bytes are cut to six in 12. A limit of six bytes would have left
    // only the first three letters.
    EXPECT_EQ(LimitInputLength("àèìòùàè", feedback), "àèìòùà");
    // The recorder is shared by the whole test, so these are totals: one beep and one warning for
    // each of the two cuts.
    EXPECT_EQ(feedback.beeps, 2);
    ASSERT_EQ(feedback.warnings.size(), 2U);
    EXPECT_EQ(feedback.warnings[0], "La lunghezza massima di un dato \u00e8 di 6 caratteri.");
    EXPECT_EQ(MaxInputLength, 6);
}

}  // namespace
}  // namespace peltaro
