/*
 * Fills one request from texts already collected, storing them as typed without trimming or
 * parsing.
 */
#include "analysis/compute_request.h"

#include "analysis/input_captions.h"

namespace peltaro {

ComputeRequest MakeComputeRequest(const std::array<std::string, kInputSlots>& texts,
                                  std::vector<std::string> noteLines, TestChoice choice,
                                  char decimalSeparator, std::string_view programTitle)
{
    ComputeRequest request;
    for (std::size_t i = 0; i < kInputSlots; ++i) {
        InputField& field = request.inputs[i];
        field.text = texts[i];
        field.caption = std::string(InputCaptions[i]);
        // A slot at or past InputCount would keep its text and caption but be marked as not shown.
        field.shown = static_cast<int>(i) < request.InputCount;
    }
    request.noteCaption = std::string(NoteCaption);
    // The lines were taken by value, so they are moved on.
    request.noteLines = std::move(noteLines);
    request.testChoice = choice;
    request.programTitle = std::string(programTitle);
    request.decimalSeparator = decimalSeparator;
    return request;
}

}  // namespace peltaro
