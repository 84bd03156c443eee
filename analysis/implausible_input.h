// The input that puts a case beyond what the interval estimates can compute, and the message
// that names it. Each interval estimate searches the non-centrality at which an observed value
// c is the 2.5th and the 97.5th percentile of a non-central t with N - 1 degrees of freedom: c =
// sqrt(N) (patient - mean) / SD for the deficit on a task, c = -sqrt(N) |D| / sqrt(V) for the
// unstandardized difference test. The search doubles the non-centrality from 1 until the
// percentile passes c; the distribution evaluates non-centralities up to 32768 in size (at 65536
// the argument delta^2 / 2 of its incomplete gamma function passes 2147483647 and the library
// refuses it). So the searches serve exactly the |c| not above the 2.5th percentile at a
// non-centrality of 32768 (ObservedLimit), on either side by symmetry; a larger |c| comes from
// a typing slip (a patient's score with a zero too many, a mean in other units, an SD with its
// point misplaced).
#pragma once

#include <optional>
#include <string>

#include "analysis/extended.h"
#include "analysis/records.h"
#include "stats/arg_error.h"

namespace peltaro {

// The largest |c| that the limit searches serve with df degrees of freedom; it grows with df,
// from 17060.93 at df = 2. (One quantile at a non-centrality of 32768: about a second.)
Real ObservedLimit(Real df);

// Observed values up to this size are served at every df >= 2.
inline constexpr Real kSurelyServedObserved = 17000;

// The input held responsible, and the values of that input (the others unchanged) for which
// every observed value stays within ObservedLimit; a side without a bound is empty, and so are
// both when no range is known.
struct ImplausibleInput {
    int input = 0;  // 1..8
    std::optional<double> low;
    std::optional<double> high;
};

// Up front: the input to blame when an observed value of the case lies beyond ObservedLimit,
// with its range; nothing when every observed value is within (the searches then never reach
// the refused non-centrality). The deficits' values are examined first (X, then Y), then the
// discrepancy's. Which input of a task: when the deviation is within 10 SDs, the sample size;
// otherwise the patient's score when it is over ten times the mean in size, the mean when it is
// over ten times both the patient's score and 10 SDs in size, else the SD. For the discrepancy: the correlation when the value would
// be within the limit with r = 0, otherwise the patient's score with the larger z.
std::optional<ImplausibleInput> FindImplausibleInput(const CaseRecord& record,
                                                     TestChoice choice);

// After the library refused a case that FindImplausibleInput let through: the correlation when
// the discrepancy's value outgrows what the deficits' values allow without it, otherwise the
// input of the task with the larger value chosen as above; no range.
ImplausibleInput BlameInput(const CaseRecord& record, TestChoice choice);

// The message that names the input by its caption (in the language's words, without its
// colon), shows its text as typed, says that the interval estimates cannot be computed with it
// and, when known, the range in which they can (bounds rounded inwards to 3 decimals, with the
// decimal separator). No final full stop: the error box adds it.
std::string ImplausibleInputMessage(const ImplausibleInput& blamed, const std::string& typedText,
                                    ReportLanguage language, char decimalSeparator);

// The library's argument error as the run tells it: the message above, and the input.
class ImplausibleInputError : public distrib::EArgumentError {
public:
    ImplausibleInputError(const std::string& message, int input)
        : distrib::EArgumentError(message), input_(input)
    {
    }
    int Input() const { return input_; }

private:
    int input_;
};

}  // namespace peltaro
