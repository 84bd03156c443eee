// Conditioning the control sample on covariates: the patient's predicted task scores from the
// covariates, the covariance of the tasks that the covariates leave unexplained, and the
// leverage of the patient's covariate values. With the SDs D and the correlation matrix R of
// (tasks, covariates), S = D R D is split into tasks T and covariates C:
//   B = S_CC^-1 S_CT,  predicted = m_T + B'(c - c_bar),  S_c = S_TT - S_TC S_CC^-1 S_CT,
//   h = 1/N + (c - c_bar)' S_CC^-1 (c - c_bar) / (N - 1),
// all through Cholesky factors. With no covariate this is exactly the control mean, S_TT and
// h = 1/N.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/bayesian_records.h"

namespace peltaro {

// The Bayesian method cannot run on these inputs (a sample too small for the prior or the
// number of covariates, a matrix that is not positive definite, a correlation so near 1 that
// the calibrated prior's draws are nearly all rejected). The text is for the user (Italian).
// Field is the worksheet input concerned (6 for the sample size), or 0.
class BayesianRefusal : public std::runtime_error {
public:
    BayesianRefusal(const std::string& text, int field = 0)
        : std::runtime_error(text), field_(field)
    {
    }
    int Field() const { return field_; }

private:
    int field_;
};

// One task's control statistics and its correlations with the covariates (one per covariate).
struct TaskStatistics {
    double Mean = 0;
    double Sd = 0;
    std::span<const double> CorrCovariates;
};

// The control sample conditioned on the covariates, for one task or two.
struct ConditionalModel {
    int TaskCount = 1;
    int CovariateCount = 0;
    std::int32_t SampleSize = 0;
    std::array<double, 2> Predicted{};  // predicted scores of the tasks
    std::array<double, 2> Variance{};   // the diagonal of S_c
    std::array<double, 2> Sd{};         // its square roots (the SDs themselves for k = 0)
    double Covariance = 0;              // S_c's off-diagonal entry (two tasks)
    double Leverage = 0;                // h
    double Distance = 0;                // (c - c_bar)' S_CC^-1 (c - c_bar)
};

// The 99.9% point of chi-square with k = 1 ... 5 degrees of freedom.
double ChiSquare999(int k);

// What makes the correlation matrix of (X, Y, C1 ... Ck) unusable, its rows and columns
// numbered 0 for X, 1 for Y and j + 1 for Cj; the diagonal is taken as 1 whatever CorrBetween
// holds there. OutOfRange: the first entry of the lower triangle, row by row, that is not inside
// (-1, 1). NotPositiveDefinite: every entry is inside, but the Cholesky factorization meets a
// pivot that is not positive at Row, so the rows up to Row cannot be correlations of one sample
// while those before it can.
struct CorrelationMatrixProblem {
    enum class Kind { None, OutOfRange, NotPositiveDefinite };
    Kind What = Kind::None;
    int Row = 0;
    int Column = 0;  // OutOfRange only
};
CorrelationMatrixProblem FindCorrelationMatrixProblem(double corrXY,
                                                      const CovariateData& covariates);

// The same check as a BayesianRefusal naming the matrix when it is not positive definite (or
// holds an entry outside (-1, 1)).
void CheckCorrelationMatrix(double corrXY, const CovariateData& covariates);

// Conditions one task (tasks.size() == 1) or two (corrTasks their correlation) on the
// covariates. Refuses, naming the matrix, when S_CC or S_c is not positive definite, and naming
// the covariate when the patient's value on one is missing.
ConditionalModel ConditionOnCovariates(std::span<const TaskStatistics> tasks, double corrTasks,
                                       const CovariateData& covariates, std::int32_t sampleSize);

}  // namespace peltaro
