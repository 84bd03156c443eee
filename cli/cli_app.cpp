/*
 * Turns a command line into a list of cases, has each one analysed and written, and gives the exit
 * status. RunCli checks the options, loads the saved sample if there is one, then builds the cases
 * from typed values, from CSV text through ReadCsvCases, or from the sample with the patient's
 * scores. ColumnsOfSample states a sample as named columns, so that both sample routes reach the
 * covariate reader in the form of a CSV row. Option faults and unreadable inputs end the run
 * before any analysis, while a bad row stays in the list and carries its problem.
 */
#include "cli/cli_app.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include <CLI/CLI.hpp>

#include "analysis/locale_separator.h"
#include "analysis/number_text.h"
#include "cli/case_output.h"
#include "cli/case_run.h"
#include "cli/covariate_columns.h"
#include "cli/csv_reader.h"
#include "cli/file_io.h"
#include "cli/ordered_jobs.h"
#include "cli/parse_arguments.h"
#include "cli/power_command.h"
#include "cli/value_text.h"
#include "montecarlo/blocks.h"
#include "samples/sample_store.h"

#ifndef PELTARO_VERSION
#error "PELTARO_VERSION is defined by the build from the project's version"
#endif

namespace peltaro::cli {

namespace {

// These two columns may be absent, unlike those of kInputColumns, so they are looked up apart and
// never reported as missing.
constexpr std::string_view kIdColumn = "id";
constexpr std::string_view kNoteColumn = "note";

constexpr const char* kDescription =
    "peltaro-cli: single-case analysis of a patient's scores on two tasks X and Y\n"
    "against a control sample (deficit tests, discrepancy test, interval estimates,\n"
    "dissociation verdict).";

// RunCli prints this after the message of a usage error; the full option list stays with --help.
constexpr const char* kShortUsage =
    "usage: peltaro-cli [options] [--] MEANX SDX MEANY SDY R N PATIENTX PATIENTY\n"
    "       peltaro-cli [options] --csv FILE|-\n"
    "       peltaro-cli [options] --sample FILE [--] PATIENTX PATIENTY [PATIENTC1 ...]\n"
    "       peltaro-cli [options] --sample FILE --csv FILE|-\n"
    "Run 'peltaro-cli --help' for the options, the CSV columns and the exit statuses.\n";

// The raw literal keeps its line breaks as typed, so the lines have to be broken by hand here too.
// The text states column names, output fields and exit statuses that the code fixes elsewhere; a
// change there needs the same change here.
constexpr const char* kHelpFooter = R"(
Each value is read exactly as the worksheet reads a typed input: spaces are
ignored anywhere, a minus sign only as the first character, a point as the
decimal mark; the same checks run in the same order. The worksheet's
6-character typing limit does not apply. A value may also carry a power-of-ten
exponent (1e+05, 2.5E-3): it is read as the same digits with the point moved,
and the report shows the text as given. Put -- before the values when the
first one starts with a minus sign or a point (-- -.5 ...).

CSV input (--csv FILE, or - for standard input): RFC 4180 (optional double
quotes, "" for a quote inside quotes, CR LF or LF line ends; a UTF-8 byte order
mark is skipped). The field separator is ',' or, when the header line holds
more ';' than ',' (as R's write.csv2 and spreadsheets with a decimal comma
write), ';' (or as --sep says); with ';' a decimal comma is read as the point.
The header names the columns meanX,sdX,meanY,sdY,r,N,patientX,patientY in any
order, optionally id and note; a first column with an empty name (R's row
names) is ignored, other columns are ignored with a message. NA, like an empty
field, is a missing value. A note's line breaks divide it into the report's
note lines; unlike the worksheet's note field there is no field width, so long
lines are not wrapped. Rows are numbered as the lines of the file on which
they begin (the header is row 1). Blank lines are skipped.

Output (--format):
  report  the lines the results window would hold after these analyses, one
          report per computed case, the second and later ones after the
          separator line; a row's id is the first note line; reals use the
          decimal separator (--decimal-separator, by default the one of the
          user's locale)
  csv     a header, then one line per input row: row, id, test (rsdt or udt),
          status (ok, refused, error), field (the refused input), message (the
          case's messages on one line), the eight inputs as read (decimal comma
          as point, exponent expanded, NA empty), then every statistic at full
          double precision (%.17g, point as decimal mark), empty where not
          computed; HasDiffInterval is TRUE or FALSE; DiffLower and DiffUpper
          are empty for the revised standardized test
  json    an array with one object per input row, the same fields (null where
          not computed or absent; the inputs as strings; DeficitX and DeficitY
          as objects)
Bayesian method (--method bayes): after the frequentist tests, the Bayesian
deficit test on each task and the Bayesian discrepancy test (--prior), by
reproducible Monte Carlo: the same --iterations and --seed give the same
digits on every machine and for any --jobs. CSV input may add covariates
j = 1 ... 5 in the columns meanCj, sdCj, patientCj, rXCj, rYCj and rCiCj
(i < j), and nameCj, the name the report gives it ("Cj" when absent or empty);
covariate j is absent from a row whose meanCj is empty or NA, and covariates
are numbered without gaps. The report appends the Bayesian block, which lists
the covariates under "COVARIATE:" with the conditional expectations and z;
csv and json add Method, Prior, Iterations, Seed, BayesX.* and BayesY.*
(POneTailed, Percent, PercentLower, PercentUpper, Z, ZLower, ZUpper),
BayesDiff.* (PTwoTailed, Percent, PercentLower, PercentUpper, Z, ZLower,
ZUpper, PMcse, Acceptance) and BayesVerdict; json nests BayesX, BayesY and
BayesDiff as objects. A case the Bayesian method cannot serve is refused.
Messages (a refused value, with the worksheet's own text, naming the row and
the field; an argument error of the distributions library; "Too many steps")
go to standard error, one line each, control characters shown as \xNN. A
refused or failed case does not stop the others. Rows are computed on --jobs
threads (a single case uses them for its interval searches); the output is the
same for any number of jobs. With -o FILE the
output goes to a temporary file beside FILE that replaces FILE once complete.

Saved control sample (--sample FILE): the control statistics (the first six
inputs and, for the Bayesian method, the covariates' means, SDs and
correlations) come from a sample file saved by the worksheet ("Campioni di
controllo"; the worksheet keeps them in ~/.local/share/peltaro_it/campioni/)
instead of the arguments or the CSV columns. The arguments are then the
patient's scores PATIENTX PATIENTY, followed with --method bayes by the
patient's value on each of the sample's covariates; a CSV input gives
patientX, patientY (and patientCj), optionally id and note, and no column of
the control statistics. The cases are computed exactly as if the sample's
values had been typed in their places. A damaged sample file is refused with
its line (exit status 2).

Exit status: 0 every case computed; 1 at least one case refused or not
computable; 2 usage error (bad option, unreadable input file, unwritable
output, CSV header without the needed columns, unreadable or damaged sample
file).)";

// Thrown by ReadCsvCases and caught in RunCli by this very type. It does not derive from
// std::exception, so a handler for that class would not see it.
struct UsageError {
    std::string message;
};

// Reads every row of a CSV input into cases; a row that is no case carries its problem. Throws
// UsageError for a header that cannot serve.
// The columns and values that a saved sample puts in the place of the control statistics of a
// case: the six control inputs and, for the Bayesian method, the covariates' means, SDs and
// correlations (the patient's values on them stay the case's own).
struct SampleColumns {
    // The two vectors run in parallel: names[i] heads values[i]. ReadCsvCases appends the names to
    // the header and the values to each record, so both must keep the same length and order.
    std::vector<std::string> names;
    std::vector<std::string> values;
};

// Lists the control inputs first, then covariate by covariate. For a second covariate the columns
// are nameC2, meanC2, sdC2, rXC2, rYC2 and rC1C2. Without the Bayesian method it stops after the
// control inputs, so the covariates of a sample play no part in a frequentist run.
SampleColumns ColumnsOfSample(const ControlSample& sample, bool bayesian)
{
    SampleColumns columns;
    for (std::size_t c = 0; c < kSampleControls; ++c) {
        columns.names.emplace_back(kSampleControlColumns[c]);
        columns.values.push_back(sample.Controls[c]);
    }
    if (!bayesian) {
        return columns;
    }
    for (std::size_t j = 0; j < sample.Covariates.size(); ++j) {
        const SampleCovariate& covariate = sample.Covariates[j];
        const std::string number = std::to_string(j + 1);
        const std::string nameColumn = "nameC" + number;
        if (IsCovariateColumn(nameColumn)) {
            columns.names.push_back(nameColumn);
            columns.values.push_back(covariate.Name);
        }
        // The pairs hold pointers to the covariate's own strings, so the list copies no text; the
        // copy is made when the value is pushed.
        for (const auto& [stem, value] :
             {std::pair<const char*, const std::string*>{"meanC", &covariate.Mean},
              {"sdC", &covariate.Sd},
              {"rXC", &covariate.CorrX},
              {"rYC", &covariate.CorrY}}) {
            columns.names.push_back(stem + number);
            columns.values.push_back(*value);
        }
        // CorrEarlier[i] is the correlation with covariate i + 1, so for covariate 3 its two
        // entries become rC1C3 and rC2C3, the smaller number first as IsCovariateColumn expects.
        for (std::size_t i = 0; i < covariate.CorrEarlier.size(); ++i) {
            columns.names.push_back("rC" + std::to_string(i + 1) + "C" + number);
            columns.values.push_back(covariate.CorrEarlier[i]);
        }
    }
    return columns;
}

// Whether the column belongs to the control statistics that a saved sample gives.
bool IsControlStatisticsColumn(const std::string& name)
{
    if (std::find(kSampleControlColumns.begin(), kSampleControlColumns.end(), name) !=
        kSampleControlColumns.end()) {
        return true;
    }
    // A call of rfind with position 0 tests for a prefix. So meanC1 and rC1C2 count as control
    // statistics, but patientC1 does not: the patient's value on a covariate belongs to the case
    // and must still come from the CSV input.
    return IsCovariateColumn(name) && name.rfind("patient", 0) != 0 && name.rfind("name", 0) != 0;
}

// Gives one case per record that is not blank, in file order. Faults of the header throw, because
// no row could be read without it; faults of a row go into its problem text, and only malformed
// CSV stops the reading early. A non-null sample is taken to supply the control statistics of
// every row.
std::vector<CaseInput> ReadCsvCases(const std::string& text, char separator, bool bayesian,
                                    const ControlSample* sample, std::ostream& err)
{
    std::istringstream in(text);
    CsvReader reader(in, separator);
    std::vector<std::string> header;
    std::string error;
    const CsvReader::Status headerStatus = reader.Next(header, error);
    if (headerStatus == CsvReader::Status::Error) {
        throw UsageError{"CSV header: " + error};
    }
    if (headerStatus == CsvReader::Status::End) {
        throw UsageError{"the CSV input is empty; its first line must name the columns"};
    }
    // A saved sample's columns join every record, after the file's own.
    SampleColumns fromSample;
    // The check has to see the file's own header alone. Once the sample's names are appended, they
    // would themselves be taken for forbidden columns.
    if (sample != nullptr) {
        for (const std::string& name : header) {
            if (IsControlStatisticsColumn(Trimmed(name))) {
                throw UsageError{"the CSV column '" + Trimmed(name) +
                                 "' is a control statistic, which --sample gives"};
            }
        }
        fromSample = ColumnsOfSample(*sample, bayesian);
        header.insert(header.end(), fromSample.names.begin(), fromSample.names.end());
    }

    // Maps each trimmed name to its position in a record. With a sample and a file header of id,
    // patientX, patientY, patientX is at 1 and the sample's first column at 3, directly after the
    // file's own.
    std::map<std::string, std::size_t> columnOf;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = Trimmed(header[i]);
        // Only the first column may go unnamed without a message. A later empty name enters the
        // map like any other, so one is reported as not used and two count as a repeated name.
        if (name.empty() && i == 0) {
            continue;  // the row names that R writes first, under an empty name
        }
        if (!columnOf.emplace(name, i).second) {
            throw UsageError{"the CSV header names the column '" + name + "' twice"};
        }
    }
    std::array<std::size_t, kInputSlots> inputColumn{};
    std::string missing;
    for (std::size_t k = 0; k < kInputSlots; ++k) {
        const auto found = columnOf.find(std::string(kInputColumns[k]));
        if (found == columnOf.end()) {
            // The absent names are gathered before anything is thrown, so a single message tells
            // the user about all of them.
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
    // The map is sorted by name, so the messages come in alphabetical order and not in the order
    // of the file. Covariate columns count as unused unless the Bayesian method reads them.
    for (const auto& [name, index] : columnOf) {
        const bool known = name == kIdColumn || name == kNoteColumn ||
                           std::find(kInputColumns.begin(), kInputColumns.end(), name) !=
                               kInputColumns.end() ||
                           (bayesian && IsCovariateColumn(name));
        if (!known) {
            err << "peltaro-cli: the CSV column '" << name << "' is not used\n";
        }
    }

    // A decimal comma is accepted only when ';' separates the fields. In the row 3,5;2 the first
    // field is then read as 3.5, whereas with ',' as separator the same comma would already have
    // split it.
    const ValueForms forms{true, separator == ';'};
    const CovariateColumns covariateColumns(columnOf);
    std::vector<CaseInput> cases;
    std::vector<std::string> fields;
    for (;;) {
        const CsvReader::Status status = reader.Next(fields, error);
        if (status == CsvReader::Status::End) {
            break;
        }
        // The test comes before the sample's values are appended, since afterwards even a blank
        // line would hold several fields. The subtraction gives the number of columns in the file
        // itself, without the sample's.
        if (status == CsvReader::Status::Record && fields.size() == 1 && fields.front().empty() &&
            header.size() - fromSample.values.size() > 1) {
            continue;  // a blank line
        }
        if (status == CsvReader::Status::Record) {
            fields.insert(fields.end(), fromSample.values.begin(), fromSample.values.end());
        }
        CaseInput input;
        input.row = reader.RecordLine();
        input.fromCsv = true;
        // A short record gives an empty text for the columns it lacks, so the inputs can be filled
        // before the field count is checked and the row still appears in the output.
        const auto field = [&](std::size_t column) {
            return column < fields.size() ? fields[column] : std::string();
        };
        for (std::size_t k = 0; k < kInputSlots; ++k) {
            // The given text is kept beside the converted one because the report shows a value as
            // it was written, while the analysis reads the converted form.
            input.given[k] = field(inputColumn[k]);
            input.read[k] = ReadableValue(input.given[k], forms);
        }
        if (idColumn) {
            input.id = field(*idColumn);
        }
        if (noteColumn) {
            input.note = field(*noteColumn);
        }
        // This comes before the field count because a malformed record did not receive the
        // sample's values: taking their number from its size could wrap around, as sizes are
        // unsigned. The case is still added, so the output shows where the reading stopped.
        if (status == CsvReader::Status::Error) {
            input.problem = "malformed CSV (" + error + "); the rest of the input is not read";
            cases.push_back(std::move(input));
            break;
        }
        // Both sizes include the sample's columns, so they agree exactly when the file's own
        // counts do. With 6 sample columns, a header of 8 more and a row of 3 more, 9 is compared
        // with 14 and the message says 3 and 8.
        if (fields.size() != header.size()) {
            input.problem = std::to_string(fields.size() - fromSample.values.size()) +
                            " fields where the header has " +
                            std::to_string(header.size() - fromSample.values.size());
        } else if (bayesian) {
            // Read gives an empty text on success, which leaves the case without a problem. It is
            // reached only with the right number of fields, because otherwise the sample's values
            // would sit under the wrong columns.
            input.problem = covariateColumns.Read(fields, forms, input.covariates);
        }
        cases.push_back(std::move(input));
    }
    return cases;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, char defaultDecimalSeparator)
{
    // The word selects the other command only as the first argument, and it is removed before the
    // rest is passed on. Everywhere else it is an ordinary value.
    if (!args.empty() && args.front() == "power") {
        return RunPowerCommand(std::vector<std::string>(args.begin() + 1, args.end()), in, out,
                               err, defaultDecimalSeparator);
    }
    // The options below are bound to these variables by reference: each initial value is the
    // default and stays when its option is not given. The variables must therefore outlive the
    // parsing.
    CLI::App app{kDescription, "peltaro-cli"};
    std::string csvPath;
    std::string outputPath;
    std::string testName = "rsdt";
    std::string separatorText;
    std::string fieldSeparator;
    std::string formatName = "report";
    std::string methodName = "freq";
    std::string priorName = "calibrated";
    std::int64_t iterations = montecarlo::kDefaultIterations;
    std::string seedText = "1";
    // The library may report 0 when it cannot tell the number of cores, hence the lower bound of
    // 1.
    unsigned jobs = std::max(1U, std::thread::hardware_concurrency());
    std::vector<std::string> values;
    std::string samplePath;
    bool showVersion = false;
    std::string languageName;
    // Descriptions are broken by hand so that no help line passes 80 columns.
    app.get_formatter()->column_width(26);
    app.add_option("--csv", csvPath,
                   "Run every row of this CSV file ('-' for standard\ninput)")
        ->type_name("FILE");
    app.add_option("--sample", samplePath,
                   "Take the control statistics from this saved\nsample file")
        ->type_name("FILE");
    app.add_option("--sep", fieldSeparator,
                   "Field separator of the CSV input: ',' or ';'\n(default: from the header line)")
        ->type_name("C");
    app.add_option("--test", testName,
                   "Discrepancy test: rsdt, the revised standardized\ndifference test (default, "
                   "as on the worksheet),\nor udt, the unstandardized difference test")
        ->check(CLI::IsMember({"rsdt", "udt"}));
    app.add_option("--method", methodName,
                   "freq, the frequentist tests (default), or bayes,\nthe same followed by the "
                   "Bayesian tests")
        ->check(CLI::IsMember({"freq", "bayes"}));
    app.add_option("--prior", priorName,
                   "Prior of the Bayesian discrepancy test: calibrated\n(default) or standard")
        ->check(CLI::IsMember({"calibrated", "standard"}));
    app.add_option("--iterations", iterations,
                   "Monte Carlo iterations M of the Bayesian tests,\n10000 ... 10000000 "
                   "(default 1000000)")
        ->check(CLI::Range(montecarlo::kMinIterations, montecarlo::kMaxIterations))
        ->type_name("M");
    app.add_option("--seed", seedText,
                   "Seed S of the Bayesian tests, 0 ... 2^64 - 1\n(default 1)")
        ->type_name("S");
    app.add_option("--decimal-separator", separatorText,
                   "Decimal separator of the reals in the report and\nthe messages (one "
                   "character; default: the\nuser's locale)")
        ->type_name("C");
    app.add_option("--format", formatName, "Output: report (default), csv or json")
        ->check(CLI::IsMember({"report", "csv", "json"}));
    app.add_option("-o,--output", outputPath,
                   "Write the output to FILE (complete or not at\nall) instead of standard output")
        ->type_name("FILE");
    app.add_option("--jobs", jobs, "Threads computing the rows (default: the number\nof cores)")
        ->check(CLI::Range(1U, 1024U))
        ->type_name("N");
    AddLanguageOption(app, languageName);
    app.add_flag("--version", showVersion, "Print the version and exit");
    app.add_option("values", values, "MEANX SDX MEANY SDY R N PATIENTX PATIENTY: the\neight "
                                     "worksheet inputs, as texts (with --sample:\nPATIENTX "
                                     "PATIENTY [PATIENTC1 ...])")
        ->type_name("");
    app.footer(kHelpFooter);

    if (const std::optional<int> ended =
            ParseArguments(app, "peltaro-cli", args, out, err, kShortUsage)) {
        return *ended;
    }
    // Answered before the values are counted, so that --version works on its own; without it, an
    // empty list of values is a usage error.
    if (showVersion) {
        out << "peltaro-cli " << PELTARO_VERSION << '\n';
        return kExitOk;
    }

    const auto usage = [&](const std::string& message) {
        err << "peltaro-cli: " << message << '\n' << kShortUsage;
        return kExitUsage;
    };
    // An empty text passes as if the option were absent, and the header line then decides the
    // separator.
    if (!fieldSeparator.empty() && fieldSeparator != "," && fieldSeparator != ";") {
        return usage("--sep takes ',' or ';'");
    }
    // The number of uses is asked, not whether the path is empty, so --csv with an empty path
    // still selects CSV input and fails as an unreadable file.
    const bool fromCsv = app.count("--csv") > 0;
    const bool fromSample = app.count("--sample") > 0;
    if (fromCsv && !values.empty()) {
        return usage(fromSample ? "give either the patient's values or --csv, not both"
                                : "give either the eight values or --csv, not both");
    }
    // With a sample the expected number depends on its covariates, so that count is checked only
    // after the sample has been read.
    if (!fromCsv && !fromSample && values.size() != kInputSlots) {
        return usage("expected the eight values MEANX SDX MEANY SDY R N PATIENTX PATIENTY, got " +
                     std::to_string(values.size()));
    }
    char separator = defaultDecimalSeparator;
    if (app.count("--decimal-separator") > 0) {
        // The length is tested first, so the character exists when it is looked at. The size
        // counts bytes, which means that a character of several bytes in UTF-8 is refused.
        const bool usable =
            separatorText.size() == 1 && IsUsableDecimalSeparator(separatorText[0]);
        if (!usable) {
            return usage("--decimal-separator takes one printable character other than a digit");
        }
        separator = separatorText[0];
    }
    // The option's own check admits only the three names, so the last branch stands for report and
    // not for a misspelt format.
    const OutputFormat format = formatName == "csv"    ? OutputFormat::Csv
                                : formatName == "json" ? OutputFormat::Json
                                                       : OutputFormat::Report;
    const TestChoice choice =
        testName == "udt" ? TestChoice::Unstandardized : TestChoice::RevisedStandardized;
    MethodOptions method;
    if (methodName == "bayes") {
        // Without the Bayesian method these three options would change nothing, so giving one is
        // refused instead of silently ignored. Counting their uses also catches an option given
        // with its default value.
        method.method = AnalysisMethod::Bayesian;
    } else if (app.count("--prior") + app.count("--iterations") + app.count("--seed") > 0) {
        return usage("--prior, --iterations and --seed need --method bayes");
    }
    method.settings.Prior = priorName == "standard" ? BayesPrior::Standard : BayesPrior::Calibrated;
    method.settings.Iterations = iterations;
    {
        // The seed is taken as text so that the whole of it can be checked. In 12x the conversion
        // stops at x, so ptr differs from end; a number too large for the seed's type sets the
        // error code.
        const char* end = seedText.data() + seedText.size();
        const auto [ptr, error] = std::from_chars(seedText.data(), end, method.settings.Seed);
        if (seedText.empty() || error != std::errc{} || ptr != end) {
            return usage("--seed takes a whole number from 0 to 18446744073709551615");
        }
    }

    std::optional<ControlSample> sample;
    if (fromSample) {
        try {
            // There are two ways to fail: a file that cannot be read throws, while one that was
            // read but is damaged comes back without a sample and with its fault. Both end with
            // the usage status, but without the usage lines, as the command itself was well
            // formed.
            SampleReading reading = ReadSampleFile(samplePath, '.');
            if (!reading.Sample) {
                err << "peltaro-cli: the sample file is damaged: "
                    << SampleFaultMessage(samplePath, reading.Fault) << '\n';
                return kExitUsage;
            }
            sample = std::move(reading.Sample);
        } catch (const SampleStoreError& failure) {
            err << "peltaro-cli: cannot read the sample file '" << samplePath
                << "': " << failure.what() << '\n';
            return kExitUsage;
        }
    }
    const bool bayesian = method.method == AnalysisMethod::Bayesian;
    // The frequentist tests use no covariates, so with them the arguments are two scores even if
    // the sample holds covariates. With the Bayesian method and a sample of two covariates, four
    // values are expected.
    const std::size_t patientCovariates = sample && bayesian ? sample->Covariates.size() : 0;
    if (sample && !fromCsv && values.size() != 2 + patientCovariates) {
        std::string expected = "PATIENTX PATIENTY";
        for (std::size_t j = 1; j <= patientCovariates; ++j) {
            expected += " PATIENTC" + std::to_string(j);
        }
        return usage("with --sample, expected the values " + expected + ", got " +
                     std::to_string(values.size()));
    }

    std::vector<CaseInput> cases;
    std::ostringstream headerMessages;
    if (fromCsv) {
        std::string text;
        if (csvPath == "-") {
            // Standard input is read to its end before anything is parsed, because the separator
            // is chosen from the text first and the parser needs it from the start.
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            std::string reason;
            if (!ReadWholeFile(csvPath, text, reason)) {
                err << "peltaro-cli: cannot read the CSV file '" << csvPath << "': " << reason
                    << '\n';
                return kExitUsage;
            }
        }
        const char fields =
            fieldSeparator.empty() ? HeaderSeparator(text) : fieldSeparator.front();
        try {
            cases = ReadCsvCases(text, fields, bayesian, sample ? &*sample : nullptr,
                                 headerMessages);
        } catch (const UsageError& failure) {
            return usage(failure.message);
        }
    } else if (sample) {
        // The sample's values in the places of the typed ones; the patient's covariate values
        // with the sample's columns, read as a CSV row of the same columns would be.
        CaseInput input;
        // The sample's controls fill the first slots in the order of the arguments, and the
        // patient's two scores take the last two, 6 and 7. The number of values was checked above,
        // so both exist.
        std::copy(sample->Controls.begin(), sample->Controls.end(), input.given.begin());
        input.given[6] = values[0];
        input.given[7] = values[1];
        for (std::size_t k = 0; k < kInputSlots; ++k) {
            input.read[k] = ReadableValue(input.given[k], ValueForms{});
        }
        if (bayesian) {
            SampleColumns columns = ColumnsOfSample(*sample, true);
            for (std::size_t j = 1; j <= patientCovariates; ++j) {
                columns.names.push_back("patientC" + std::to_string(j));
                // The first two values are the scores, so the patient's value on covariate j is at
                // 1 + j: for patientC1 it is values[2].
                columns.values.push_back(values[1 + j]);
            }
            std::map<std::string, std::size_t> columnOf;
            for (std::size_t i = 0; i < columns.names.size(); ++i) {
                columnOf.emplace(columns.names[i], i);
            }
            input.problem =
                CovariateColumns(columnOf).Read(columns.values, ValueForms{}, input.covariates);
        }
        cases.push_back(std::move(input));
    } else {
        CaseInput input;
        // The array has exactly eight places and the copy does not check them; the count tested
        // above is what keeps it within bounds.
        std::copy(values.begin(), values.end(), input.given.begin());
        for (std::size_t k = 0; k < kInputSlots; ++k) {
            input.read[k] = ReadableValue(input.given[k], ValueForms{});
        }
        cases.push_back(std::move(input));
    }
    // Messages about unused columns are held back until the cases are built, so they come before
    // any message about a single case.
    err << headerMessages.str();

    // A path of '-' means standard output, like no path at all. Output for a file is first
    // collected in memory and written in one piece after the last case.
    const bool toFile = !outputPath.empty() && outputPath != "-";
    std::ostringstream fileContent;
    std::ostream& target = toFile ? static_cast<std::ostream&>(fileContent) : out;
    // One case uses every job thread for its limit searches and its Monte Carlo runs; several
    // share them out by rows, each case running its limit searches in turn.
    method.threads = cases.size() == 1 ? static_cast<int>(std::min(jobs, 16U)) : 1;
    // With one case and 64 jobs the searches get all 64 threads while Monte Carlo stops at 16.
    // With 20 cases each one gets a single thread for both, and the jobs go to the rows.
    method.searchThreads = cases.size() == 1 ? SearchThreads{jobs} : kSequentialSearches;
    CaseWriter writer(format, choice, separator, target, err, method, LanguageNamed(languageName));
    // The vector has its full size before any thread starts. Each job writes only its own element,
    // so no lock is needed; growing the vector during the run would move elements that other
    // threads are using.
    std::vector<CaseOutcome> outcomes(cases.size());
    errno = 0;  // so that a failed write to standard output can say why
    writer.Begin();
    // The first function computes case i and the second writes it. Once written, the outcome is
    // replaced by an empty one, so that a long file does not keep the results and warnings of
    // finished rows in memory.
    RunInOrder(
        cases.size(), jobs,
        [&](std::size_t i) { outcomes[i] = RunCase(cases[i], choice, separator, method); },
        [&](std::size_t i) {
            writer.Write(cases[i], outcomes[i]);
            outcomes[i] = CaseOutcome{};
        });
    writer.End();

    if (toFile) {
        const std::string reason = WriteFileAtomically(outputPath, fileContent.str());
        if (!reason.empty()) {
            err << "peltaro-cli: cannot write '" << outputPath << "': " << reason << '\n';
            return kExitUsage;
        }
    } else if (!out) {
        // The error number is copied before the message is written, since writing to err may
        // itself change errno.
        const int error = errno;
        err << "peltaro-cli: cannot write the output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
        return kExitUsage;
    }
    // A failed write has already returned its own status above, so a refused or failed case
    // decides the result only when the output was delivered.
    return writer.AnyBad() ? kExitBadRow : kExitOk;
}

}  // namespace peltaro::cli
