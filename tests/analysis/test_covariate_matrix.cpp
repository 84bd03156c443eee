// The covariates of a case: the check of the correlation matrix of (X, Y, covariates) naming the
// entry or the row that makes it unusable, the conditioning of the controls on covariates that
// tie to nothing, and the "COVARIATE:" block of the report with the figures it lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/bayesian_report.h"
#include "analysis/bayesian_tests.h"
#include "analysis/covariates.h"
#include "analysis/number_text.h"

namespace peltaro {
namespace {

// k covariates, every correlation (with the tasks and between covariates) equal to `r`.
CovariateData Equicorrelated(int k, double r)
{
    CovariateData data;
    const auto size = static_cast<std::size_t>(k);
    for (int j = 1; j <= k; ++j) {
        data.Covariates.push_back({10.0 * j, 2.0, 10.0 * j + 1, DefaultCovariateName(j)});
    }
    data.CorrX.assign(size, r);
    data.CorrY.assign(size, r);
    data.CorrBetween.assign(size * size, r);
    for (std::size_t j = 0; j < size; ++j) {
        data.CorrBetween[j * size + j] = 1;
    }
    return data;
}

void SetBetween(CovariateData& data, int i, int j, double r)
{
    const auto size = static_cast<std::size_t>(data.Count());
    const auto a = static_cast<std::size_t>(i - 1);
    const auto b = static_cast<std::size_t>(j - 1);
    data.CorrBetween[a * size + b] = r;
    data.CorrBetween[b * size + a] = r;
}

struct MatrixCase {
    const char* what;
    double corrXY;
    CovariateData data;
    CorrelationMatrixProblem::Kind kind;
    int row;     // 0 X, 1 Y, j + 1 covariate j
    int column;  // OutOfRange only
};

std::vector<MatrixCase> MatrixCases()
{
    using Kind = CorrelationMatrixProblem::Kind;
    std::vector<MatrixCase> cases;
    cases.push_back({"no covariate", 0.6, CovariateData{}, Kind::None, 0, 0});
    cases.push_back({"one covariate, valid", 0.6, Equicorrelated(1, 0.4), Kind::None, 0, 0});
    cases.push_back({"uncorrelated with everything", 0.6, Equicorrelated(2, 0.0), Kind::None, 0,
                     0});
    cases.push_back({"five covariates, valid", 0.3, Equicorrelated(5, 0.3), Kind::None, 0, 0});
    {
        // C1 goes with X and against Y although X and Y go together: 1 - .36 - .81 - .81 +
        // 2 (.6)(.9)(-.9) < 0, so the row of C1 cannot be.
        CovariateData data = Equicorrelated(1, 0.9);
        data.CorrY[0] = -0.9;
        cases.push_back({"row of C1 contradicts r(X, Y)", 0.6, data, Kind::NotPositiveDefinite, 2,
                         0});
    }
    {
        // Five covariates, the first six variables equicorrelated (fine); C5 nearly C4 but
        // opposite to it on X: the determinant of (X, C4, C5) is negative, the row of C5 fails.
        CovariateData data = Equicorrelated(5, 0.3);
        SetBetween(data, 4, 5, 0.95);
        data.CorrX[4] = -0.3;
        cases.push_back({"k = 5, the last row fails", 0.3, data, Kind::NotPositiveDefinite, 6, 0});
    }
    {
        // Three covariates, all three pairwise -0.6: no three variables can be so (1 - 3 (.36)
        // - 2 (.216) < 0), found at C3's row.
        CovariateData data = Equicorrelated(3, 0.0);
        SetBetween(data, 1, 2, -0.6);
        SetBetween(data, 1, 3, -0.6);
        SetBetween(data, 2, 3, -0.6);
        cases.push_back({"three covariates pairwise -0.6", 0.0, data, Kind::NotPositiveDefinite,
                         4, 0});
    }
    {
        CovariateData data = Equicorrelated(2, 0.2);
        data.CorrY[1] = 1;
        cases.push_back({"r(Y, C2) = 1", 0.2, data, Kind::OutOfRange, 3, 1});
    }
    {
        CovariateData data = Equicorrelated(2, 0.2);
        SetBetween(data, 1, 2, -1);
        cases.push_back({"r(C1, C2) = -1", 0.2, data, Kind::OutOfRange, 3, 2});
    }
    {
        CovariateData data = Equicorrelated(1, 0.2);
        data.CorrX[0] = std::nan("");
        cases.push_back({"r(X, C1) not a number", 0.2, data, Kind::OutOfRange, 2, 0});
    }
    cases.push_back({"r(X, Y) = 1", 1.0, Equicorrelated(1, 0.2), Kind::OutOfRange, 1, 0});
    {
        // The diagonal is 1 whatever the matrix holds there.
        CovariateData data = Equicorrelated(2, 0.2);
        data.CorrBetween[0] = 7;
        cases.push_back({"diagonal taken as 1", 0.2, data, Kind::None, 0, 0});
    }
    return cases;
}

TEST(CovariateMatrix, NamesTheEntryOrTheRowThatFails)
{
    for (const MatrixCase& c : MatrixCases()) {
        SCOPED_TRACE(c.what);
        const CorrelationMatrixProblem problem = FindCorrelationMatrixProblem(c.corrXY, c.data);
        EXPECT_EQ(problem.What, c.kind);
        if (c.kind != CorrelationMatrixProblem::Kind::None) {
            EXPECT_EQ(problem.Row, c.row);
        }
        if (c.kind == CorrelationMatrixProblem::Kind::OutOfRange) {
            EXPECT_EQ(problem.Column, c.column);
        }
        // The run refuses exactly the matrices the check finds unusable.
        if (c.kind == CorrelationMatrixProblem::Kind::None) {
            EXPECT_NO_THROW(CheckCorrelationMatrix(c.corrXY, c.data));
        } else {
            EXPECT_THROW(CheckCorrelationMatrix(c.corrXY, c.data), BayesianRefusal);
        }
    }
}

TEST(CovariateMatrix, CovariateTiedToNothingChangesNoPrediction)
{
    const CovariateData data = Equicorrelated(2, 0.0);
    const std::vector<double> none(2, 0.0);
    const std::array<TaskStatistics, 2> tasks = {TaskStatistics{100, 15, data.CorrX},
                                                 TaskStatistics{98, 12, data.CorrY}};
    const ConditionalModel model = ConditionOnCovariates(tasks, 0.6, data, 20);
    EXPECT_DOUBLE_EQ(model.Predicted[0], 100);
    EXPECT_DOUBLE_EQ(model.Predicted[1], 98);
    EXPECT_DOUBLE_EQ(model.Sd[0], 15);
    EXPECT_DOUBLE_EQ(model.Sd[1], 12);
    EXPECT_DOUBLE_EQ(model.Covariance, 15 * 0.6 * 12);
    // Each covariate lies half an SD above its mean: two squared halves.
    EXPECT_DOUBLE_EQ(model.Distance, 0.5);
}

BayesianAnalysis AnalysisWithTwoCovariates()
{
    CovariateData data;
    data.Covariates = {{60, 8, 71, "Et\u00e0"}, {11.5, 3, 8, "C2"}};
    data.CorrX = {-0.4, 0.5};
    data.CorrY = {-0.3, 0.2};
    data.CorrBetween = {1, -0.25, -0.25, 1};
    const CaseRecord record{100, 15, 98, 12, 0.6, 20, 80, 95};
    BayesSettings settings;
    settings.Iterations = 10'000;
    montecarlo::RunControl control;
    control.threads = 2;
    return ComputeBayesianAnalysis(record, TestChoice::RevisedStandardized, data, settings,
                                   control);
}

TEST(CovariateMatrix, AMissingPatientValueIsRefusedNamingItsCovariate)
{
    // A value nobody gave is no number the analysis may take: the conditioning and the whole
    // analysis refuse the case, naming the covariate, whichever covariate lacks it.
    const CaseRecord record{100, 15, 98, 12, 0.6, 20, 80, 95};
    for (int missing = 1; missing <= 3; ++missing) {
        CovariateData data = Equicorrelated(3, 0.2);
        data.Covariates[static_cast<std::size_t>(missing - 1)].Patient.reset();
        const std::string says = "Manca il valore del paziente sulla covariata \u00abC" +
                                 std::to_string(missing) + "\u00bb.";
        const std::array<TaskStatistics, 1> task = {TaskStatistics{100, 15, data.CorrX}};
        try {
            ConditionOnCovariates(task, 0, data, 20);
            ADD_FAILURE() << "conditioned without C" << missing;
        } catch (const BayesianRefusal& refusal) {
            EXPECT_EQ(refusal.what(), says);
        }
        BayesSettings settings;
        settings.Iterations = 10'000;
        const montecarlo::RunControl control;
        try {
            ComputeBayesianAnalysis(record, TestChoice::RevisedStandardized, data, settings,
                                    control);
            ADD_FAILURE() << "analysed without C" << missing;
        } catch (const BayesianRefusal& refusal) {
            EXPECT_EQ(refusal.what(), says);
        }
    }
}

TEST(CovariateMatrix, AnalysisKeepsTheCovariatesAndTheConditionalScores)
{
    const BayesianAnalysis b = AnalysisWithTwoCovariates();
    ASSERT_EQ(b.Covariates.Count(), 2);
    EXPECT_EQ(b.Covariates.Covariates[0].Name, "Et\u00e0");
    // The conditional model of the two tasks, as the core's conditioning gives it.
    const std::array<TaskStatistics, 2> tasks = {TaskStatistics{100, 15, b.Covariates.CorrX},
                                                 TaskStatistics{98, 12, b.Covariates.CorrY}};
    const ConditionalModel model = ConditionOnCovariates(tasks, 0.6, b.Covariates, 20);
    EXPECT_EQ(b.PredictedX, model.Predicted[0]);
    EXPECT_EQ(b.PredictedY, model.Predicted[1]);
    EXPECT_EQ(b.ConditionalSdX, model.Sd[0]);
    EXPECT_EQ(b.ConditionalSdY, model.Sd[1]);
    EXPECT_EQ(b.ConditionalZX, (80 - model.Predicted[0]) / model.Sd[0]);
    EXPECT_EQ(b.ConditionalZY, (95 - model.Predicted[1]) / model.Sd[1]);
    // They are the point effect sizes of the deficit tests, which condition each task alone.
    EXPECT_NEAR(b.ConditionalZX, b.DeficitX.Z, 1e-12);
    EXPECT_NEAR(b.ConditionalZY, b.DeficitY.Z, 1e-12);
    EXPECT_LT(model.Sd[0], 15);  // the covariates explain part of X
}

TEST(CovariateReport, BlockListsTheCovariatesAndTheConditionalScores)
{
    const BayesianAnalysis b = AnalysisWithTwoCovariates();
    const auto f2 = [](double v) { return FormatFixed(v, 1, 2, ','); };
    const std::vector<std::string> expected = {
        " COVARIATE:",
        "  Et\u00e0: media dei controlli = 60, DS = 8, paziente = 71",
        "  C2: media dei controlli = 11,5, DS = 3, paziente = 8",
        " Punteggi attesi nei controlli con le covariate del paziente: X = " + f2(b.PredictedX) +
            " (DS condizionata = " + f2(b.ConditionalSdX) + "), Y = " + f2(b.PredictedY) +
            " (DS condizionata = " + f2(b.ConditionalSdY) + ")",
        " Punteggi z condizionati del paziente: X = " + f2(b.ConditionalZX) + ", Y = " +
            f2(b.ConditionalZY),
    };
    EXPECT_EQ(CovariateReportLines(b, ','), expected);
    // In English the same figures with the English words.
    const std::vector<std::string> english =
        CovariateReportLines(b, '.', ReportLanguage::English);
    ASSERT_EQ(english.size(), expected.size());
    EXPECT_EQ(english[0], " COVARIATES:");
    EXPECT_EQ(english[1], "  Et\u00e0: control mean = 60, SD = 8, patient = 71");
    EXPECT_EQ(english[4].substr(0, 36), " Patient's conditional z scores: X =");

    // In the Bayesian block: after the line of the expected scores, before the tests.
    const std::vector<std::string> block = BayesianReportLines(b, ',');
    ASSERT_GE(block.size(), 9U);
    EXPECT_EQ(block[1], " RISULTATI DEL METODO BAYESIANO (stime Monte Carlo riproducibili):");
    EXPECT_EQ(block[2].substr(0, 50), " Confronto con i controlli di pari covariate (k = ");
    EXPECT_EQ(block[3], "");
    EXPECT_EQ(std::vector<std::string>(block.begin() + 4, block.begin() + 9), expected);
    EXPECT_EQ(block[9], "");
    EXPECT_EQ(block[10].substr(0, 44), " Test bayesiano per il deficit nel compito X");

    // Without covariates there is no block, and the Bayesian block has no line of it.
    BayesianAnalysis plain = b;
    plain.Covariates = CovariateData{};
    plain.CovariateCount = 0;
    EXPECT_TRUE(CovariateReportLines(plain, ',').empty());
    for (const std::string& line : BayesianReportLines(plain, ',')) {
        EXPECT_EQ(line.find("COVARIATE"), std::string::npos) << line;
    }
}

TEST(CovariateReport, ValuesWithoutTrailingZeros)
{
    const struct {
        double value;
        char separator;
        const char* text;
    } cases[] = {
        {71, ',', "71"},        {11.5, ',', "11,5"},     {0.12345, '.', "0.1235"},
        {-3.25, ',', "-3,25"},  {-0.00001, '.', "0"},     {1e6, '.', "1000000"},
        {0.1, ',', "0,1"},      {-2, '.', "-2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCovariateValue(c.value, c.separator), c.text) << c.value;
    }
}

}  // namespace
}  // namespace peltaro
