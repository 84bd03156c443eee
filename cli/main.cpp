// peltaro-cli: the command-line companion of the worksheet.
#include <iostream>
#include <string>
#include <vector>

#include <QLocale>
#include <QString>

#include "cli/cli_app.h"

namespace {

// The decimal separator of the user's regional settings, as the worksheet uses it; '.' when the
// locale's separator is not a single ASCII character.
char LocaleDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() > 0x20 && point.at(0).unicode() < 0x7F) {
        return static_cast<char>(point.at(0).unicode());
    }
    return '.';
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return peltaro::cli::RunCli(args, std::cin, std::cout, std::cerr, LocaleDecimalSeparator());
}
