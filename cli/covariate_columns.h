// The covariate columns of a CSV input, for the Bayesian method: per covariate j = 1 ... 5 its
// name nameCj (optional; "Cj" when absent or empty), the control mean meanCj, SD sdCj, the
// patient's value patientCj, its correlations with the tasks rXCj and rYCj, and with the earlier
// covariates rCiCj (i < j). Covariate j is absent from a row whose meanCj is empty or NA; the
// covariates of a row are numbered without gaps.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/bayesian_records.h"
#include "cli/value_text.h"

namespace peltaro::cli {

// Whether `name` is one of the covariate columns (nameC1, meanC1 ... rC4C5).
bool IsCovariateColumn(std::string_view name);

class CovariateColumns {
public:
    // The covariate columns that the header names (by their index in the header).
    explicit CovariateColumns(const std::map<std::string, std::size_t>& columnOf);

    // Reads the covariates of one row into `data`; gives "" or the row's problem (a missing or
    // unreadable value, an SD not above 0, a correlation not inside (-1, 1), a gap).
    std::string Read(const std::vector<std::string>& fields, ValueForms forms,
                     CovariateData& data) const;

private:
    using Column = std::optional<std::size_t>;
    struct Covariate {
        Column name, mean, sd, patient, rX, rY;
        std::array<Column, kMaxCovariates> rEarlier;  // rCiCj for i < j
    };
    std::array<Covariate, kMaxCovariates> columns_;
};

}  // namespace peltaro::cli
