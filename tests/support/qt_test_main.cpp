// The main of a program of several QtTest classes (qt_test_main.h): runs the class named by the
// first argument with the remaining arguments, or lists the classes.
#include "tests/support/qt_test_registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace peltaro::testing {
namespace {

// The map is a function-local static, built at the first call, because RegisterQtTest runs from
// static initializers of other sources, whose order among themselves and against this one is not
// fixed.
std::map<std::string, QtTestMain>& Registry()
{
    static std::map<std::string, QtTestMain> registry;
    return registry;
}

std::string BaseNameWithoutExtension(const char* path)
{
    // The folders go first, so that a dot in a folder's name cannot be taken for the extension's:
    // "a.b/tst_x.cpp" becomes "tst_x.cpp", then "tst_x".
    std::string name(path);
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

int ListClasses(const char* program, FILE* stream)
{
    std::fprintf(stream, "usage: %s CLASS [QTest options]\nclasses:\n", program);
    for (const auto& entry : Registry())
        std::fprintf(stream, "  %s\n", entry.first.c_str());
    // A list that was asked for goes to stdout and succeeds; after a usage error it goes to stderr
    // and the status is 2.
    return stream == stdout ? 0 : 2;
}

}  // namespace

bool RegisterQtTest(const char* source, QtTestMain main)
{
    // emplace keeps the entry already there, so a second class of the same name is reported, not
    // swapped in.
    const bool added = Registry().emplace(BaseNameWithoutExtension(source), main).second;
    if (!added) {
        std::fprintf(stderr, "two test classes registered as %s\n",
                     BaseNameWithoutExtension(source).c_str());
        std::abort();
    }
    return true;
}

}  // namespace peltaro::testing

int main(int argc, char* argv[])
{
    using peltaro::testing::Registry;
    const char* program = argc > 0 ? argv[0] : "tests";
    if (argc < 2)
        return peltaro::testing::ListClasses(program, stderr);
    if (std::strcmp(argv[1], "--list") == 0)
        return peltaro::testing::ListClasses(program, stdout);
    const auto found = Registry().find(argv[1]);
    if (found == Registry().end()) {
        std::fprintf(stderr, "no test class %s\n", argv[1]);
        return peltaro::testing::ListClasses(program, stderr);
    }
    // QTest sees the program's name and the class's own options.
    std::vector<char*> arguments{argv[0]};
    // The class name argv[1] is left out: with argc 4 the class gets argv[0], argv[2] and argv[3],
    // a count of 3, and the closing null stays uncounted.
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return found->second(argc - 1, arguments.data());
}
