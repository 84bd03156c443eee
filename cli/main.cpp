// peltaro-cli: the command-line companion of the worksheet.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/locale_separator.h"
#include "cli/cli_app.h"

int main(int argc, char** argv)
{
    // A write beyond the file size limit (ulimit -f) then fails with EFBIG and its own message,
    // and the output file is left as it was, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return peltaro::cli::RunCli(args, std::cin, std::cout, std::cerr,
                                peltaro::LocaleDecimalSeparator());
}
