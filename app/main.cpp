// PELTARO_it: single-case discrepancy and dissociation tests against a control sample.
#include <csignal>

#include <QApplication>

#include "analysis/locale_separator.h"
#include "app/program_windows.h"
#include "stats/distrib.h"

int main(int argc, char* argv[])
{
    // Beyond a file-size limit (ulimit -f) a write then fails with its own error text, which the
    // command reports, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    // The program takes no command-line options: the window system sees only its name.
    int windowSystemArgc = argc > 0 ? 1 : 0;
    char* windowSystemArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication application(windowSystemArgc, windowSystemArgv);

    const char decimalSeparator = peltaro::LocaleDecimalSeparator();
    distrib::SetDecimalSeparator(decimalSeparator);

    peltaro::ProgramWindows windows(decimalSeparator);
    windows.worksheet.show();
    return application.exec();
}
