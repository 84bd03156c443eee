// "peltaro-cli power", driven in-process: the report lines, the CSV and JSON rows (one per
// scenario, in order), messages naming the row and the field, exit statuses, and the old
// command line left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "analysis/power.h"
#include "cli/cli_app.h"
#include "cli_run.h"

namespace peltaro {
namespace {

using testing::CliRun;
using testing::RunTool;

// Puts the subcommand first, where the tool expects it, and runs the tool in-process. The input
// string serves as standard input for "--csv -". The separator defaults to a point; the report
// tests pass a comma to get figures such as 0,594.
CliRun Power(std::vector<std::string> args, const std::string& input = "", char separator = '.')
{
    args.insert(args.begin(), "power");
    return RunTool(args, input, separator);
}

// Splits on newlines and drops them, so a final newline adds no empty last element and an empty
// text gives an empty vector. Blank lines inside the text are kept, and would therefore show up in
// a comparison.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(PowerCommand, ReportLinesInTheReportsRegister)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    // With unlimited controls the one-tailed power is Phi(|delta| - 1.645): Phi(0.355) = 0.639 for
    // -2 and Phi(0.855) = 0.804 for -2.5. A target of 0.80 is thus out of reach for the first and
    // needs 218 controls for the second. The target 0.638758 lies so close under the limit 0.639
    // that the search stops at 100000 controls, which has its own wording. It also shows a target
    // keeping four decimals, where 0.8 prints as 0,80.
    const std::vector<Case> cases = {
        {{"--delta", "-2", "--controls", "20"},
         {" Potenza del test per il deficit (scarto atteso = -2,00 DS, N = 20, alfa = 0,05, una "
          "coda) = 0,594 (limite con infiniti controlli = 0,639)"}},
        {{"--delta", "-2", "--target", "0.80"},
         {" Potenza del test per il deficit (scarto atteso = -2,00 DS, alfa = 0,05, una coda): "
          "limite con infiniti controlli = 0,639",
          " Controlli necessari per una potenza di 0,80: non raggiungibile (limite 0,639)"}},
        {{"--delta", "-2.5", "--target", "0.8"},
         {" Potenza del test per il deficit (scarto atteso = -2,50 DS, alfa = 0,05, una coda): "
          "limite con infiniti controlli = 0,804",
          " Controlli necessari per una potenza di 0,80: 218 (potenza = 0,800)"}},
        {{"--delta", "-2", "--target", "0.638758"},
         {" Potenza del test per il deficit (scarto atteso = -2,00 DS, alfa = 0,05, una coda): "
          "limite con infiniti controlli = 0,639",
          " Controlli necessari per una potenza di 0,6388: oltre 100000 (potenza con 100000 "
          "controlli = 0,639, limite 0,639)"}},
        {{"--test", "udt", "--delta", "-2", "--delta-y", "0", "--r", "0.5", "--sd-x", "15",
          "--sd-y", "12", "--controls", "20", "--alpha", "0.01"},
         {" Potenza del test della differenza non standardizzata (scarti attesi X = -2,00 DS e "
          "Y = 0,00 DS, r = 0,50, DS X = 15,00 e DS Y = 12,00, N = 20, alfa = 0,01, due code) = "
          "0,265 (limite con infiniti controlli = 0,347)"}},
    };
    for (const Case& c : cases) {
        const CliRun run = Power(c.args, "", ',');
        EXPECT_EQ(run.status, cli::kExitOk) << run.err;
        // Compares the whole list of lines, so an extra or missing line fails as well as a changed
        // one.
        EXPECT_EQ(Lines(run.out), c.lines);
    }
}

// --language en: the same lines in English, every number and separator as in Italian;
// --language fr is refused by name.
TEST(PowerCommand, EnglishReportLines)
{
    // An empty list of lines marks the simulated case, whose two outputs are checked apart in the
    // loop.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{"--delta", "-2", "--controls", "20"},
         {" Power of the deficit test (expected deviation = -2,00 SD, N = 20, alpha = 0,05, "
          "one-tailed) = 0,594 (limit with unlimited controls = 0,639)"}},
        {{"--delta", "-2", "--target", "0.80"},
         {" Power of the deficit test (expected deviation = -2,00 SD, alpha = 0,05, one-tailed): "
          "limit with unlimited controls = 0,639",
          " Controls needed for a power of 0,80: not reachable (limit 0,639)"}},
        {{"--delta", "-2.5", "--target", "0.8"},
         {" Power of the deficit test (expected deviation = -2,50 SD, alpha = 0,05, one-tailed): "
          "limit with unlimited controls = 0,804",
          " Controls needed for a power of 0,80: 218 (power = 0,800)"}},
        {{"--delta", "-2", "--target", "0.638758"},
         {" Power of the deficit test (expected deviation = -2,00 SD, alpha = 0,05, one-tailed): "
          "limit with unlimited controls = 0,639",
          " Controls needed for a power of 0,6388: more than 100000 (power with 100000 "
          "controls = 0,639, limit 0,639)"}},
        {{"--test", "udt", "--delta", "-2", "--delta-y", "0", "--r", "0.5", "--sd-x", "15",
          "--sd-y", "12", "--controls", "20", "--alpha", "0.01"},
         {" Power of the unstandardized difference test (expected deviations X = -2,00 SD and "
          "Y = 0,00 SD, r = 0,50, SD X = 15,00 and SD Y = 12,00, N = 20, alpha = 0,01, "
          "two-tailed) = 0,265 (limit with unlimited controls = 0,347)"}},
        {{"--test", "rsdt", "--delta", "-2", "--delta-y", "0", "--r", "0.6", "--controls", "20",
          "--replicates", "2000", "--seed", "7"},
         {}},  // checked below against the Italian run
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The language is added to a copy, leaving c.args as it was for the Italian run further
        // down.
        args.insert(args.end(), {"--language", "en"});
        const CliRun run = Power(args, "", ',');
        EXPECT_EQ(run.status, cli::kExitOk) << run.err;
        if (!c.lines.empty()) {
            EXPECT_EQ(Lines(run.out), c.lines);
            continue;
        }
        // A simulated test: the same digits as the Italian line, the words in English.
        const CliRun italian = Power(c.args, "", ',');
        // The standard error follows from the printed power: sqrt(0.544 * 0.456 / 2000) = 0.011.
        // Both runs use seed 7, so the English line must show the same figures; a change to the
        // simulation's draws would alter both expected texts.
        EXPECT_EQ(Lines(italian.out),
                  std::vector<std::string>{
                      " Potenza del test rivisto della differenza standardizzata (scarti attesi "
                      "X = -2,00 DS e Y = 0,00 DS, r = 0,60, N = 20, alfa = 0,05, due code; "
                      "simulata con 2000 repliche, seme = 7) = 0,544 (errore standard 0,011) "
                      "(limite con infiniti controlli = 0,609)"});
        EXPECT_EQ(Lines(run.out),
                  std::vector<std::string>{
                      " Power of the revised standardized difference test (expected deviations "
                      "X = -2,00 SD and Y = 0,00 SD, r = 0,60, N = 20, alpha = 0,05, two-tailed; "
                      "simulated with 2000 replicates, seed = 7) = 0,544 (standard error 0,011) "
                      "(limit with unlimited controls = 0,609)"});
    }
    const CliRun refused = Power({"--delta", "-2", "--controls", "20", "--language", "fr"});
    EXPECT_EQ(refused.status, cli::kExitUsage);
    // rfind with position 0 can match only at the start, so this asks that the message begin with
    // the command and the option's name.
    EXPECT_EQ(refused.err.rfind("peltaro-cli power: --language: ", 0), 0u) << refused.err;
    EXPECT_TRUE(refused.out.empty());
}

// The CSV has no columns for r and the SDs, so the command line supplies them to the scenarios
// that need them. Rows are numbered with the header as row 1: the first scenario is row 2 and the
// refused one, with 2 controls, is row 5.
TEST(PowerCommand, CsvScenariosOneRowOutEach)
{
    const std::string input = "test,delta,delta-y,controls,target\n"
                              "deficit,-2,,20,\n"
                              "udt,-1,1,,0.8\n"
                              "deficit,-2.5,,NA,0.8\n"
                              "deficit,-2,,2,\n"
                              "bayes-deficit,-2,,20,\n";
    const CliRun run =
        Power({"--csv", "-", "--format", "csv", "--r", "0.5", "--sd-x", "1", "--sd-y", "1"}, input);
    // One refused row decides the exit status, although the other four scenarios are still
    // computed and written.
    EXPECT_EQ(run.status, cli::kExitBadRow);
    EXPECT_EQ(run.err,
              "peltaro-cli power: row 5: controls must be a whole number from 3 to 100000\n");
    const std::vector<std::string> lines = Lines(run.out);
    // The header plus one line for each of the five scenarios, the refused one included. The lines
    // are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0],
              "Test,Delta,DeltaY,Controls,Alpha,Tails,Power,PowerSE,Limit,ControlsNeeded,"
              "Reachable,Target,R,SdX,SdY,Replicates,Seed,Row,Status,Message");
    // Only the leading digits of the power are compared, which leaves the last ones free to vary.
    EXPECT_EQ(lines[1].rfind("deficit,-2,,20,0.05,1,0.59358304492", 0), 0u) << lines[1];
    // The difference has SD sqrt(1 + 1 - 2 * 0.5) = 1 and an expected value of -2, so its
    // two-tailed limit is about Phi(2 - 1.96) = 0.516. That is below the target 0.8, hence FALSE.
    // Replicates and Seed are empty because this test is not simulated.
    EXPECT_NE(lines[2].find(",FALSE,0.8,0.5,1,1,,,3,ok,"), std::string::npos) << lines[2];
    // NA in the controls column counts as not given, so the row is solved for its target instead.
    EXPECT_NE(lines[3].find(",218,TRUE,0.8,"), std::string::npos) << lines[3];
    // A refused row keeps its test name, row number, status and message, and leaves every other
    // column empty, including those the command line had supplied.
    EXPECT_EQ(lines[4],
              "deficit,,,,,,,,,,,,,,,,,5,refused,controls must be a whole number from 3 to 100000");
    // The Bayesian deficit test's p is the deficit test's, so is its power.
    std::string deficitRow = lines[1];
    // Turns the deficit line into the line expected for the Bayesian test by changing only the
    // test name and the row number, from 2 to 6. All the other fields then have to match exactly.
    // The 5 is the length of ",2,ok".
    deficitRow.replace(0, deficitRow.find(','), "bayes-deficit");
    deficitRow.replace(deficitRow.rfind(",2,ok"), 5, ",6,ok");
    EXPECT_EQ(lines[5], deficitRow);
}

TEST(PowerCommand, JsonCarriesTheSameFields)
{
    const CliRun run = Power({"--delta", "-2.5", "--target", "0.8", "--format", "json"});
    ASSERT_EQ(run.status, cli::kExitOk) << run.err;
    const nlohmann::json rows = nlohmann::json::parse(run.out);
    // A single scenario still gives an array, with one element.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["ControlsNeeded"], 218);
    EXPECT_EQ(rows[0]["Reachable"], true);
    // When a target is given, Controls stays null and the answer is in ControlsNeeded. Power is
    // then the power reached with those 218 controls, 0.800006, just above the target and below
    // the limit 0.8038.
    EXPECT_TRUE(rows[0]["Controls"].is_null());
    EXPECT_NEAR(rows[0]["Power"].get<double>(), 0.80000645014308399, 1e-10);
    EXPECT_NEAR(rows[0]["Limit"].get<double>(), 0.80376494001549377, 1e-12);
}

TEST(PowerCommand, RefusalsNameTheField)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The smallest number of controls depends on the test: 2 is refused for the deficit test,
    // which takes 3 or more, while 3 is already too few for udt, which starts at 4. Both ends of
    // the target's range are excluded, since 0 and 1 are each refused. With r = 1 and equal SDs
    // the difference would have variance 1 + 1 - 2 = 0, leaving nothing to divide by.
    const std::vector<Case> cases = {
        {{"--delta", "-2", "--controls", "20", "--alpha", "0.6"}, "alpha must lie above 0"},
        {{"--delta", "-2", "--controls", "2"}, "controls must be a whole number from 3"},
        {{"--delta", "-2", "--controls", "20.5"}, "controls must be a whole number"},
        {{"--delta", "-2", "--target", "1"}, "target must lie strictly between 0 and 1"},
        {{"--delta", "-2", "--target", "0"}, "target must lie strictly between 0 and 1"},
        {{"--delta", "-2"}, "controls (N) or target"},
        {{"--delta", "x", "--controls", "20"}, "delta must be a number"},
        {{"--controls", "20"}, "delta must be given"},
        {{"--test", "udt", "--delta", "-2", "--delta-y", "0", "--r", "1", "--sd-x", "1", "--sd-y",
          "1", "--controls", "20"},
         "r must lie strictly between -1 and 1"},
        {{"--test", "udt", "--delta", "-2", "--delta-y", "0", "--r", "0.3", "--sd-x", "1", "--sd-y",
          "1", "--controls", "3"},
         "controls must be a whole number from 4"},
        {{"--delta", "-2", "--controls", "20", "--tails", "3"}, "tails must be 1 or 2"},
    };
    for (const Case& c : cases) {
        const CliRun run = Power(c.args);
        EXPECT_EQ(run.status, cli::kExitBadRow) << c.message;
        // The message must follow the command's prefix directly: a scenario given by options has
        // no row number, unlike one read from a CSV.
        EXPECT_NE(run.err.find("peltaro-cli power: " + c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // An unknown format is a mistake in the command itself, so it has the usage status and not
    // that of a refused scenario.
    EXPECT_EQ(Power({"--delta", "-2", "--controls", "20", "--format", "xml"}).status,
              cli::kExitUsage);
}

TEST(PowerCommand, RevisedTestIsSimulatedReproducibly)
{
    // The order matters to the code below: the seed's value must stay last, and the format,
    // replicates and seed options must remain the final six elements.
    const std::vector<std::string> args = {"--test",     "rsdt", "--delta",    "-2",
                                           "--delta-y",  "0",    "--r",        "0.6",
                                           "--controls", "20",   "--format",   "json",
                                           "--replicates", "20000", "--seed", "5"};
    const CliRun first = Power(args);
    ASSERT_EQ(first.status, cli::kExitOk) << first.err;
    // Equal arguments must give identical text, so the simulation may depend on nothing but its
    // inputs and the seed.
    EXPECT_EQ(Power(args).out, first.out);
    const nlohmann::json row = nlohmann::json::parse(first.out)[0];
    EXPECT_EQ(row["Replicates"], 20000);
    EXPECT_EQ(row["Seed"], 5);
    const double power = row["Power"].get<double>();
    // The standard error is that of a simulated proportion, sqrt(p(1 - p) / n). With a power near
    // 0.54 and 20000 replicates it is about 0.0035. The tight tolerance requires the JSON to carry
    // both figures unrounded.
    EXPECT_NEAR(row["PowerSE"].get<double>(), std::sqrt(power * (1 - power) / 20000), 1e-15);
    // Power with unlimited controls: Phi(z_0.025 + 2 / sqrt(0.8)) + Phi(z_0.025 - 2 / sqrt(0.8)).
    EXPECT_NEAR(row["Limit"].get<double>(), 0.6087794846454570, 1e-12);
    // Estimating the mean and the SDs from only 20 controls costs power, so the result must stay
    // below the limit.
    EXPECT_LT(power, row["Limit"].get<double>());

    std::vector<std::string> other = args;
    // Replaces the seed's value, the last element, and leaves the other arguments alone.
    other.back() = "6";
    EXPECT_NE(Power(other).out, first.out);

    // Drops the last six elements, that is the format, the replicates and the seed, then puts the
    // replicates back. The run therefore prints the report with the default seed, which the
    // expected text gives as 1.
    std::vector<std::string> report(args.begin(), args.end() - 6);
    report.insert(report.end(), {"--replicates", "20000"});
    const CliRun lines = Power(report, "", ',');
    EXPECT_NE(lines.out.find("(scarti attesi X = -2,00 DS e Y = 0,00 DS, r = 0,60, N = 20, alfa "
                             "= 0,05, due code; simulata con 20000 repliche, seme = 1) = "),
              std::string::npos)
        << lines.out;
    // Only the first decimals are fixed: an error of about 0.0035 starts with 0,00 whatever the
    // exact simulated power.
    EXPECT_NE(lines.out.find("(errore standard 0,00"), std::string::npos) << lines.out;

    // The revised test accepts a number of controls but not a target. Asking for one is refused as
    // a bad scenario, with the message naming the field.
    const CliRun target = Power({"--test", "rsdt", "--delta", "-2", "--delta-y", "0", "--r",
                                 "0.6", "--target", "0.8"});
    EXPECT_EQ(target.status, cli::kExitBadRow);
    EXPECT_NE(target.err.find("peltaro-cli power: target: the controls needed are searched only"),
              std::string::npos)
        << target.err;
    const CliRun replicates =
        Power({"--test", "rsdt", "--delta", "-2", "--delta-y", "0", "--r", "0.6", "--controls",
               "20", "--replicates", "10"});
    // Ten replicates fall below the minimum of 1000, and the message states that bound.
    EXPECT_NE(replicates.err.find("replicates must be a whole number from 1000"),
              std::string::npos)
        << replicates.err;
}

}  // namespace
}  // namespace peltaro
