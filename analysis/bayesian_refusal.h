// Why the Bayesian method refuses a case, and the message that tells it in either language. The
// refusal keeps what it found (which check failed, with its numbers and the covariate's name), so
// that each caller words it in its own language: the command-line tool prints what() (Italian),
// the windows ask for the interface's language.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "analysis/records.h"

namespace peltaro {

struct BayesianRefusalReason {
    enum class Kind {
        SampleTooSmall,          // Needs, Covariates, Limit: the least sample size
        IterationsOutOfRange,    // Limit .. UpperLimit: the iterations allowed
        TooManyCovariates,       // Limit: the most covariates
        IncompleteCorrelations,  // the covariates' correlations do not fill the matrix
        NotPositiveDefinite,     // Which
        MissingPatientValue,     // Name: the covariate
        TooManyDraws,            // Limit: the most draws of the calibrated prior per iteration
    };
    // What needs the larger control sample.
    enum class Subject { DeficitTest, CalibratedPrior, StandardPrior };
    // The matrix that is not positive definite.
    enum class Matrix {
        TaskAndCovariateCorrelations,
        CovariateCovariance,
        ConditionalTaskCovariance,
        PriorScale,
    };

    Kind What = Kind::IncompleteCorrelations;
    Subject Needs = Subject::DeficitTest;
    Matrix Which = Matrix::TaskAndCovariateCorrelations;
    int Covariates = 0;
    std::int64_t Limit = 0;
    std::int64_t UpperLimit = 0;
    std::string Name;
};

// The message for the user, in `language`. The Italian one is the refusal's what().
std::string BayesianRefusalText(const BayesianRefusalReason& reason, ReportLanguage language);

// The Bayesian method cannot run on these inputs (a sample too small for the prior or the
// number of covariates, a matrix that is not positive definite, a correlation so near 1 that
// the calibrated prior's draws are nearly all rejected). what() is the Italian message; Text()
// gives it in either language. Field is the worksheet input concerned (6 for the sample size),
// or 0.
class BayesianRefusal : public std::runtime_error {
public:
    using Reason = BayesianRefusalReason;

    explicit BayesianRefusal(Reason reason);

    static BayesianRefusal SampleTooSmall(Reason::Subject needs, int covariates,
                                          std::int64_t leastSize);
    static BayesianRefusal IterationsOutOfRange(std::int64_t least, std::int64_t most);
    static BayesianRefusal TooManyCovariates(int most);
    static BayesianRefusal IncompleteCorrelations();
    static BayesianRefusal NotPositiveDefinite(Reason::Matrix which);
    static BayesianRefusal MissingPatientValue(const std::string& covariate);
    static BayesianRefusal TooManyDraws(std::int64_t mostPerIteration);

    const Reason& Why() const { return reason_; }
    std::string Text(ReportLanguage language) const
    {
        return BayesianRefusalText(reason_, language);
    }
    int Field() const { return reason_.What == Reason::Kind::SampleTooSmall ? 6 : 0; }

private:
    Reason reason_;
};

}  // namespace peltaro
