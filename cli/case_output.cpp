/*
 * Prints each case of a command-line run as report text, a CSV line or a JSON object on the output
 * stream, and its warnings and refusals on the error stream. A CaseWriter needs Begin once, then
 * Write for each case, then End, since the CSV header and the JSON brackets come from the outer
 * two calls. Write sends the messages, notes a case that is not Ok and hands over to the writer of
 * the chosen format. The free helpers turn numbers and enum values into text, so CSV and JSON
 * share names and digits.
 */
#include "cli/case_output.h"

#include <charconv>
#include <ostream>

#include <nlohmann/json.hpp>

#include "analysis/bayesian_report.h"
#include "analysis/report.h"
#include "cli/case_request.h"
#include "cli/message_line.h"

namespace peltaro::cli {

namespace {

// "row 7 (id P12)", or "case" for a case given as arguments.
std::string CaseLabel(const CaseInput& input)
{
    if (!input.fromCsv) {
        return "case";
    }
    std::string label = "row " + std::to_string(input.row);
    if (!input.id.empty()) {
        label += " (id " + MessageLine(input.id) + ")";
    }
    return label;
}

// The note's lines as the note field would hold them without wrapping: split at CR LF, LF or
// CR; an empty last line after a final line break does not count. The id, when there is one,
// is the first line, so that every report in a long results text says whose it is.
std::vector<std::string> NoteLines(const CaseInput& input)
{
    std::vector<std::string> lines;
    if (!input.id.empty()) {
        lines.push_back(MessageLine(input.id));
    }
    const std::string& note = input.note;
    std::string current;
    for (std::size_t i = 0; i < note.size(); ++i) {
        const char ch = note[i];
        if (ch == '\r' || ch == '\n') {
            // CR LF is a single break: without skipping the LF, "a\r\nb" would give a, an empty
            // line and b.
            if (ch == '\r' && i + 1 < note.size() && note[i + 1] == '\n') {
                ++i;
            }
            // A break closes its line even when that is empty, so "a\n\nb" keeps its blank line.
            // The clear is needed because a moved-from string has no specified content.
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

// Seventeen significant digits let a finite double be read back to the same value, at the price of
// forms such as 0.10000000000000001 for 0.1. to_chars ignores the locale, so the decimal sign is a
// point whatever separator the report uses.
std::string FormatFull(double value)
{
    // The longest finite result has 24 characters (sign, digit, point, 16 digits, e-308), so it
    // fits. to_chars writes no terminating null, hence the string is cut at result.ptr.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 17);
    return std::string(buffer.data(), result.ptr);
}

// Quotes a text only when a comma, quote, CR or LF in it would upset the columns, and doubles the
// quotes inside: a "b", c becomes "a ""b"", c". An empty text stays an empty column.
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

// Returns the text escaped and with its surrounding quotes. The replace handler puts U+FFFD for
// bytes that are not valid UTF-8; the default handler would throw and leave the array half
// written.
std::string JsonString(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Serves the classical and the Bayesian verdict, so both columns use the same words. The switch
// has no default label, which lets a compiler warn when a new enumerator is not handled.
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

// RunCase sets refused for input it turns down, also when the Bayesian step does so, and error for
// other exceptions.
const char* StatusName(CaseStatus status)
{
    switch (status) {
    case CaseStatus::Refused:
        return "refused";
    case CaseStatus::Error:
        return "error";
    case CaseStatus::Ok:
        break;
    }
    return "ok";
}

const char* TestName(TestChoice choice)
{
    return choice == TestChoice::Unstandardized ? "udt" : "rsdt";
}

// The messages of a case on one line: its warnings, then its refusal or failure.
std::string MessageColumn(const CaseOutcome& outcome)
{
    std::string text;
    const auto append = [&text](const std::string& message) {
        if (!text.empty()) {
            text += ' ';
        }
        text += MessageLine(message);
    };
    for (const std::string& warning : outcome.warnings) {
        append(warning);
    }
    if (!outcome.reason.empty()) {
        append(outcome.reason);
    }
    return text;
}

// failedInput counts from 1 in worksheet order, and 0 means that no single input is named: 7 gives
// kInputColumns[6], "patientX". It must stay within 0 to 8.
std::string FieldColumn(const CaseOutcome& outcome)
{
    return outcome.failedInput == 0
               ? std::string()
               : std::string(kInputColumns[static_cast<std::size_t>(outcome.failedInput - 1)]);
}

bool IsBayesian(const MethodOptions& method)
{
    return method.method == AnalysisMethod::Bayesian;
}

const char* PriorName(BayesPrior prior)
{
    return prior == BayesPrior::Standard ? "standard" : "calibrated";
}

// The fields of a Bayesian deficit test, in column order, and of the discrepancy test.
constexpr std::array<const char*, 7> kBayesDeficitFields = {
    "POneTailed", "Percent", "PercentLower", "PercentUpper", "Z", "ZLower", "ZUpper"};
// Names and values are paired by index alone, so DiffValues must keep this order.
constexpr std::array<const char*, 9> kBayesDiffFields = {
    "PTwoTailed", "Percent", "PercentLower", "PercentUpper", "Z",
    "ZLower",     "ZUpper",  "PMcse",        "Acceptance"};

// Slot by slot the order of kBayesDeficitFields: 0 is POneTailed, 4 is Z. A field added to one
// must be added to the other, because the loops run to the size of the name array.
std::array<double, 7> DeficitValues(const BayesDeficitResult& d)
{
    return {d.POneTailed, d.Percent, d.PercentLower, d.PercentUpper, d.Z, d.ZLower, d.ZUpper};
}

std::array<double, 9> DiffValues(const BayesDiscrepancyResult& d)
{
    return {d.PTwoTailed, d.Percent, d.PercentLower, d.PercentUpper, d.Z,
            d.ZLower,     d.ZUpper,  d.PMcse,        d.Acceptance};
}

}  // namespace

// The two streams are held by reference and must outlive the writer; the method options are
// copied.
CaseWriter::CaseWriter(OutputFormat format, TestChoice choice, char decimalSeparator,
                       std::ostream& out, std::ostream& err, const MethodOptions& method,
                       ReportLanguage language)
    : format_(format), choice_(choice), method_(method), separator_(decimalSeparator),
      language_(language), out_(out), err_(err)
{
}

// The header must follow the order of the add calls in WriteCsv. It has 6 columns for the case, 8
// inputs, 10 for scores and difference, 12 for the two deficits and the verdict, 37 in all; the
// Bayesian method adds 4 + 14 + 9 + 1 = 28, which makes 65.
void CaseWriter::Begin()
{
    if (format_ == OutputFormat::Csv) {
        out_ << "row,id,test,status,field,message";
        for (const std::string_view column : kInputColumns) {
            out_ << ',' << column;
        }
        out_ << ",ZX,ZY,DiffT,DiffDf,DiffPTwoTailed,DiffPOneTailed,DiffPercent,"
                "HasDiffInterval,DiffLower,DiffUpper";
        for (const char* task : {"DeficitX", "DeficitY"}) {
            for (const char* field : {"T", "Df", "POneTailed", "Percent", "Lower", "Upper"}) {
                out_ << ',' << task << '.' << field;
            }
        }
        out_ << ",Verdict";
        // Depends on the method of the run, not on a case's outcome, and WriteCsv tests the same
        // condition, so header and rows have equally many columns.
        if (IsBayesian(method_)) {
            out_ << ",Method,Prior,Iterations,Seed";
            for (const char* task : {"BayesX", "BayesY"}) {
                for (const char* field : kBayesDeficitFields) {
                    out_ << ',' << task << '.' << field;
                }
            }
            for (const char* field : kBayesDiffFields) {
                out_ << ",BayesDiff." << field;
            }
            out_ << ",BayesVerdict";
        }
        out_ << '\n';
    } else if (format_ == OutputFormat::Json) {
        out_ << '[';
    }
}

void CaseWriter::End()
{
    if (format_ == OutputFormat::Json) {
        // Objects bring their line break in front, so the last one still needs a break before the
        // bracket. With no cases the output is [] on one line.
        out_ << (jsonCount_ > 0 ? "\n]\n" : "]\n");
    }
    out_.flush();
}

void CaseWriter::Write(const CaseInput& input, const CaseOutcome& outcome)
{
    // Done for each format: a refused case leaves nothing in a report and would otherwise go
    // unnoticed there.
    WriteMessages(input, outcome);
    if (outcome.status != CaseStatus::Ok) {
        // Not reset by later cases, so one bad case among many is enough for AnyBad.
        anyBad_ = true;
    }
    switch (format_) {
    case OutputFormat::Report:
        WriteReport(input, outcome);
        break;
    case OutputFormat::Csv:
        WriteCsv(input, outcome);
        break;
    case OutputFormat::Json:
        WriteJson(input, outcome);
        break;
    }
}

// Warnings name the case; a refusal names the case and the refused input.
void CaseWriter::WriteMessages(const CaseInput& input, const CaseOutcome& outcome)
{
    const std::string label = CaseLabel(input);
    for (const std::string& warning : outcome.warnings) {
        err_ << "peltaro-cli: " << label << ": " << MessageLine(warning) << '\n';
    }
    if (outcome.status == CaseStatus::Ok) {
        return;
    }
    err_ << "peltaro-cli: " << label;
    // With failedInput 7 the line begins "peltaro-cli: row 7 (id P12), field patientX: "; with 0
    // the field part is left out.
    if (outcome.failedInput != 0) {
        err_ << ", field " << FieldColumn(outcome);
    }
    err_ << ": " << MessageLine(outcome.reason) << '\n';
}

// The lines the results window appends for this case: the same request (the texts as given,
// the id and the note as note lines) through the same report builder.
void CaseWriter::WriteReport(const CaseInput& input, const CaseOutcome& outcome)
{
    // Returns before resultsEmpty_ changes, so after a refused first case the next computed one is
    // still reported as the first in an empty text.
    if (outcome.status != CaseStatus::Ok) {
        return;
    }
    // Uses the texts as given, whereas RunCase computes from input.read, which is also what the
    // CSV and JSON input columns show.
    const ComputeRequest request =
        CaseRequest(input.given, NoteLines(input), choice_, separator_, language_);
    for (const std::string& line : BuildReportLines(request, outcome.result, resultsEmpty_)) {
        out_ << line << '\n';
    }
    if (outcome.bayes) {
        for (const std::string& line : BayesianReportLines(*outcome.bayes, separator_, language_)) {
            out_ << line << '\n';
        }
    }
    resultsEmpty_ = false;
}

// A case that is not Ok still gets all its columns, with the numbers left empty, so the rows stay
// aligned with the header.
void CaseWriter::WriteCsv(const CaseInput& input, const CaseOutcome& outcome)
{
    std::string line = std::to_string(input.row) + ',' + CsvQuoted(input.id);
    // Puts the comma in front, which is why row and id start the line by hand. It does not quote,
    // so texts that may hold a comma pass through CsvQuoted first.
    const auto add = [&line](const std::string& text) { line += ',' + text; };
    add(TestName(choice_));
    add(StatusName(outcome.status));
    add(FieldColumn(outcome));
    add(CsvQuoted(MessageColumn(outcome)));
    for (const std::string& text : input.read) {
        add(CsvQuoted(text));
    }
    const bool ok = outcome.status == CaseStatus::Ok;
    const AnalysisResult& result = outcome.result;
    const auto real = [ok](double value) { return ok ? FormatFull(value) : std::string(); };
    const auto whole = [ok](std::int32_t value) { return ok ? std::to_string(value) : std::string(); };
    const bool interval = ok && result.HasDiffInterval;
    add(real(result.ZX));
    add(real(result.ZY));
    add(real(result.DiffT));
    add(whole(result.DiffDf));
    add(real(result.DiffPTwoTailed));
    add(real(result.DiffPOneTailed));
    add(real(result.DiffPercent));
    // Three states: empty for a case that is not Ok, otherwise TRUE or FALSE. The two bounds are
    // filled only with TRUE.
    add(ok ? (result.HasDiffInterval ? "TRUE" : "FALSE") : "");
    add(interval ? FormatFull(result.DiffLower) : "");
    add(interval ? FormatFull(result.DiffUpper) : "");
    for (const DeficitResult* deficit : {&result.DeficitX, &result.DeficitY}) {
        add(real(deficit->T));
        add(whole(deficit->Df));
        add(real(deficit->POneTailed));
        add(real(deficit->Percent));
        add(real(deficit->Lower));
        add(real(deficit->Upper));
    }
    add(ok ? VerdictName(result.Verdict) : "");
    if (IsBayesian(method_)) {
        add("bayes");
        add(PriorName(method_.settings.Prior));
        add(std::to_string(method_.settings.Iterations));
        add(std::to_string(method_.settings.Seed));
        const bool computed = ok && outcome.bayes.has_value();
        // Without a Bayesian result the loop still runs over two null pointers: it adds 2 x 7
        // empty columns and never reads through them.
        for (const BayesDeficitResult* deficit :
             {computed ? &outcome.bayes->DeficitX : nullptr,
              computed ? &outcome.bayes->DeficitY : nullptr}) {
            for (std::size_t f = 0; f < kBayesDeficitFields.size(); ++f) {
                add(computed ? FormatFull(DeficitValues(*deficit)[f]) : "");
            }
        }
        for (std::size_t f = 0; f < kBayesDiffFields.size(); ++f) {
            add(computed ? FormatFull(DiffValues(outcome.bayes->Discrepancy)[f]) : "");
        }
        add(computed ? VerdictName(outcome.bayes->Verdict) : "");
    }
    out_ << line << '\n';
}

// Written field by field so that every real keeps the %.17g form; nlohmann::json quotes the
// texts.
void CaseWriter::WriteJson(const CaseInput& input, const CaseOutcome& outcome)
{
    const bool ok = outcome.status == CaseStatus::Ok;
    const AnalysisResult& result = outcome.result;
    // Missing numbers become null and their keys stay, so the objects of a run have the same
    // members.
    const auto real = [ok](double value) { return ok ? FormatFull(value) : std::string("null"); };
    const auto deficit = [&](const DeficitResult& d) -> std::string {
        if (!ok) {
            return "null";
        }
        return "{\"T\":" + FormatFull(d.T) + ",\"Df\":" + std::to_string(d.Df) +
               ",\"POneTailed\":" + FormatFull(d.POneTailed) +
               ",\"Percent\":" + FormatFull(d.Percent) + ",\"Lower\":" + FormatFull(d.Lower) +
               ",\"Upper\":" + FormatFull(d.Upper) + "}";
    };
    const std::string message = MessageColumn(outcome);
    const std::string field = FieldColumn(outcome);
    const bool interval = ok && result.HasDiffInterval;

    // The comma goes before each object but the first, since Write cannot know which case is the
    // last.
    out_ << (jsonCount_ > 0 ? ",\n  " : "\n  ");
    out_ << "{\"row\":" << input.row
         << ",\"id\":" << (input.id.empty() ? "null" : JsonString(input.id)) << ",\"test\":\""
         << TestName(choice_) << "\",\"status\":\"" << StatusName(outcome.status)
         << "\",\"field\":" << (field.empty() ? "null" : JsonString(field))
         << ",\"message\":" << (message.empty() ? "null" : JsonString(message));
    // Inputs are written as strings, because the text of a refused case need not be a number.
    for (std::size_t k = 0; k < kInputSlots; ++k) {
        out_ << ",\"" << kInputColumns[k] << "\":" << JsonString(input.read[k]);
    }
    out_ << ",\"ZX\":" << real(result.ZX) << ",\"ZY\":" << real(result.ZY)
         << ",\"DiffT\":" << real(result.DiffT)
         << ",\"DiffDf\":" << (ok ? std::to_string(result.DiffDf) : "null")
         << ",\"DiffPTwoTailed\":" << real(result.DiffPTwoTailed)
         << ",\"DiffPOneTailed\":" << real(result.DiffPOneTailed)
         << ",\"DiffPercent\":" << real(result.DiffPercent)
         << ",\"HasDiffInterval\":" << (ok ? (result.HasDiffInterval ? "true" : "false") : "null")
         << ",\"DiffLower\":" << (interval ? FormatFull(result.DiffLower) : "null")
         << ",\"DiffUpper\":" << (interval ? FormatFull(result.DiffUpper) : "null")
         << ",\"DeficitX\":" << deficit(result.DeficitX)
         << ",\"DeficitY\":" << deficit(result.DeficitY) << ",\"Verdict\":"
         << (ok ? std::string("\"") + VerdictName(result.Verdict) + "\"" : "null");
    if (IsBayesian(method_)) {
        const bool computed = ok && outcome.bayes.has_value();
        // Pairs names and values by index, or gives null without looking at the values when
        // nothing was computed.
        const auto object = [computed](const auto& names, const auto& values) {
            if (!computed) {
                return std::string("null");
            }
            std::string text = "{";
            for (std::size_t f = 0; f < names.size(); ++f) {
                text += std::string(f == 0 ? "" : ",") + "\"" + names[f] +
                        "\":" + FormatFull(values[f]);
            }
            return text + "}";
        };
        // The arguments are evaluated before object can return null, so each one tests computed
        // before it touches outcome.bayes. The zero-filled arrays only supply a value of the same
        // type and are not printed.
        out_ << ",\"Method\":\"bayes\",\"Prior\":\"" << PriorName(method_.settings.Prior)
             << "\",\"Iterations\":" << method_.settings.Iterations
             << ",\"Seed\":" << method_.settings.Seed << ",\"BayesX\":"
             << object(kBayesDeficitFields,
                       computed ? DeficitValues(outcome.bayes->DeficitX) : std::array<double, 7>{})
             << ",\"BayesY\":"
             << object(kBayesDeficitFields,
                       computed ? DeficitValues(outcome.bayes->DeficitY) : std::array<double, 7>{})
             << ",\"BayesDiff\":"
             << object(kBayesDiffFields, computed ? DiffValues(outcome.bayes->Discrepancy)
                                                  : std::array<double, 9>{})
             << ",\"BayesVerdict\":"
             << (computed ? std::string("\"") + VerdictName(outcome.bayes->Verdict) + "\""
                          : "null");
    }
    out_ << "}";
    // Refused cases count too, as they also get an object.
    ++jsonCount_;
}

}  // namespace peltaro::cli
