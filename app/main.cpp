// PELTARO_it: single-case discrepancy and dissociation tests against a control sample.
#include <csignal>

#include <QApplication>

#include "analysis/locale_separator.h"
#include "app/command_line.h"
#include "app/program_identity.h"
#include "app/program_windows.h"
#include "ui/interface_language.h"

int main(int argc, char* argv[])
{
    // Beyond a file-size limit (ulimit -f) a write then fails with its own error text, which the
    // command reports, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    if (const auto exitCode = peltaro::AnswerInformationRequest(argc, argv))
        return *exitCode;
    if (const auto exitCode = peltaro::RefuseUnknownArguments(argc, argv))
        return *exitCode;

    // QApplication takes Qt's own options (-platform, -style, ...) out of the arguments.
    QApplication application(argc, argv);
    peltaro::SetProgramIdentity();
    if (const auto exitCode = peltaro::RefuseRemainingArguments())
        return *exitCode;
    // Italian or English (the user's choice, or else the locale's language), before the windows
    // are built; Qt's own texts (the boxes' buttons, the file dialog) in the same language.
    peltaro::ApplyInterfaceLanguage(peltaro::StartLanguage());

    const char decimalSeparator = peltaro::LocaleDecimalSeparator();

    peltaro::ProgramWindows windows(decimalSeparator);
    windows.worksheet.show();
    return application.exec();
}
