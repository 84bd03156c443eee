// peltaro-cli, driven in-process through RunCli, plus the built binary for the locale default
// and the output file.
// The expected reports are the analysis's own (BuildReportLines over ComputeAnalysis, whose
// digits the analysis tests check against an independent replica); here the point is that the
// tool prints exactly those lines, accumulates them like the results window, names rows and
// fields in its messages and keeps its exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "analysis/analysis.h"
#include "cli/case_request.h"
#include "cli/cli_app.h"
#include "cli_run.h"

namespace peltaro {
namespace {

using testing::CliRun;
using testing::kTypical;
using testing::RunTool;

class SilentFeedback final : public UserFeedback {
public:
    void ShowWarning(const std::string&) override {}
    void Beep() override {}
};

ComputeRequest Request(const std::vector<std::string>& texts, TestChoice choice, char separator,
                       const std::vector<std::string>& notes = {})
{
    std::array<std::string, kInputSlots> inputs;
    std::copy(texts.begin(), texts.end(), inputs.begin());
    return cli::CaseRequest(inputs, notes, choice, separator);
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

// The English report of the example worksheet, against a fixture written and checked by hand
// line by line beside the Italian one; --language it is the default output byte for byte;
// the messages, CSV and JSON are the same in both languages.
TEST(PeltaroCli, LanguageChoosesTheReportsWords)
{
    std::ifstream file(std::string(PELTARO_CLI_FIXTURES) + "/example_report_en.txt",
                       std::ios::binary);
    ASSERT_TRUE(file) << "fixture missing";
    const std::string fixture{std::istreambuf_iterator<char>(file), {}};
    const auto lines = [](const std::string& text) {
        std::vector<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            all.push_back(line);
        }
        return all;
    };
    const CliRun english = RunTool(Args({"--language", "en", "--decimal-separator", "."}, kTypical));
    EXPECT_EQ(english.status, 0);
    EXPECT_EQ(english.err, "");
    const std::vector<std::string> expected = lines(fixture);
    const std::vector<std::string> actual = lines(english.out);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
    }
    EXPECT_EQ(english.out, fixture);

    for (const char* test : {"rsdt", "udt"}) {
        SCOPED_TRACE(test);
        const CliRun plain = RunTool(Args({"--test", test}, kTypical), "", ',');
        const CliRun italian = RunTool(Args({"--test", test, "--language", "it"}, kTypical), "", ',');
        EXPECT_EQ(italian.out, plain.out);
        // Line for line the same layout: as many lines, each English line holding the
        // Italian one's numbers.
        const CliRun en = RunTool(Args({"--test", test, "--language", "en"}, kTypical), "", ',');
        EXPECT_EQ(lines(en.out).size(), lines(plain.out).size());
        for (const char* format : {"csv", "json"}) {
            EXPECT_EQ(RunTool(Args({"--test", test, "--format", format, "--language", "en"},
                                   kTypical))
                          .out,
                      RunTool(Args({"--test", test, "--format", format}, kTypical)).out)
                << format;
        }
    }

    // A refused value and a library error keep their texts.
    const std::string csv = "meanX,sdX,meanY,sdY,r,N,patientX,patientY\n"
                            "100,1,100,1,0.5,999999,0,100\n"
                            "100,,98,12,0.6,20,80,95\n";
    const CliRun italianErrors = RunTool({"--csv", "-"}, csv);
    const CliRun englishErrors = RunTool({"--csv", "-", "--language", "en"}, csv);
    EXPECT_EQ(englishErrors.status, 1);
    EXPECT_EQ(englishErrors.err, italianErrors.err);
    EXPECT_NE(englishErrors.err.find("Argument of the incomplete gamma function exceeds "
                                     "2147483647."),
              std::string::npos);

    const CliRun refused = RunTool(Args({"--language", "fr"}, kTypical));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind("peltaro-cli: --language: ", 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find("usage: peltaro-cli"), std::string::npos);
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
    // The id is the first note line.
    const std::vector<std::string> second = {"100", "15", "98", "12", "0.6", "20", "70", "99"};
    EXPECT_EQ(run.out,
              WindowText({Request(kTypical, TestChoice::Unstandardized, '.',
                                  {"P01", "Primo paziente, \"afasia\"", "seconda riga"}),
                          Request(second, TestChoice::Unstandardized, '.', {"P02"})}));
    EXPECT_NE(run.out.find("\n Note: P01\n               Primo paziente, \"afasia\"\n"
                           "               seconda riga\n \n"),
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
    // Rows 2 and 7 ran: two reports, the second after the separator, each with its id as note.
    EXPECT_EQ(run.out, WindowText({Request(kTypical, TestChoice::RevisedStandardized, ',', {"A"}),
                                   Request(kTypical, TestChoice::RevisedStandardized, ',', {"F"})}));
}

TEST(PeltaroCli, UnusableInputsAreRefusedWithoutNanOrInfinity)
{
    const CliRun overflow =
        RunTool(Args({}, {std::string(400, '9'), "15", "98", "12", "0.6", "20", "80", "95"}));
    EXPECT_EQ(overflow.status, 1);
    EXPECT_EQ(overflow.out, "");
    EXPECT_EQ(overflow.err, "peltaro-cli: case, field meanX: Floating point overflow.\n");
    const CliRun pasted = RunTool(
        {"--csv", "-", "--format", "csv"},
        "id,meanX,sdX,meanY,sdY,r,N,patientX,patientY\nQ," + std::string(310, '1') +
            ".5,15,98,12,0.6,20,80,95\nR,100,1" + std::string(1, '\0') + "5,98,12,0.6,20,80,95\n");
    EXPECT_EQ(pasted.status, 1);
    EXPECT_EQ(pasted.err.substr(0, pasted.err.find('\n')),
              "peltaro-cli: row 2 (id Q), field meanX: Floating point overflow.");
    // A NUL inside a refused value is shown escaped, never raw.
    EXPECT_NE(pasted.err.find("row 3 (id R), field sdX: Errore di input (  Deviazione standard "
                              "del campione di controllo al Test X:  1\\x005  ) Inserire solo "
                              "dati numerici.\n"),
              std::string::npos);
    EXPECT_EQ(pasted.err.find('\0'), std::string::npos);

    // An observed value far beyond what the non-central t can evaluate: the library's
    // argument error, the row skipped, the next one run.
    const std::string csv = "meanX,sdX,meanY,sdY,r,N,patientX,patientY\n"
                            "100,1,100,1,0.5,999999,0,100\n"
                            "100,15,98,12,0.6,20,80,95\n";
    const CliRun argument = RunTool({"--csv", "-", "--format", "csv"}, csv);
    EXPECT_EQ(argument.status, 1);
    EXPECT_EQ(argument.err, "peltaro-cli: row 2: Argument of the incomplete gamma function "
                            "exceeds 2147483647.\n");
    EXPECT_EQ(std::count(argument.out.begin(), argument.out.end(), '\n'), 3);
    EXPECT_NE(argument.out.find("\n2,,rsdt,error,,Argument of the incomplete gamma function "
                                "exceeds 2147483647.,100,1,100,1,0.5,999999,0,100,,,"),
              std::string::npos);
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
    EXPECT_EQ(header, "row,id,test,status,field,message,meanX,sdX,meanY,sdY,r,N,patientX,"
                      "patientY,ZX,ZY,DiffT,DiffDf,DiffPTwoTailed,DiffPOneTailed,DiffPercent,"
                      "HasDiffInterval,DiffLower,DiffUpper,DeficitX.T,DeficitX.Df,"
                      "DeficitX.POneTailed,DeficitX.Percent,DeficitX.Lower,DeficitX.Upper,"
                      "DeficitY.T,DeficitY.Df,DeficitY.POneTailed,DeficitY.Percent,"
                      "DeficitY.Lower,DeficitY.Upper,Verdict");
    std::vector<std::string> cells;
    std::stringstream split(row);
    for (std::string cell; std::getline(split, cell, ',');) {
        cells.push_back(cell);
    }
    ASSERT_EQ(cells.size(), 37U);
    EXPECT_EQ(cells[0], "1");
    EXPECT_EQ(cells[1], "");
    EXPECT_EQ(cells[2], "udt");
    EXPECT_EQ(cells[3], "ok");
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 6, cells.begin() + 14), kTypical);
    EXPECT_EQ(std::stod(cells[16]), udt.DiffT);  // %.17g reads back to the same double
    EXPECT_EQ(cells[21], "TRUE");
    EXPECT_EQ(std::stod(cells[22]), udt.DiffLower);
    EXPECT_EQ(std::stod(cells[29]), udt.DeficitX.Upper);
    EXPECT_EQ(cells[24], "-1.3012000972647109");
    EXPECT_EQ(cells[36], "Neither");

    const std::string input = "id,meanX,sdX,meanY,sdY,r,N,patientX,patientY\n"
                              "\"P\"\"07\",100,15,98,12,0.6,20,80,95\n";
    const CliRun json = RunTool({"--csv", "-", "--format", "json"}, input);
    EXPECT_EQ(json.status, 0);
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed.size(), 1U);
    const nlohmann::json& c = parsed[0];
    EXPECT_EQ(c["row"], 2);
    EXPECT_EQ(c["id"], "P\"07");
    EXPECT_EQ(c["test"], "rsdt");
    EXPECT_EQ(c["status"], "ok");
    EXPECT_TRUE(c["field"].is_null());
    EXPECT_TRUE(c["message"].is_null());
    EXPECT_EQ(c["patientX"], "80");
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
        Args({"--jobs", "0"}, kTypical),
        Args({"--sep", "|"}, kTypical),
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

    // Files that cannot be read or written say why, in the system's words.
    const CliRun unreadable = RunTool({"--csv", "/nonexistent/cases.csv"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.err, "peltaro-cli: cannot read the CSV file '/nonexistent/cases.csv': "
                              "No such file or directory\n");
    const CliRun unwritable = RunTool(Args({"-o", "/nonexistent/out.txt"}, kTypical));
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.err,
              "peltaro-cli: cannot write '/nonexistent/out.txt': No such file or directory\n");
}

TEST(PeltaroCli, MalformedCsvStopsWithARowMessage)
{
    const std::string csv = "meanX,sdX,meanY,sdY,r,N,patientX,patientY\n"
                            "100,15,98,12,0.6,20,80,95\n"
                            "100,15,98,12,0.6,20,\"80,95\n";
    const CliRun run = RunTool({"--csv", "-", "--format", "csv"}, csv);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
    EXPECT_NE(run.out.find("\n3,,rsdt,refused,,malformed CSV"), std::string::npos);
    EXPECT_EQ(run.err, "peltaro-cli: row 3: malformed CSV (quoted field not closed before the end "
                       "of the input); the rest of the input is not read\n");
}

TEST(PeltaroCli, EveryInputRowGivesAnOutputRowWithItsStatus)
{
    const std::string csv = "id,meanX,sdX,meanY,sdY,r,N,patientX,patientY\n"
                            "A,100,15,98,12,0.6,20,80,95\n"
                            "B,100,NA,98,12,0.6,20,80,95\n"
                            "C,100,1,100,1,0.5,999999,0,100\n"
                            "D,100,15,98,12,0.6,20\n"
                            "E,1e+02,15,98,12,6e-1,2e1,80,95\n";
    const CliRun json = RunTool({"--csv", "-", "--format", "json", "--test", "udt"}, csv);
    EXPECT_EQ(json.status, 1);
    const nlohmann::json rows = nlohmann::json::parse(json.out);
    ASSERT_EQ(rows.size(), 5U);
    const char* const statuses[] = {"ok", "refused", "error", "refused", "ok"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]["row"], i + 2);
        EXPECT_EQ(rows[i]["status"], statuses[i]);
        EXPECT_EQ(rows[i]["test"], "udt");
        EXPECT_EQ(rows[i]["ZX"].is_null(), rows[i]["status"] != "ok");
        EXPECT_EQ(rows[i]["DeficitY"].is_null(), rows[i]["status"] != "ok");
        EXPECT_EQ(rows[i]["message"].is_null(), rows[i]["status"] == "ok");
    }
    // NA is a missing value: the worksheet's refusal of an empty input, naming it.
    EXPECT_EQ(rows[1]["field"], "sdX");
    EXPECT_EQ(rows[1]["sdX"], "");
    EXPECT_EQ(rows[1]["message"], "Errore di input (  Deviazione standard del campione di "
                                  "controllo al Test X:  ) I dati non sono stati inseriti in "
                                  "questo campo.");
    EXPECT_EQ(rows[2]["message"],
              "Argument of the incomplete gamma function exceeds 2147483647.");
    EXPECT_EQ(rows[3]["message"], "7 fields where the header has 9");
    EXPECT_EQ(rows[3]["patientY"], "");
    // Exponents are read as the plain value: the same statistics as the typed form.
    EXPECT_EQ(rows[4]["meanX"], "100");
    EXPECT_EQ(rows[4]["r"], "0.6");
    EXPECT_EQ(rows[4]["N"], "20");
    for (const char* key : {"ZX", "ZY", "DiffT", "DiffLower", "DiffUpper", "Verdict"}) {
        EXPECT_EQ(rows[4][key], rows[0][key]) << key;
    }
    EXPECT_EQ(rows[4]["DeficitX"], rows[0]["DeficitX"]);

    // The report echoes an exponent as given.
    const CliRun report = RunTool(Args({"--decimal-separator", "."},
                                       {"1e+02", "15", "98", "12", "0.6", "20", "80", "95"}));
    EXPECT_EQ(report.status, 0);
    EXPECT_NE(report.out.find(" Media del campione di controllo al Test X= 1e+02\n"),
              std::string::npos);
    EXPECT_NE(report.out.find("punti z = -1.333\n"), std::string::npos);
}

// Rows run on several threads: every byte of both streams is what one job gives, for every
// format, over rows that compute, are refused or fail.
TEST(PeltaroCli, JobsChangeNoByteOfTheOutput)
{
    std::string csv = "id,note,meanX,sdX,meanY,sdY,r,N,patientX,patientY,extra\n";
    // Row 5 fails in the computation: its mean is finite, its z-score is not.
    const std::string rows[] = {
        "100,15,98,12,0.6,20,80,95", "100,15,98,12,0.6,20,90,98",
        "100,0,98,12,0.6,20,80,95",  std::string(309, '1') + ",0.001,98,12,0.6,20,80,95",
        "100,15,98,12,0.6,20,70,99", "10,2,10,2,-0.3,12,4,15",
        "100,15,98,12,0.6,2.5,80,95", "5,1,5,1,0.9,1000,2,8",
    };
    for (int i = 0; i < 16; ++i) {
        csv.append("P").append(std::to_string(i)).append(",\"nota ").append(std::to_string(i));
        csv.append("\",").append(rows[i % 8]).append(",x\n");
    }
    for (const char* format : {"report", "csv", "json"}) {
        SCOPED_TRACE(format);
        const CliRun one = RunTool({"--csv", "-", "--format", format, "--jobs", "1"}, csv);
        const CliRun many = RunTool({"--csv", "-", "--format", format, "--jobs", "3"}, csv);
        EXPECT_EQ(one.status, 1);
        EXPECT_EQ(many.status, one.status);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(many.err, one.err);
        EXPECT_NE(one.err.find("peltaro-cli: row 4 (id P2), field sdX"), std::string::npos);
        EXPECT_NE(one.err.find("peltaro-cli: row 5 (id P3): Floating point overflow.\n"),
                  std::string::npos);
    }
}

// A single case runs its limit searches on the job threads: the same bytes as one after the
// other, for both discrepancy tests (patient X 30 standard deviations out, so that the searches
// of X and of the difference are large enough to be shared out).
TEST(PeltaroCli, OneCaseSharesItsSearchesOutWithoutChangingAByte)
{
    for (const char* test : {"rsdt", "udt"}) {
        SCOPED_TRACE(test);
        const std::vector<std::string> values = {"100", "15", "98", "12", "0.6", "20", "-350", "95"};
        const CliRun one = RunTool(Args({"--test", test, "--jobs", "1"}, values));
        const CliRun many = RunTool(Args({"--test", test, "--jobs", "3"}, values));
        EXPECT_EQ(one.status, 0);
        EXPECT_EQ(many.status, 0);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(many.err, one.err);
        EXPECT_NE(one.out.find("95% CI"), std::string::npos);
    }
}

TEST(PeltaroCli, HelpDescribesColumnsNotesAndExitStatuses)
{
    const CliRun run = RunTool({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("meanX,sdX,meanY,sdY,r,N,patientX,patientY"), std::string::npos);
    EXPECT_NE(run.out.find("so long\nlines are not wrapped"), std::string::npos);
    EXPECT_NE(run.out.find("Exit status"), std::string::npos);
    EXPECT_NE(run.out.find("--jobs"), std::string::npos);
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80U) << line;
    }

    const CliRun version = RunTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "peltaro-cli " PELTARO_VERSION "\n");
}

// The built program, through the shell.
struct ShellRun {
    int status = -1;
    std::string output;
};

ShellRun Shell(const std::string& command)
{
    ShellRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // In TMPDIR (the test's own folder under ctest), so that a run stopped midway leaves
        // nothing in the machine's /tmp.
        std::string name =
            (std::filesystem::temp_directory_path() / "peltaro-cli-test.XXXXXX").string();
        path_ = mkdtemp(name.data()) != nullptr ? name : "";
    }
    ~TemporaryFolder()
    {
        if (!path_.empty()) {
            std::filesystem::remove_all(path_);
        }
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The decimal separator defaults to the one of the user's locale, read through the C library:
// an Italian locale compiled into a private folder (LOCPATH) gives the comma.
TEST(PeltaroCliProgram, DecimalSeparatorFollowsTheLocale)
{
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const ShellRun compiled =
        Shell("localedef -i it_IT -f UTF-8 '" + folder.path() + "/it_IT.UTF-8' 2>&1");
    ASSERT_TRUE(std::filesystem::exists(folder.path() + "/it_IT.UTF-8")) << compiled.output;

    const std::string values = " 100 15 98 12 0.6 20 80 95 2>&1";
    const ShellRun italian = Shell("env LOCPATH='" + folder.path() +
                                   "' LC_ALL=it_IT.UTF-8 '" PELTARO_CLI_PATH "'" + values);
    EXPECT_EQ(italian.status, 0);
    EXPECT_EQ(italian.output,
              WindowText({Request(kTypical, TestChoice::RevisedStandardized, ',')}));
    const ShellRun plain = Shell("env LC_ALL=C '" PELTARO_CLI_PATH "'" + values);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.output, WindowText({Request(kTypical, TestChoice::RevisedStandardized, '.')}));
}

// -o replaces the file only with a complete output. Beyond the file size limit the write fails
// with its own message (the program does not die of SIGXFSZ) and the old file stays whole.
TEST(PeltaroCliProgram, OutputFileIsReplacedWholeOrNotAtAll)
{
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string input = folder.path() + "/cases.csv";
    const std::string output = folder.path() + "/results.csv";
    {
        std::ofstream file(input, std::ios::binary);
        file << "meanX,sdX,meanY,sdY,r,N,patientX,patientY\n";
        for (int i = 0; i < 40; ++i) {
            file << "100,15,98,12,0.6,20,80,95\n";
        }
    }
    {
        std::ofstream file(output, std::ios::binary);
        file << "old results\n";
    }
    const std::string tool = "'" PELTARO_CLI_PATH "' --csv '" + input + "' --format csv -o '" +
                             output + "' 2>&1";
    const ShellRun limited = Shell("ulimit -f 4; " + tool);  // 4 KiB; the output is larger
    EXPECT_EQ(limited.status, 2);
    EXPECT_EQ(limited.output, "peltaro-cli: cannot write '" + output + "': File too large\n");
    EXPECT_EQ(FileText(output), "old results\n");

    const ShellRun written = Shell(tool);
    EXPECT_EQ(written.status, 0) << written.output;
    EXPECT_EQ(written.output, "");
    const std::string text = FileText(output);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41);
    EXPECT_EQ(text, RunTool({"--csv", "-", "--format", "csv"}, FileText(input)).out);
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}

// -o through a symbolic link writes the file the link names, as an editor saving through a link
// does; the link stays. (The output used to replace the link itself with a plain file.)
TEST(PeltaroCliProgram, OutputThroughALinkWritesTheFileItNames)
{
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string target = folder.path() + "/results.txt";
    const std::string link = folder.path() + "/latest.txt";
    {
        std::ofstream file(target, std::ios::binary);
        file << "old results\n";
    }
    ASSERT_EQ(symlink("results.txt", link.c_str()), 0);

    const CliRun run = RunTool(Args({"-o", link}, kTypical));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(FileText(target), RunTool(kTypical).out);
}

// -o onto a file the user may not write is refused in the system's words, the file left as it
// was. (The output used to replace such a file, defeating its protection.) Root may write any
// file, so as root the program runs as "nobody".
TEST(PeltaroCliProgram, OutputOntoAReadOnlyFileIsRefused)
{
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    const std::string output = folder.path() + "/results.txt";
    {
        std::ofstream file(output, std::ios::binary);
        file << "kept results\n";
    }
    ASSERT_EQ(chmod(output.c_str(), 0444), 0);
    const std::string asUser =
        geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
    const ShellRun probe = Shell(asUser + "test -x '" PELTARO_CLI_PATH "' && echo reachable");
    if (probe.output != "reachable\n") {
        GTEST_SKIP() << "the program cannot be run as an unprivileged user here";
    }
    const ShellRun run =
        Shell(asUser + "'" PELTARO_CLI_PATH "' -o '" + output + "' 100 15 98 12 0.6 20 80 95 2>&1");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "peltaro-cli: cannot write '" + output + "': Permission denied\n");
    EXPECT_EQ(FileText(output), "kept results\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace peltaro
