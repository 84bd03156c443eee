/*
 * Wraps MakeComputeRequest for the command line: that builder takes the texts, note lines, test
 * and separator but no language, so the language is set on its result.
 */
#include "cli/case_request.h"

#include "analysis/compute_request.h"

namespace peltaro::cli {

ComputeRequest CaseRequest(const std::array<std::string, kInputSlots>& texts,
                           std::vector<std::string> noteLines, TestChoice choice,
                           char decimalSeparator, ReportLanguage language)
{
    ComputeRequest request = MakeComputeRequest(texts, std::move(noteLines), choice,
                                                decimalSeparator);
    request.language = language;
    return request;
}

}  // namespace peltaro::cli
