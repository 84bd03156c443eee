// peltaro-cli with the Bayesian method: the frequentist output first and unchanged, then the
// Bayesian block or columns exactly as the analysis gives them; covariate columns; the options'
// refusals.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/analysis.h"
#include "analysis/bayesian_report.h"
#include "analysis/bayesian_tests.h"
#include "cli/case_request.h"
#include "cli/cli_app.h"
#include "cli_run.h"

namespace peltaro {
namespace {

using testing::CliRun;
using testing::kTypical;
using testing::RunTool;

// The numbers of kTypical in the same field order. The tests compare what the tool computes from
// those texts with what the analysis computes from this record, so the two must change together.
const CaseRecord kTypicalRecord{100, 15, 98, 12, 0.6, 20, 80, 95};

// Puts the options before the eight positional values of the typical case, so a refusal or a
// difference in a test comes from the options alone.
std::vector<std::string> With(std::vector<std::string> options)
{
    options.insert(options.end(), kTypical.begin(), kTypical.end());
    return options;
}

BayesSettings Settings(BayesPrior prior, std::int64_t iterations, std::uint64_t seed)
{
    BayesSettings settings;
    settings.Prior = prior;
    settings.Iterations = iterations;
    settings.Seed = seed;
    return settings;
}

// The reference result, computed directly by the analysis. It runs on two threads whatever number
// the tool uses, so the exact comparisons below also need results that do not depend on the thread
// count. Empty covariates mean a plain case.
BayesianAnalysis Bayes(const CaseRecord& record, TestChoice choice, const BayesSettings& settings,
                       const CovariateData& covariates = {})
{
    montecarlo::RunControl control;
    control.threads = 2;
    return ComputeBayesianAnalysis(record, choice, covariates, settings, control);
}

// Ends every line with "\n", the last one included, as the tool prints them, so a block can be
// compared or searched for byte by byte.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Runs each case with and without the Bayesian method, takes the frequentist output off the front
// and compares the remainder with the analysis's own lines.
TEST(PeltaroCliBayes, ReportIsTheFrequentistOneFollowedByTheBayesianBlock)
{
    for (const auto& [testName, choice] :
         {std::pair{"rsdt", TestChoice::RevisedStandardized},
          std::pair{"udt", TestChoice::Unstandardized}}) {
        SCOPED_TRACE(testName);
        const CliRun freq = RunTool(With({"--test", testName}));
        const CliRun bayes = RunTool(With({"--test", testName, "--method", "bayes", "--prior",
                                           "standard", "--iterations", "20000", "--seed", "77"}));
        EXPECT_EQ(bayes.status, 0);
        EXPECT_EQ(bayes.err, "");
        // This has to stop the test on failure: the next check cuts bayes.out at freq.out.size(),
        // and substr throws when the output is shorter than that.
        ASSERT_EQ(bayes.out.substr(0, freq.out.size()), freq.out);
        // The remainder must equal the block exactly, so neither a separator before it nor text
        // after it would pass. The '.' is the separator RunTool hands over when no option sets
        // one.
        EXPECT_EQ(bayes.out.substr(freq.out.size()),
                  Lines(BayesianReportLines(
                      Bayes(kTypicalRecord, choice, Settings(BayesPrior::Standard, 20'000, 77)),
                      '.')));
    }
    // The defaults: a million iterations, seed 1, the calibrated prior; the deficit on X prints
    // the check values' credible interval.
    const CliRun defaults = RunTool(With({"--method", "bayes", "--decimal-separator", ","}));
    EXPECT_EQ(defaults.status, 0);
    // The point values can be checked by hand: df = 20 - 1 = 19 and z = (80 - 100) / 15 = -1.333,
    // printed as -1,33. The text also pins the default iterations and seed, so changing either
    // default breaks it.
    EXPECT_NE(defaults.out.find(" Test bayesiano per il deficit nel compito X (M = 1000000 "
                                "iterazioni, seme = 1):\n Risultato: p(una-coda)= 0,10437, df = "
                                "19, z = -1,33 (95% ICr = -1,93 to -0,72)\n"),
              std::string::npos)
        << defaults.out;
    // Only the words are pinned here; the rate itself is left open.
    EXPECT_NE(defaults.out.find(" Distribuzione a priori calibrata, tasso di accettazione = "),
              std::string::npos);
    // The z agrees with the case's two z-scores, -1.333 for X and (95 - 98) / 12 = -0.25 for Y:
    // (-1.333 + 0.25) / sqrt(2 - 2 * 0.6) = -1.21.
    EXPECT_NE(defaults.out.find(" Risultato: p(due-code)= 0,267 (errore Monte Carlo = 0,0001), "
                                "z = -1,21 (95% ICr = -1,86 to -0,52)\n"),
              std::string::npos);
}

// Row A computes under both methods. Row B has N = 3, which the worksheet's own rule (an integer
// greater than 2) admits but the calibrated prior refuses, so it shows the columns of a row only
// the Bayesian method turns down.
TEST(PeltaroCliBayes, CsvAndJsonAddTheBayesianColumnsAfterTodays)
{
    const std::string csv = "id,meanX,sdX,meanY,sdY,r,N,patientX,patientY\n"
                            "A,100,15,98,12,0.6,20,80,95\n"
                            "B,100,15,98,12,0.6,3,80,95\n";
    const CliRun freq = RunTool({"--csv", "-", "--format", "csv"}, csv);
    const CliRun bayes = RunTool(
        {"--csv", "-", "--format", "csv", "--method", "bayes", "--iterations", "10000"}, csv);
    EXPECT_EQ(bayes.status, 1);  // N = 3 refuses the calibrated prior
    EXPECT_NE(bayes.err.find("peltaro-cli: row 3 (id B), field N: La distribuzione a priori "
                             "calibrata richiede un campione di controllo di almeno 4 soggetti."),
              std::string::npos)
        << bayes.err;
    std::istringstream freqLines(freq.out);
    std::istringstream bayesLines(bayes.out);
    std::string freqHeader;
    std::string bayesHeader;
    std::getline(freqLines, freqHeader);
    std::getline(bayesLines, bayesHeader);
    // The new columns come strictly after the existing ones, so a reader that goes by column
    // position still finds the old fields where they were.
    EXPECT_EQ(bayesHeader,
              freqHeader +
                  ",Method,Prior,Iterations,Seed,BayesX.POneTailed,BayesX.Percent,"
                  "BayesX.PercentLower,BayesX.PercentUpper,BayesX.Z,BayesX.ZLower,BayesX.ZUpper,"
                  "BayesY.POneTailed,BayesY.Percent,BayesY.PercentLower,BayesY.PercentUpper,"
                  "BayesY.Z,BayesY.ZLower,BayesY.ZUpper,BayesDiff.PTwoTailed,BayesDiff.Percent,"
                  "BayesDiff.PercentLower,BayesDiff.PercentUpper,BayesDiff.Z,BayesDiff.ZLower,"
                  "BayesDiff.ZUpper,BayesDiff.PMcse,BayesDiff.Acceptance,BayesVerdict");
    std::string freqRow;
    std::string bayesRow;
    std::getline(freqLines, freqRow);
    std::getline(bayesLines, bayesRow);
    ASSERT_EQ(bayesRow.substr(0, freqRow.size()), freqRow);
    const BayesianAnalysis expected = Bayes(kTypicalRecord, TestChoice::RevisedStandardized,
                                            Settings(BayesPrior::Calibrated, 10'000, 1));
    std::vector<std::string> extra;
    // The + 1 skips the comma that joins the old columns to the new. Splitting at each comma is
    // enough because these fields are not quoted, and the last one, the verdict, is not empty, so
    // getline does not drop it.
    std::istringstream fields(bayesRow.substr(freqRow.size() + 1));
    for (std::string field; std::getline(fields, field, ',');) {
        extra.push_back(field);
    }
    // The positions used below: 0-3 are the settings, 4-10 the deficit on X, 11-17 the deficit on
    // Y, 18-26 the difference and 27 the verdict.
    ASSERT_EQ(extra.size(), 28U);
    EXPECT_EQ(extra[0], "bayes");
    EXPECT_EQ(extra[1], "calibrated");
    EXPECT_EQ(extra[2], "10000");
    EXPECT_EQ(extra[3], "1");
    // Exact equality of doubles is meant: prior, iterations and seed match those of the reference,
    // and the printed digits must read back to the same value.
    EXPECT_EQ(std::stod(extra[4]), expected.DeficitX.POneTailed);
    EXPECT_EQ(std::stod(extra[9]), expected.DeficitX.ZLower);
    EXPECT_EQ(std::stod(extra[17]), expected.DeficitY.ZUpper);
    EXPECT_EQ(std::stod(extra[18]), expected.Discrepancy.PTwoTailed);
    EXPECT_EQ(std::stod(extra[25]), expected.Discrepancy.PMcse);
    EXPECT_EQ(std::stod(extra[26]), expected.Discrepancy.Acceptance);
    EXPECT_EQ(extra[27], "Neither");
    // The refused row: settings given, statistics empty.
    std::getline(bayesLines, bayesRow);
    // Of the 28 added columns 4 are settings, which leaves 24 empty ones, each adding just its
    // comma.
    const std::string refusedEnd = ",bayes,calibrated,10000,1" + std::string(24, ',');
    EXPECT_EQ(bayesRow.substr(bayesRow.size() - refusedEnd.size()), refusedEnd);

    const CliRun json = RunTool(
        {"--csv", "-", "--format", "json", "--method", "bayes", "--iterations", "10000"}, csv);
    const nlohmann::json rows = nlohmann::json::parse(json.out);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0]["Method"], "bayes");
    EXPECT_EQ(rows[0]["Iterations"], 10000);
    EXPECT_EQ(rows[0]["BayesX"]["ZLower"].get<double>(), expected.DeficitX.ZLower);
    EXPECT_EQ(rows[0]["BayesDiff"]["Acceptance"].get<double>(), expected.Discrepancy.Acceptance);
    EXPECT_EQ(rows[0]["BayesVerdict"], "Neither");
    // In JSON a refused row has null for the whole group, not an object with null members.
    EXPECT_TRUE(rows[1]["BayesX"].is_null());
    EXPECT_TRUE(rows[1]["BayesVerdict"].is_null());
}

// The first two rows compute, without covariates and with two; each later row breaks one rule: a
// gap in the numbering, a zero sdC1, a correlation of exactly 1, a missing patientC1. The messages
// are checked per row, so the order of the rows matters.
TEST(PeltaroCliBayes, CovariateColumnsPerRow)
{
    const std::string csv =
        "id,meanX,sdX,meanY,sdY,r,N,patientX,patientY,meanC1,sdC1,patientC1,rXC1,rYC1,"
        "meanC2,sdC2,patientC2,rXC2,rYC2,rC1C2\n"
        "none,100,15,98,12,0.6,20,80,95,NA,,,,,,,,,,\n"
        "two,100,15,98,12,0.6,20,80,95,60,8,71,-0.4,-0.3,11,3,8,0.5,0.2,-0.25\n"
        "gap,100,15,98,12,0.6,20,80,95,,,,,,11,3,8,0.5,0.2,\n"
        "badsd,100,15,98,12,0.6,20,80,95,60,0,71,-0.4,-0.3,,,,,,\n"
        "badr,100,15,98,12,0.6,20,80,95,60,8,71,1,-0.3,,,,,,\n"
        "lacks,100,15,98,12,0.6,20,80,95,60,8,,-0.4,-0.3,,,,,,\n";
    const std::vector<std::string> options = {"--csv",   "-",           "--format", "json",
                                              "--method", "bayes",      "--iterations",
                                              "10000",   "--seed",      "5"};
    const CliRun one = RunTool(options, csv);
    EXPECT_EQ(one.status, 1);
    const nlohmann::json rows = nlohmann::json::parse(one.out);
    ASSERT_EQ(rows.size(), 6U);
    const BayesSettings settings = Settings(BayesPrior::Calibrated, 10'000, 5);
    const BayesianAnalysis none = Bayes(kTypicalRecord, TestChoice::RevisedStandardized, settings);
    // NA in meanC1 with the other covariate fields empty counts as no covariates, so the row must
    // give the plain result to the last bit.
    EXPECT_EQ(rows[0]["BayesDiff"]["ZLower"].get<double>(), none.Discrepancy.ZLower);
    CovariateData two;
    two.Covariates = {{60, 8, 71, "C1"}, {11, 3, 8, "C2"}};
    two.CorrX = {-0.4, 0.5};
    two.CorrY = {-0.3, 0.2};
    // The 2 by 2 correlation matrix of the covariates, flattened: ones on the diagonal and rC1C2 =
    // -0.25 in both other places.
    two.CorrBetween = {1, -0.25, -0.25, 1};
    const BayesianAnalysis withTwo =
        Bayes(kTypicalRecord, TestChoice::RevisedStandardized, settings, two);
    EXPECT_EQ(rows[1]["status"], "ok");
    EXPECT_EQ(rows[1]["BayesX"]["Percent"].get<double>(), withTwo.DeficitX.Percent);
    EXPECT_EQ(rows[1]["BayesDiff"]["ZUpper"].get<double>(), withTwo.Discrepancy.ZUpper);
    // Without this the equalities above would also pass if the analysis ignored its covariates.
    EXPECT_NE(rows[1]["BayesX"]["Percent"].get<double>(), none.DeficitX.Percent);
    EXPECT_EQ(rows[2]["message"], "covariate C2 is given without C1 (covariates are numbered "
                                  "without gaps)");
    EXPECT_EQ(rows[3]["message"], "sdC1 must be greater than 0");
    EXPECT_EQ(rows[4]["message"], "rXC1 must lie between -1 and 1 (both excluded)");
    EXPECT_EQ(rows[5]["message"], "covariate C1 lacks patientC1");

    // Several jobs change no byte; the frequentist method ignores the covariate columns with a
    // message and prints today's output.
    std::vector<std::string> jobs = options;
    jobs.insert(jobs.end(), {"--jobs", "3"});
    const CliRun many = RunTool(jobs, csv);
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.err, one.err);
    const CliRun freq = RunTool({"--csv", "-", "--format", "json"}, csv);
    EXPECT_NE(freq.err.find("the CSV column 'meanC1' is not used"), std::string::npos);
    // Row 1 is the case with two valid covariates. The key must be absent altogether, unlike the
    // null a refused row gets under the Bayesian method.
    EXPECT_EQ(nlohmann::json::parse(freq.out)[1].count("BayesX"), 0U);
}

TEST(PeltaroCliBayes, CovariateNamesAndTheirBlockInTheReport)
{
    // nameCj names covariate j; empty or absent, it is "Cj". A name alone, without meanCj, is
    // a label and no covariate.
    const std::string csv =
        "meanX,sdX,meanY,sdY,r,N,patientX,patientY,nameC1,meanC1,sdC1,patientC1,rXC1,rYC1,"
        "nameC2,meanC2,sdC2,patientC2,rXC2,rYC2,rC1C2\n"
        "100,15,98,12,0.6,20,80,95, Et\u00e0 ,60,8,71,-0.4,-0.3,,11.5,3,8,0.5,0.2,-0.25\n"
        "100,15,98,12,0.6,20,80,95,Et\u00e0,,,,,,,,,,,,\n";
    const CliRun run = RunTool({"--csv", "-", "--method", "bayes", "--iterations", "10000",
                                "--seed", "5", "--decimal-separator", ","},
                               csv);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    CovariateData two;
    // The name arrives with a space on either side and is expected without them; the empty nameC2
    // falls back to "C2". The input 11.5 keeps its point although the report is printed with a
    // comma.
    two.Covariates = {{60, 8, 71, "Et\u00e0"}, {11.5, 3, 8, "C2"}};
    two.CorrX = {-0.4, 0.5};
    two.CorrY = {-0.3, 0.2};
    two.CorrBetween = {1, -0.25, -0.25, 1};
    const BayesSettings settings = Settings(BayesPrior::Calibrated, 10'000, 5);
    const BayesianAnalysis withTwo =
        Bayes(kTypicalRecord, TestChoice::RevisedStandardized, settings, two);
    const std::string block = Lines(CovariateReportLines(withTwo, ','));
    EXPECT_NE(block.find("  Et\u00e0: media dei controlli = 60, DS = 8, paziente = 71\n"),
              std::string::npos);
    EXPECT_NE(block.find("  C2: media dei controlli = 11,5, DS = 3, paziente = 8\n"),
              std::string::npos);
    // The first case's report holds the core's block (once: the second case has none).
    const std::size_t at = run.out.find(block);
    // Must stop the test on failure: npos + 1 wraps to 0, and the next search would then start
    // from the beginning of the output.
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(" COVARIATE:", at + 1), std::string::npos);
    // The same block as the Bayesian block of the analysis prints it, byte for byte.
    EXPECT_NE(run.out.find(Lines(BayesianReportLines(withTwo, ','))), std::string::npos);
}

// Covers values just past a limit, unknown words, and a seed given without the Bayesian method.
// 18446744073709551616 is 2^64, one more than a 64-bit unsigned seed can hold, and 9999 is one
// less than the 10000 iterations accepted below.
TEST(PeltaroCliBayes, OptionRefusals)
{
    const std::vector<std::vector<std::string>> refused = {
        {"--method", "bayes", "--seed", "-1"},
        {"--method", "bayes", "--seed", "abc"},
        {"--method", "bayes", "--seed", "18446744073709551616"},
        {"--method", "bayes", "--iterations", "9999"},
        {"--method", "bayes", "--iterations", "10000001"},
        {"--method", "bayes", "--prior", "flat"},
        {"--method", "bayesian"},
        {"--seed", "3"},
    };
    for (const std::vector<std::string>& options : refused) {
        const CliRun run = RunTool(With(options));
        EXPECT_EQ(run.status, 2) << options.back();
        EXPECT_EQ(run.out, "");
    }
    // The largest seed, 2^64 - 1, with 10000 iterations. Finding all its digits in the report
    // shows that it was not narrowed to a signed or floating-point value on the way.
    const CliRun top = RunTool(With({"--method", "bayes", "--iterations", "10000", "--seed",
                                     "18446744073709551615"}));
    EXPECT_EQ(top.status, 0);
    EXPECT_NE(top.out.find("seme = 18446744073709551615"), std::string::npos);
}

}  // namespace
}  // namespace peltaro
