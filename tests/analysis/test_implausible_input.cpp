// A case that the interval estimates cannot serve: the limit of the observed value, the input
// held responsible, its range and the message naming it in both languages, and the run that
// tells it instead of the library's own text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/implausible_input.h"
#include "analysis/interval_estimates.h"
#include "analysis/run_analysis.h"
#include "tests/support/fake_run_host.h"
#include "tests/support/request_builder.h"

namespace peltaro {
namespace {

using testing::FakeRunHost;
using testing::MakeRequest;

// The limit is where the searches stop working: a little below it both searches of an interval
// end, a little above it the library refuses the upper one (its non-centrality doubles to 65536).
TEST(ObservedLimit, IsWhereTheSearchesStopWorking)
{
    const Real df = 19;
    const Real limit = ObservedLimit(df);
    EXPECT_NEAR(static_cast<double>(limit), 24919.74907, 1e-4);
    EXPECT_GT(limit, kSurelyServedObserved);
    EXPECT_NO_THROW(FindNoncentrality(df, limit * (1 - 1e-9L), 0.025L));
    EXPECT_THROW(FindNoncentrality(df, limit * (1 + 1e-9L), 0.025L), distrib::EArgumentError);
    // below 0 the search of the other limit, by symmetry
    EXPECT_THROW(FindNoncentrality(df, -limit * (1 + 1e-9L), 0.975L), distrib::EArgumentError);
    // the smallest sample size has the smallest limit, still above the quick screen
    EXPECT_GT(ObservedLimit(2), kSurelyServedObserved);
    EXPECT_LT(ObservedLimit(2), limit);
}

struct ImplausibleRow {
    const char* what;
    std::vector<std::string> texts;
    TestChoice choice;
    int input;
    std::string italian;
    std::string english;
};

const std::string kItalianNone =
    ") non \u00e8 plausibile: con questo valore le stime intervallari non si possono calcolare";
const std::string kItalianRange =
    ". Con gli altri dati invariati il calcolo riesce per valori ";
const std::string kEnglishNone =
    ") is implausible: with this value the interval estimates cannot be computed";
const std::string kEnglishRange =
    ". With the other inputs unchanged the computation works for values ";

const std::vector<ImplausibleRow>& Rows()
{
    static const std::vector<ImplausibleRow> rows = {
        {"patient X with zeros too many",
         {"100", "15", "98", "12", "0.6", "20", "800000", "95"},
         TestChoice::RevisedStandardized,
         7,
         "Il dato \u00abPunteggio del soggetto al test X\u00bb (800000" + kItalianNone +
             kItalianRange + "tra -83483,379 e 83683,379",
         "The input \u201cPatient's score on test X\u201d (800000" + kEnglishNone +
             kEnglishRange + "between -83483,379 and 83683,379"},
        {"patient Y with zeros too many",
         {"100", "15", "98", "12", "0.6", "20", "80", "950000"},
         TestChoice::RevisedStandardized,
         8,
         "Il dato \u00abPunteggio del soggetto al test Y\u00bb (950000" + kItalianNone +
             kItalianRange + "tra -66768,703 e 66964,703",
         "The input \u201cPatient's score on test Y\u201d (950000" + kEnglishNone +
             kEnglishRange + "between -66768,703 and 66964,703"},
        {"an SD with its point misplaced",
         {"100", "0.001", "98", "12", "0.6", "20", "80", "95"},
         TestChoice::RevisedStandardized,
         2,
         "Il dato \u00abDeviazione standard del campione di controllo al Test X\u00bb (0.001" +
             kItalianNone + kItalianRange + "di almeno 0,004",
         "The input \u201cStandard deviation of the control sample on Test X\u201d (0.001" +
             kEnglishNone + kEnglishRange + "of at least 0,004"},
        {"a huge mean",
         {"100", "15", "999999", "12", "0.6", "20", "80", "95"},
         TestChoice::Unstandardized,
         3,
         "Il dato \u00abMedia del campione di controllo al Test Y\u00bb (999999" + kItalianNone +
             kItalianRange + "tra -66771,703 e 66961,703",
         "The input \u201cMean of the control sample on Test Y\u201d (999999" + kEnglishNone +
             kEnglishRange + "between -66771,703 and 66961,703"},
        {"a correlation that leaves no variance to the difference",
         {"100", "10", "100", "10", "0.9999999", "20", "80", "120"},
         TestChoice::Unstandardized,
         5,
         "Il dato \u00abCorrelazione tra il test X ed il test Y nel campione di controllo\u00bb "
         "(0.9999999" + kItalianNone + kItalianRange + "fino a 0,999",
         "The input \u201cCorrelation between test X and test Y in the control sample\u201d "
         "(0.9999999" + kEnglishNone + kEnglishRange + "up to 0,999"},
        {"a sample size beyond any study",
         {"100", "15", "98", "12", "0.6", "100000000", "25", "95"},
         TestChoice::RevisedStandardized,
         6,
         "Il dato \u00abNumerosit\u00e0 del campione di controllo\u00bb (100000000" + kItalianNone,
         "The input \u201cSize of the control sample\u201d (100000000" + kEnglishNone},
    };
    return rows;
}

// Through the run: saved and focused as before, then the message naming the input (in the
// request's language, with its decimal separator) instead of the library's text; nothing
// appended.
TEST(ImplausibleInput, RunNamesTheInputInBothLanguages)
{
    for (const ImplausibleRow& row : Rows()) {
        SCOPED_TRACE(row.what);
        for (const ReportLanguage language : {ReportLanguage::Italian, ReportLanguage::English}) {
            FakeRunHost host;
            ComputeRequest request = MakeRequest(row.texts, row.choice, ',');
            request.language = language;
            try {
                RunAnalysis(request, host);
                ADD_FAILURE() << "no error";
            } catch (const ImplausibleInputError& error) {
                EXPECT_EQ(error.Input(), row.input);
                EXPECT_EQ(error.what(), language == ReportLanguage::Italian ? row.italian
                                                                            : row.english);
            }
            const std::vector<std::string> expected = {"save", "focus 1"};
            EXPECT_EQ(host.events, expected);
            EXPECT_TRUE(host.results.empty());
        }
    }
}

// The ranges are those in which the case is served: at the edges of a range as the message
// shows them the check finds nothing to blame.
TEST(ImplausibleInput, RangeEdgesAreServed)
{
    CaseRecord record{100, 15, 98, 12, 0.6, 20, 800000, 95};
    const std::optional<ImplausibleInput> blamed =
        FindImplausibleInput(record, TestChoice::Unstandardized);
    ASSERT_TRUE(blamed && blamed->low && blamed->high);
    EXPECT_EQ(blamed->input, 7);
    // the bounds as the message shows them, rounded inwards at the third decimal
    for (const double edge : {std::ceil(*blamed->low * 1000) / 1000,
                              std::floor(*blamed->high * 1000) / 1000}) {
        record.PatientX = edge;
        EXPECT_FALSE(FindImplausibleInput(record, TestChoice::Unstandardized)) << edge;
    }
    // The typical case is not examined further than the quick screen.
    EXPECT_FALSE(FindImplausibleInput({100, 15, 98, 12, 0.6, 20, 80, 95},
                                      TestChoice::Unstandardized));
}

// When the library refuses a case all the same, the input with the largest observed value is
// blamed, without a range.
TEST(ImplausibleInput, BlameWithoutARange)
{
    const ImplausibleInput x = BlameInput({100, 15, 98, 12, 0.6, 20, 800000, 95},
                                          TestChoice::RevisedStandardized);
    EXPECT_EQ(x.input, 7);
    EXPECT_FALSE(x.low || x.high);
    EXPECT_EQ(BlameInput({100, 15, 999999, 12, 0.6, 20, 80, 95}, TestChoice::Unstandardized).input,
              3);
    EXPECT_EQ(BlameInput({100, 10, 100, 10, 0.9999999, 20, 80, 120}, TestChoice::Unstandardized)
                  .input,
              5);
    EXPECT_EQ(ImplausibleInputMessage(x, "800000", ReportLanguage::Italian, ','),
              "Il dato \u00abPunteggio del soggetto al test X\u00bb (800000" + kItalianNone);
}

}  // namespace
}  // namespace peltaro
