// The sample file's format: what is written comes back whole, and a damaged file is refused with
// the line of its fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samples/control_sample.h"

namespace peltaro {
namespace {

// The controls are in the order meanX, sdX, meanY, sdY, r, N and are kept as text, as typed.
ControlSample Plain()
{
    ControlSample sample;
    sample.Name = "Adulti 20-39";
    sample.Description = "Campione normativo";
    sample.Controls = {"100", "15", "98", "12", "0.6", "20"};
    return sample;
}

// After the name come the mean, the SD, the correlation with X, the correlation with Y, then the
// correlations with earlier covariates; that list is empty, so Age has to come first.
SampleCovariate Age()
{
    return SampleCovariate{"Et\u00e0", "45", "12", "0.3", "0.2", {}};
}

// The one entry in the last list ties this covariate to second place. The comma in its name makes
// the writer quote it.
SampleCovariate Schooling()
{
    return SampleCovariate{"Scolarit\u00e0, anni", "13", "3.5", ".4", "0.25", {"-.1"}};
}

struct RoundTripCase {
    const char* what;
    ControlSample sample;
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, ReadsBackWhatWasWritten)
{
    const ControlSample& sample = GetParam().sample;
    ASSERT_FALSE(CheckControlSample(sample, '.').has_value());
    const SampleReading reading = ReadControlSampleText(ControlSampleFileText(sample), '.');
    ASSERT_TRUE(reading.Sample.has_value()) << reading.Fault.Text << " line " << reading.Fault.Line;
    // Values are compared as text, so 007 read back as 7 would fail here.
    EXPECT_EQ(*reading.Sample, sample);
}

// Name, description and covariates are all replaced, the covariates by none when left out; the
// controls pass through unchanged.
ControlSample With(ControlSample sample, std::string name, std::string description,
                   std::vector<SampleCovariate> covariates = {})
{
    sample.Name = std::move(name);
    sample.Description = std::move(description);
    sample.Covariates = std::move(covariates);
    return sample;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, RoundTrip,
    ::testing::Values(
        RoundTripCase{"plain", Plain()},
        RoundTripCase{"comma and quotes", With(Plain(), "Anziani, \"over 65\"", "a, b; \"c\"")},
        RoundTripCase{"accents", With(Plain(), "Et\u00e0 evolutiva \u2013 bambini", "Citt\u00e0")},
        RoundTripCase{"lines in the description",
                      With(Plain(), "Due righe", "prima riga\nseconda riga\r\nterza")},
        RoundTripCase{"no description", With(Plain(), "Senza", "")},
        RoundTripCase{"spaces at the ends of the description", With(Plain(), "S", "  x  ")},
        RoundTripCase{"values as typed",
                      [] {
                          // With leaves the controls alone, so this case sets them itself. Going
                          // through a number would turn 12.50 into 12.5.
                          ControlSample s = Plain();
                          s.Controls = {"-3", ".5", "007", "12.50", "-.25", "30"};
                          return s;
                      }()},
        RoundTripCase{"one covariate", With(Plain(), "Con et\u00e0", "", {Age()})},
        RoundTripCase{"two covariates", With(Plain(), "Con due", "x", {Age(), Schooling()})},
        RoundTripCase{"five covariates", [] {
                          std::vector<SampleCovariate> five;
                          for (int j = 0; j < 5; ++j) {
                              SampleCovariate c{"C" + std::to_string(j + 1), "10", "2", "0.1",
                                                "0.1", {}};
                              // Each covariate needs one correlation for every covariate before
                              // it: none for C1, one for C2, up to four for C5, ten pairs in all.
                              c.CorrEarlier.assign(static_cast<std::size_t>(j), "0.05");
                              five.push_back(c);
                          }
                          return With(Plain(), "Cinque", "", five);
                      }()}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, so "comma and
        // quotes" becomes comma_and_quotes. The cast matters because isalnum is undefined for a
        // negative char.
        std::string name;
        for (const char ch : std::string(info.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST(SampleFileText, IsAHeaderAndOneRowQuotedAsCsvQuotes)
{
    ControlSample sample = With(Plain(), "Anziani, \"over 65\"", "due\nrighe", {Age(), Schooling()});
    // A field with a comma, quote or line break is quoted and its inner quotes doubled; plain
    // values stay bare. The correlation between the covariates, rC1C2, comes last among the
    // columns of C2.
    EXPECT_EQ(ControlSampleFileText(sample),
              "name,description,meanX,sdX,meanY,sdY,r,N,"
              "nameC1,meanC1,sdC1,rXC1,rYC1,nameC2,meanC2,sdC2,rXC2,rYC2,rC1C2\n"
              "\"Anziani, \"\"over 65\"\"\",\"due\nrighe\",100,15,98,12,0.6,20,"
              "Et\u00e0,45,12,0.3,0.2,\"Scolarit\u00e0, anni\",13,3.5,.4,0.25,-.1\n");
}

TEST(SampleFileText, ReadsColumnsInAnyOrderWithSemicolonsAndDecimalCommas)
{
    // As a spreadsheet with an Italian locale saves it: ';' between fields, a decimal comma, a
    // byte order mark and CR LF line ends.
    const std::string text = "\xEF\xBB\xBFN;r;sdY;meanY;sdX;meanX;name\r\n"
                             "20;0,6;12;98;15,5;100;Foglio\r\n";
    // The second argument is the decimal mark of the file. 15,5 is kept as 15.5, so a sample holds
    // the point whatever mark its file used.
    const SampleReading reading = ReadControlSampleText(text, ',');
    ASSERT_TRUE(reading.Sample.has_value()) << reading.Fault.Text;
    EXPECT_EQ(reading.Sample->Name, "Foglio");
    // Columns are found by header name: N comes first in this file but last in the controls.
    const std::array<std::string, kSampleControls> expected = {"100", "15.5", "98",
                                                               "12",  "0.6",  "20"};
    EXPECT_EQ(reading.Sample->Controls, expected);
    EXPECT_TRUE(reading.Sample->Description.empty());
}

struct DamagedCase {
    const char* what;
    std::string text;
    long long line;
    std::string says;  // a part of the fault's text
    // Place of the faulty control, counted from 1 in the order meanX, sdX, meanY, sdY, r, N; 0
    // when the fault is not in one of those six, covariates included.
    int input = 0;
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, IsRefusedWithItsLine)
{
    const DamagedCase& c = GetParam();
    // The decimal mark is a comma although the rows write 0.5: the reader takes the point as well,
    // and the mark shows in the message, where 1.2 is told as 1,200.
    const SampleReading reading = ReadControlSampleText(c.text, ',');
    ASSERT_FALSE(reading.Sample.has_value());
    EXPECT_EQ(reading.Fault.Line, c.line) << reading.Fault.Text;
    EXPECT_NE(reading.Fault.Text.find(c.says), std::string::npos) << reading.Fault.Text;
    EXPECT_EQ(reading.Fault.Input, c.input);
    // One line, for a message box or a terminal.
    EXPECT_EQ(reading.Fault.Text.find_first_of("\r\n"), std::string::npos);
}

const std::string kHeader = "name,description,meanX,sdX,meanY,sdY,r,N\n";
// No description here, and room for two covariates: 7 + 5 + 6 = 18 fields. A row with only the
// first covariate ends in six empty fields, which must read as no second covariate.
const std::string kCovHeader =
    "name,meanX,sdX,meanY,sdY,r,N,nameC1,meanC1,sdC1,rXC1,rYC1,nameC2,meanC2,sdC2,rXC2,rYC2,rC1C2\n";

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(
        DamagedCase{"empty", "", 0, "vuoto"},
        DamagedCase{"blank lines only", "\n\n", 0, "vuoto"},
        DamagedCase{"header only", kHeader, 1, "riga del campione"},
        DamagedCase{"two rows", kHeader + "a,,1,2,3,4,0.5,10\nb,,1,2,3,4,0.5,10\n", 3,
                    "pi\u00f9 di una riga"},
        DamagedCase{"missing column", "name,meanX,meanY,sdY,r,N\na,1,3,4,0.5,10\n", 1, "sdX"},
        DamagedCase{"column twice", "name,meanX,meanX,sdX,meanY,sdY,r,N\na,1,1,2,3,4,0.5,10\n",
                    1, "due volte"},
        DamagedCase{"unknown column", "name,meanX,sdX,meanY,sdY,r,N,eta\na,1,2,3,4,0.5,10,9\n", 1,
                    "\u00abeta\u00bb"},
        DamagedCase{"short row", kHeader + "a,,1,2,3,4,0.5\n", 2, "7 campi"},
        DamagedCase{"unclosed quote", kHeader + "\n\"a,,1,2,3,4,0.5,10\n", 3, "virgolette"},
        DamagedCase{"quote inside a field", kHeader + "a\"b,,1,2,3,4,0.5,10\n", 2, "virgolette"},
        DamagedCase{"second row after a two-line description",
                    kHeader + "a,\"uno\ndue\",1,2,3,4,0.5,10\nb,,1,2,3,4,0.5,10\n", 4,
                    "pi\u00f9 di una riga"},
        DamagedCase{"letters in a value", kHeader + "a,,1,x,3,4,0.5,10\n", 2, "Test X:  x", 2},
        DamagedCase{"not a number", kHeader + "a,,1,2,3,4,0.5,dieci\n", 2, "dieci", 6},
        DamagedCase{"empty value", kHeader + "a,,1,2,,4,0.5,10\n", 2,
                    "I dati non sono stati inseriti", 3},
        DamagedCase{"sd not positive", kHeader + "a,,1,0,3,4,0.5,10\n", 2, "valore positivo", 2},
        DamagedCase{"correlation of 1", kHeader + "a,,1,2,3,4,1,10\n", 2, "correlazione", 5},
        DamagedCase{"sample size not whole", kHeader + "a,,1,2,3,4,0.5,10.5\n", 2,
                    "numero intero", 6},
        DamagedCase{"no name", kHeader + " ,,1,2,3,4,0.5,10\n", 2, "nome"},
        DamagedCase{"control character in the name", kHeader + "a\tb,,1,2,3,4,0.5,10\n", 2,
                    "caratteri di controllo"},
        DamagedCase{"covariate after a missing one",
                    kCovHeader + "a,1,2,3,4,0.5,10,,,,,,B,5,1,0.1,0.1,0.1\n", 2, "C2"},
        DamagedCase{"covariate SD of 0", kCovHeader + "a,1,2,3,4,0.5,10,A,5,0,0.1,0.1,,,,,,\n", 2,
                    "covariata C1 (A)"},
        DamagedCase{"covariate correlation out of range",
                    kCovHeader + "a,1,2,3,4,0.5,10,A,5,1,1.2,0.1,,,,,,\n", 2, "1,200"},
        DamagedCase{"covariate column missing",
                    "name,meanX,sdX,meanY,sdY,r,N,meanC1,sdC1,rYC1\na,1,2,3,4,0.5,10,5,1,0.1\n", 1,
                    "rXC1"},
        DamagedCase{"matrix not positive definite",
                    kCovHeader + "a,1,2,3,4,0.9,10,A,5,1,0.9,-0.9,,,,,,\n", 2, "definita"}),
    [](const auto& info) {
        std::string name;
        for (const char ch : std::string(info.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST(SampleValueText, GivesBackTheSameDoubleInTheInputsGrammar)
{
    // 1e-7, -1e-300 and 1e20 are values a usual short print would give an exponent; the text may
    // hold only sign, point and digits, so the zeros must be written out.
    for (const double value : {0.1, -0.35, 1e-7, 123456.789, 45.0, 2.0 / 3.0, -1e-300, 1e20}) {
        const std::string text = SampleValueText(value);
        EXPECT_EQ(text.find_first_not_of("-.0123456789"), std::string::npos) << text;
        ControlSample sample = Plain();
        sample.Covariates = {SampleCovariate{"c", text, "1", "0", "0", {}}};
        // The text goes back through a covariate's mean, and == on doubles allows no rounding: 2.0
        // / 3.0 must carry enough digits to return to the very same value.
        EXPECT_EQ(SampleCovariateData(sample, {}).Covariates[0].Mean, value) << text;
    }
    EXPECT_EQ(SampleValueText(0.25), "0.25");
    EXPECT_EQ(SampleValueText(-45), "-45");
}

TEST(SampleFault, MessageNamesTheFileAndTheLine)
{
    EXPECT_EQ(SampleFaultMessage("adulti.csv", SampleFault{"colonna sconosciuta", 1}),
              "\u00abadulti.csv\u00bb, riga 1: colonna sconosciuta");
    EXPECT_EQ(SampleFaultMessage("vuoto.csv", SampleFault{"il file \u00e8 vuoto", 0}),
              "\u00abvuoto.csv\u00bb: il file \u00e8 vuoto");
}

TEST(SampleCovariates, BecomeTheAnalysisCovariatesWithThePatientsValues)
{
    const ControlSample sample = With(Plain(), "Con due", "", {Age(), Schooling()});
    const CovariateData data = SampleCovariateData(sample, {50, 8});
    ASSERT_EQ(data.Count(), 2);
    EXPECT_EQ(data.Covariates[0].Mean, 45);
    EXPECT_EQ(data.Covariates[0].Sd, 12);
    EXPECT_EQ(data.Covariates[0].Patient, 50);
    EXPECT_EQ(data.Covariates[1].Mean, 13);
    EXPECT_EQ(data.Covariates[1].Sd, 3.5);
    EXPECT_EQ(data.Covariates[1].Patient, 8);
    EXPECT_EQ(data.CorrX, (std::vector<double>{0.3, 0.4}));
    EXPECT_EQ(data.CorrY, (std::vector<double>{0.2, 0.25}));
    // The correlations between covariates become a full square matrix, row by row: ones on the
    // diagonal and the single -.1 of the sample on both sides of it.
    EXPECT_EQ(data.CorrBetween, (std::vector<double>{1, -0.1, -0.1, 1}));
    // A sample holds no patient: a covariate without the patient's value has none, never 0.
    const CovariateData fewer = SampleCovariateData(sample, {50});
    EXPECT_EQ(fewer.Covariates[0].Patient, 50);
    EXPECT_EQ(fewer.Covariates[1].Patient, std::nullopt);
    const CovariateData none = SampleCovariateData(sample, {});
    EXPECT_EQ(none.Covariates[0].Patient, std::nullopt);
    EXPECT_EQ(none.Covariates[1].Patient, std::nullopt);
    EXPECT_EQ(none.Covariates[1].Mean, 13);
}

}  // namespace
}  // namespace peltaro
