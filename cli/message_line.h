// Messages on the command line: one line each, with nothing in them that a terminal would act on.
#pragma once

#include <string>

namespace peltaro::cli {

// The text on one line: every run of line breaks (CR, LF) becomes one space, and every other
// control character (a NUL or a tab inside a refused value, DEL) is shown as \xNN.
std::string MessageLine(const std::string& text);

}  // namespace peltaro::cli
