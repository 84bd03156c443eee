// The program's command line. Qt's own options (-platform, -style, -stylesheet, ...) go to Qt;
// the program itself answers --version and --help, and takes nothing else.
#pragma once

#include <optional>

namespace peltaro {

// When the arguments ask for --version (-v) or --help (-h, -?), prints the answer on standard
// output and gives the exit code; no window system is started for it. Otherwise empty.
std::optional<int> AnswerInformationRequest(int argc, char* argv[]);

// Before any window system is started: refuses an argument that neither the program nor Qt takes
// (Qt's options as its application classes document them, with their values), with the message
// of RefuseRemainingArguments and its exit code, so that a wrong argument is told even where no
// display can be reached. Empty when every argument may go on to Qt.
std::optional<int> RefuseUnknownArguments(int argc, char* argv[]);

// After QApplication has taken its own options: refuses anything left beyond the program's
// name with a message on standard error and gives the exit code; empty when nothing is left.
std::optional<int> RefuseRemainingArguments();

}  // namespace peltaro
