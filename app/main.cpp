// PELTARO_it: single-case discrepancy and dissociation tests against a control sample.
#include <QApplication>

#include "app/program_windows.h"
#include "stats/distrib.h"

int main(int argc, char* argv[])
{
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
