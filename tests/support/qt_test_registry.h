// The registry of the QtTest classes of a program of several classes (qt_test_main.h).
#pragma once

namespace peltaro::testing {

// The body of one class's main: makes the application, runs the class, returns QTest's status.
using QtTestMain = int (*)(int argc, char* argv[]);

// Registers `main` under the base name of `source` without its extension ("tst_x" for
// ".../tst_x.cpp"); returns true. Two classes of one name stop the program at its start.
bool RegisterQtTest(const char* source, QtTestMain main);

}  // namespace peltaro::testing
