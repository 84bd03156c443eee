// Start-up probe, for measurements only (never run by the tests): starts the program's windows
// exactly as the program does, waits until the worksheet is on screen, prints the time taken
// since main() began (by phase) and the wall-clock time of that moment, and quits. Run it under
// /usr/bin/time -v on a display (xvfb-run) for the whole process's wall time and peak memory;
// a launcher that notes the clock before starting it gets the time from exec to visible.
#include <cstdio>

#include <QDateTime>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "analysis/locale_separator.h"
#include "app/program_windows.h"

int main(int argc, char* argv[])
{
    const qint64 mainEpochMs = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication application(argc, argv);
    const qint64 applicationReady = sinceMain.nsecsElapsed();
    const char decimalSeparator = peltaro::LocaleDecimalSeparator();
    peltaro::ProgramWindows windows(decimalSeparator);
    const qint64 windowsCreated = sinceMain.nsecsElapsed();
    windows.worksheet.show();
    if (!QTest::qWaitForWindowExposed(&windows.worksheet, 5000)) {
        std::fprintf(stderr, "the worksheet was not exposed\n");
        return 1;
    }
    application.processEvents();  // let the first paint go through
    const qint64 visible = sinceMain.nsecsElapsed();
    std::printf("application %.1f ms, windows created %.1f ms, worksheet visible %.1f ms after "
                "main() began; main() at %lld, visible at %lld ms since the epoch\n",
                static_cast<double>(applicationReady) / 1e6,
                static_cast<double>(windowsCreated) / 1e6, static_cast<double>(visible) / 1e6,
                static_cast<long long>(mainEpochMs),
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    return 0;
}
