/*
 * Finds the numbered covariate columns of a header and turns the fields of one row into the
 * numbers of the Bayesian method. The constructor looks the column positions up once, and Read
 * then applies them to any number of rows without changing the object. All names are built by Name
 * and BetweenName, so the lookup, the error messages and IsCovariateColumn agree on their
 * spelling.
 */
#include "cli/covariate_columns.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "analysis/number_text.h"

namespace peltaro::cli {

namespace {

std::string Name(const char* stem, int j)
{
    return std::string(stem) + "C" + std::to_string(j);
}

std::string BetweenName(int i, int j)
{
    return "rC" + std::to_string(i) + "C" + std::to_string(j);
}

// The value of a field as a number after the batch forms (NA, decimal comma, exponent); an
// empty optional for a missing value, and `readable` false for a text that is no number.
struct FieldValue {
    // Three states result: a number, nothing given (no value, yet readable) and a text that is no
    // number. Read needs the difference, because a missing mean makes the covariate absent while
    // an unreadable one is an error.
    std::optional<double> value;
    bool readable = true;
};

FieldValue ValueOf(const std::string& text, ValueForms forms)
{
    // Blanks are dropped anywhere in the text, so 1 000 is read as 1000 and a field of blanks
    // alone counts as missing.
    std::string compact;
    for (const char ch : ReadableValue(text, forms)) {
        if (ch != ' ' && ch != '\t') {
            compact += ch;
        }
    }
    FieldValue field;
    if (compact.empty()) {
        return field;
    }
    double value = 0;
    const char* end = compact.data() + compact.size();
    const auto [ptr, error] = std::from_chars(compact.data(), end, value);
    // The whole text must be used up, so 1.5x is refused. The test for a finite value is needed
    // because from_chars also accepts inf and nan.
    if (error != std::errc{} || ptr != end || !std::isfinite(value)) {
        field.readable = false;
        return field;
    }
    field.value = value;
    return field;
}

}  // namespace

bool IsCovariateColumn(std::string_view name)
{
    for (int j = 1; j <= kMaxCovariates; ++j) {
        for (const char* stem : {"name", "mean", "sd", "patient", "rX", "rY"}) {
            if (name == Name(stem, j)) {
                return true;
            }
        }
        // Only pairs with the smaller number first are names: rC1C2 is one, rC2C1 is not.
        for (int i = 1; i < j; ++i) {
            if (name == BetweenName(i, j)) {
                return true;
            }
        }
    }
    return false;
}

CovariateColumns::CovariateColumns(const std::map<std::string, std::size_t>& columnOf)
{
    const auto find = [&](const std::string& name) -> Column {
        const auto found = columnOf.find(name);
        return found == columnOf.end() ? Column{} : Column{found->second};
    };
    for (int j = 1; j <= kMaxCovariates; ++j) {
        Covariate& c = columns_[static_cast<std::size_t>(j - 1)];
        c.name = find(Name("name", j));
        c.mean = find(Name("mean", j));
        c.sd = find(Name("sd", j));
        c.patient = find(Name("patient", j));
        c.rX = find(Name("rX", j));
        c.rY = find(Name("rY", j));
        for (int i = 1; i < j; ++i) {
            c.rEarlier[static_cast<std::size_t>(i - 1)] = find(BetweenName(i, j));
        }
    }
}

// Returns an empty text on success, also when no covariate is given, and otherwise the first
// problem found. After a problem, data may already hold earlier covariates but not their
// correlation matrix, so it must not be used.
std::string CovariateColumns::Read(const std::vector<std::string>& fields, ValueForms forms,
                                   CovariateData& data) const
{
    data = CovariateData{};
    const auto field = [&](Column column) {
        return column && *column < fields.size() ? ValueOf(fields[*column], forms) : FieldValue{};
    };
    int count = 0;
    std::array<double, kMaxCovariates * kMaxCovariates> between{};
    for (int j = 1; j <= kMaxCovariates; ++j) {
        const Covariate& c = columns_[static_cast<std::size_t>(j - 1)];
        // The order matters, since the code below picks the numbers by position: 0 mean, 1 SD, 2
        // patient, 3 and 4 the correlations with X and Y, and from 5 on those with earlier
        // covariates.
        std::vector<std::pair<std::string, Column>> named = {{Name("mean", j), c.mean},
                                                             {Name("sd", j), c.sd},
                                                             {Name("patient", j), c.patient},
                                                             {Name("rX", j), c.rX},
                                                             {Name("rY", j), c.rY}};
        for (int i = 1; i < j; ++i) {
            named.emplace_back(BetweenName(i, j), c.rEarlier[static_cast<std::size_t>(i - 1)]);
        }
        const FieldValue mean = field(c.mean);
        if (!mean.readable) {
            return "the column " + Name("mean", j) + " holds no number";
        }
        if (!mean.value) {
            // Absent: none of its other values may be given (a name alone, a label, is left
            // unread).
            for (const auto& [name, column] : named) {
                const FieldValue value = field(column);
                if (value.value || !value.readable) {
                    return name + " is given but " + Name("mean", j) + " is empty";
                }
            }
            continue;
        }
        // If C1 and C3 are given without C2, count is still 1 when j is 3, not the 2 required, and
        // the row is refused.
        if (count != j - 1) {
            return "covariate C" + std::to_string(j) + " is given without C" +
                   std::to_string(j - 1) + " (covariates are numbered without gaps)";
        }
        std::vector<double> values;
        for (const auto& [name, column] : named) {
            const FieldValue value = field(column);
            if (!value.readable) {
                return "the column " + name + " holds no number";
            }
            if (!value.value) {
                return "covariate C" + std::to_string(j) + " lacks " + name;
            }
            values.push_back(*value.value);
        }
        if (!(values[1] > 0)) {
            return Name("sd", j) + " must be greater than 0";
        }
        for (std::size_t v = 3; v < values.size(); ++v) {
            if (!(std::fabs(values[v]) < 1)) {
                return named[v].first + " must lie between -1 and 1 (both excluded)";
            }
        }
        std::string name =
            c.name && *c.name < fields.size() ? Trimmed(fields[*c.name]) : std::string();
        if (name.empty()) {
            name = DefaultCovariateName(j);
        }
        data.Covariates.push_back({values[0], values[1], values[2], std::move(name)});
        data.CorrX.push_back(values[3]);
        data.CorrY.push_back(values[4]);
        for (int i = 1; i < j; ++i) {
            // The matrix is filled above the diagonal with a fixed row length, as the final number
            // of covariates is not yet known. For i = 2 and j = 3 the value at position 6 goes to
            // row 1, column 2, counted from 0.
            between[static_cast<std::size_t>((i - 1) * kMaxCovariates + (j - 1))] =
                values[static_cast<std::size_t>(4 + i)];
        }
        ++count;
    }
    const auto k = static_cast<std::size_t>(count);
    // Copies the used corner into a full symmetric matrix of k rows with ones on the diagonal. As
    // the numbering has no gaps, the first k rows and columns are the right ones; two covariates
    // give 1, r, r, 1.
    data.CorrBetween.assign(k * k, 0.0);
    for (std::size_t i = 0; i < k; ++i) {
        data.CorrBetween[i * k + i] = 1;
        for (std::size_t j = i + 1; j < k; ++j) {
            const double r = between[i * kMaxCovariates + j];
            data.CorrBetween[i * k + j] = r;
            data.CorrBetween[j * k + i] = r;
        }
    }
    return "";
}

}  // namespace peltaro::cli
