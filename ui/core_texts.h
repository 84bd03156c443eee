// The texts of the analysis core that the windows show (the inputs' captions, the program's
// title, the refusals of the keystroke filter and of the input checks), in the interface's
// language. The core writes them in Italian; the windows look each one up in the program's
// translations, so that Italian stays exactly the core's text.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace peltaro {

// The interface's text for a fixed text of the core (a caption, the title, one line of a
// message). A text that the list below does not hold is given back unchanged.
QString CoreText(std::string_view italian);

// A message of the core ('\r' between its lines) in the interface's language: each line that is
// a listed text is translated, and in the line that quotes an input, "(  caption  value  )", the
// caption is. The '\r' stay where they were.
QString CoreMessage(const std::string& message);

// The results window's caption as the run gives it (the viewer's name, then the program's
// title), in the interface's language.
QString CoreCaption(const std::string& caption);

// Whether `italian` is one of the listed texts (the tests check that the core's texts are).
bool IsListedCoreText(std::string_view italian);

}  // namespace peltaro
