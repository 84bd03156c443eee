// The covariates of a case as the clinician gives them: up to five, each with its name, the
// controls' mean and SD and the patient's value, and the correlations that tie them to the two
// tasks and to each other in the control sample. A plain record with no dependency, so that the
// request, the Bayesian method, the worksheet and the stored control samples share it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace peltaro {

// At most this many covariates.
inline constexpr int kMaxCovariates = 5;

// One covariate of the control sample (mean and SD > 0), the patient's value on it, and its name
// (UTF-8, as the report shows it; "C1" ... "C5" when the user gives none). The patient's value is
// missing until someone gives it (a control sample brings the covariate without it): the analysis
// refuses a case with a missing value rather than take any number in its place.
struct Covariate {
    double Mean = 0;
    double Sd = 0;
    std::optional<double> Patient;
    std::string Name;

    bool operator==(const Covariate&) const = default;
};

// The covariates of a case, with the correlations that tie them to the tasks and to each other
// in the control sample. With k covariates: CorrX[j] = r(X, Cj), CorrY[j] = r(Y, Cj), and
// CorrBetween the k x k matrix r(Ci, Cj), row-major, symmetric with a unit diagonal.
struct CovariateData {
    std::vector<Covariate> Covariates;
    std::vector<double> CorrX;
    std::vector<double> CorrY;
    std::vector<double> CorrBetween;

    int Count() const { return static_cast<int>(Covariates.size()); }
    bool operator==(const CovariateData&) const = default;
};

// Covariate j's default name (j from 1): "C1" ... "C5".
inline std::string DefaultCovariateName(int j)
{
    std::string name("C");
    name += std::to_string(j);
    return name;
}

}  // namespace peltaro
