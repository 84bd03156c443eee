// peltaro-cli --sample FILE: the control statistics of a saved sample in place of the typed ones,
// for one case and for a batch, giving exactly the output of the same values typed in.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "samples/control_sample.h"
#include "samples/sample_store.h"

namespace peltaro {
namespace {

using testing::CliRun;
using testing::RunTool;

namespace fs = std::filesystem;

// A folder of its own under TMPDIR for the sample and CSV files of one test.
class SampleFiles : public ::testing::Test {
protected:
    // mkdtemp rewrites the six X characters in the buffer it is given, so the template is held in
    // a mutable string and that string names the real folder afterwards. A failed ASSERT leaves
    // SetUp before folder_ is set, and the test body is then skipped.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "cli-sample-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        // The error_code overload reports failure without throwing, so a folder that cannot be
        // removed does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Writes the text unchanged and returns the full path, ready to be passed as an argument. The
    // stream is a temporary that closes at the end of its statement, so the content is on disk
    // before a test runs the tool on it. Reusing a name within one test replaces the earlier file.
    std::string File(const std::string& name, const std::string& text) const
    {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Builds the file with ControlSampleFileText instead of spelling out its format here. The name
    // is fixed, so a second call in the same test would overwrite the first sample.
    std::string SampleFile(const ControlSample& sample) const
    {
        return File("campione.csv", ControlSampleFileText(sample));
    }

    // Empty until SetUp succeeds; File resolves its names against it.
    fs::path folder_;
};

// The six controls stand in the order meanX, sdX, meanY, sdY, r, N, and must stay equal to the
// control values in testing::kTypical, against which the tests compare. The comma and the double
// quotes in the name are characters that a CSV field can only carry when quoted.
ControlSample Typical()
{
    ControlSample sample;
    sample.Name = "Adulti, \"tipici\"";
    sample.Description = "Il campione dell'esempio";
    sample.Controls = {"100", "15", "98", "12", "0.6", "20"};
    return sample;
}

// Each covariate lists its name, mean, SD, correlation with X and correlation with Y, then its
// correlations with the covariates before it. The first therefore has an empty list and the second
// has one entry, -0.1, which the typed CSV below calls rC1C2.
ControlSample WithCovariates()
{
    ControlSample sample = Typical();
    sample.Covariates = {SampleCovariate{"Et\u00e0", "45", "12", "0.3", "0.2", {}},
                         SampleCovariate{"Scolarit\u00e0", "13", "3.5", "0.4", "0.25", {"-0.1"}}};
    return sample;
}

// Options under which typed and saved input must agree; the empty set covers the defaults. The
// Bayesian entry fixes the seed and the iterations so that two separate runs can be compared byte
// for byte.
const std::vector<std::vector<std::string>> kOptionSets = {
    {},
    {"--test", "udt"},
    {"--format", "csv"},
    {"--format", "json", "--decimal-separator", ","},
    {"--method", "bayes", "--iterations", "10000", "--seed", "5"},
};

// Takes the first list by value, so the shared option sets stay unchanged while the copy grows.
// Options come first and the input arguments after them.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(SampleFiles, OneCaseEqualsTheValuesTypedIn)
{
    const std::string sample = SampleFile(Typical());
    for (const std::vector<std::string>& options : kOptionSets) {
        const CliRun typed = RunTool(Joined(options, testing::kTypical));
        const CliRun saved = RunTool(Joined(options, {"--sample", sample, "80", "95"}));
        // The start of the output labels a failure with the option set at work, which is why the
        // trace follows the runs. substr(0, 80) also accepts an output shorter than 80 characters,
        // even an empty one.
        SCOPED_TRACE(typed.out.substr(0, 80));
        // Without this check, two runs failing in the same way would count as equal.
        EXPECT_EQ(typed.status, 0);
        EXPECT_EQ(saved.status, typed.status);
        EXPECT_EQ(saved.out, typed.out);
        EXPECT_EQ(saved.err, typed.err);
    }
}

// The two files differ only in the six control columns, repeated on each typed row. P2 has an
// empty note and P3 an unreadable score, so the comparison covers ordinary rows, an empty trailing
// field and a refusal.
TEST_F(SampleFiles, ABatchEqualsTheSameRowsWithTheControlColumnsTypedIn)
{
    const std::string sample = SampleFile(Typical());
    const std::string patients = File("pazienti.csv",
                                      "id,patientX,patientY,note\n"
                                      "P1,80,95,prima visita\n"
                                      "P2,70,99,\n"
                                      "P3,abc,90,un valore illeggibile\n");
    const std::string typed = File("digitati.csv",
                                   "id,meanX,sdX,meanY,sdY,r,N,patientX,patientY,note\n"
                                   "P1,100,15,98,12,0.6,20,80,95,prima visita\n"
                                   "P2,100,15,98,12,0.6,20,70,99,\n"
                                   "P3,100,15,98,12,0.6,20,abc,90,un valore illeggibile\n");
    for (const std::vector<std::string>& options : kOptionSets) {
        const CliRun direct = RunTool(Joined(options, {"--csv", typed}));
        const CliRun saved = RunTool(Joined(options, {"--sample", sample, "--csv", patients}));
        SCOPED_TRACE(direct.out.substr(0, 80));
        EXPECT_EQ(direct.status, 1);  // the third row is refused
        EXPECT_EQ(saved.status, direct.status);
        EXPECT_EQ(saved.out, direct.out);
        EXPECT_EQ(saved.err, direct.err);
    }
    // From standard input as well.
    const CliRun piped = RunTool({"--sample", sample, "--csv", "-"},
                                 "patientX,patientY\n80,95\n");
    EXPECT_EQ(piped.status, 0);
    // A batch of one row without an id column prints the same report as the single typed case.
    EXPECT_EQ(piped.out, RunTool(testing::kTypical).out);
}

// The typed CSV spells out every covariate statistic, while the patients' file holds only
// patientC1 and patientC2; the sample must supply the rest by position. No seed is passed, so the
// equalities also need the default Bayesian run to be repeatable.
TEST_F(SampleFiles, TheSamplesCovariatesServeTheBayesianMethod)
{
    const std::string sample = SampleFile(WithCovariates());
    const std::vector<std::string> bayes = {"--method", "bayes", "--iterations", "10000"};
    const std::string typed =
        File("digitati.csv",
             "meanX,sdX,meanY,sdY,r,N,patientX,patientY,nameC1,meanC1,sdC1,patientC1,rXC1,rYC1,"
             "nameC2,meanC2,sdC2,patientC2,rXC2,rYC2,rC1C2\n"
             "100,15,98,12,0.6,20,80,95,Et\u00e0,45,12,50,0.3,0.2,Scolarit\u00e0,13,3.5,8,0.4,0.25,"
             "-0.1\n");
    const std::string patients = File("pazienti.csv",
                                      "patientX,patientY,patientC1,patientC2\n80,95,50,8\n");
    for (const char* format : {"report", "csv"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> options = Joined(bayes, {"--format", format});
        const CliRun direct = RunTool(Joined(options, {"--csv", typed}));
        EXPECT_EQ(direct.status, 0) << direct.err;
        const CliRun batch = RunTool(Joined(options, {"--sample", sample, "--csv", patients}));
        EXPECT_EQ(batch.out, direct.out);
        EXPECT_EQ(batch.err, direct.err);
        EXPECT_EQ(batch.status, 0);
    }
    // One case: the patient's covariate values follow the two scores.
    const CliRun single = RunTool(Joined(bayes, {"--sample", sample, "80", "95", "50", "8"}));
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(single.out, RunTool(Joined(bayes, {"--csv", typed})).out);
    // A patient's covariate value that the batch does not give (no column, an empty or NA
    // field) is that row's error, naming its column: no value is taken in its place.
    const std::string lacking =
        File("mancanti.csv", "id,patientX,patientY,patientC1\nsenza C2,80,95,50\n");
    const std::string emptied = File("vuoti.csv",
                                     "id,patientX,patientY,patientC1,patientC2\n"
                                     "vuoto,80,95,50,\nNA,80,95,NA,8\ncompleto,80,95,50,8\n");
    const CliRun noColumn =
        RunTool(Joined(bayes, {"--format", "json", "--sample", sample, "--csv", lacking}));
    EXPECT_EQ(noColumn.status, 1);
    const nlohmann::json noColumnRows = nlohmann::json::parse(noColumn.out);
    // An assertion that stops the test, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(noColumnRows.size(), 1U);
    EXPECT_EQ(noColumnRows[0]["message"], "covariate C2 lacks patientC2");
    EXPECT_EQ(noColumnRows[0]["status"], "refused");
    // A refused row still carries its result keys, with null as the value.
    EXPECT_TRUE(noColumnRows[0]["BayesX"].is_null());
    const CliRun emptyFields =
        RunTool(Joined(bayes, {"--format", "json", "--sample", sample, "--csv", emptied}));
    EXPECT_EQ(emptyFields.status, 1);
    const nlohmann::json emptyRows = nlohmann::json::parse(emptyFields.out);
    ASSERT_EQ(emptyRows.size(), 3U);
    EXPECT_EQ(emptyRows[0]["message"], "covariate C2 lacks patientC2");
    EXPECT_EQ(emptyRows[1]["message"], "covariate C1 lacks patientC1");
    for (std::size_t row : {0U, 1U}) {
        EXPECT_EQ(emptyRows[row]["status"], "refused");
        EXPECT_TRUE(emptyRows[row]["BayesX"].is_null());
    }
    // The complete row comes last, which shows that the refusals before it do not stop the batch.
    EXPECT_EQ(emptyRows[2]["status"], "ok");
    // The frequentist method takes the two scores only and ignores the covariates.
    const CliRun freq = RunTool({"--sample", sample, "80", "95"});
    EXPECT_EQ(freq.status, 0);
    EXPECT_EQ(freq.out, RunTool(testing::kTypical).out);
}

TEST_F(SampleFiles, UnusableSamplesAndArgumentsAreUsageErrors)
{
    const std::string sample = SampleFile(WithCovariates());
    const std::string damaged = File("rotto.csv",
                                     "name,meanX,sdX,meanY,sdY,r,N\n"
                                     "Rotto,100,-15,98,12,0.6,20\n");
    const std::string controls = File("controlli.csv", "sdX,patientX,patientY\n15,80,95\n");
    // Only the path is formed; nothing creates the file, so opening it fails.
    const std::string missing = (folder_ / "manca.csv").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The number of values expected depends on the method as well as the sample: the same
    // two-covariate sample takes 2 values by default and 4 with bayes. Typing all eight values
    // beside --sample is refused too. The last case must report the conflict between values and
    // --csv, although its CSV also has the forbidden sdX column.
    const std::vector<Case> cases = {
        {{"--sample", damaged, "80", "95"},
         "peltaro-cli: the sample file is damaged: \u00ab" + damaged + "\u00bb, riga 2: "},
        {{"--sample", missing, "80", "95"},
         "peltaro-cli: cannot read the sample file '" + missing + "': No such file or directory\n"},
        {{"--sample", sample, "80"}, "with --sample, expected the values PATIENTX PATIENTY, got 1"},
        {{"--sample", sample, "100", "15", "98", "12", "0.6", "20", "80", "95"},
         "expected the values PATIENTX PATIENTY, got 8"},
        {{"--method", "bayes", "--sample", sample, "80", "95"},
         "expected the values PATIENTX PATIENTY PATIENTC1 PATIENTC2, got 2"},
        {{"--sample", sample, "--csv", controls},
         "the CSV column 'sdX' is a control statistic, which --sample gives"},
        {{"--sample", sample, "--csv", controls, "80", "95"},
         "give either the patient's values or --csv, not both"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunTool(c.args);
        SCOPED_TRACE(c.says);
        EXPECT_EQ(run.status, 2);
        // A usage error must leave standard output empty, with the explanation on standard error
        // alone.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

// Needs no files, so it does not use the fixture.
TEST(PeltaroCliSample, HelpTellsTheSampleOption)
{
    const CliRun run = RunTool({"--help"});
    EXPECT_NE(run.out.find("--sample FILE"), std::string::npos);
    EXPECT_NE(run.out.find("~/.local/share/peltaro_it/campioni/"), std::string::npos);
}

}  // namespace
}  // namespace peltaro
