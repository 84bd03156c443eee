#include "analysis/covariates.h"

#include <cmath>
#include <cstddef>

namespace peltaro {

namespace {

// A dense n x n matrix, row-major.
class Matrix {
public:
    explicit Matrix(std::size_t n) : n_(n), a_(n * n, 0.0) {}
    double& operator()(std::size_t i, std::size_t j) { return a_[i * n_ + j]; }
    double operator()(std::size_t i, std::size_t j) const { return a_[i * n_ + j]; }
    std::size_t Size() const { return n_; }

private:
    std::size_t n_;
    std::vector<double> a_;
};

// The lower Cholesky factor L (A = L L'), written over A's lower triangle. Gives the row whose
// pivot is not positive (the leading rows up to it are not positive definite, or too near
// singular to tell, while those before it are), or A's size when every pivot is positive.
std::size_t CholeskyFailingRow(Matrix& a)
{
    const std::size_t n = a.Size();
    for (std::size_t j = 0; j < n; ++j) {
        double pivot = a(j, j);
        for (std::size_t k = 0; k < j; ++k) {
            pivot -= a(j, k) * a(j, k);
        }
        if (!(pivot > 0) || !std::isfinite(pivot)) {
            return j;
        }
        const double diagonal = std::sqrt(pivot);
        a(j, j) = diagonal;
        for (std::size_t i = j + 1; i < n; ++i) {
            double sum = a(i, j);
            for (std::size_t k = 0; k < j; ++k) {
                sum -= a(i, k) * a(j, k);
            }
            a(i, j) = sum / diagonal;
        }
    }
    return n;
}

// The lower Cholesky factor in place; false when A is not positive definite.
bool CholeskyInPlace(Matrix& a) { return CholeskyFailingRow(a) == a.Size(); }

// Solves L y = b in place (L lower, from CholeskyInPlace).
void ForwardSolve(const Matrix& l, std::vector<double>& b)
{
    for (std::size_t i = 0; i < b.size(); ++i) {
        double sum = b[i];
        for (std::size_t k = 0; k < i; ++k) {
            sum -= l(i, k) * b[k];
        }
        b[i] = sum / l(i, i);
    }
}

std::string NotPositiveDefinite(const std::string& matrix)
{
    return "La matrice " + matrix + " non è definita positiva.";
}

}  // namespace

double ChiSquare999(int k)
{
    // Upper 0.1% points of chi-square with 1 ... 5 degrees of freedom (k = 2: -2 ln 0.001).
    static constexpr std::array<double, kMaxCovariates> kPoints = {
        10.827566170662733, 13.815510557964274, 16.266236196238129, 18.466826952903151,
        20.515005652432873};
    return kPoints[static_cast<std::size_t>(k - 1)];
}

CorrelationMatrixProblem FindCorrelationMatrixProblem(double corrXY,
                                                      const CovariateData& covariates)
{
    const auto k = static_cast<std::size_t>(covariates.Count());
    Matrix r(k + 2);
    r(0, 0) = 1;
    r(1, 1) = 1;
    r(1, 0) = corrXY;
    for (std::size_t j = 0; j < k; ++j) {
        r(2 + j, 0) = covariates.CorrX[j];
        r(2 + j, 1) = covariates.CorrY[j];
        for (std::size_t i = 0; i < j; ++i) {
            r(2 + j, 2 + i) = covariates.CorrBetween[j * k + i];
        }
        r(2 + j, 2 + j) = 1;  // the diagonal is implied
    }
    CorrelationMatrixProblem problem;
    for (std::size_t row = 1; row < k + 2; ++row) {
        for (std::size_t column = 0; column < row; ++column) {
            if (!(std::fabs(r(row, column)) < 1)) {
                problem.What = CorrelationMatrixProblem::Kind::OutOfRange;
                problem.Row = static_cast<int>(row);
                problem.Column = static_cast<int>(column);
                return problem;
            }
        }
    }
    const std::size_t failing = CholeskyFailingRow(r);
    if (failing < r.Size()) {
        problem.What = CorrelationMatrixProblem::Kind::NotPositiveDefinite;
        problem.Row = static_cast<int>(failing);
    }
    return problem;
}

void CheckCorrelationMatrix(double corrXY, const CovariateData& covariates)
{
    if (FindCorrelationMatrixProblem(corrXY, covariates).What !=
        CorrelationMatrixProblem::Kind::None) {
        throw BayesianRefusal(NotPositiveDefinite("di correlazione dei compiti e delle covariate"));
    }
}

ConditionalModel ConditionOnCovariates(std::span<const TaskStatistics> tasks, double corrTasks,
                                       const CovariateData& covariates, std::int32_t sampleSize)
{
    const std::size_t t = tasks.size();
    const auto k = static_cast<std::size_t>(covariates.Count());
    const double n = sampleSize;
    ConditionalModel model;
    model.TaskCount = static_cast<int>(t);
    model.CovariateCount = static_cast<int>(k);
    model.SampleSize = sampleSize;
    for (const Covariate& covariate : covariates.Covariates) {
        if (!covariate.Patient) {
            throw BayesianRefusal("Manca il valore del paziente sulla covariata \u00ab" +
                                  covariate.Name + "\u00bb.");
        }
    }

    // S_TT, and with covariates S_CC, S_CT; S = D R D, each entry sd_i r_ij sd_j.
    std::array<double, 3> stt{tasks[0].Sd * tasks[0].Sd, 0, 0};
    if (t == 2) {
        stt[1] = tasks[0].Sd * corrTasks * tasks[1].Sd;
        stt[2] = tasks[1].Sd * tasks[1].Sd;
    }
    double distance = 0;
    if (k > 0) {
        Matrix scc(k);
        for (std::size_t i = 0; i < k; ++i) {
            for (std::size_t j = 0; j <= i; ++j) {
                scc(i, j) = covariates.Covariates[i].Sd * covariates.CorrBetween[i * k + j] *
                            covariates.Covariates[j].Sd;
            }
        }
        if (!CholeskyInPlace(scc)) {
            throw BayesianRefusal(NotPositiveDefinite("di covarianza delle covariate"));
        }
        // w = L^-1 (c - c_bar): its squared length is (c - c_bar)' S_CC^-1 (c - c_bar), and
        // B'(c - c_bar) = (L^-1 S_CT)' w.
        std::vector<double> w(k);
        for (std::size_t j = 0; j < k; ++j) {
            w[j] = *covariates.Covariates[j].Patient - covariates.Covariates[j].Mean;
        }
        ForwardSolve(scc, w);
        for (const double wj : w) {
            distance += wj * wj;
        }
        std::array<std::vector<double>, 2> v;  // L^-1 S_CT, one column per task
        for (std::size_t a = 0; a < t; ++a) {
            v[a].resize(k);
            for (std::size_t j = 0; j < k; ++j) {
                v[a][j] = covariates.Covariates[j].Sd * tasks[a].CorrCovariates[j] * tasks[a].Sd;
            }
            ForwardSolve(scc, v[a]);
        }
        for (std::size_t a = 0; a < t; ++a) {
            double shift = 0;
            for (std::size_t j = 0; j < k; ++j) {
                shift += v[a][j] * w[j];
            }
            model.Predicted[a] = tasks[a].Mean + shift;
        }
        const auto dot = [k](const std::vector<double>& x, const std::vector<double>& y) {
            double sum = 0;
            for (std::size_t j = 0; j < k; ++j) {
                sum += x[j] * y[j];
            }
            return sum;
        };
        stt[0] -= dot(v[0], v[0]);
        if (t == 2) {
            stt[1] -= dot(v[0], v[1]);
            stt[2] -= dot(v[1], v[1]);
        }
    } else {
        for (std::size_t a = 0; a < t; ++a) {
            model.Predicted[a] = tasks[a].Mean;
        }
    }

    // The conditional covariance must itself be positive definite (it is, in exact arithmetic,
    // when R is; rounding can still break a nearly singular R).
    const bool positive = stt[0] > 0 && (t == 1 || (stt[2] > 0 && stt[0] * stt[2] > stt[1] * stt[1]));
    if (!positive) {
        throw BayesianRefusal(
            NotPositiveDefinite("di covarianza dei compiti condizionata alle covariate"));
    }
    if (k == 0) {
        model.Sd[0] = tasks[0].Sd;
        model.Sd[1] = t == 2 ? tasks[1].Sd : 0;
    } else {
        model.Sd[0] = std::sqrt(stt[0]);
        model.Sd[1] = t == 2 ? std::sqrt(stt[2]) : 0;
    }
    model.Variance = {stt[0], stt[2]};
    model.Covariance = stt[1];
    model.Distance = distance;
    model.Leverage = 1 / n + distance / (n - 1);
    return model;
}

}  // namespace peltaro
