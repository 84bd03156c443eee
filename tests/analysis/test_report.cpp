// The report text, line for line. The full reports below are those of the typical case
// 100 15 98 12 0.6 20 80 95; every printed number was checked against the independent replica
// in tests/analysis/reference_values.py (same digits, e.g. X limits 2.6695587776 and
// 23.6840385841 print as 2.669559 and 23.684039) and the exact mpmath values agree to the
// printed precision except where the interval search's 1e-6 width shows in the sixth decimal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/report.h"
#include "analysis/single_case_tests.h"
#include "tests/support/recording_feedback.h"
#include "tests/support/request_builder.h"

namespace peltaro {
namespace {

using testing::MakeRequest;
using testing::RecordingFeedback;

// The eight inputs as a user types them, in the order of the program's fields: mean and standard
// deviation on X, the same two on Y, the correlation, the sample size, then the patient's scores
// on X and Y. The report lists these texts as they are, while its computed numbers come from
// TypicalResult, so the two must hold the same values.
const std::vector<std::string> kTypicalTexts = {"100", "15", "98", "12", "0.6", "20", "80", "95"};

// Gives the real computed result for the typical case, so the full-report tests check the
// calculation and the layout together. The choice passed here must be the one given to
// MakeRequest, since the report's wording follows the request and its numbers follow this result.
AnalysisResult TypicalResult(TestChoice choice)
{
    // ComputeAnalysis needs a feedback object; what it records is dropped here, so a warning would
    // not fail the tests that use this helper.
    RecordingFeedback feedback;
    // Same values and order as kTypicalTexts. A sample size of 20 gives the df = 19 seen in the
    // expected lines.
    const CaseRecord record{100, 15, 98, 12, 0.6, 20, 80, 95};
    return ComputeAnalysis(record, choice, feedback);
}

// Compares two reports line by line, spaces at the ends of lines included, and goes on after a
// difference so that one run shows every line that is wrong.
void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected)
{
    // A different length stops here, since the loop below would otherwise index past the end of a
    // shorter report. The ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
    }
}

// The input block shared by both Italian reports: a heading, the eight inputs, two empty lines and
// the heading of the results, 12 lines in all. The numbers keep the point they were typed with, so
// the block also serves the report printed with commas.
const std::vector<std::string> kTypicalInputs = {
    " INPUTS:",
    " Media del campione di controllo al Test X= 100",
    " Deviazione standard del campione di controllo al Test X= 15",
    " Media del campione di controllo al Test Y= 98",
    " Deviazione standard del campione di controllo al Test Y= 12",
    " Correlazione tra il test X ed il test Y nel campione di controllo= 0.6",
    " Numerosità del campione di controllo= 20",
    " Punteggio del soggetto al test X= 80",
    " Punteggio del soggetto al test Y= 95",
    "",
    "",
    " OUTPUTS:",
};

// Joins blocks of lines in the order given, so that a long expected report can be put together
// from shared parts and parts of its own.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Some printed values can be checked by hand. On X, z = (80 - 100) / 15 = -1.333 and t = z /
// sqrt(1 + 1/20) = -1.301; on Y, z = (95 - 98) / 12 = -0.250 and t = -0.244. The percentage for
// the discrepancy is half the two-tailed p times 100: 0.27222 gives about 13.611.
TEST(BuildReportLines, FullReportRevisedStandardizedPointSeparator)
{
    const ComputeRequest request = MakeRequest(kTypicalTexts, TestChoice::RevisedStandardized);
    // The last argument says that this is the first report, so no separator line comes before the
    // empty line that opens it.
    const auto lines =
        BuildReportLines(request, TypicalResult(TestChoice::RevisedStandardized), true);
    // 3 opening lines, 12 of inputs and 23 of results make 38, the count test_run_analysis.cpp
    // expects to be appended. This test's percentage line has no interval and ends in two spaces,
    // unlike the one of the unstandardized test.
    ExpectLines(lines, Concat({
        {"", "PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli", ""},
        kTypicalInputs,
        {
            " Punteggio del soggetto al test X espresso in punti z = -1.333",
            " Punteggio del soggetto al test Y espresso in punti z = -0.250",
            "",
            " Risultati dall'applicazione del test delle differenze standardizzate - rivisto (Venmarck & Olbruster,",
            " 2005) per confrontare la discrepanze del paziente con il campione di controllo : ",
            " t = 1.131, p(due-code)= 0.27222, df = 19",
            "",
            " Stima della percentuale della popolazione del campione normativo con discrepanza maggiore ",
            " del paziente = 13.611138%  ",
            "",
            " RISULTATI DALL'APPLICAZIONE DEI CRITERI PER LE DISSOCIAZIONI (RIVISTI)(Venmarck & Olbruster, in",
            " 2005):",
            " Test di Venmarck & Pemsley (1998) per verificare il deficit nel compito X:",
            " Risultato: t = -1.301, p(una-coda)= 0.10437, df = 19",
            " Stima della percentuale della popolazione di controllo che evidenzia un punteggio inferiore del ",
            " paziente nel compito X = 10.437437% (95% CI = 2.669559% to 23.684039% )",
            " ",
            " Test di Venmarck & Pemsley (1998) per verificare il deficit nel compito Y:",
            " Risultato: t = -0.244, p(una-coda)= 0.40493, df = 19",
            " Stima della percentuale della popolazione di controllo che evidenzia un punteggio inferiore del",
            " paziente nel compito Y = 40.493262% (95% CI = 24.442166% to 57.866573% )",
            " ",
            " RISULTATO: il paziente non rispecchia i criteri di una dissociazione forte o classica ",
        }}));
}

// By hand, the patient's difference is 80 - 95 = -15 against 100 - 98 = 2 for the controls, so -17
// in all. The variance of the difference is 225 + 144 - 2 * 0.6 * 15 * 12 = 153, and t = -17 /
// sqrt(153 * 1.05) = -1.341.
TEST(BuildReportLines, FullReportUnstandardizedCommaSeparatorWithNotes)
{
    // The comma is the separator for computed numbers only; the input texts still hold points.
    ComputeRequest request = MakeRequest(kTypicalTexts, TestChoice::Unstandardized, ',');
    // Three lines, to show that only the first follows the heading and the later ones are indented
    // under it. A line of one space closes the notes.
    request.noteLines = {"Paziente P07, controlli 2004", "seconda riga", "terza"};
    // With false the report is not the first, and a line of dashes goes ahead of its opening empty
    // line.
    const auto lines = BuildReportLines(request, TypicalResult(TestChoice::Unstandardized), false);
    ExpectLines(lines, Concat({
        {"------------------------------------", "",
         "PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli", "",
         " Note: Paziente P07, controlli 2004",
         "               seconda riga",
         "               terza",
         " "},
        kTypicalInputs,  // the inputs are listed as typed, with their points
        {
            " Punteggio del soggetto al test X espresso in punti z = -1,333",
            " Punteggio del soggetto al test Y espresso in punti z = -0,250",
            "",
            " Risultati dall'applicazione del test delle differenze non standardizzate (Venmarck & Olbruster,",
            " 2005) per confrontare la discrepanze del paziente con il campione di controllo:",
            " t = -1,341, p(due-code)= 0,19565, df = 19",
            "",
            " Stima della percentuale della popolazione del campione normativo con discrepanza maggiore ",
            " del paziente =9,782720% (95% CI = 2,375101% to 22,708237% )",
            "",
            " RISULTATI DALL'APPLICAZIONE DEI CRITERI PER LE DISSOCIAZIONI (RIVISTI)(Venmarck & Olbruster, in",
            " 2005):",
            " Test di Venmarck & Pemsley (1998) per verificare il deficit nel compito X:",
            " Risultato: t = -1,301, p(una-coda)= 0,10437, df = 19",
            " Stima della percentuale della popolazione di controllo che evidenzia un punteggio inferiore del ",
            " paziente nel compito X = 10,437437% (95% CI = 2,669559% to 23,684039% )",
            " ",
            " Test di Venmarck & Pemsley (1998) per verificare il deficit nel compito Y:",
            " Risultato: t = -0,244, p(una-coda)= 0,40493, df = 19",
            " Stima della percentuale della popolazione di controllo che evidenzia un punteggio inferiore del",
            " paziente nel compito Y = 40,493262% (95% CI = 24,442166% to 57,866573% )",
            " ",
            " RISULTATO: il paziente non rispecchia i criteri di una dissociazione forte o classica ",
        }}));
}

// The English report of the typical case, read line by line against the Italian one above: the
// same numbers and separator, the same lines and spaces, the program's own title and captions
// translated.
TEST(BuildReportLines, EnglishReportsKeepTheNumbersAndTheLayout)
{
    // The values are the typed texts again, with their points, although both reports below print
    // their results with commas.
    const std::vector<std::string> englishInputs = {
        " INPUTS:",
        " Mean of the control sample on Test X= 100",
        " Standard deviation of the control sample on Test X= 15",
        " Mean of the control sample on Test Y= 98",
        " Standard deviation of the control sample on Test Y= 12",
        " Correlation between test X and test Y in the control sample= 0.6",
        " Size of the control sample= 20",
        " Patient's score on test X= 80",
        " Patient's score on test Y= 95",
        "",
        "",
        " OUTPUTS:",
    };
    // Both English reports end in these lines. The deficit tests on X and Y and, for this case,
    // the verdict are the same whichever discrepancy test is chosen, so one copy serves both. The
    // space that ends the first line of the estimate for X, and is absent for Y, is part of the
    // expected layout.
    const std::vector<std::string> deficits = {
        " RESULTS OF APPLYING THE CRITERIA FOR DISSOCIATIONS (REVISED)(Venmarck & Olbruster, in",
        " 2005):",
        " Venmarck & Pemsley (1998) test for a deficit on task X:",
        " Result: t = -1,301, p(one-tailed)= 0,10437, df = 19",
        " Estimated percentage of the control population obtaining a score lower than the ",
        " patient on task X = 10,437437% (95% CI = 2,669559% to 23,684039% )",
        " ",
        " Venmarck & Pemsley (1998) test for a deficit on task Y:",
        " Result: t = -0,244, p(one-tailed)= 0,40493, df = 19",
        " Estimated percentage of the control population obtaining a score lower than the",
        " patient on task Y = 40,493262% (95% CI = 24,442166% to 57,866573% )",
        " ",
        " RESULT: the patient does not meet the criteria for a strong or classical dissociation ",
    };

    // The language is set on the finished request, so the captions and title that MakeRequest put
    // in it stay as they are and BuildReportLines has to translate them.
    ComputeRequest revised = MakeRequest(kTypicalTexts, TestChoice::RevisedStandardized, ',');
    revised.language = ReportLanguage::English;
    ExpectLines(BuildReportLines(revised, TypicalResult(TestChoice::RevisedStandardized), true),
                Concat({{"", "PELTARO_it.EXE: Testing for dissociations in single-case studies", ""},
                        englishInputs,
                        {
                            " Patient's score on test X expressed as a z score = -1,333",
                            " Patient's score on test Y expressed as a z score = -0,250",
                            "",
                            " Results of the revised standardized difference test (Venmarck & Olbruster,",
                            " 2005) comparing the patient's discrepancy with the control sample : ",
                            " t = 1,131, p(two-tailed)= 0,27222, df = 19",
                            "",
                            " Estimated percentage of the normative population with a discrepancy larger than that of ",
                            " the patient = 13,611138%  ",
                            "",
                        },
                        deficits}));

    // The same case by the other discrepancy test, now as a later report with notes, so the
    // separator line and the English heading of the notes are covered too.
    ComputeRequest unstandardized = MakeRequest(kTypicalTexts, TestChoice::Unstandardized, ',');
    unstandardized.language = ReportLanguage::English;
    unstandardized.noteLines = {"Patient P07, controls 2004", "second line"};
    ExpectLines(
        BuildReportLines(unstandardized, TypicalResult(TestChoice::Unstandardized), false),
        Concat({{"------------------------------------", "",
                 "PELTARO_it.EXE: Testing for dissociations in single-case studies", "",
                 " Notes: Patient P07, controls 2004", "               second line", " "},
                englishInputs,
                {
                    " Patient's score on test X expressed as a z score = -1,333",
                    " Patient's score on test Y expressed as a z score = -0,250",
                    "",
                    " Results of the unstandardized difference test (Venmarck & Olbruster,",
                    " 2005) comparing the patient's discrepancy with the control sample:",
                    " t = -1,341, p(two-tailed)= 0,19565, df = 19",
                    "",
                    " Estimated percentage of the normative population with a discrepancy larger than that of ",
                    " the patient =9,782720% (95% CI = 2,375101% to 22,708237% )",
                    "",
                },
                deficits}));
}

// The verdict lines in English, then captions and a title that the translation does not know,
// which must come through unchanged.
TEST(BuildReportLines, EnglishVerdictsAndForeignCaptions)
{
    ComputeRequest request = MakeRequest(kTypicalTexts);
    request.language = ReportLanguage::English;
    // Only the verdict is set, because the checks look at the last lines or at the title and
    // inputs; the numbers in between play no part.
    AnalysisResult result;
    result.Verdict = DissociationVerdict::Strong;
    EXPECT_EQ(BuildReportLines(request, result, true).back(),
              " RESULT: The patient's pattern of performance meets the criteria for a STRONG "
              "dissociation");
    // The classical verdict is split over two lines, the second indented, so this report is one
    // line longer than one with another verdict.
    result.Verdict = DissociationVerdict::Classical;
    const auto classical = BuildReportLines(request, result, true);
    ASSERT_GE(classical.size(), 2U);
    EXPECT_EQ(classical[classical.size() - 2],
              " RESULT: The patient's pattern of performance meets the criteria for a ");
    EXPECT_EQ(classical.back(), "            CLASSICAL dissociation");
    // The Italian report is as many lines long.
    ComputeRequest italian = request;
    // Only the language differs between the two requests, so equal sizes show that the translation
    // keeps the split of the classical verdict as well.
    italian.language = ReportLanguage::Italian;
    EXPECT_EQ(BuildReportLines(italian, result, true).size(), classical.size());

    // A caption or a title that is not the program's own is listed as it is.
    request.inputs[0].caption = "Own caption:";
    // Without a final colon the caption is kept whole behind a fixed prefix and the typed text
    // follows with nothing between them, hence "Test X15" below for the input "15".
    request.inputs[1].caption = "Media del campione di controllo al Test X";  // no colon
    request.programTitle = "Studio P07";
    // No notes and no separator here, so the title is at index 1, the heading of the inputs at 3
    // and the inputs start at 4.
    const auto lines = BuildReportLines(request, result, true);
    EXPECT_EQ(lines[1], "Studio P07");
    EXPECT_EQ(lines[4], " Own caption= 100");
    EXPECT_EQ(lines[5], " Unnamed input X = Media del campione di controllo al Test X15");
}

// A single note line still gets its closing line of one space. Without notes the heading of the
// inputs would be at index 3; the note and that line move it to 5.
TEST(BuildReportLines, OneNoteLineThenAOneSpaceLine)
{
    ComputeRequest request = MakeRequest(kTypicalTexts);
    request.noteLines = {"abc"};
    const auto lines = BuildReportLines(request, AnalysisResult{}, true);
    ASSERT_GE(lines.size(), 6U);
    EXPECT_EQ(lines[3], " Note: abc");
    EXPECT_EQ(lines[4], " ");
    EXPECT_EQ(lines[5], " INPUTS:");
}

// The Italian verdicts for the two kinds of dissociation, the strong one on a single line and the
// classical one on two. The full reports above cover the case where neither is met.
TEST(BuildReportLines, VerdictLines)
{
    const ComputeRequest request = MakeRequest(kTypicalTexts);
    AnalysisResult result;
    result.Verdict = DissociationVerdict::Strong;
    auto lines = BuildReportLines(request, result, true);
    EXPECT_EQ(lines.back(), " RISULTATO: Il pattern della performance del paziente corrisponde ai "
                            "criteri di una dissociazione FORTE");
    result.Verdict = DissociationVerdict::Classical;
    lines = BuildReportLines(request, result, true);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[lines.size() - 2], " RISULTATO: Il pattern della performance del paziente "
                                       "corrisponde ai criteri di una ");
    EXPECT_EQ(lines.back(), "            dissociazione CLASSICA");
}

// Rounding and the decimal comma at the edges: values just under half of the last printed digit
// must come out as plain zeros, without an exponent, and large degrees of freedom without a
// thousands separator.
TEST(BuildReportLines, TinyProbabilitiesAndNegativeValuesFormat)
{
    ComputeRequest request = MakeRequest(kTypicalTexts, TestChoice::Unstandardized, ',');
    // Fields not set below are expected to print as zero: the limits of the interval in the
    // percentage line and the t of the deficit on X rely on it.
    AnalysisResult result;
    result.ZX = -2.5;
    result.DiffT = -12.3456;
    result.DiffPTwoTailed = 0.0000049;  // below 0.000005
    result.DiffDf = 2;
    // Already a percentage, so it is printed as it stands with six decimals and is not multiplied
    // by 100.
    result.DiffPercent = 0.00000049;  // below 0.0000005
    result.DeficitX.POneTailed = 0.000005;  // rounds up at the fifth decimal
    result.DeficitX.Df = 999998;
    const auto lines = BuildReportLines(request, result, true);
    // Looks for a whole line, not a part of one, so spaces and the sign must match as well.
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(" Punteggio del soggetto al test X espresso in punti z = -2,500"));
    EXPECT_TRUE(has(" t = -12,346, p(due-code)= 0,00000, df = 2"));
    EXPECT_TRUE(has(" del paziente =0,000000% (95% CI = 0,000000% to 0,000000% )"));
    EXPECT_TRUE(has(" Risultato: t = 0,000, p(una-coda)= 0,00001, df = 999998"));
}

// Cases at the edges where a coarse Simpson agreement, a Student t series overshooting 1, a
// cancelling root or two limits on the floor of NormalCdf once printed something plainly wrong:
// the lines now printed (replica values from tests/analysis/reference_values.py agree).
TEST(BuildReportLines, EdgeCasesPrintSoundNumbers)
{
    // One case: the inputs as texts, the test to run and the lines that matter. The rest of the
    // report is not compared.
    struct Row {
        std::vector<std::string> texts;
        TestChoice choice;
        std::vector<std::string> lines;  // each must appear in the report
    };
    // The first and fourth rows reach the same standardized distance by different routes, so they
    // share percentage and limits. On X it is (46.764 - 100) / 11.879 = -4.4815; for the
    // difference it is (8.124 - 50) / sqrt(100 + 72.403 - 85.09) = -4.4815. Both have 10 controls.
    // In the fifth, z = -10.0293 and t = z / sqrt(1 + 1/101) = -9.980.
    const Row rows[] = {
        {{"100", "11.879", "50", "10", "0.5", "10", "46.764", "45"},
         TestChoice::RevisedStandardized,
         {" paziente nel compito X = 0.103563% (95% CI = 0.000000% to 0.938344% )"}},
        {{"200", "10.464", "50", "10", "0.5", "20", "95.203", "45"},
         TestChoice::RevisedStandardized,
         {" paziente nel compito X = 0.000000% (95% CI = 0.000000% to 0.000000% )"}},
        {{"100", "34.201", "50", "10", "0.5", "20", "66.139", "45"},
         TestChoice::RevisedStandardized,
         {" paziente nel compito X = 17.304160% (95% CI = 6.429076% to 32.885170% )"}},
        {{"100", "10", "50", "8.509", "0.5", "10", "58.124", "50"},
         TestChoice::Unstandardized,
         {" del paziente =0.103563% (95% CI = 0.000000% to 0.938344% )"}},
        {{"100", "10", "50", "10", "0.5", "101", "-0.293", "45"},
         TestChoice::RevisedStandardized,
         {" Risultato: t = -9.980, p(una-coda)= 0.00000, df = 100",
          " paziente nel compito X = 0.000000% (95% CI = 0.000000% to 0.000000% )"}},
        {{"100", "10", "50", "10", "-0.999", "999999", "60.829", "50"},
         TestChoice::RevisedStandardized,
         {" t = 1.959, p(due-code)= 0.05011, df = 999998",
          " RISULTATO: il paziente non rispecchia i criteri di una dissociazione forte o classica "}},
    };
    for (const Row& row : rows) {
        // Names the row by its first two inputs and its last, since a failure inside the loop
        // would not say which case it came from.
        SCOPED_TRACE(row.texts[0] + " " + row.texts[1] + " ... " + row.texts[7]);
        // The numbers are read from the same texts that the report lists, so the inputs shown and
        // the inputs computed cannot drift apart. Index 5 is the sample size, a whole number.
        const CaseRecord record{std::stod(row.texts[0]), std::stod(row.texts[1]),
                                std::stod(row.texts[2]), std::stod(row.texts[3]),
                                std::stod(row.texts[4]), std::stoi(row.texts[5]),
                                std::stod(row.texts[6]), std::stod(row.texts[7])};
        RecordingFeedback feedback;
        const AnalysisResult result = ComputeAnalysis(record, row.choice, feedback);
        // These inputs are extreme but must be computed without a warning to the user.
        EXPECT_TRUE(feedback.warnings.empty());
        const auto lines = BuildReportLines(MakeRequest(row.texts, row.choice), result, true);
        for (const std::string& expected : row.lines) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
        }
    }
}

// An input marked as not shown loses its line altogether instead of leaving a gap.
TEST(BuildReportLines, HiddenInputsAreNotListed)
{
    ComputeRequest request = MakeRequest(kTypicalTexts);
    // Index 7 is the patient's score on Y.
    request.inputs[7].shown = false;
    const auto lines = BuildReportLines(request, AnalysisResult{}, true);
    // The lower-case "test Y= " fits only the line of the patient's score: the control captions
    // write "Test Y", and the correlation and z score lines have other words after the Y.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("test Y= ") != l.npos; }),
              0);
    EXPECT_EQ(lines[3 + 8], "");  // " INPUTS:" then seven inputs, then the empty lines
}

// A caption that ends in a colon, blanks aside, is trimmed and its last colon becomes "= ". A
// blank caption gets a fixed name, and one without a final colon is kept whole behind a prefix.
TEST(FormatInputLine, CaptionForms)
{
    EXPECT_EQ(FormatInputLine("Media del campione di controllo al Test X:", "100"),
              " Media del campione di controllo al Test X= 100");
    EXPECT_EQ(FormatInputLine("Numerosità del campione di controllo:", "1 2"),
              " Numerosità del campione di controllo= 1 2");  // as typed, space kept
    // Only the last colon goes, the inner ones stay. The typed text keeps its own leading space,
    // which makes two spaces after the equals sign.
    EXPECT_EQ(FormatInputLine("  \t Ratio: a:b:  \r", " 7"), " Ratio: a:b=  7");
    EXPECT_EQ(FormatInputLine(" \t ", "5"), " Unnamed input = 5");
    EXPECT_EQ(FormatInputLine("", "5"), " Unnamed input = 5");
    // Without a final colon nothing is trimmed: the caption's leading space gives the second space
    // after the equals sign, and its trailing one is all that parts it from the 5.
    EXPECT_EQ(FormatInputLine(" Caption ", "5"), " Unnamed input X =  Caption 5");
}

}  // namespace
}  // namespace peltaro
