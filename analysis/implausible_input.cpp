#include "analysis/implausible_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/report_texts.h"
#include "stats/non_central_t_distribution.h"

namespace peltaro {

namespace {

// The non-centrality whose doubling the searches can still evaluate: 2^15.
constexpr Real kLastNoncentrality = 32768;

// The input numbers of the worksheet.
constexpr int kMeanX = 1;
constexpr int kSdX = 2;
constexpr int kMeanY = 3;
constexpr int kSdY = 4;
constexpr int kCorrelation = 5;
constexpr int kSampleSize = 6;
constexpr int kPatientX = 7;
constexpr int kPatientY = 8;

// One task's inputs and its observed value.
struct Task {
    double patient;
    double mean;
    double sd;
    int patientInput;
    int meanInput;
    int sdInput;
};

Task TaskX(const CaseRecord& r)
{
    return {r.PatientX, r.MeanX, r.SdX, kPatientX, kMeanX, kSdX};
}

Task TaskY(const CaseRecord& r)
{
    return {r.PatientY, r.MeanY, r.SdY, kPatientY, kMeanY, kSdY};
}

Real Observed(const Task& task, Real n)
{
    return std::sqrt(n) * ((Real(task.patient) - task.mean) / task.sd);
}

Real Variance(const CaseRecord& r)
{
    return Real(r.SdX) * r.SdX + Real(r.SdY) * r.SdY - 2 * Real(r.SdX) * r.SdY * r.CorrXY;
}

Real Discrepancy(const CaseRecord& r)
{
    return (Real(r.PatientX) - r.MeanX) - (Real(r.PatientY) - r.MeanY);
}

// The discrepancy's observed value in size, with the variance given.
Real ObservedDiscrepancy(const CaseRecord& r, Real variance)
{
    return std::sqrt(Real(r.SampleSize)) * std::fabs(Discrepancy(r)) / std::sqrt(variance);
}

// Which input of a task is to blame for its observed value (see the header).
int TaskCulprit(const Task& task)
{
    const Real deviation = std::fabs(Real(task.patient) - task.mean);
    if (deviation <= 10 * Real(task.sd)) {
        return kSampleSize;
    }
    const Real patientSize = std::fabs(Real(task.patient));
    const Real meanSize = std::fabs(Real(task.mean));
    if (patientSize > 10 * meanSize) {
        return task.patientInput;
    }
    if (meanSize > 10 * std::max(patientSize, 10 * Real(task.sd))) {
        return task.meanInput;
    }
    return task.sdInput;
}

int DiscrepancyCulprit(const CaseRecord& r, Real limit)
{
    const Real withoutCorrelation = Real(r.SdX) * r.SdX + Real(r.SdY) * r.SdY;
    if (r.CorrXY > 0 && ObservedDiscrepancy(r, withoutCorrelation) <= limit) {
        return kCorrelation;
    }
    const Real zX = std::fabs((Real(r.PatientX) - r.MeanX) / r.SdX);
    const Real zY = std::fabs((Real(r.PatientY) - r.MeanY) / r.SdY);
    return zY > zX ? kPatientY : kPatientX;
}

// The values [low, high] of one input that keep every observed value within the limit, as far
// as the input enters them linearly; an SD's lower bound, the correlation's upper bound.
ImplausibleInput RangeOf(int input, const CaseRecord& r, TestChoice choice, Real limit)
{
    ImplausibleInput blamed;
    blamed.input = input;
    const Real rootN = std::sqrt(Real(r.SampleSize));
    const Real dX = Real(r.PatientX) - r.MeanX;
    const Real dY = Real(r.PatientY) - r.MeanY;
    // |deviation| on the task and |dX - dY| for the unstandardized test, at most these.
    const Real widthX = limit * r.SdX / rootN;
    const Real widthY = limit * r.SdY / rootN;
    const bool discrepancy = choice == TestChoice::Unstandardized;
    const Real widthD = discrepancy ? limit * std::sqrt(Variance(r)) / rootN : 0;

    // A deviation d = sign (value - centre) that must lie in [-width, width], and for the
    // unstandardized test in [other - widthD, other + widthD] too.
    const auto linear = [&](Real centre, Real sign, Real width, Real other) {
        Real lowD = -width;
        Real highD = width;
        if (discrepancy) {
            lowD = std::max(lowD, other - widthD);
            highD = std::min(highD, other + widthD);
        }
        if (lowD > highD) {
            return;  // no value of this input alone serves the case
        }
        // value = centre + sign * d
        const Real a = centre + sign * lowD;
        const Real b = centre + sign * highD;
        blamed.low = static_cast<double>(std::min(a, b));
        blamed.high = static_cast<double>(std::max(a, b));
    };
    switch (input) {
    case kPatientX:
        linear(r.MeanX, 1, widthX, dY);  // dX - dY in [-widthD, widthD]
        break;
    case kMeanX:
        linear(r.PatientX, -1, widthX, dY);
        break;
    case kPatientY:
        linear(r.MeanY, 1, widthY, dX);
        break;
    case kMeanY:
        linear(r.PatientY, -1, widthY, dX);
        break;
    case kSdX:
        blamed.low = static_cast<double>(rootN * std::fabs(dX) / limit);
        break;
    case kSdY:
        blamed.low = static_cast<double>(rootN * std::fabs(dY) / limit);
        break;
    case kCorrelation: {
        const Real d = dX - dY;
        const Real bound = (Real(r.SdX) * r.SdX + Real(r.SdY) * r.SdY -
                            Real(r.SampleSize) * d * d / (limit * limit)) /
                           (2 * Real(r.SdX) * r.SdY);
        if (bound > -1) {
            blamed.high = static_cast<double>(bound);
        }
        break;
    }
    default:  // the sample size: the limit itself moves with it, so no range is told
        break;
    }
    return blamed;
}

// Rounded inwards at the third decimal (up for a lower bound, down for an upper one), trailing
// zeros dropped, with the decimal separator.
std::string BoundText(double value, bool lower, char separator)
{
    double scaled = value * 1000;
    scaled = lower ? std::ceil(scaled - 1e-9 * std::fabs(scaled))
                   : std::floor(scaled + 1e-9 * std::fabs(scaled));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", scaled / 1000 + 0.0);
    std::string text(buffer);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    if (text == "-0") {
        text = "0";
    }
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        text[point] = separator;
    }
    return text;
}

}  // namespace

Real ObservedLimit(Real df)
{
    distrib::tNon_central_t_distribution distribution(df, kLastNoncentrality);
    return distribution.Quantile(0.025L);
}

std::optional<ImplausibleInput> FindImplausibleInput(const CaseRecord& record, TestChoice choice)
{
    const Real n = record.SampleSize;
    const Real largest = std::max(
        {std::fabs(Observed(TaskX(record), n)), std::fabs(Observed(TaskY(record), n)),
         choice == TestChoice::Unstandardized ? ObservedDiscrepancy(record, Variance(record))
                                              : Real(0)});
    if (!(largest > kSurelyServedObserved)) {
        return std::nullopt;  // the common case: no quantile at 32768 is needed to know
    }
    const Real limit = ObservedLimit(n - 1);
    for (const Task& task : {TaskX(record), TaskY(record)}) {
        if (std::fabs(Observed(task, n)) > limit) {
            return RangeOf(TaskCulprit(task), record, choice, limit);
        }
    }
    if (choice == TestChoice::Unstandardized &&
        ObservedDiscrepancy(record, Variance(record)) > limit) {
        return RangeOf(DiscrepancyCulprit(record, limit), record, choice, limit);
    }
    return std::nullopt;
}

ImplausibleInput BlameInput(const CaseRecord& record, TestChoice choice)
{
    const Real n = record.SampleSize;
    const Real cX = std::fabs(Observed(TaskX(record), n));
    const Real cY = std::fabs(Observed(TaskY(record), n));
    ImplausibleInput blamed;
    // Without the correlation the discrepancy's value is at most sqrt(2) times the larger of the
    // deficits' (sqrt(N) (|dX| + |dY|) <= max(cX, cY) (SDx + SDy)); beyond that only a
    // correlation near 1 can have put it.
    if (choice == TestChoice::Unstandardized &&
        ObservedDiscrepancy(record, Variance(record)) > std::sqrt(Real(2)) * std::max(cX, cY)) {
        blamed.input = kCorrelation;
    } else {
        blamed.input = TaskCulprit(cY > cX ? TaskY(record) : TaskX(record));
    }
    return blamed;
}

std::string ImplausibleInputMessage(const ImplausibleInput& blamed, const std::string& typedText,
                                    ReportLanguage language, char decimalSeparator)
{
    const ReportTexts& t = ReportTextsFor(language);
    std::string caption(t.inputCaptions.at(static_cast<std::size_t>(blamed.input - 1)));
    if (!caption.empty() && caption.back() == ':') {
        caption.pop_back();
    }
    std::string message = std::string(t.implausibleOpen) + caption +
                          std::string(t.implausibleText) + typedText +
                          std::string(t.implausibleClose);
    if (blamed.low && blamed.high) {
        message += std::string(t.rangeBetween) + BoundText(*blamed.low, true, decimalSeparator) +
                   std::string(t.rangeAnd) + BoundText(*blamed.high, false, decimalSeparator);
    } else if (blamed.low) {
        message += std::string(t.rangeAtLeast) + BoundText(*blamed.low, true, decimalSeparator);
    } else if (blamed.high) {
        message += std::string(t.rangeUpTo) + BoundText(*blamed.high, false, decimalSeparator);
    }
    return message;
}

}  // namespace peltaro
