// What the command line prints for its cases, in their order: the results window's report, or
// one CSV line or JSON object per input row; and the messages of each case on standard error.
#pragma once

#include <array>
#include <iosfwd>
#include <string_view>

#include "cli/case_run.h"

namespace peltaro::cli {

enum class OutputFormat { Report, Csv, Json };

// Column names of the eight inputs, in worksheet order.
inline constexpr std::array<std::string_view, kInputSlots> kInputColumns = {
    "meanX", "sdX", "meanY", "sdY", "r", "N", "patientX", "patientY"};

class CaseWriter {
public:
    // The report's lines are in `language`; the messages, CSV and JSON are the same in both.
    CaseWriter(OutputFormat format, TestChoice choice, char decimalSeparator, std::ostream& out,
               std::ostream& err, const MethodOptions& method = {},
               ReportLanguage language = ReportLanguage::Italian);

    void Begin();
    void Write(const CaseInput& input, const CaseOutcome& outcome);
    void End();

    // Whether any case was refused or could not be computed.
    bool AnyBad() const { return anyBad_; }

private:
    void WriteMessages(const CaseInput& input, const CaseOutcome& outcome);
    void WriteReport(const CaseInput& input, const CaseOutcome& outcome);
    void WriteCsv(const CaseInput& input, const CaseOutcome& outcome);
    void WriteJson(const CaseInput& input, const CaseOutcome& outcome);

    OutputFormat format_;
    TestChoice choice_;
    MethodOptions method_;
    char separator_;
    ReportLanguage language_;
    std::ostream& out_;
    std::ostream& err_;
    bool resultsEmpty_ = true;
    long long jsonCount_ = 0;
    bool anyBad_ = false;
};

}  // namespace peltaro::cli
