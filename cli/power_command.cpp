/*
 * Answers power scenarios, one from the options or one per CSV row, and prints them as report
 * lines, CSV or JSON. Scenarios travel as texts in kFieldNames order, whether they came from
 * options or columns, so RunScenario is the one place that parses and checks them before
 * ComputePower runs. A refused scenario does not end the run: its message goes to the error stream
 * and the exit status tells of it at the end. The output is gathered in memory and written once,
 * after the last scenario.
 */
#include "cli/power_command.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "analysis/locale_separator.h"
#include "analysis/power.h"
#include "analysis/power_simulation.h"
#include "analysis/power_text.h"
#include "cli/case_output.h"
#include "cli/cli_app.h"
#include "cli/csv_reader.h"
#include "cli/file_io.h"
#include "cli/message_line.h"
#include "cli/parse_arguments.h"

namespace peltaro::cli {

namespace {

constexpr const char* kPowerShortUsage =
    "usage: peltaro-cli power --test TEST --delta D [--delta-y D] [--r R --sd-x S --sd-y S]\n"
    "                         (--controls N | --target P) [--alpha A] [--tails 1|2] [options]\n"
    "       peltaro-cli power --csv FILE|- [options]\n"
    "Run 'peltaro-cli power --help' for the rest.\n";

constexpr const char* kPowerHelpFooter = R"(
The power of the deficit test (and of the Bayesian deficit test, whose p is
the same number) and of the unstandardized difference test is exact: the test
statistic is non-central t with N - 1 degrees of freedom and non-centrality
delta / sqrt((N + 1) / N), delta being the patient's true deviation in control
SDs (for the unstandardized test, (dX sX - dY sY) / sqrt(sX^2 + sY^2 -
2 r sX sY)). The deficit test is one-tailed in the direction of delta by
default, the difference tests two-tailed. The limit is the power with
unlimited controls. With --target the answer is the smallest N (from 3, or 4
for a difference test, up to 100000) whose power reaches the target; every
smaller N is shown to fall short. A target at or above the limit is not
reachable.

The power of the revised standardized difference test (rsdt) and of the
Bayesian discrepancy test (bayes-diff, calibrated prior) is simulated: each of
R replicates (--replicates, default 100000; 2000 for bayes-diff, each with
10000 Monte Carlo iterations) draws a control sample's means and covariance
matrix and a patient from the population the scenario describes and runs the
test; the power is the share with p < alpha, PowerSE its standard error. On a
terminal a progress line is shown on standard error. The replicates run in 16 fixed blocks with generators
made from --seed (default 1): the same seed gives the same result on every
machine and with any number of threads. The controls needed are searched
only for tests with exact power.

CSV input (--csv FILE, or - for standard input): one scenario per row, the
columns named as the options (test, delta, delta-y, r, sd-x, sd-y, controls,
target, alpha, tails, replicates, seed; case, '-', '_' and '.' in the names are ignored, so
DeltaY and deltaY serve too); an empty or NA field, or a column that is
absent, takes the value of the option (or its default).

Output (--format):
  report  the lines the results window would receive, one or two per scenario
  csv     Test,Delta,DeltaY,Controls,Alpha,Tails,Power,PowerSE,Limit,
          ControlsNeeded,Reachable, then Target,R,SdX,SdY,Replicates,Seed,Row,
          Status,Message:
          one line per scenario, reals at full precision, empty where not
          computed, Reachable TRUE or FALSE (target scenarios only)
  json    an array with one object per scenario, the same fields (null where
          not computed)

Exit status: 0 every scenario answered; 1 a scenario refused; 2 usage error.)";

// In PowerField order.
constexpr std::array<const char*, 12> kFieldNames = {"test",  "delta", "delta-y",    "r",
                                                     "sd-x",  "sd-y",  "controls",   "target",
                                                     "alpha", "tails", "replicates", "seed"};

// The fields of one scenario as texts ("" for not given), in kFieldNames order.
struct ScenarioInput {
    // The input line on which the CSV row begins; 0 marks the scenario given by options, which is
    // reported without a row number.
    long long row = 0;
    std::array<std::string, kFieldNames.size()> given;
    std::string problem;  // a row that is no scenario (malformed CSV)
};

// What became of one scenario. An answer means success; without one, message holds the reason.
struct ScenarioOutcome {
    PowerRequest request;
    // Set once the request has passed its checks. While it is false the request may be half
    // filled, so OutputFields shows the test as it was given and none of the request's values.
    bool requestRead = false;
    std::optional<PowerAnswer> answer;
    std::string field;  // the refused field
    std::string message;
};

// Brings column headings and option names to one spelling: "Delta_Y", "delta-y" and "deltaY" all
// give "deltay". ReadCsvScenarios applies it to both sides of its comparison.
std::string NormalizedName(const std::string& name)
{
    std::string text;
    for (char ch : name) {
        if (ch == '-' || ch == '_' || ch == '.' || ch == ' ') {
            continue;
        }
        // tolower is undefined for negative values other than EOF, which a plain char beyond ASCII
        // may have; hence the cast to unsigned char.
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return text;
}

// Reads the whole text as a double, or gives nothing. Spaces are dropped first, so "1 000" reads
// as 1000. With decimalComma "0,5" becomes "0.5"; without it the parse stops at the comma and the
// text is refused. The user's locale plays no part in from_chars. It also accepts "inf" and "nan",
// so callers must expect values that are not finite.
std::optional<double> ReadNumber(std::string text, bool decimalComma)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    if (decimalComma) {
        std::replace(text.begin(), text.end(), ',', '.');
    }
    // from_chars takes a leading minus sign but no plus sign.
    if (!text.empty() && text.front() == '+') {
        text.erase(text.begin());
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must end where the text ends, so "5x" is refused although 5 was read; 1e999 is
    // refused as out of range.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The match is exact, so "UDT" gives nothing. The keys must stay in step with TestKey and with the
// list that --test accepts.
std::optional<PowerTest> ReadTest(const std::string& name)
{
    static const std::map<std::string, PowerTest> tests = {
        {"deficit", PowerTest::Deficit},
        {"bayes-deficit", PowerTest::BayesDeficit},
        {"udt", PowerTest::Unstandardized},
        {"rsdt", PowerTest::RevisedStandardized},
        {"bayes-diff", PowerTest::BayesDifference},
    };
    const auto found = tests.find(name);
    if (found == tests.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The inverse of ReadTest, for messages and the Test field. The switch has no default case, so
// that a compiler which warns about unhandled enumerators can point out a test added without a
// key.
std::string TestKey(PowerTest test)
{
    switch (test) {
    case PowerTest::Deficit:
        return "deficit";
    case PowerTest::BayesDeficit:
        return "bayes-deficit";
    case PowerTest::Unstandardized:
        return "udt";
    case PowerTest::RevisedStandardized:
        return "rsdt";
    case PowerTest::BayesDifference:
        return "bayes-diff";
    }
    return {};
}

const char* FieldName(PowerField field)
{
    // The enumerator's value is the index, so a PowerField without a name at the same position
    // would give another field's name or read past the array.
    return kFieldNames[static_cast<std::size_t>(field)];
}

// Reads and checks one scenario, then answers it.
ScenarioOutcome RunScenario(const ScenarioInput& input, bool decimalComma,
                            const montecarlo::RunControl& control)
{
    ScenarioOutcome outcome;
    // A row that is no scenario is refused before its texts are looked at, even where some of them
    // were filled in.
    if (!input.problem.empty()) {
        outcome.message = input.problem;
        return outcome;
    }
    // Leaves answer empty and requestRead false, which is how the output code tells a refused
    // request. It only fills the outcome and gives a copy of it; the caller still has to return
    // that copy to stop.
    const auto refuse = [&](const std::string& field, const std::string& message) {
        outcome.field = field;
        outcome.message = message;
        return outcome;
    };
    PowerRequest& request = outcome.request;
    const auto& given = input.given;
    // With no test from a column or an option, the scenario is a deficit test.
    const std::string testName = given[0].empty() ? "deficit" : given[0];
    const std::optional<PowerTest> test = ReadTest(testName);
    if (!test) {
        return refuse("test",
                      "test must be deficit, bayes-deficit, udt, rsdt or bayes-diff (got '" +
                          testName + "')");
    }
    request.test = *test;
    // Each numeric field: absent when empty or NA, refused when not a number.
    std::array<std::optional<double>, kFieldNames.size()> number{};
    // The seed stays out of the number loop because it can be any whole number up to 2^64 - 1,
    // while a double holds whole numbers exactly only up to 2^53: 9007199254740993 would turn into
    // 9007199254740992. The loop starts at 1 because field 0 is the test's name.
    const std::size_t seedField = static_cast<std::size_t>(PowerField::Seed);
    for (std::size_t k = 1; k < kFieldNames.size(); ++k) {
        if (k == seedField || given[k].empty() || given[k] == "NA") {
            continue;
        }
        number[k] = ReadNumber(given[k], decimalComma);
        if (!number[k]) {
            return refuse(kFieldNames[k],
                          std::string(kFieldNames[k]) + " must be a number (got '" + given[k] +
                              "')");
        }
    }
    const auto field = [&](PowerField f) { return number[static_cast<std::size_t>(f)]; };
    if (!field(PowerField::Delta)) {
        return refuse("delta", "delta must be given");
    }
    request.delta = *field(PowerField::Delta);
    // Values that the chosen test does not use are not passed on: a deficit test with delta-y 0.3
    // ignores it. The loop above has still parsed them, so delta-y "abc" is refused for every
    // test.
    if (IsDifferenceTest(request.test)) {
        for (PowerField f : {PowerField::DeltaY, PowerField::Correlation}) {
            if (!field(f)) {
                return refuse(FieldName(f),
                              std::string(FieldName(f)) + " must be given for " +
                                  TestKey(request.test));
            }
        }
        request.deltaY = *field(PowerField::DeltaY);
        request.r = *field(PowerField::Correlation);
        // Of the two simulated and two exact choices beyond the plain deficit, only udt works on
        // raw SDs, so only it demands them.
        if (request.test == PowerTest::Unstandardized) {
            for (PowerField f : {PowerField::SdX, PowerField::SdY}) {
                if (!field(f)) {
                    return refuse(FieldName(f),
                                  std::string(FieldName(f)) + " must be given for udt");
                }
            }
            request.sdX = *field(PowerField::SdX);
            request.sdY = *field(PowerField::SdY);
        }
    }
    if (const auto controls = field(PowerField::Controls)) {
        const double n = *controls;
        // NaN fails the comparison with its own floor and infinity exceeds the bound, so neither
        // reaches the cast. The bound of 1e9 is wider than the range in the message; it is there
        // to keep the cast within std::int32_t, whose largest value is 2147483647.
        if (!(n == std::floor(n)) || std::fabs(n) > 1e9) {
            return refuse("controls",
                          "controls must be a whole number from " +
                              std::to_string(MinimumControls(request.test)) + " to " +
                              std::to_string(kMaximumControls));
        }
        request.controls = static_cast<std::int32_t>(n);
    }
    request.target = field(PowerField::Target);
    if (const auto alpha = field(PowerField::Alpha)) {
        request.alpha = *alpha;
    }
    if (const auto tails = field(PowerField::Tails)) {
        // Comparing with 1 and 2 exactly also refuses 1.5 and NaN, so the cast loses nothing.
        if (*tails != 1 && *tails != 2) {
            return refuse("tails", "tails must be 1 or 2");
        }
        request.tails = static_cast<int>(*tails);
    }
    if (const auto replicates = field(PowerField::Replicates)) {
        // The same guard as for controls, here for std::int64_t: 1e12 fits with room to spare, and
        // "1e5" is accepted as 100000.
        if (!(*replicates == std::floor(*replicates)) || std::fabs(*replicates) > 1e12) {
            return refuse("replicates", "replicates must be a whole number from 1000 to 10000000");
        }
        request.replicates = static_cast<std::int64_t>(*replicates);
    }
    if (const std::string& seed = given[seedField]; !seed.empty() && seed != "NA") {
        // Unlike the other numbers the seed is read as an integer from the unchanged text. "-1"
        // and "+1" fail at the sign, and "1e6" fails because the parse stops at the e, short of
        // the end.
        const auto [end, error] =
            std::from_chars(seed.data(), seed.data() + seed.size(), request.seed);
        if (error != std::errc{} || end != seed.data() + seed.size()) {
            return refuse("seed",
                          "seed must be a whole number from 0 to 18446744073709551615 "
                          "(got '" +
                              seed + "')");
        }
    }
    // Runs last because it takes the complete request, with defaults standing where no value was
    // given. The field it names becomes an option name through FieldName.
    if (const auto error = ValidatePowerRequest(request)) {
        return refuse(FieldName(error->field), error->message);
    }
    // Set before the computation, so that a scenario whose computation throws still shows its
    // request values in the output, beside the status "refused".
    outcome.requestRead = true;
    try {
        outcome.answer = ComputePower(request, control);
    } catch (const std::exception& failure) {
        // A simulated test that cannot run on a replicate (the Bayesian test's refusal of a
        // correlation too near 1).
        outcome.message = failure.what();
    }
    return outcome;
}

std::string Real(double value)
{
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string();
}

// Quotes a text only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". Semicolons need no quoting because the output is separated by
// commas.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char ch : text) {
        quoted += ch;
        if (ch == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// The CSV rows are written without a look at the field names, so this header and OutputFields must
// change together, in the same order.
constexpr const char* kCsvHeader =
    "Test,Delta,DeltaY,Controls,Alpha,Tails,Power,PowerSE,Limit,ControlsNeeded,Reachable,"
    "Target,R,SdX,SdY,Replicates,Seed,Row,Status,Message";

// The output fields of one scenario, in kCsvHeader order; nothing where not computed.
using OutputRow = std::vector<std::pair<std::string, nlohmann::json>>;

// Every scenario gives the same twenty pairs, with null for what is missing, so the CSV columns
// stay aligned. A request that was not read shows only its test text, one whose computation failed
// adds the request's values, and an answered one adds the results. Row, Status and Message are
// filled independently of that.
OutputRow OutputFields(const ScenarioInput& input, const ScenarioOutcome& outcome)
{
    using nlohmann::json;
    const PowerRequest& q = outcome.request;
    const bool read = outcome.requestRead;
    // The request also holds values for members that its test does not use. These flags keep such
    // values out of the output, where they would look like input.
    const bool difference = read && IsDifferenceTest(q.test);
    const auto optional = [](bool present, double value) { return present ? json(value) : json(); };
    OutputRow row;
    row.emplace_back("Test", read ? json(TestKey(q.test)) : json(input.given[0]));
    row.emplace_back("Delta", optional(read, q.delta));
    row.emplace_back("DeltaY", optional(difference, q.deltaY));
    row.emplace_back("Controls", read && q.controls ? json(*q.controls) : json());
    row.emplace_back("Alpha", optional(read, q.alpha));
    row.emplace_back("Tails", read ? json(EffectiveTails(q)) : json());
    const PowerAnswer* a = outcome.answer ? &*outcome.answer : nullptr;
    row.emplace_back("Power", a && a->power ? json(*a->power) : json());
    row.emplace_back("PowerSE", a && a->powerSe ? json(*a->powerSe) : json());
    row.emplace_back("Limit", a ? json(a->limit) : json());
    // An unreachable target leaves ControlsNeeded null while Reachable is false; a scenario
    // without a target has null in both.
    row.emplace_back("ControlsNeeded",
                     a && a->needed && a->needed->reachable ? json(a->needed->controls) : json());
    row.emplace_back("Reachable", a && a->needed ? json(a->needed->reachable) : json());
    row.emplace_back("Target", read && q.target ? json(*q.target) : json());
    row.emplace_back("R", optional(difference, q.r));
    const bool sds = read && q.test == PowerTest::Unstandardized;
    row.emplace_back("SdX", optional(sds, q.sdX));
    row.emplace_back("SdY", optional(sds, q.sdY));
    // Replicates and seed describe a simulation, so for an exact answer both stay null even when
    // the user gave them.
    const bool simulated = a != nullptr && a->simulated;
    row.emplace_back("Replicates", simulated ? json(a->replicates) : json());
    row.emplace_back("Seed", simulated ? json(q.seed) : json());
    row.emplace_back("Row", input.row > 0 ? json(input.row) : json());
    row.emplace_back("Status", json(a ? "ok" : "refused"));
    row.emplace_back("Message", json(outcome.message));
    return row;
}

std::string CsvText(const nlohmann::json& value)
{
    if (value.is_null()) {
        return "";
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "TRUE" : "FALSE";
    }
    // Floats must be tested first, because is_number is true for them too. They go through Real,
    // while integers such as the seed are printed digit by digit without passing through a double.
    if (value.is_number_float()) {
        return Real(value.get<double>());
    }
    if (value.is_number()) {
        return value.dump();
    }
    return CsvField(value.get<std::string>());
}

// Thrown when the CSV input as a whole cannot be used. It does not derive from std::exception, so
// it needs the catch of its own in RunPowerCommand. Trouble with a single row goes into that
// scenario's problem instead.
struct PowerUsageError {
    std::string message;
};

// Turns the CSV text into scenarios whose fields are still texts. A bad header throws, since no
// row can be understood without it; a bad row stays in the list with its problem, so the rows
// before it are still answered. A header without rows gives an empty list.
std::vector<ScenarioInput> ReadCsvScenarios(const std::string& text, char separator,
                                            std::ostream& err)
{
    std::istringstream in(text);
    CsvReader reader(in, separator);
    std::vector<std::string> header;
    std::string error;
    const CsvReader::Status headerStatus = reader.Next(header, error);
    if (headerStatus == CsvReader::Status::Error) {
        throw PowerUsageError{"CSV header: " + error};
    }
    if (headerStatus == CsvReader::Status::End) {
        throw PowerUsageError{"the CSV input is empty; its first line must name the columns"};
    }
    std::array<std::optional<std::size_t>, kFieldNames.size()> column{};
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = NormalizedName(header[i]);
        // A blank heading is passed over silently only in the first column; further on it is
        // reported as not used.
        if (name.empty() && i == 0) {
            continue;  // R's row names
        }
        bool known = false;
        for (std::size_t k = 0; k < kFieldNames.size(); ++k) {
            if (NormalizedName(kFieldNames[k]) == name) {
                // Names count as equal after normalization, so "delta-y" beside "DeltaY" is a
                // duplicate too. Refusing it avoids a silent choice between two columns.
                if (column[k]) {
                    throw PowerUsageError{"the CSV header names the column '" + header[i] + "' twice"};
                }
                column[k] = i;
                known = true;
            }
        }
        if (!known) {
            // A quoted heading may contain line breaks; MessageLine keeps the notice on one line.
            err << "peltaro-cli: the CSV column '" << MessageLine(header[i]) << "' is not used\n";
        }
    }
    std::vector<ScenarioInput> scenarios;
    std::vector<std::string> fields;
    for (;;) {
        const CsvReader::Status status = reader.Next(fields, error);
        if (status == CsvReader::Status::End) {
            break;
        }
        // A blank line arrives as one empty field and is skipped when the header has several
        // columns. Under a header with one column it is a real row, whose empty field can be
        // filled from the option.
        if (status == CsvReader::Status::Record && fields.size() == 1 && fields.front().empty() &&
            header.size() > 1) {
            continue;
        }
        ScenarioInput input;
        input.row = reader.RecordLine();
        for (std::size_t k = 0; k < kFieldNames.size(); ++k) {
            // In a short row the missing fields stay empty; the count check below then marks the
            // row.
            if (column[k] && *column[k] < fields.size()) {
                input.given[k] = fields[*column[k]];
            }
        }
        // The reader gives nothing but End after an error, so the malformed row is kept for its
        // message and the loop stops.
        if (status == CsvReader::Status::Error) {
            input.problem = "malformed CSV (" + error + "); the rest of the input is not read";
            scenarios.push_back(std::move(input));
            break;
        }
        // A wrong count means that values may have moved to other columns. An unquoted 0,5 in a
        // comma-separated row, for instance, splits into two fields and makes one too many.
        if (fields.size() != header.size()) {
            input.problem = std::to_string(fields.size()) + " fields where the header has " +
                std::to_string(header.size());
        }
        scenarios.push_back(std::move(input));
    }
    return scenarios;
}

}  // namespace

int RunPowerCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err, char defaultDecimalSeparator)
{
    CLI::App app{"peltaro-cli power: the power of a single-case test, or the controls needed "
                 "for a target power",
                 "peltaro-cli power"};
    app.get_formatter()->column_width(26);
    std::array<std::string, kFieldNames.size()> optionText;
    // Preset for a run without --csv. As the text is never empty, it cannot show whether the user
    // gave --test; the filling of CSV rows below asks the parser instead.
    optionText[0] = "deficit";
    app.add_option("--test", optionText[0],
                   "deficit (default), bayes-deficit, udt (the\nunstandardized difference test) "
                   "rsdt (the\nrevised standardized difference test) or\nbayes-diff (the "
                   "Bayesian discrepancy test),\nboth simulated")
        ->check(CLI::IsMember({"deficit", "bayes-deficit", "udt", "rsdt", "bayes-diff"}));
    app.add_option(
           "--delta", optionText[1],
           "The patient's true deviation on X (the task of a\ndeficit test), in control SDs")
        ->type_name("D");
    app.add_option("--delta-y", optionText[2], "The true deviation on Y (udt)")->type_name("D");
    app.add_option("--r", optionText[3], "Correlation of X and Y in the controls (udt)")
        ->type_name("R");
    app.add_option("--sd-x", optionText[4], "Control SD of X (udt)")->type_name("S");
    app.add_option("--sd-y", optionText[5], "Control SD of Y (udt)")->type_name("S");
    app.add_option("--controls", optionText[6], "The number of controls N")->type_name("N");
    app.add_option("--target", optionText[7], "Or the power to reach, in (0, 1)")->type_name("P");
    app.add_option("--alpha", optionText[8], "Significance level (default 0.05)")->type_name("A");
    app.add_option("--tails", optionText[9],
                   "1 or 2 (default: 1 for a deficit, in the direction\nof delta; 2 for udt)")
        ->type_name("T");
    app.add_option("--replicates", optionText[10], "Simulated power: replicates (default 100000)")
        ->type_name("R");
    app.add_option("--seed", optionText[11], "Simulated power: the seed (default 1)")
        ->type_name("S");
    std::string csvPath;
    std::string fieldSeparator;
    std::string formatName = "report";
    std::string outputPath;
    std::string separatorText;
    std::string languageName;
    app.add_option("--csv", csvPath,
                   "Answer every row of this CSV file of scenarios\n('-' for "
                   "standard input)")
        ->type_name("FILE");
    app.add_option("--sep", fieldSeparator, "Field separator of the CSV input: ',' or ';'")
        ->type_name("C");
    app.add_option("--format", formatName, "Output: report (default), csv or json")
        ->check(CLI::IsMember({"report", "csv", "json"}));
    app.add_option("-o,--output", outputPath, "Write the output to FILE (complete or not at all)")
        ->type_name("FILE");
    app.add_option("--decimal-separator", separatorText,
                   "Decimal separator of the report (default: the\nuser's locale)")
        ->type_name("C");
    AddLanguageOption(app, languageName);
    app.footer(kPowerHelpFooter);

    if (const std::optional<int> ended =
            ParseArguments(app, "peltaro-cli power", args, out, err, kPowerShortUsage)) {
        return *ended;
    }
    const auto usage = [&](const std::string& message) {
        err << "peltaro-cli power: " << message << '\n' << kPowerShortUsage;
        return kExitUsage;
    };
    if (!fieldSeparator.empty() && fieldSeparator != "," && fieldSeparator != ";") {
        return usage("--sep takes ',' or ';'");
    }
    char separator = defaultDecimalSeparator;
    if (app.count("--decimal-separator") > 0) {
        // The size is checked before the first character is read. It also refuses a character that
        // takes several bytes in UTF-8.
        const bool usable =
            separatorText.size() == 1 && IsUsableDecimalSeparator(separatorText[0]);
        if (!usable) {
            return usage("--decimal-separator takes one printable character other than a digit");
        }
        separator = separatorText[0];
    }

    std::vector<ScenarioInput> scenarios;
    bool decimalComma = false;
    if (app.count("--csv") > 0) {
        std::string text;
        if (csvPath == "-") {
            // The input is read whole because HeaderSeparator needs its first line before
            // CsvReader starts from the beginning.
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            std::string reason;
            if (!ReadWholeFile(csvPath, text, reason)) {
                err << "peltaro-cli power: cannot read the CSV file '" << csvPath << "': " << reason
                    << '\n';
                return kExitUsage;
            }
        }
        const char fields = fieldSeparator.empty() ? HeaderSeparator(text) : fieldSeparator.front();
        // A semicolon between fields is taken to mean a comma inside numbers. The header
        // "test;delta;controls" has two semicolons and no comma, so 0,5 in a row reads as 0.5;
        // points are still accepted. Option values that fill a row's gaps are read the same way.
        decimalComma = fields == ';';
        try {
            scenarios = ReadCsvScenarios(text, fields, err);
        } catch (const PowerUsageError& failure) {
            return usage(failure.message);
        }
        // An option fills every field that a row leaves empty.
        for (ScenarioInput& s : scenarios) {
            for (std::size_t k = 0; k < kFieldNames.size(); ++k) {
                // A value in the row wins over the option. Options other than --test have empty
                // texts unless given, so their text alone decides.
                if ((s.given[k].empty() || s.given[k] == "NA") &&
                    (k == 0 ? app.count("--test") > 0 : !optionText[k].empty())) {
                    s.given[k] = optionText[k];
                }
            }
        }
    } else {
        ScenarioInput input;
        input.given = optionText;
        scenarios.push_back(std::move(input));
    }

    const OutputFormat format = formatName == "csv" ? OutputFormat::Csv
        : formatName == "json"                      ? OutputFormat::Json
                                                    : OutputFormat::Report;
    // Nothing is written until every scenario is done, so an output file is replaced in one step.
    std::ostringstream text;
    // ordered_json keeps keys in the order of insertion, which is the order of the CSV columns;
    // the plain json type would sort them.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    if (format == OutputFormat::Csv) {
        text << kCsvHeader << '\n';
    }
    bool anyRefused = false;
    montecarlo::RunControl control;
    // hardware_concurrency may give 0 when the number is unknown; at least one thread is asked
    // for.
    control.threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    // A progress line for simulations, only when standard error is a terminal.
    const bool progress = &err == &std::cerr && isatty(STDERR_FILENO) != 0;
    // control keeps a pointer to this counter, so it lives outside the loop and outlasts every
    // computation.
    std::atomic<std::int64_t> done{0};
    if (progress) {
        control.done = &done;
    }
    for (const ScenarioInput& input : scenarios) {
        // Reset before the watcher starts, so that the previous scenario's count is not shown.
        done = 0;
        std::atomic<bool> finished{false};
        std::thread watcher;
        if (progress) {
            // Polls the counter every 250 ms and prints nothing while it is 0. The flags are
            // atomic because this thread reads them while the scenario runs on the other.
            watcher = std::thread([&] {
                bool shown = false;
                while (!finished.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                    if (done.load() > 0) {
                        err << "\rpeltaro-cli power: " << done.load() << " replicates done"
                            << std::flush;
                        shown = true;
                    }
                }
                if (shown) {
                    // Sixty blanks cover the progress line: its fixed text takes 35 characters, so
                    // a count of 10000000 makes 43.
                    err << "\r" << std::string(60, ' ') << "\r" << std::flush;
                }
            });
        }
        const ScenarioOutcome outcome = RunScenario(input, decimalComma, control);
        // The watcher is joined before anything else goes to err, so the progress line is gone by
        // then and the two threads do not write at once. As the watcher sees the flag only after
        // its sleep, the join can take up to about 250 ms.
        finished = true;
        if (watcher.joinable()) {
            watcher.join();
        }
        // Covers both a refused request and a computation that threw; either one changes the exit
        // status at the end.
        if (!outcome.answer) {
            anyRefused = true;
            err << "peltaro-cli power: "
                << (input.row > 0 ? "row " + std::to_string(input.row) + ": " : "")
                << MessageLine(outcome.message) << '\n';
        }
        switch (format) {
        case OutputFormat::Report:
            // A refused scenario adds no line to the report. The CSV and JSON outputs keep an
            // entry for it, with its status and message.
            if (outcome.answer) {
                for (const std::string& line :
                     PowerReportLines(outcome.request, *outcome.answer, separator,
                                      LanguageNamed(languageName))) {
                    text << line << '\n';
                }
            }
            break;
        case OutputFormat::Csv: {
            bool first = true;
            for (const auto& [name, value] : OutputFields(input, outcome)) {
                text << (first ? "" : ",") << CsvText(value);
                first = false;
            }
            text << '\n';
            break;
        }
        case OutputFormat::Json: {
            nlohmann::ordered_json object;
            for (const auto& [name, value] : OutputFields(input, outcome)) {
                object[name] = value;
            }
            array.push_back(object);
            break;
        }
        }
    }
    if (format == OutputFormat::Json) {
        text << array.dump(2) << '\n';
    }
    // "-" as the output name means standard output, as it means standard input for --csv.
    if (!outputPath.empty() && outputPath != "-") {
        const std::string reason = WriteFileAtomically(outputPath, text.str());
        if (!reason.empty()) {
            err << "peltaro-cli power: cannot write '" << outputPath << "': " << reason << '\n';
            return kExitUsage;
        }
    } else {
        out << text.str();
        if (!out) {
            err << "peltaro-cli power: cannot write the output\n";
            return kExitUsage;
        }
    }
    // A refused row affects only the status: the output has been written by now and holds the
    // other answers. Unusable input and failed writes have returned kExitUsage before this point.
    return anyRefused ? kExitBadRow : kExitOk;
}

}  // namespace peltaro::cli
