#include "app/program_windows.h"

#include <QLocale>

namespace peltaro {

char LocaleDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.front().unicode() < 0x80)
        return static_cast<char>(point.front().unicode());
    return '.';
}

ProgramWindows::ProgramWindows(char decimalSeparator)
    : platform(QString::fromLatin1(ProgramName)),
      results(platform),
      worksheet(platform, results, decimalSeparator)
{
    results.SetWorksheet(&worksheet);
}

}  // namespace peltaro
