#include "cli/case_request.h"

#include "analysis/input_captions.h"
#include "analysis/program_texts.h"

namespace peltaro::cli {

ComputeRequest CaseRequest(const std::array<std::string, kInputSlots>& texts,
                           std::vector<std::string> noteLines, TestChoice choice,
                           char decimalSeparator)
{
    ComputeRequest request;
    for (std::size_t k = 0; k < kInputSlots; ++k) {
        request.inputs[k] = InputField{texts[k], std::string(InputCaptions[k]), true};
    }
    request.noteCaption = std::string(NoteCaption);
    request.noteLines = std::move(noteLines);
    request.testChoice = choice;
    request.programTitle = std::string(ProgramTitle);
    request.decimalSeparator = decimalSeparator;
    return request;
}

}  // namespace peltaro::cli
