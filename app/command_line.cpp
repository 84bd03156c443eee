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

}  // namespace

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
    SetProgramIdentity();
    QCommandLineParser parser;
    DescribeOptions(parser);
    // Qt's own options may stand beside the request; they are not errors here.
    parser.parse(application.arguments());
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
    std::fprintf(stderr, "%s: argomento non riconosciuto: %s\nProvare '%s --help'.\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(arguments.at(1)),
                 qPrintable(QCoreApplication::applicationName()));
    return 2;
}

}  // namespace peltaro
