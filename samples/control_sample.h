// A named control sample: the statistics of one group of controls (a test battery, an age band),
// kept so that many patients are assessed against it. Its file is a small CSV text, readable in
// any editor or spreadsheet, in UTF-8:
//
//   name,description,meanX,sdX,meanY,sdY,r,N[,nameC1,meanC1,sdC1,rXC1,rYC1[,nameC2,...,rC1C2]...]
//   "Adulti 20-39","Campione normativo, 2024",100,15,98,12,0.6,20
//
// a header that names the columns, then one row. Covariate j adds nameCj, meanCj, sdCj, rXCj,
// rYCj and its correlations rCiCj with the covariates before it (i < j). Fields are quoted as CSV
// quotes them (a comma, a quote, a line break). The values are kept as the worksheet's texts, so
// choosing the sample gives back exactly what was typed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/bayesian_records.h"

namespace peltaro {

// The six control inputs, in worksheet order, and their columns in the file.
inline constexpr std::size_t kSampleControls = 6;
inline constexpr std::array<std::string_view, kSampleControls> kSampleControlColumns = {
    "meanX", "sdX", "meanY", "sdY", "r", "N"};

// One covariate of the sample: its name, the controls' mean and SD on it, its correlations with
// the tasks X and Y and with the covariates before it (CorrEarlier[i] = r(C(i+1), this one)).
struct SampleCovariate {
    std::string Name;
    std::string Mean;
    std::string Sd;
    std::string CorrX;
    std::string CorrY;
    std::vector<std::string> CorrEarlier;

    bool operator==(const SampleCovariate&) const = default;
};

struct ControlSample {
    std::string Name;         // shown in the worksheet's menu; the sample's identity
    std::string Description;  // free text, possibly several lines
    std::array<std::string, kSampleControls> Controls;  // meanX sdX meanY sdY r N, as typed
    std::vector<SampleCovariate> Covariates;            // at most kMaxCovariates

    bool operator==(const ControlSample&) const = default;
};

// Why a sample cannot be saved or a file cannot be read: the text for the user (Italian), and
// for a file the line on which the fault lies (0 when it concerns no line, as an empty file).
struct SampleFault {
    std::string Text;
    long long Line = 0;
    // The worksheet input (1..6) whose value is refused, or 0.
    int Input = 0;
};

// The checks a sample passes before it is saved and after it is read: a name that is not blank
// and holds no control character, the six control values read and checked as the worksheet
// reads and checks them (the first refused one, with the worksheet's own text), and for each
// covariate a number for every value, an SD above 0, correlations between -1 and 1 and a
// correlation matrix of X, Y and the covariates that is positive definite. `decimalSeparator`
// formats the values that the texts quote. Nothing when the sample is sound.
std::optional<SampleFault> CheckControlSample(const ControlSample& sample, char decimalSeparator);

// The checks of CheckControlSample on the values alone (the control inputs and the covariates),
// whatever the name and description.
std::optional<SampleFault> CheckSampleValues(const ControlSample& sample, char decimalSeparator);

// The file's text: the header, then the row; lines end with LF.
std::string ControlSampleFileText(const ControlSample& sample);

struct SampleReading {
    std::optional<ControlSample> Sample;
    SampleFault Fault;  // when Sample is empty
};

// Reads a sample file's text. A UTF-8 byte order mark is skipped; the separator may be ';' (as a
// spreadsheet with a decimal comma writes, in which case a decimal comma reads as the point).
// A damaged file (malformed CSV, a column missing, unknown or twice, no row or more than one, a
// row of another length, a value CheckControlSample refuses, a covariate missing before a later
// one) is refused with the line of the fault.
SampleReading ReadControlSampleText(std::string_view text, char decimalSeparator);

// The text of a value held as a number (a covariate of the worksheet): the shortest one in fixed
// notation that converts back to the same double, so that a saved sample gives back exactly the
// values it was saved with; digits, '-' and '.' only, as the inputs' grammar reads them.
std::string SampleValueText(double value);

// "«fileName», riga N: text" (or without the line when the fault has none): the fault as the
// user reads it, with the file named.
std::string SampleFaultMessage(const std::string& fileName, const SampleFault& fault);

// The covariates of the sample as the analysis takes them, with the patient's values by
// position (missing where `patientValues` gives none: a sample holds no patient); empty when the
// sample has none. The texts must have passed CheckControlSample; they are converted correctly
// rounded.
CovariateData SampleCovariateData(const ControlSample& sample,
                                  const std::vector<std::optional<double>>& patientValues);

}  // namespace peltaro
