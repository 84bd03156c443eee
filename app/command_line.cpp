/*
 * Screens the command line in three steps around the creation of the QApplication. The first two
 * work on the raw argv before it exists; the last reads what Qt left once it does. Each gives an
 * exit code when the run must end and an empty optional when it may go on. Because information
 * requests are looked for first, a request for help is answered even beside a wrong argument.
 */
#include "app/command_line.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include "app/program_identity.h"

namespace peltaro {

namespace {

const char* const Description =
    "Verificare le dissociazioni negli studi su casi singoli: test della discrepanza tra due "
    "compiti e test del deficit di un paziente rispetto a un campione di controllo.\n"
    "Accetta anche le opzioni standard di Qt, per esempio -platform NOME, -style NOME, "
    "-stylesheet FILE, -reverse.";

void DescribeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addHelpOption();
    parser.addVersionOption();
}

// Qt's options that take a value, as the next argument or after '=' (QGuiApplication and
// QApplication, X11 included), and those that stand alone.
const char* const QtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display", "geometry",
    "title", "name", "visual", "ncols", "im", "inputstyle", "fn", "font", "bg", "background",
    "fg", "foreground", "btn", "button", "qmljsdebugger"};
const char* const QtOptionsAlone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync",
                                      "cmap", "testability"};

// Only returns the code, leaving the caller to end the run. Both refusing functions come through
// here, so their wording and code stay the same.
int Refuse(const char* program, const char* argument)
{
    std::fprintf(stderr, "%s: argomento non riconosciuto: %s\nProvare '%s --help'.\n", program,
                 argument, program);
    return 2;
}

}  // namespace

// Reduces each argument to a bare option name and looks it up in the two tables. For example
// "--style=fusion" loses two dashes, '=' is found at 5 and the name is "style"; with "-style
// fusion" the next argument is skipped as its value. A lone "-" or a plain word is refused at
// once.
std::optional<int> RefuseUnknownArguments(int argc, char* argv[])
{
    // The program's name as SetProgramIdentity gives it; no application exists yet.
    const QString program = QStringLiteral("peltaro_it");
    for (int i = 1; i < argc; ++i) {
        QString argument = QString::fromLocal8Bit(argv[i]);
        // Qt reads its options with one dash or two.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            return Refuse(qPrintable(program), argv[i]);
        argument.remove(0, argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        bool known = false;
        for (const char* option : QtOptionsWithValue) {
            if (name == QLatin1String(option)) {
                known = true;
                // The value is skipped unread, so it may itself begin with a dash. If the option
                // comes last, the loop simply ends and Qt deals with the missing value.
                if (equals < 0)
                    ++i;  // the value follows
            }
        }
        // These names match only without '=', so "-reverse=1" is refused.
        for (const char* option : QtOptionsAlone)
            known = known || (equals < 0 && name == QLatin1String(option));
        if (!known)
            return Refuse(qPrintable(program), argv[i]);
    }
    return std::nullopt;
}

std::optional<int> AnswerInformationRequest(int argc, char* argv[])
{
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        const QLatin1String argument(argv[i]);
        for (const char* option : {"--version", "-v", "--help", "-h", "-?", "--help-all"})
            asked = asked || argument == QLatin1String(option);
    }
    if (!asked)
        return std::nullopt;

    // A core application reads the arguments without connecting to any display.
    QCoreApplication application(argc, argv);
    // With only a core application this sets just the name and version, which the output below
    // prints.
    SetProgramIdentity();
    QCommandLineParser parser;
    DescribeOptions(parser);
    // Qt's own options may stand beside the request; they are not errors here.
    parser.parse(application.arguments());
    // Tested before help, so "-v -h" prints the version.
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    std::printf("%s", qPrintable(parser.helpText()));
    return 0;
}

std::optional<int> RefuseRemainingArguments()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() <= 1)
        return std::nullopt;
    // Entry 0 is the program itself; only the first leftover is reported.
    return Refuse(qPrintable(QCoreApplication::applicationName()), qPrintable(arguments.at(1)));
}

}  // namespace peltaro
