// The Bayesian method's refusals in both languages: every check that refuses, reached through the
// code that makes it, gives the Italian message as what() (the command-line tool prints it) and
// the same facts in English through Text().
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analysis/bayesian_tests.h"
#include "analysis/covariates.h"

namespace peltaro {
namespace {

// Holds a table of inputs that must be turned down, each row a callable with its expected
// sentences and field number, and checks the exception that each one throws. A row goes either
// through Analyse, which runs the whole analysis and drops its result, or straight to
// BayesianDeficit, BayesianDiscrepancy or the conditioning step when one check is to be met alone.
// The helpers derive each input from this record of 20 controls by copying it, so no row changes
// what another one sees and their order is free.
const CaseRecord kRefusedCase{100, 15, 98, 12, 0.6, 20, 80, 95};

// k covariates uncorrelated with each other, each correlated 0.3 with X and 0.2 with Y, the
// patient's value given.
CovariateData IndependentCovariates(int k)
{
    CovariateData data;
    // The size is kept as std::size_t because it also sizes and indexes the flat k x k array
    // below.
    const auto size = static_cast<std::size_t>(k);
    for (int j = 1; j <= k; ++j) {
        std::string name = "C";
        name += std::to_string(j);
        // The values are mean, SD, the patient's score and the name, so each patient score lies
        // (55 - 50) / 10 = 0.5 SD above its mean.
        data.Covariates.push_back({50, 10, 55, name});
    }
    // These correlations stay compatible with the tasks' 0.6 even for k = 6: X keeps 1 - 6 * 0.09
    // = 0.46 of its variance, Y keeps 1 - 6 * 0.04 = 0.76, and the remaining covariance 0.6 - 0.36
    // = 0.24 is small enough. The row with six covariates therefore breaks nothing but the limit
    // on their number.
    data.CorrX.assign(size, 0.3);
    data.CorrY.assign(size, 0.2);
    data.CorrBetween.assign(size * size, 0.0);
    for (std::size_t j = 0; j < size; ++j) {
        // Row j starts at j * size, so this is the diagonal: for k = 2 entries 0 and 3 become 1,
        // giving {1, 0, 0, 1}.
        data.CorrBetween[j * size + j] = 1;
    }
    return data;
}

// The default is the smallest count that the refusal text allows, which keeps the rows that do
// start drawing short. The seed keeps its own default, as no row depends on it.
BayesSettings RefusalSettings(BayesPrior prior, std::int64_t iterations = 10'000)
{
    BayesSettings settings;
    settings.Prior = prior;
    settings.Iterations = iterations;
    return settings;
}

// Runs the full analysis for its exception alone; a normal return means that nothing was refused,
// and the test loop reports that.
void Analyse(const CaseRecord& record, const CovariateData& covariates,
             const BayesSettings& settings)
{
    montecarlo::RunControl control;
    control.threads = 2;
    ComputeBayesianAnalysis(record, TestChoice::RevisedStandardized, covariates, settings, control);
}

// Works on a copy, so kRefusedCase keeps its 20 controls for the other rows.
CaseRecord WithSampleSize(std::int32_t n)
{
    CaseRecord record = kRefusedCase;
    record.SampleSize = n;
    return record;
}

// The model of two tasks conditioned on `covariates` (the statistics of kRefusedCase).
ConditionalModel TwoTaskModel(const CovariateData& covariates, std::int32_t n)
{
    const std::array<TaskStatistics, 2> tasks = {TaskStatistics{100, 15, covariates.CorrX},
                                                 TaskStatistics{98, 12, covariates.CorrY}};
    // Conditioning can itself refuse, and two rows use this helper for just that. In the rows that
    // pass its result on, it has to succeed first, or the wrong check would be reported.
    return ConditionOnCovariates(tasks, 0.6, covariates, n);
}

// One row of the table. The expected texts are whole sentences, not fragments, so any change of
// wording in either language shows up here.
struct RefusalCase {
    const char* name;
    // Called once, inside the loop's try block; building the table runs none of the analyses.
    std::function<void()> refused;
    const char* italian;
    const char* english;
    // The number expected from Field(): 6 in the rows that ask for a larger control sample, 0 in
    // the others.
    int field;
};

// The expectations are non-fatal, so one wrong row doesn't hide the rows after it. An exception of
// another type isn't caught here and fails the test through the framework.
TEST(BayesianRefusalTexts, EveryRefusalInBothLanguages)
{
    CovariateData incomplete = IndependentCovariates(2);
    // Leaves one correlation with Y for two covariates.
    incomplete.CorrY.pop_back();
    CovariateData notPositive = IndependentCovariates(1);
    // With 0.9, -0.9 and the tasks' 0.6 the 3 x 3 determinant is 1 - 2 * 0.6 * 0.81 - 0.36 - 0.81
    // - 0.81 = -1.952, so no real data could have these correlations.
    notPositive.CorrX = {0.9};
    notPositive.CorrY = {-0.9};
    CovariateData missing = IndependentCovariates(2);
    // The accented name must come through unchanged inside the quotation marks of both messages.
    missing.Covariates[1].Name = "Et\u00e0";
    // Patient is optional; emptying it differs from a score of 0, which would be a valid value.
    missing.Covariates[1].Patient.reset();
    CovariateData covariatesNotPositive = IndependentCovariates(2);
    // An off-diagonal of 1.5 gives the determinant 1 - 2.25 = -1.25, so the covariates fail on
    // their own, before the tasks matter.
    covariatesNotPositive.CorrBetween = {1, 1.5, 1.5, 1};
    CovariateData explainsX = IndependentCovariates(1);
    // A correlation of 1 leaves X the conditional variance 225 * (1 - 1) = 0, which is not
    // positive, although the covariate's own variance is fine.
    explainsX.CorrX = {1.0};
    CaseRecord nearOne{100, 15, 100, 15, 0.9999, 20, 80, 95};

    // The rows written with [&] refer to the locals above, which must therefore outlive the loop;
    // the others need only the file's helpers and constants.
    const std::vector<RefusalCase> cases = {
        {"too many covariates",
         [] {
             Analyse(kRefusedCase, IndependentCovariates(6), RefusalSettings(BayesPrior::Standard));
         },
         "Al massimo 5 covariate.", "At most 5 covariates.", 0},
        {"incomplete correlations",
         [&] { Analyse(kRefusedCase, incomplete, RefusalSettings(BayesPrior::Standard)); },
         "Le correlazioni delle covariate sono incomplete.",
         "The correlations of the covariates are incomplete.", 0},
        {"too few iterations",
         [] { Analyse(kRefusedCase, {}, RefusalSettings(BayesPrior::Standard, 9'999)); },
         "Il numero di iterazioni deve essere compreso tra 10000 e 10000000.",
         "The number of iterations must be from 10000 to 10000000.", 0},
        {"too many iterations",
         [] { Analyse(kRefusedCase, {}, RefusalSettings(BayesPrior::Standard, 10'000'001)); },
         "Il numero di iterazioni deve essere compreso tra 10000 e 10000000.",
         "The number of iterations must be from 10000 to 10000000.", 0},
        {"deficit test, no covariate",
         [] {
             // Two controls are one short of the three required. The deficit test is called
             // directly, so no other step of the analysis comes before its check.
             BayesianDeficit(80, TwoTaskModel({}, 2), RefusalSettings(BayesPrior::Standard), {});
         },
         "Il test bayesiano per il deficit richiede un campione di controllo di almeno 3 "
         "soggetti.",
         "The Bayesian test for a deficit needs a control sample of at least 3 subjects.", 6},
        {"deficit test, two covariates",
         [] {
             // The minimum grows with the covariates: 3 without any, 3 + 2 = 5 here, so 4 controls
             // are one too few.
             Analyse(WithSampleSize(4), IndependentCovariates(2),
                     RefusalSettings(BayesPrior::Standard));
         },
         "Il test bayesiano per il deficit con 2 covariate richiede un campione di controllo di "
         "almeno 5 soggetti.",
         "The Bayesian test for a deficit with 2 covariates needs a control sample of at least "
         "5 subjects.",
         6},
        {"calibrated prior, no covariate",
         [] { Analyse(WithSampleSize(3), {}, RefusalSettings(BayesPrior::Calibrated)); },
         "La distribuzione a priori calibrata richiede un campione di controllo di almeno 4 "
         "soggetti.",
         "The calibrated prior distribution needs a control sample of at least 4 subjects.", 6},
        {"calibrated prior, one covariate",
         [] {
             // Four controls are enough for the deficit test with one covariate (3 + 1 = 4) but
             // not for the calibrated prior (4 + 1 = 5), so it is the prior that refuses.
             Analyse(WithSampleSize(4), IndependentCovariates(1),
                     RefusalSettings(BayesPrior::Calibrated));
         },
         "La distribuzione a priori calibrata con 1 covariate richiede un campione di controllo "
         "di almeno 5 soggetti.",
         "The calibrated prior distribution with 1 covariate needs a control sample of at least "
         "5 subjects.",
         6},
        {"standard prior, one covariate",
         [] {
             // Two controls with one covariate are also below the deficit test's minimum of 4, so
             // only the discrepancy test is called, to reach the prior's own minimum of 3.
             BayesianDiscrepancy(80, 95, TwoTaskModel(IndependentCovariates(1), 2),
                                 TestChoice::RevisedStandardized,
                                 RefusalSettings(BayesPrior::Standard), {});
         },
         "La distribuzione a priori standard con 1 covariate richiede un campione di controllo "
         "di almeno 3 soggetti.",
         "The standard prior distribution with 1 covariate needs a control sample of at least 3 "
         "subjects.",
         6},
        {"correlations of tasks and covariates",
         [&] { Analyse(kRefusedCase, notPositive, RefusalSettings(BayesPrior::Standard)); },
         "La matrice di correlazione dei compiti e delle covariate non \u00e8 definita positiva.",
         "The correlation matrix of the tasks and the covariates is not positive definite.", 0},
        {"covariance of the covariates", [&] { TwoTaskModel(covariatesNotPositive, 20); },
         "La matrice di covarianza delle covariate non \u00e8 definita positiva.",
         "The covariance matrix of the covariates is not positive definite.", 0},
        {"conditional covariance of the tasks", [&] { TwoTaskModel(explainsX, 20); },
         "La matrice di covarianza dei compiti condizionata alle covariate non \u00e8 definita "
         "positiva.",
         "The covariance matrix of the tasks conditional on the covariates is not positive "
         "definite.",
         0},
        {"scale matrix of the prior",
         [] {
             // A covariance no conditioning gives (|r| > 1): the scale matrix's guard against
             // rounding refuses it.
             ConditionalModel broken;
             broken.TaskCount = 2;
             broken.SampleSize = 20;
             // Unit variances make the covariance below equal to the correlation.
             broken.Variance = {1, 1};
             broken.Sd = {1, 1};
             broken.Covariance = 1.5;
             // The leverage of a model without covariates, 1/N, so that the covariance is the only
             // impossible figure in it.
             broken.Leverage = 1.0 / 20;
             BayesianDiscrepancy(80, 95, broken, TestChoice::RevisedStandardized,
                                 RefusalSettings(BayesPrior::Standard), {});
         },
         "La matrice di scala della distribuzione a priori non \u00e8 definita positiva.",
         "The scale matrix of the prior distribution is not positive definite.", 0},
        {"missing patient value",
         [&] { Analyse(kRefusedCase, missing, RefusalSettings(BayesPrior::Standard)); },
         "Manca il valore del paziente sulla covariata \u00abEt\u00e0\u00bb.",
         "The patient's value on the covariate \u201cEt\u00e0\u201d is missing.", 0},
        {"calibrated prior draws",
         [&] { Analyse(nearOne, {}, RefusalSettings(BayesPrior::Calibrated)); },
         "La distribuzione a priori calibrata ha richiesto pi\u00f9 di 50 estrazioni per "
         "iterazione: la correlazione tra i compiti \u00e8 troppo vicina a 1 (usare la "
         "distribuzione a priori standard).",
         "The calibrated prior distribution needed more than 50 draws per iteration: the "
         "correlation between the tasks is too close to 1 (use the standard prior "
         "distribution).",
         0},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.refused();
            // Reached only when the call returned, that is, when the input was accepted.
            ADD_FAILURE() << "not refused";
        } catch (const BayesianRefusal& refusal) {
            // Wrapping what() in a string makes the comparison one of characters; two C pointers
            // would be compared by address.
            EXPECT_EQ(std::string(refusal.what()), c.italian);
            EXPECT_EQ(refusal.Text(ReportLanguage::Italian), c.italian);
            EXPECT_EQ(refusal.Text(ReportLanguage::English), c.english);
            EXPECT_EQ(refusal.Field(), c.field);
        }
    }
}

}  // namespace
}  // namespace peltaro
