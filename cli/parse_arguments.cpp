/*
 * Wraps CLI11 for the commands: one function adds the language option, one maps its text to a
 * ReportLanguage, and one parses and turns the parser's exceptions into exit statuses.
 */
#include "cli/parse_arguments.h"

#include "cli/cli_app.h"

namespace peltaro::cli {

void AddLanguageOption(CLI::App& app, std::string& name)
{
    name = "it";
    app.add_option("--language", name,
                   "Language of the report's lines: it, Italian\n(default), or en, English; "
                   "the messages keep\ntheir texts")
        ->check(CLI::IsMember({"it", "en"}))
        ->type_name("L");
}

ReportLanguage LanguageNamed(const std::string& name)
{
    // Any name but "en" gives Italian; the option's check has refused other names by then.
    return name == "en" ? ReportLanguage::English : ReportLanguage::Italian;
}

std::optional<int> ParseArguments(CLI::App& app, const char* program,
                                  const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err, const char* shortUsage)
{
    std::vector<const char*> argv;
    argv.push_back(program);
    for (const std::string& arg : args) {
        // These pointers borrow from args, which must outlive the parse.
        argv.push_back(arg.c_str());
    }
    try {
        // CallForHelp derives from ParseError, so it has to be caught first.
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kExitOk;
    } catch (const CLI::ParseError& failure) {
        err << program << ": " << failure.what() << '\n' << shortUsage;
        return kExitUsage;
    }
    return std::nullopt;
}

}  // namespace peltaro::cli
