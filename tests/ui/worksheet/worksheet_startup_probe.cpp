// Start-up probe, for measurements only (never run by the tests): starts the program's windows
// exactly as the program does, waits until the worksheet is on screen, prints the time taken
// since main() began, and quits. Run it under /usr/bin/time -v on a display (xvfb-run) for the
// whole process's wall time and peak memory.
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "app/program_windows.h"
#include "stats/distrib.h"

int main(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication application(argc, argv);
    const char decimalSeparator = peltaro::LocaleDecimalSeparator();
    distrib::SetDecimalSeparator(decimalSeparator);
    peltaro::ProgramWindows windows(decimalSeparator);
    windows.worksheet.show();
    if (!QTest::qWaitForWindowExposed(&windows.worksheet, 5000)) {
        std::fprintf(stderr, "the worksheet was not exposed\n");
        return 1;
    }
    application.processEvents();  // let the first paint go through
    std::printf("worksheet visible %.1f ms after main() began\n",
                static_cast<double>(sinceMain.nsecsElapsed()) / 1e6);
    return 0;
}
