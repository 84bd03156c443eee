/*
 * Builds platform, results and worksheet in their declaration order, then links results back to
 * the finished worksheet.
 */
#include "app/program_windows.h"

#include "analysis/program_texts.h"

namespace peltaro {

ProgramWindows::ProgramWindows(char decimalSeparator)
    : platform(QString::fromLatin1(ProgramName.data(), qsizetype(ProgramName.size()))),
      results(platform),
      worksheet(platform, results, decimalSeparator)
{
    results.SetWorksheet(&worksheet);
}

}  // namespace peltaro
