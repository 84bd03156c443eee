#include "cli/cli_app.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string_view>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "analysis/analysis.h"
#include "app/program_texts.h"
#include "cli/csv_reader.h"
#include "stats/distrib.h"

namespace peltaro::cli {

namespace {

// CSV column names of the eight inputs, in worksheet order.
constexpr std::array<std::string_view, kInputSlots> kInputColumns = {
    "meanX", "sdX", "meanY", "sdY", "r", "N", "patientX", "patientY"};
constexpr std::string_view kIdColumn = "id";
constexpr std::string_view kNoteColumn = "note";

constexpr const char* kShortUsage =
    "usage: peltaro-cli [options] [--] MEANX SDX MEANY SDY R N PATIENTX PATIENTY\n"
    "       peltaro-cli [options] --csv FILE|-\n"
    "Run 'peltaro-cli --help' for the options, the CSV columns and the exit statuses.\n";

constexpr const char* kHelpFooter = R"(
Each value is read exactly as the worksheet reads a typed input: spaces are ignored anywhere,
a minus sign only as the first character, a point as the decimal mark; the same checks run in
the same order. The worksheet's 6-character typing limit does not apply. Put -- before the
values when the first one starts with a minus sign or a point (-- -.5 ...).

CSV input (--csv FILE, or - for standard input): RFC 4180 (commas, optional double quotes,
"" for a quote inside quotes, CR LF or LF line ends). The header names the columns
meanX,sdX,meanY,sdY,r,N,patientX,patientY in any order, optionally id and note; other columns
are ignored. A note's line breaks divide it into the report's note lines; unlike the
worksheet's note field there is no field width, so long lines are not wrapped. Rows are
numbered as the lines of the file on which they begin (the header is row 1).

Output (--format):
  report  the lines the results window would hold after these analyses, one report per case,
          the second and later ones after the separator line; reals use the decimal separator
          (--decimal-separator, by default the one of the user's locale)
  csv     one line per computed case with every statistic at full double precision (%.17g,
          point as decimal mark); DiffLower and DiffUpper are empty for the revised
          standardized test
  json    an array with one object per computed case, the same fields (null for the absent
          interval)
Messages (a refused value, with the worksheet's own text, naming the row and the field; an
argument error of the distributions library; "Too many steps") go to standard error. A refused
or failed case is left out and the other cases still run.

Exit status: 0 every case computed; 1 at least one case refused or not computable;
2 usage error (bad option, unreadable file, CSV header without the needed columns).)";

enum class OutputFormat { Report, Csv, Json };

// One case to analyse: the eight input texts as typed, with its identification.
struct CaseInput {
    long long row = 1;  // line of the CSV file where the case begins; 1 for arguments
    bool fromCsv = false;
    std::string id;
    std::array<std::string, kInputSlots> fields;
    std::string note;
};

// A message box text on one line: every run of line breaks becomes one space.
std::string OneLine(const std::string& text)
{
    std::string line;
    bool inBreak = false;
    for (const char ch : text) {
        if (ch == '\r' || ch == '\n') {
            if (!inBreak) {
                line += ' ';
            }
            inBreak = true;
        } else {
            line += ch;
            inBreak = false;
        }
    }
    return line;
}

// "row 7 (id P12)", or "case" for a case given as arguments.
std::string CaseLabel(const CaseInput& input)
{
    if (!input.fromCsv) {
        return "case";
    }
    std::string label = "row " + std::to_string(input.row);
    if (!input.id.empty()) {
        label += " (id " + OneLine(input.id) + ")";
    }
    return label;
}

// The note's lines as the note field would hold them without wrapping: split at CR LF, LF or
// CR; an empty last line after a final line break does not count.
std::vector<std::string> SplitNoteLines(const std::string& note)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < note.size(); ++i) {
        const char ch = note[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < note.size() && note[i + 1] == '\n') {
                ++i;
            }
            lines.push_back(std::move(current));
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

std::string FormatFull(double value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 17);
    return std::string(buffer.data(), result.ptr);
}

std::string CsvQuoted(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char ch : text) {
        if (ch == '"') {
            quoted += '"';
        }
        quoted += ch;
    }
    return quoted + "\"";
}

std::string JsonString(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* VerdictName(DissociationVerdict verdict)
{
    switch (verdict) {
    case DissociationVerdict::Strong:
        return "Strong";
    case DissociationVerdict::Classical:
        return "Classical";
    case DissociationVerdict::Neither:
        break;
    }
    return "Neither";
}

// Records the messages of one case; the command-line tool has no beep.
class CollectingFeedback final : public UserFeedback {
public:
    void ShowWarning(const std::string& text) override { messages.push_back(text); }
    void Beep() override {}
    std::vector<std::string> messages;
};

// The run's host for the command line: the request of the current case, no data file (the
// tool never touches the worksheet's control data), no windows, and a results text that is
// standard output, counted so that reports accumulate with the separator as in the window.
class CliRunHost final : public RunHost {
public:
    explicit CliRunHost(std::ostream& out) : out_(out) {}

    void Begin(ComputeRequest request)
    {
        request_ = std::move(request);
        messages.clear();
        failedInput = 0;
        saved_ = false;
    }

    ComputeRequest ReadRequest() override { return request_; }
    void FocusInput(int k) override
    {
        // Before the save the focus goes to a refused input; afterwards to input 1.
        if (!saved_) {
            failedInput = k;
        }
    }
    void SaveCurrentData() override { saved_ = true; }
    void ShowResultsWindow() override {}
    void HideWorksheet() override {}
    void SetResultsCaption(const std::string&) override {}
    int ResultsLineCount() override
    {
        return static_cast<int>(std::min<long long>(lineCount_, INT_MAX));
    }
    void AppendResultLines(const std::vector<std::string>& lines) override
    {
        for (const std::string& line : lines) {
            out_ << line << '\n';
        }
        lineCount_ += static_cast<long long>(lines.size());
    }
    void ShowWarning(const std::string& text) override { messages.push_back(text); }
    void Beep() override {}

    std::vector<std::string> messages;
    int failedInput = 0;

private:
    std::ostream& out_;
    ComputeRequest request_;
    bool saved_ = false;
    long long lineCount_ = 0;
};

class CaseRunner {
public:
    CaseRunner(OutputFormat format, TestChoice choice, char separator, std::ostream& out,
               std::ostream& err)
        : format_(format), choice_(choice), separator_(separator), out_(out), err_(err),
          host_(out)
    {
    }

    void Begin()
    {
        if (format_ == OutputFormat::Csv) {
            out_ << "row,id,ZX,ZY,DiffT,DiffDf,DiffPTwoTailed,DiffPOneTailed,DiffPercent,"
                    "HasDiffInterval,DiffLower,DiffUpper";
            for (const char* task : {"DeficitX", "DeficitY"}) {
                for (const char* field : {"T", "Df", "POneTailed", "Percent", "Lower", "Upper"}) {
                    out_ << ',' << task << '.' << field;
                }
            }
            out_ << ",Verdict\n";
        } else if (format_ == OutputFormat::Json) {
            out_ << '[';
        }
    }

    void End()
    {
        if (format_ == OutputFormat::Json) {
            out_ << (jsonCount_ > 0 ? "\n]\n" : "]\n");
        }
        out_.flush();
    }

    void Run(const CaseInput& input)
    {
        const ComputeRequest request = MakeRequest(input);
        if (format_ == OutputFormat::Report) {
            RunReport(input, request);
        } else {
            RunStatistics(input, request);
        }
    }

    // Reports a case that could not even be read (a malformed CSV row).
    void Refuse(const std::string& label, const std::string& message)
    {
        err_ << "peltaro-cli: " << label << ": " << message << '\n';
        anyBad_ = true;
    }

    bool AnyBad() const { return anyBad_; }

private:
    ComputeRequest MakeRequest(const CaseInput& input) const
    {
        ComputeRequest request;
        for (std::size_t k = 0; k < kInputSlots; ++k) {
            request.inputs[k] = InputField{input.fields[k], std::string(InputCaptions[k]), true};
        }
        request.noteCaption = std::string(NoteCaption);
        request.noteLines = SplitNoteLines(input.note);
        request.testChoice = choice_;
        request.programTitle = std::string(ProgramTitle);
        request.decimalSeparator = separator_;
        return request;
    }

    // Validation messages name the refused field; any other message (a warning during the
    // computation) names the case only.
    void PrintMessages(const CaseInput& input, const std::vector<std::string>& messages,
                       int failedInput)
    {
        const std::string label = CaseLabel(input);
        for (std::size_t i = 0; i < messages.size(); ++i) {
            const bool isRefusal = failedInput != 0 && i + 1 == messages.size();
            err_ << "peltaro-cli: " << label;
            if (isRefusal) {
                err_ << ", field " << kInputColumns[static_cast<std::size_t>(failedInput - 1)];
            }
            err_ << ": " << OneLine(messages[i]) << '\n';
        }
    }

    void PrintFailure(const CaseInput& input, const std::exception& failure)
    {
        err_ << "peltaro-cli: " << CaseLabel(input) << ": " << OneLine(failure.what()) << ".\n";
        anyBad_ = true;
    }

    // The report goes through the worksheet's own run, so that it is the results window's text.
    void RunReport(const CaseInput& input, const ComputeRequest& request)
    {
        host_.Begin(request);
        try {
            RunAnalysis(host_);
        } catch (const std::exception& failure) {
            PrintMessages(input, host_.messages, 0);
            PrintFailure(input, failure);
            return;
        }
        PrintMessages(input, host_.messages, host_.failedInput);
        if (host_.failedInput != 0) {
            anyBad_ = true;
        }
    }

    void RunStatistics(const CaseInput& input, const ComputeRequest& request)
    {
        CollectingFeedback feedback;
        try {
            const CaseReading reading = ReadCaseRecord(request);
            if (reading.FailedInput != 0) {
                feedback.ShowWarning(reading.Refusal);
                PrintMessages(input, feedback.messages, reading.FailedInput);
                anyBad_ = true;
                return;
            }
            const AnalysisResult result = ComputeAnalysis(reading.Record, choice_, feedback);
            PrintMessages(input, feedback.messages, 0);
            if (format_ == OutputFormat::Csv) {
                WriteCsv(input, result);
            } else {
                WriteJson(input, result);
            }
        } catch (const std::exception& failure) {
            PrintMessages(input, feedback.messages, 0);
            PrintFailure(input, failure);
        }
    }

    void WriteCsv(const CaseInput& input, const AnalysisResult& result)
    {
        std::string line = std::to_string(input.row) + ',' + CsvQuoted(input.id);
        const auto add = [&line](const std::string& text) { line += ',' + text; };
        add(FormatFull(result.ZX));
        add(FormatFull(result.ZY));
        add(FormatFull(result.DiffT));
        add(std::to_string(result.DiffDf));
        add(FormatFull(result.DiffPTwoTailed));
        add(FormatFull(result.DiffPOneTailed));
        add(FormatFull(result.DiffPercent));
        add(result.HasDiffInterval ? "true" : "false");
        add(result.HasDiffInterval ? FormatFull(result.DiffLower) : "");
        add(result.HasDiffInterval ? FormatFull(result.DiffUpper) : "");
        for (const DeficitResult* deficit : {&result.DeficitX, &result.DeficitY}) {
            add(FormatFull(deficit->T));
            add(std::to_string(deficit->Df));
            add(FormatFull(deficit->POneTailed));
            add(FormatFull(deficit->Percent));
            add(FormatFull(deficit->Lower));
            add(FormatFull(deficit->Upper));
        }
        add(VerdictName(result.Verdict));
        out_ << line << '\n';
    }

    // Written field by field so that every real keeps the %.17g form; nlohmann::json quotes the
    // texts.
    void WriteJson(const CaseInput& input, const AnalysisResult& result)
    {
        const auto deficit = [](const DeficitResult& d) {
            return "{\"T\":" + FormatFull(d.T) + ",\"Df\":" + std::to_string(d.Df) +
                   ",\"POneTailed\":" + FormatFull(d.POneTailed) +
                   ",\"Percent\":" + FormatFull(d.Percent) + ",\"Lower\":" + FormatFull(d.Lower) +
                   ",\"Upper\":" + FormatFull(d.Upper) + "}";
        };
        out_ << (jsonCount_ > 0 ? ",\n  " : "\n  ");
        out_ << "{\"row\":" << input.row
             << ",\"id\":" << (input.id.empty() ? "null" : JsonString(input.id))
             << ",\"ZX\":" << FormatFull(result.ZX) << ",\"ZY\":" << FormatFull(result.ZY)
             << ",\"DiffT\":" << FormatFull(result.DiffT) << ",\"DiffDf\":" << result.DiffDf
             << ",\"DiffPTwoTailed\":" << FormatFull(result.DiffPTwoTailed)
             << ",\"DiffPOneTailed\":" << FormatFull(result.DiffPOneTailed)
             << ",\"DiffPercent\":" << FormatFull(result.DiffPercent)
             << ",\"HasDiffInterval\":" << (result.HasDiffInterval ? "true" : "false")
             << ",\"DiffLower\":"
             << (result.HasDiffInterval ? FormatFull(result.DiffLower) : "null")
             << ",\"DiffUpper\":"
             << (result.HasDiffInterval ? FormatFull(result.DiffUpper) : "null")
             << ",\"DeficitX\":" << deficit(result.DeficitX)
             << ",\"DeficitY\":" << deficit(result.DeficitY) << ",\"Verdict\":\""
             << VerdictName(result.Verdict) << "\"}";
        ++jsonCount_;
    }

    OutputFormat format_;
    TestChoice choice_;
    char separator_;
    std::ostream& out_;
    std::ostream& err_;
    CliRunHost host_;
    long long jsonCount_ = 0;
    bool anyBad_ = false;
};

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

struct UsageError {
    std::string message;
};

// Runs every row of a CSV input. Throws UsageError for a header that cannot serve.
void RunCsv(std::istream& in, CaseRunner& runner, std::ostream& err)
{
    CsvReader reader(in);
    std::vector<std::string> header;
    std::string error;
    const CsvReader::Status headerStatus = reader.Next(header, error);
    if (headerStatus == CsvReader::Status::Error) {
        throw UsageError{"CSV header: " + error};
    }
    if (headerStatus == CsvReader::Status::End) {
        throw UsageError{"the CSV input is empty; its first line must name the columns"};
    }

    std::map<std::string, std::size_t> columnOf;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = Trimmed(header[i]);
        if (!columnOf.emplace(name, i).second) {
            throw UsageError{"the CSV header names the column '" + name + "' twice"};
        }
    }
    std::array<std::size_t, kInputSlots> inputColumn{};
    std::string missing;
    for (std::size_t k = 0; k < kInputSlots; ++k) {
        const auto found = columnOf.find(std::string(kInputColumns[k]));
        if (found == columnOf.end()) {
            missing += (missing.empty() ? "" : ",") + std::string(kInputColumns[k]);
        } else {
            inputColumn[k] = found->second;
        }
    }
    if (!missing.empty()) {
        throw UsageError{"the CSV header lacks the column(s) " + missing};
    }
    const auto optionalColumn = [&](std::string_view name) -> std::optional<std::size_t> {
        const auto found = columnOf.find(std::string(name));
        if (found == columnOf.end()) {
            return std::nullopt;
        }
        return found->second;
    };
    const std::optional<std::size_t> idColumn = optionalColumn(kIdColumn);
    const std::optional<std::size_t> noteColumn = optionalColumn(kNoteColumn);
    for (const auto& [name, index] : columnOf) {
        const bool known = name == kIdColumn || name == kNoteColumn ||
                           std::find(kInputColumns.begin(), kInputColumns.end(), name) !=
                               kInputColumns.end();
        if (!known) {
            err << "peltaro-cli: the CSV column '" << name << "' is not used\n";
        }
    }

    runner.Begin();
    std::vector<std::string> fields;
    for (;;) {
        const CsvReader::Status status = reader.Next(fields, error);
        if (status == CsvReader::Status::End) {
            break;
        }
        const std::string label = "row " + std::to_string(reader.RecordLine());
        if (status == CsvReader::Status::Error) {
            runner.Refuse(label, "malformed CSV (" + error + "); the rest of the input is not read");
            break;
        }
        if (fields.size() == 1 && fields.front().empty() && header.size() > 1) {
            continue;  // a blank line
        }
        if (fields.size() != header.size()) {
            runner.Refuse(label, std::to_string(fields.size()) + " fields where the header has " +
                                     std::to_string(header.size()));
            continue;
        }
        CaseInput input;
        input.row = reader.RecordLine();
        input.fromCsv = true;
        for (std::size_t k = 0; k < kInputSlots; ++k) {
            input.fields[k] = fields[inputColumn[k]];
        }
        if (idColumn) {
            input.id = fields[*idColumn];
        }
        if (noteColumn) {
            input.note = fields[*noteColumn];
        }
        runner.Run(input);
    }
    runner.End();
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, char defaultDecimalSeparator)
{
    CLI::App app{"peltaro-cli: single-case analysis of a patient's scores on two tasks X and Y "
                 "against a control sample (deficit tests, discrepancy test, interval "
                 "estimates, dissociation verdict).",
                 "peltaro-cli"};
    std::string csvPath;
    std::string testName = "rsdt";
    std::string separatorText;
    std::string formatName = "report";
    std::vector<std::string> values;
    app.add_option("--csv", csvPath, "Run every row of this CSV file ('-' for standard input)")
        ->type_name("FILE");
    app.add_option("--test", testName,
                   "Discrepancy test: rsdt, the revised standardized difference test (default, "
                   "as on the worksheet), or udt, the unstandardized difference test")
        ->check(CLI::IsMember({"rsdt", "udt"}));
    app.add_option("--decimal-separator", separatorText,
                   "Decimal separator of the reals in the report and the messages (one "
                   "character; default: the user's locale)")
        ->type_name("C");
    app.add_option("--format", formatName, "Output: report (default), csv or json")
        ->check(CLI::IsMember({"report", "csv", "json"}));
    app.add_option("values", values, "MEANX SDX MEANY SDY R N PATIENTX PATIENTY: the eight "
                                     "worksheet inputs, as texts");
    app.footer(kHelpFooter);

    std::vector<const char*> argv;
    argv.push_back("peltaro-cli");
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kExitOk;
    } catch (const CLI::ParseError& failure) {
        err << "peltaro-cli: " << failure.what() << '\n' << kShortUsage;
        return kExitUsage;
    }

    const auto usage = [&](const std::string& message) {
        err << "peltaro-cli: " << message << '\n' << kShortUsage;
        return kExitUsage;
    };
    const bool fromCsv = app.count("--csv") > 0;
    if (fromCsv && !values.empty()) {
        return usage("give either the eight values or --csv, not both");
    }
    if (!fromCsv && values.size() != kInputSlots) {
        return usage("expected the eight values MEANX SDX MEANY SDY R N PATIENTX PATIENTY, got " +
                     std::to_string(values.size()));
    }
    char separator = defaultDecimalSeparator;
    if (app.count("--decimal-separator") > 0) {
        const bool usable = separatorText.size() == 1 && separatorText[0] > ' ' &&
                            separatorText[0] < 0x7F &&
                            !(separatorText[0] >= '0' && separatorText[0] <= '9');
        if (!usable) {
            return usage("--decimal-separator takes one printable character other than a digit");
        }
        separator = separatorText[0];
    }
    const OutputFormat format = formatName == "csv"    ? OutputFormat::Csv
                                : formatName == "json" ? OutputFormat::Json
                                                       : OutputFormat::Report;
    const TestChoice choice =
        testName == "udt" ? TestChoice::Unstandardized : TestChoice::RevisedStandardized;

    // The library's argument messages format their bounds with the same separator.
    distrib::SetDecimalSeparator(separator);

    CaseRunner runner(format, choice, separator, out, err);
    if (!fromCsv) {
        CaseInput input;
        std::copy(values.begin(), values.end(), input.fields.begin());
        runner.Begin();
        runner.Run(input);
        runner.End();
        return runner.AnyBad() ? kExitBadRow : kExitOk;
    }

    try {
        if (csvPath == "-") {
            RunCsv(in, runner, err);
        } else {
            std::ifstream file(csvPath, std::ios::binary);
            if (!file) {
                return usage("cannot open the CSV file '" + csvPath + "'");
            }
            RunCsv(file, runner, err);
        }
    } catch (const UsageError& failure) {
        return usage(failure.message);
    }
    return runner.AnyBad() ? kExitBadRow : kExitOk;
}

}  // namespace peltaro::cli
