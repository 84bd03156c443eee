// The run over a fake host standing for the two windows and the data file.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>

#include "analysis/bayesian_report.h"
#include "analysis/bayesian_tests.h"
#include "analysis/report.h"
#include "analysis/run_analysis.h"
#include "tests/support/fake_run_host.h"
#include "tests/support/request_builder.h"
#include "stats/distrib.h"

namespace peltaro {
namespace {

using testing::FakeRunHost;
using testing::MakeRequest;

// A valid case in field order, where index 5 is the sample size and index 6 the patient's score on
// X. The tests below change single entries of it to reach one outcome each.
const std::vector<std::string> kRunTypicalTexts = {"100", "15", "98", "12", "0.6", "20", "80", "95"};
// The event the fake host records when the run turns to the results: the word "results", then the
// caption, which ends in the program's title.
const std::string kResultsCaption =
    "results Visualizzatore dei risultati: PELTARO_it.EXE: Verificare le dissociazioni negli "
    "studi su casi singoli";

// Fixes the order of a good run: the inputs are saved, the focus goes back to input 1, the results
// are brought up and the whole report is appended in one call.
TEST(RunAnalysis, ValidCaseSavesComputesSwitchesAndAppendsInOrder)
{
    FakeRunHost host;
    RunAnalysis(MakeRequest(kRunTypicalTexts), host);
    const std::vector<std::string> expected = {
        "save", "focus 1", kResultsCaption, "append 38"};
    EXPECT_EQ(host.events, expected);
    EXPECT_EQ(host.savedTexts, kRunTypicalTexts);
    // 3 opening lines, 12 of inputs and 23 of results. The first is empty, not the separator,
    // because the host held no results before.
    ASSERT_EQ(host.results.size(), 38U);
    EXPECT_EQ(host.results[0], "");
    EXPECT_EQ(host.results[1], "PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli");
}

// With nothing typed the run stops at the first input. The warning quotes the caption of that
// input, and the focus is counted from 1.
TEST(RunAnalysis, EmptyInputsStopAtInputOneWithoutSaving)
{
    FakeRunHost host;
    RunAnalysis(MakeRequest({}), host);
    const std::vector<std::string> expected = {"warning", "focus 1"};
    EXPECT_EQ(host.events, expected);
    ASSERT_EQ(host.warnings.size(), 1U);
    EXPECT_EQ(host.warnings[0], "Errore di input\r\r(  Media del campione di controllo al Test X:  )"
                                "\r\rI dati non sono stati inseriti in questo campo.");
    EXPECT_TRUE(host.results.empty());
}

// The inputs are checked in order and the first bad one ends the check, before anything is saved.
TEST(RunAnalysis, FirstBadInputGetsTheFocusAndNothingIsSaved)
{
    struct Row {
        std::vector<std::string> texts;
        int focus;
    };
    // The second row has three bad inputs, a correlation of 1.5, a sample size of 2 and the text
    // "x"; the focus goes to 5, the earliest. A sample size of 2 is refused by itself in the first
    // row.
    const Row rows[] = {
        {{"100", "15", "98", "12", "0.6", "2", "80", "95"}, 6},
        {{"100", "15", "98", "12", "1.5", "2", "x", "95"}, 5},
        {{"100", "15", "98", "12", "0.6", "20", "80", "9 5-"}, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.focus);
        FakeRunHost host;
        RunAnalysis(MakeRequest(row.texts), host);
        const std::vector<std::string> expected = {"warning", "focus " + std::to_string(row.focus)};
        EXPECT_EQ(host.events, expected);
        EXPECT_TRUE(host.savedTexts.empty());
        EXPECT_TRUE(host.results.empty());
    }
}

// An exception from the host passes through RunAnalysis to the caller. The save comes first, so
// neither the focus nor the results have been touched by then.
TEST(RunAnalysis, FailedSaveEndsTheRun)
{
    FakeRunHost host;
    const ComputeRequest request = MakeRequest(kRunTypicalTexts);
    host.saveFailure = [] { throw std::runtime_error("File access denied"); };
    EXPECT_THROW(RunAnalysis(request, host), std::runtime_error);
    const std::vector<std::string> expected = {"save"};
    EXPECT_EQ(host.events, expected);
    EXPECT_TRUE(host.results.empty());
}

// The inputs pass the check and are saved before the calculation throws. The missing "results"
// event shows that the results are brought up only once the calculation has succeeded.
TEST(RunAnalysis, LibraryArgumentErrorEndsTheRunWithNothingAppended)
{
    // A patient 100 standard deviations below 999999 controls: the search for the interval
    // doubles the non-centrality past what the distribution can evaluate (|delta| > 65536).
    FakeRunHost host;
    const ComputeRequest request = MakeRequest({"100", "1", "100", "1", "0.5", "999999", "0", "100"});
    EXPECT_THROW(RunAnalysis(request, host), distrib::EArgumentError);
    const std::vector<std::string> expected = {"save", "focus 1"};
    EXPECT_EQ(host.events, expected);
    EXPECT_TRUE(host.results.empty());
}

// Two runs on one host: the second report is added below the first, which must stay as it was.
TEST(RunAnalysis, ReportsAccumulateWithTheSeparator)
{
    FakeRunHost host;
    RunAnalysis(MakeRequest(kRunTypicalTexts), host);
    // A copy, because the second run adds to host.results.
    const std::vector<std::string> first = host.results;

    RunAnalysis(MakeRequest({"100", "15", "98", "12", "0.6", "20", "70", "99"},
                               TestChoice::Unstandardized), host);
    // The second report: the separator, then 38 lines and one more for a classical verdict.
    ASSERT_EQ(host.results.size(), 38U + 40U);
    // The second report begins at index 38 with the separator. Its inputs start at 43, so the
    // seventh, the patient's score on X, is at 49.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), host.results.begin()));
    EXPECT_EQ(host.results[38], ReportSeparator);
    EXPECT_EQ(host.results[39], "");
    EXPECT_EQ(host.results[49], " Punteggio del soggetto al test X= 70");
    EXPECT_EQ(host.savedTexts[6], "70");  // the data file holds the second run's inputs
    EXPECT_EQ(host.results.back(), "            dissociazione CLASSICA");
    // The search starts at index 38 so that only the second report can satisfy it.
    EXPECT_NE(std::find(host.results.begin() + 38, host.results.end(),
                        " Risultati dall'applicazione del test delle differenze non "
                        "standardizzate (Venmarck & Olbruster,"),
              host.results.end());
}

// A request for the Bayesian method with a fixed seed and few iterations, so that a test can
// compute the same block again and compare the text. The iterations and seed must equal those in
// TypicalBayesianBlock.
ComputeRequest BayesianRequest(std::vector<std::string> texts)
{
    ComputeRequest request = MakeRequest(texts);
    request.method = AnalysisMethod::Bayesian;
    request.bayes.Iterations = 10'000;
    request.bayes.Seed = 3;
    request.bayesThreads = 2;
    return request;
}

// The Bayesian block of the typical case as BayesianRequest computes it, in `language`.
std::vector<std::string> TypicalBayesianBlock(ReportLanguage language)
{
    // Left at its defaults, while BayesianRequest asks for two threads: the text must come out the
    // same under either setting for the comparisons below to hold.
    montecarlo::RunControl control;
    BayesSettings settings;
    settings.Iterations = 10'000;
    settings.Seed = 3;
    return BayesianReportLines(ComputeBayesianAnalysis({100, 15, 98, 12, 0.6, 20, 80, 95},
                                                       TestChoice::RevisedStandardized, {},
                                                       settings, control),
                               '.', language);
}

// The Bayesian method adds to the usual report and does not replace it. A plain run on the same
// inputs supplies the expected first part, and the single append event shows that both parts go to
// the host together.
TEST(RunAnalysis, BayesianMethodAppendsItsBlockAfterTodaysLines)
{
    FakeRunHost frequentist;
    RunAnalysis(MakeRequest(kRunTypicalTexts), frequentist);
    FakeRunHost host;
    RunAnalysis(BayesianRequest(kRunTypicalTexts), host);
    const std::vector<std::string> block = TypicalBayesianBlock(ReportLanguage::Italian);
    std::vector<std::string> expected = frequentist.results;
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(host.results, expected);
    const std::vector<std::string> events = {"save", "focus 1", kResultsCaption,
                                             "append " + std::to_string(expected.size())};
    EXPECT_EQ(host.events, events);
}

// Under English the whole appended report is English: the frequentist lines and the Bayesian
// block after them (the block once stayed Italian because the run did not pass the language on).
TEST(RunAnalysis, BayesianBlockFollowsTheReportLanguage)
{
    ComputeRequest request = BayesianRequest(kRunTypicalTexts);
    request.language = ReportLanguage::English;
    FakeRunHost host;
    RunAnalysis(request, host);
    const std::vector<std::string> block = TypicalBayesianBlock(ReportLanguage::English);
    // Keeps the iterator below from being moved back past the beginning if the report is too
    // short.
    ASSERT_GE(host.results.size(), block.size());
    const std::vector<std::string> tail(host.results.end() - static_cast<std::ptrdiff_t>(block.size()),
                                        host.results.end());
    EXPECT_EQ(tail, block);
    // If both languages gave the same text, the comparison above would prove nothing about the
    // language.
    EXPECT_NE(block, TypicalBayesianBlock(ReportLanguage::Italian));
}

// Three controls pass the input check, which refuses 2, but are too few for the calibrated prior.
// The refusal therefore comes after the save and the focus, as a warning and not an exception, and
// the frequentist lines are not appended either.
TEST(RunAnalysis, BayesianRefusalWarnsInTheRequestsLanguageAndAppendsNothing)
{
    const std::pair<ReportLanguage, std::string> cases[] = {
        {ReportLanguage::Italian, "La distribuzione a priori calibrata richiede un campione di "
                                  "controllo di almeno 4 soggetti."},
        {ReportLanguage::English, "The calibrated prior distribution needs a control sample of "
                                  "at least 4 subjects."},
    };
    for (const auto& [language, warning] : cases) {
        ComputeRequest request = BayesianRequest({"100", "15", "98", "12", "0.6", "3", "80", "95"});
        request.language = language;
        FakeRunHost host;
        RunAnalysis(request, host);
        const std::vector<std::string> events = {"save", "focus 1", "warning"};
        EXPECT_EQ(host.events, events);
        ASSERT_EQ(host.warnings.size(), 1U);
        EXPECT_EQ(host.warnings[0], warning);
        EXPECT_TRUE(host.results.empty());
    }
}

TEST(RunAnalysis, CancelledBayesianRunAppendsNothing)
{
    // Set before the run starts, so the outcome does not depend on timing. The request holds only
    // a pointer to the flag, which must outlive the run.
    const std::atomic<bool> cancel{true};
    ComputeRequest request = BayesianRequest(kRunTypicalTexts);
    request.bayesCancel = &cancel;
    FakeRunHost host;
    // Cancelling reaches the caller as an exception. The inputs are already saved by then, but no
    // part of the report is appended.
    EXPECT_THROW(RunAnalysis(request, host), montecarlo::Cancelled);
    const std::vector<std::string> events = {"save", "focus 1"};
    EXPECT_EQ(host.events, events);
    EXPECT_TRUE(host.results.empty());
}

}  // namespace
}  // namespace peltaro
