// The captions of the worksheet's eight input labels and of the note label, in input order.
// They name the inputs in the validation messages and in the report's INPUTS list; the
// command-line tool uses them so that its report matches the worksheet's.
#pragma once

#include <array>
#include <string_view>

#include "analysis/records.h"

namespace peltaro {

inline constexpr std::array<std::string_view, kInputSlots> InputCaptions = {
    "Media del campione di controllo al Test X:",
    "Deviazione standard del campione di controllo al Test X:",
    "Media del campione di controllo al Test Y:",
    "Deviazione standard del campione di controllo al Test Y:",
    "Correlazione tra il test X ed il test Y nel campione di controllo:",
    "Numerosità del campione di controllo:",
    "Punteggio del soggetto al test X:",
    "Punteggio del soggetto al test Y:",
};

inline constexpr std::string_view NoteCaption = "Note:";

}  // namespace peltaro
