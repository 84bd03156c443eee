/*
 * Builds a case's one-line label from the request alone, before or after any computation.
 */
#include "analysis/computed_case.h"

#include "analysis/number_text.h"

namespace peltaro {

std::string CaseCaption(const ComputeRequest& request)
{
    std::string note;
    for (const std::string& line : request.noteLines) {
        const std::string piece = Trimmed(line);
        // Skipping blank lines avoids doubled spaces: " a ", "" and "b" give "a b".
        if (piece.empty())
            continue;
        if (!note.empty())
            note += ' ';
        note += piece;
    }
    if (!note.empty())
        return note;

    // Takes the worksheet's numbering from 1, hence k - 1.
    const auto text = [&](int k) { return Trimmed(request.inputs[std::size_t(k - 1)].text); };
    return "N = " + text(6) + ", r = " + text(5) + "; X: media " + text(1) + ", DS " + text(2) +
           "; Y: media " + text(3) + ", DS " + text(4) + "; paziente: X = " + text(7) +
           ", Y = " + text(8);
}

}  // namespace peltaro
