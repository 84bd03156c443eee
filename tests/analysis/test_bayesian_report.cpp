// The Bayesian block of the report: its lines for a fixed set of results, the digits of each
// figure, and the forms that depend on the case (prior, covariates, verdict, a p below 0.001).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/bayesian_report.h"
#include "analysis/bayesian_tests.h"

namespace peltaro {
namespace {

// Checks the printed lines against figures filled in by hand, so that rounding, wording and layout
// are tested without drawing anything. Each call returns a fresh result, which a test may alter
// before passing it to BayesianReportLines with a decimal separator and, for English, a language.
// Whole blocks are compared line by line, while the forms that depend on the case are mostly
// looked up singly. The last test runs a real analysis instead, to see an extreme p in its place
// in the block.
BayesianAnalysis Fixed()
{
    BayesianAnalysis b;
    // Both this count and the seed are printed in the heading of each test. Prior, choice and
    // verdict are left at their defaults, which the expected blocks show as calibrated,
    // standardized and no dissociation.
    b.Settings.Iterations = 1'000'000;
    b.Settings.Seed = 1;
    // Filled by position: df, z and its bounds, their Monte Carlo errors, t, p, the percentage and
    // its bounds, then the simulated percentage and its error. Reordering the struct's members
    // would silently shift these values.
    b.DeficitX = {19,          -1.3333333,  -1.9332250303, -0.7156726363, 0.003, 0.002,
                  -1.3012001,  0.10437437,  10.437437,     2.66,          23.71, 10.44,
                  0.0055};
    b.DeficitX.PercentLower = 2.6601;
    // Must print as 23,71; rounding first to three decimals and then to two would give 23,72.
    b.DeficitX.PercentUpper = 23.7149;
    // Y starts as a copy and changes only p, percentage and z, which is why both tasks show the
    // same two intervals in the expected text.
    b.DeficitY = b.DeficitX;
    b.DeficitY.POneTailed = 0.4139;
    b.DeficitY.Percent = 41.390001;
    b.DeficitY.Z = -0.25;
    b.Discrepancy.Z = -1.2112;
    b.Discrepancy.ZLower = -1.8568299921;
    b.Discrepancy.ZUpper = -0.5197655488;
    // Printed with three decimals as 0,267, while the error below it keeps four: 0.000142 becomes
    // 0,0001.
    b.Discrepancy.PTwoTailed = 0.266849;
    b.Discrepancy.PMcse = 0.000142;
    b.Discrepancy.Percent = 13.34244365;
    b.Discrepancy.PercentLower = 3.1669;
    b.Discrepancy.PercentUpper = 30.1601;
    // A fraction, printed as a percentage with two decimals: 78,52%.
    b.Discrepancy.Acceptance = 0.78516;
    return b;
}

// Compares the entire vector, so an added, missing or moved line fails, and so does a lost
// trailing blank.
TEST(BayesianReport, BlockLinesInOrder)
{
    // Spacer lines come in two kinds, empty ones around the title and a single blank between the
    // tests, and the comparison tells them apart.
    const std::vector<std::string> expected = {
        "",
        " RISULTATI DEL METODO BAYESIANO (stime Monte Carlo riproducibili):",
        "",
        " Test bayesiano per il deficit nel compito X (M = 1000000 iterazioni, seme = 1):",
        " Risultato: p(una-coda)= 0,10437, df = 19, z = -1,33 (95% ICr = -1,93 to -0,72)",
        " Stima della percentuale della popolazione di controllo che evidenzia un punteggio "
        "inferiore del",
        " paziente nel compito X = 10,437437% (95% ICr = 2,66% to 23,71% )",
        " ",
        " Test bayesiano per il deficit nel compito Y (M = 1000000 iterazioni, seme = 1):",
        " Risultato: p(una-coda)= 0,41390, df = 19, z = -0,25 (95% ICr = -1,93 to -0,72)",
        " Stima della percentuale della popolazione di controllo che evidenzia un punteggio "
        "inferiore del",
        " paziente nel compito Y = 41,390001% (95% ICr = 2,66% to 23,71% )",
        " ",
        " Test bayesiano per la discrepanza tra i compiti X e Y (differenze standardizzate) "
        "(M = 1000000 iterazioni, seme = 1):",
        " Distribuzione a priori calibrata, tasso di accettazione = 78,52%",
        " Risultato: p(due-code)= 0,267 (errore Monte Carlo = 0,0001), z = -1,21 (95% ICr = "
        "-1,86 to -0,52)",
        " Stima della percentuale della popolazione del campione normativo con discrepanza "
        "maggiore ",
        " del paziente = 13,34% (95% ICr = 3,17% to 30,16% )",
        " ",
        " RISULTATO (metodo bayesiano): il paziente non rispecchia i criteri di una dissociazione "
        "forte o classica ",
    };
    EXPECT_EQ(BayesianReportLines(Fixed(), ','), expected);
}

// Changes the inputs that select a wording and passes a point as the separator, so the figures
// must follow that argument and not the language.
TEST(BayesianReport, FormsThatDependOnTheCase)
{
    BayesianAnalysis b = Fixed();
    b.Settings.Prior = BayesPrior::Standard;
    b.Settings.Iterations = 20'000;
    b.Settings.Seed = 42;
    b.Choice = TestChoice::Unstandardized;
    // A count above 0 brings in the comparison line with the predicted scores, printed with two
    // decimals: 95.123 as 95.12 and 97.5 as 97.50.
    b.CovariateCount = 2;
    b.PredictedX = 95.123;
    b.PredictedY = 97.5;
    // The report takes this flag as given; the distance isn't set here. The 99,9% of the Italian
    // warning is fixed text and keeps its comma although the separator is a point.
    b.CovariatesUnusual = true;
    b.Verdict = DissociationVerdict::Classical;
    const std::vector<std::string> lines = BayesianReportLines(b, '.');
    // Looks for a complete line, not a part of one, and says nothing about where it stands.
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(" Confronto con i controlli di pari covariate (k = 2): punteggi attesi del "
                    "paziente X = 95.12, Y = 97.50"));
    EXPECT_TRUE(has(" ATTENZIONE: i valori del paziente nelle covariate cadono oltre il 99,9% "
                    "della distribuzione dei controlli"));
    EXPECT_TRUE(has(" Test bayesiano per la discrepanza tra i compiti X e Y (differenze non "
                    "standardizzate) (M = 20000 iterazioni, seme = 42):"));
    EXPECT_TRUE(has(" Distribuzione a priori standard"));
    // The classical verdict is split over the last two lines, so the first half is read from the
    // place before the last.
    EXPECT_EQ(lines[lines.size() - 2],
              " RISULTATO (metodo bayesiano): Il pattern della performance del paziente "
              "corrisponde ai criteri di una ");
    EXPECT_EQ(lines.back(), "            dissociazione CLASSICA");
    // Only the verdict changes; the strong form fits on one line, so the last line now holds the
    // whole sentence.
    b.Verdict = DissociationVerdict::Strong;
    EXPECT_EQ(BayesianReportLines(b, '.').back(),
              " RISULTATO (metodo bayesiano): Il pattern della performance del paziente "
              "corrisponde ai criteri di una dissociazione FORTE");
}

// Language and separator are independent: the English block is first requested with a comma and
// must show the same digits as the Italian one.
TEST(BayesianReport, EnglishBlockKeepsTheNumbersAndTheLayout)
{
    const std::vector<std::string> expected = {
        "",
        " RESULTS OF THE BAYESIAN METHOD (reproducible Monte Carlo estimates):",
        "",
        " Bayesian test for a deficit on task X (M = 1000000 iterations, seed = 1):",
        " Result: p(one-tailed)= 0,10437, df = 19, z = -1,33 (95% CrI = -1,93 to -0,72)",
        " Estimated percentage of the control population obtaining a score lower than the",
        " patient on task X = 10,437437% (95% CrI = 2,66% to 23,71% )",
        " ",
        " Bayesian test for a deficit on task Y (M = 1000000 iterations, seed = 1):",
        " Result: p(one-tailed)= 0,41390, df = 19, z = -0,25 (95% CrI = -1,93 to -0,72)",
        " Estimated percentage of the control population obtaining a score lower than the",
        " patient on task Y = 41,390001% (95% CrI = 2,66% to 23,71% )",
        " ",
        " Bayesian test for the discrepancy between tasks X and Y (standardized difference) "
        "(M = 1000000 iterations, seed = 1):",
        " Calibrated prior distribution, acceptance rate = 78,52%",
        " Result: p(two-tailed)= 0,267 (Monte Carlo error = 0,0001), z = -1,21 (95% CrI = "
        "-1,86 to -0,52)",
        " Estimated percentage of the normative population with a discrepancy larger than that "
        "of ",
        " the patient = 13,34% (95% CrI = 3,17% to 30,16% )",
        " ",
        " RESULT (Bayesian method): the patient does not meet the criteria for a strong or "
        "classical dissociation ",
    };
    EXPECT_EQ(BayesianReportLines(Fixed(), ',', ReportLanguage::English), expected);
    // Line for line as long a block as the Italian one.
    EXPECT_EQ(BayesianReportLines(Fixed(), ',').size(), expected.size());

    // Starts again from the fixed figures, so the heading shows their million iterations and seed
    // 1, not the 20000 and 42 of the Italian test.
    BayesianAnalysis b = Fixed();
    b.Settings.Prior = BayesPrior::Standard;
    b.Choice = TestChoice::Unstandardized;
    b.CovariateCount = 2;
    b.PredictedX = 95.123;
    b.PredictedY = 97.5;
    b.CovariatesUnusual = true;
    b.Verdict = DissociationVerdict::Classical;
    const std::vector<std::string> lines = BayesianReportLines(b, '.', ReportLanguage::English);
    const std::vector<std::string> forms = {
        " Comparison with controls matched on the covariates (k = 2): patient's expected scores "
        "X = 95.12, Y = 97.50",
        " WARNING: the patient's values on the covariates fall beyond 99.9% of the controls' "
        "distribution",
        " Bayesian test for the discrepancy between tasks X and Y (unstandardized difference) "
        "(M = 1000000 iterations, seed = 1):",
        " Standard prior distribution",
        " RESULT (Bayesian method): The patient's pattern of performance meets the criteria for "
        "a ",
        "            CLASSICAL dissociation",
    };
    for (const std::string& line : forms) {
        // The missing line is added to the failure message, since the iterators compared here
        // would not identify it.
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
}

TEST(BayesianReport, DiscrepancyPBelowOneThousandth)
{
    // Rounded to three decimals this value would read 0,001, so the threshold has to be applied to
    // p before rounding.
    EXPECT_EQ(FormatDiscrepancyP(0.0009999, ','), "< 0,001");
    // The threshold itself counts as printable: only values strictly below it take the "<" form.
    EXPECT_EQ(FormatDiscrepancyP(0.001, ','), "0,001");
    EXPECT_EQ(FormatDiscrepancyP(0, '.'), "< 0.001");
    EXPECT_EQ(FormatDiscrepancyP(1, ','), "1,000");

    // A patient 50 SD below the controls on X, at the mean on Y.
    const CaseRecord record{100, 15, 98, 12, 0.6, 20, 100 - 50 * 15, 98};
    // The score of -650 lies 750 points, or 50 SD, below the mean, so both p values are far
    // smaller than the printed decimals can show.
    montecarlo::RunControl control;
    control.threads = 2;
    BayesSettings settings;
    settings.Iterations = 10'000;
    const BayesianAnalysis b =
        ComputeBayesianAnalysis(record, TestChoice::RevisedStandardized, {}, settings, control);
    const std::vector<std::string> lines = BayesianReportLines(b, ',');
    // Index 15 is the discrepancy's result: a title block of 3 lines, two deficit blocks of 5,
    // then heading and prior. The 33 characters end with the blank after 0,001, before the Monte
    // Carlo error.
    EXPECT_EQ(lines[15].substr(0, 33), " Risultato: p(due-code)= < 0,001 ") << lines[15];
    // The deficit's p has no "<" form and simply prints five zero decimals.
    EXPECT_EQ(lines[4].substr(0, 32), " Risultato: p(una-coda)= 0,00000") << lines[4];
}

}  // namespace
}  // namespace peltaro
