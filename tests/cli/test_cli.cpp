// peltaro-cli, driven in-process through RunCli, plus the built binary for the locale default.
// The expected reports are the analysis's own (BuildReportLines over ComputeAnalysis, whose
// digits the analysis tests check against an independent replica); here the point is that the
// tool prints exactly those lines, accumulates them like the results window, names rows and
// fields in its messages and keeps its exit statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "analysis/analysis.h"
#include "app/program_texts.h"
#include "cli/cli_app.h"

namespace peltaro {
namespace {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

CliRun RunTool(const std::vector<std::string>& args, const std::string& input = "",
           char defaultSeparator = '.')
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = cli::RunCli(args, in, out, err, defaultSeparator);
    run.out = out.str();
    run.err = err.str();
    return run;
}

class SilentFeedback final : public UserFeedback {
public:
    void ShowWarning(const std::string&) override {}
    void Beep() override {}
};

ComputeRequest Request(const std::vector<std::string>& texts, TestChoice choice, char separator,
                       const std::vector<std::string>& notes = {})
{
    ComputeRequest request;
    for (std::size_t k = 0; k < kInputSlots; ++k) {
        request.inputs[k] = InputField{texts[k], std::string(InputCaptions[k]), true};
    }
    request.noteCaption = std::string(NoteCaption);
    request.noteLines = notes;
    request.testChoice = choice;
    request.programTitle = std::string(ProgramTitle);
    request.decimalSeparator = separator;
    return request;
}

// The text the results window holds after the given reports, lines ended by "\n".
std::string WindowText(const std::vector<ComputeRequest>& requests)
{
    std::string text;
    bool empty = true;
    for (const ComputeRequest& request : requests) {
        SilentFeedback feedback;
        const CaseReading reading = ReadCaseRecord(request);
        const AnalysisResult result =
            ComputeAnalysis(reading.Record, request.testChoice, feedback);
        for (const std::string& line : BuildReportLines(request, result, empty)) {
            text += line + "\n";
        }
        empty = false;
    }
    return text;
}

const std::vector<std::string> kTypical = {"100", "15", "98", "12", "0.6", "20", "80", "95"};

std::vector<std::string> Args(std::vector<std::string> options,
                              const std::vector<std::string>& values)
{
    options.insert(options.end(), values.begin(), values.end());
    return options;
}

TEST(PeltaroCli, TypicalCasePrintsTheCompleteReportForBothTests)
{
    const CliRun rsdt = RunTool(Args({"--decimal-separator", "."}, kTypical));
    EXPECT_EQ(rsdt.status, 0);
    EXPECT_EQ(rsdt.err, "");
    EXPECT_EQ(rsdt.out, WindowText({Request(kTypical, TestChoice::RevisedStandardized, '.')}));
    EXPECT_NE(rsdt.out.find("\n del paziente = 13.611138%  \n"), std::string::npos);
    EXPECT_NE(rsdt.out.find("\n paziente nel compito X = 10.437437% (95% CI = 2.669559% to "
                            "23.684039% )\n"),
              std::string::npos);

    const CliRun udt = RunTool(Args({"--test", "udt", "--decimal-separator", ","}, kTypical));
    EXPECT_EQ(udt.status, 0);
    EXPECT_EQ(udt.out, WindowText({Request(kTypical, TestChoice::Unstandardized, ',')}));
    EXPECT_NE(udt.out.find("\n del paziente =9,782720% (95% CI = 2,375101% to 22,708237% )\n"),
              std::string::npos);
    EXPECT_EQ(std::count(udt.out.begin(), udt.out.end(), '\n'), 38);
    EXPECT_EQ(udt.out.substr(udt.out.size() - 88),
              " RISULTATO: il paziente non rispecchia i criteri di una dissociazione forte o "
              "classica \n");
}

TEST(PeltaroCli, DefaultSeparatorAndValuesAfterDoubleDash)
{
    const std::vector<std::string> texts = {"-.5", "1", "0", "1", "0", "10", "-2", "0"};
    const CliRun run = RunTool(Args({"--"}, texts), "", ',');
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, WindowText({Request(texts, TestChoice::RevisedStandardized, ',')}));
    EXPECT_NE(run.out.find(" Media del campione di controllo al Test X= -.5\n"), std::string::npos);
    EXPECT_NE(run.out.find("punti z = -1,500\n"), std::string::npos);
}

TEST(PeltaroCli, CsvRowsAccumulateLikeTheResultsWindow)
{
    // Columns in another order, quoted fields, a note over two lines, CR LF line ends, an
    // unused column and a blank line.
    const std::string csv =
        "id,note,patientY,patientX,N,r,sdY,meanY,sdX,meanX,age\r\n"
        "P01,\"Primo paziente, \"\"afasia\"\"\r\nseconda riga\",95,80,20,0.6,12,98,15,100,71\r\n"
        "\r\n"
        "P02,,99,70,20,0.6,12,98,15,100,64\r\n";
    const CliRun run = RunTool({"--csv", "-", "--test", "udt", "--decimal-separator", "."}, csv);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "peltaro-cli: the CSV column 'age' is not used\n");
    const std::vector<std::string> second = {"100", "15", "98", "12", "0.6", "20", "70", "99"};
    EXPECT_EQ(run.out,
              WindowText({Request(kTypical, TestChoice::Unstandardized, '.',
                                  {"Primo paziente, \"afasia\"", "seconda riga"}),
                          Request(second, TestChoice::Unstandardized, '.')}));
    EXPECT_NE(run.out.find("\n Note: Primo paziente, \"afasia\"\n               seconda riga\n \n"),
              std::string::npos);
    EXPECT_NE(run.out.find("\n------------------------------------\n\nPELTARO_it.EXE"),
              std::string::npos);
}

TEST(PeltaroCli, BadRowsNameRowAndFieldAndTheOthersStillRun)
{
    const std::string csv =
        "meanX,sdX,meanY,sdY,r,N,patientX,patientY,id\n"
        "100,15,98,12,0.6,20,80,95,A\n"
        "100,0,98,12,0.6,20,80,95,B\n"
        "100,15,98,12,0.6,2.5,80,95,\n"
        "100,15,98,12,0.6,20, -80,95,D\n"
        "100,15,98,12,0.6,20,80\n"
        "100,15,98,12,0.6,20,80,95,F\n";
    const CliRun run = RunTool({"--csv", "-", "--decimal-separator", ","}, csv);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "peltaro-cli: row 3 (id B), field sdX: Errore di input (  Deviazione standard del "
              "campione di controllo al Test X:  0,000  ) Le deviazioni standard devono avere un "
              "valore positivo.\n"
              "peltaro-cli: row 4, field N: Errore di input (  Numerosità del campione di "
              "controllo:  2,500  ) Il calore per la numerosità del campione deve essere un numero "
              "intero maggiore di 2.\n"
              "peltaro-cli: row 5 (id D), field patientX: Errore di input (  Punteggio del "
              "soggetto al test X:   -80  ) Inserire solo dati numerici.\n"
              "peltaro-cli: row 6: 7 fields where the header has 9\n");
    // Rows 2 and 7 ran: two reports, the second after the separator.
    EXPECT_EQ(run.out, WindowText({Request(kTypical, TestChoice::RevisedStandardized, ','),
                                   Request(kTypical, TestChoice::RevisedStandardized, ',')}));
}

TEST(PeltaroCli, UnusableInputsAreRefusedWithoutNanOrInfinity)
{
    const CliRun overflow =
        RunTool(Args({}, {std::string(400, '9'), "15", "98", "12", "0.6", "20", "80", "95"}));
    EXPECT_EQ(overflow.status, 1);
    EXPECT_EQ(overflow.out, "");
    EXPECT_EQ(overflow.err, "peltaro-cli: case: Floating point overflow.\n");

    // An observed value far beyond what the non-central t can evaluate: the library's
    // argument error, the row skipped, the next one run.
    const std::string csv = "meanX,sdX,meanY,sdY,r,N,patientX,patientY\n"
                            "100,1,100,1,0.5,999999,0,100\n"
                            "100,15,98,12,0.6,20,80,95\n";
    const CliRun argument = RunTool({"--csv", "-", "--format", "csv"}, csv);
    EXPECT_EQ(argument.status, 1);
    EXPECT_EQ(argument.err, "peltaro-cli: row 2: Argument of the incomplete gamma function "
                            "exceeds 2147483647.\n");
    EXPECT_EQ(std::count(argument.out.begin(), argument.out.end(), '\n'), 2);
    EXPECT_EQ(argument.out.find("nan"), std::string::npos);
    EXPECT_EQ(argument.out.find("inf"), std::string::npos);
}

TEST(PeltaroCli, CsvAndJsonCarryEveryFieldAtFullPrecision)
{
    SilentFeedback feedback;
    const CaseRecord record{100, 15, 98, 12, 0.6, 20, 80, 95};
    const AnalysisResult udt = ComputeAnalysis(record, TestChoice::Unstandardized, feedback);
    const AnalysisResult rsdt = ComputeAnalysis(record, TestChoice::RevisedStandardized, feedback);

    const CliRun csv = RunTool(Args({"--format", "csv", "--test", "udt"}, kTypical));
    EXPECT_EQ(csv.status, 0);
    std::istringstream lines(csv.out);
    std::string header;
    std::string row;
    std::getline(lines, header);
    std::getline(lines, row);
    EXPECT_EQ(header, "row,id,ZX,ZY,DiffT,DiffDf,DiffPTwoTailed,DiffPOneTailed,DiffPercent,"
                      "HasDiffInterval,DiffLower,DiffUpper,DeficitX.T,DeficitX.Df,"
                      "DeficitX.POneTailed,DeficitX.Percent,DeficitX.Lower,DeficitX.Upper,"
                      "DeficitY.T,DeficitY.Df,DeficitY.POneTailed,DeficitY.Percent,"
                      "DeficitY.Lower,DeficitY.Upper,Verdict");
    std::vector<std::string> cells;
    std::stringstream split(row);
    for (std::string cell; std::getline(split, cell, ',');) {
        cells.push_back(cell);
    }
    ASSERT_EQ(cells.size(), 25U);
    EXPECT_EQ(cells[0], "1");
    EXPECT_EQ(cells[1], "");
    EXPECT_EQ(std::stod(cells[4]), udt.DiffT);  // %.17g reads back to the same double
    EXPECT_EQ(std::stod(cells[10]), udt.DiffLower);
    EXPECT_EQ(std::stod(cells[17]), udt.DeficitX.Upper);
    EXPECT_EQ(cells[12], "-1.3012000972647109");
    EXPECT_EQ(cells[24], "Neither");

    const std::string input = "id,meanX,sdX,meanY,sdY,r,N,patientX,patientY\n"
                              "\"P\"\"07\",100,15,98,12,0.6,20,80,95\n";
    const CliRun json = RunTool({"--csv", "-", "--format", "json"}, input);
    EXPECT_EQ(json.status, 0);
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed.size(), 1U);
    const nlohmann::json& c = parsed[0];
    EXPECT_EQ(c["row"], 2);
    EXPECT_EQ(c["id"], "P\"07");
    EXPECT_EQ(c["DiffT"].get<double>(), rsdt.DiffT);
    EXPECT_EQ(c["DiffPTwoTailed"].get<double>(), rsdt.DiffPTwoTailed);
    EXPECT_FALSE(c["HasDiffInterval"].get<bool>());
    EXPECT_TRUE(c["DiffLower"].is_null());
    EXPECT_EQ(c["DeficitY"]["Lower"].get<double>(), rsdt.DeficitY.Lower);
    EXPECT_EQ(c["DeficitX"]["Df"], 19);
    EXPECT_EQ(c["Verdict"], "Neither");

    EXPECT_EQ(RunTool({"--csv", "-", "--format", "json"}, "meanX,sdX,meanY,sdY,r,N,patientX,patientY\n")
                  .out,
              "[]\n");
}

TEST(PeltaroCli, UsageErrorsExitWithTwoAndAShortHelp)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"1", "2", "3", "4", "5", "6", "7"},
        Args({"--csv", "-"}, kTypical),
        Args({"--test", "sdt"}, kTypical),
        Args({"--format", "xml"}, kTypical),
        Args({"--decimal-separator", "ab"}, kTypical),
        Args({"--decimal-separator", "5"}, kTypical),
        Args({"--bogus"}, kTypical),
        {"--csv", "/nonexistent/cases.csv"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? std::string("(none)") : args.front());
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: peltaro-cli"), std::string::npos);
    }
    const char* const headers[] = {
        "",
        "meanX,sdX,meanY,sdY,r,N,patientX\n1,1,1,1,0,5,1\n",
        "meanX,sdX,meanY,sdY,r,N,patientX,patientY,meanX\n",
        "\"meanX,sdX\n",
    };
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        const CliRun run = RunTool({"--csv", "-"}, header);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_NE(RunTool({"--csv", "-"}, headers[1]).err.find("lacks the column(s) patientY"),
              std::string::npos);
}

TEST(PeltaroCli, MalformedCsvStopsWithARowMessage)
{
    const std::string csv = "meanX,sdX,meanY,sdY,r,N,patientX,patientY\n"
                            "100,15,98,12,0.6,20,80,95\n"
                            "100,15,98,12,0.6,20,\"80,95\n";
    const CliRun run = RunTool({"--csv", "-", "--format", "csv"}, csv);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2);
    EXPECT_EQ(run.err, "peltaro-cli: row 3: malformed CSV (quoted field not closed before the end "
                       "of the input); the rest of the input is not read\n");
}

TEST(PeltaroCli, HelpDescribesColumnsNotesAndExitStatuses)
{
    const CliRun run = RunTool({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("meanX,sdX,meanY,sdY,r,N,patientX,patientY"), std::string::npos);
    EXPECT_NE(run.out.find("long lines are not wrapped"), std::string::npos);
    EXPECT_NE(run.out.find("Exit status"), std::string::npos);
}

// The built program: the decimal separator defaults to the one of the user's locale.
std::string RunBinary(const std::string& environment)
{
    const std::string command = environment + " '" PELTARO_CLI_PATH
                                "' 100 15 98 12 0.6 20 80 95 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0);
    return output;
}

TEST(PeltaroCliProgram, DecimalSeparatorFollowsTheLocale)
{
    const std::string italian = RunBinary("env LC_ALL=it_IT.UTF-8");
    EXPECT_EQ(italian, WindowText({Request(kTypical, TestChoice::RevisedStandardized, ',')}));
    const std::string plain = RunBinary("env LC_ALL=C");
    EXPECT_EQ(plain, WindowText({Request(kTypical, TestChoice::RevisedStandardized, '.')}));
}

}  // namespace
}  // namespace peltaro
