// The text forms that batch files bring: values rewritten for the worksheet's grammar, the field
// separator found from the header line, and messages kept on one harmless line.
#include <gtest/gtest.h>

#include "cli/csv_reader.h"
#include "cli/message_line.h"
#include "cli/value_text.h"

namespace peltaro::cli {
namespace {

TEST(ReadableValue, RewritesBatchFormsIntoTypedText)
{
    struct Row {
        const char* text;
        ValueForms forms;
        const char* typed;
    };
    const ValueForms plain{};
    const ValueForms csv{true, false};
    const ValueForms csv2{true, true};
    const Row rows[] = {
        {"100", plain, "100"},
        {"1e+05", plain, "100000"},
        {"1E5", plain, "100000"},
        {"-2.5e-3", plain, "-0.0025"},
        {"1e-04", plain, "0.0001"},
        {"1.25e1", plain, "12.5"},
        {"12.5e0", plain, "12.5"},
        {".5e1", plain, "5"},
        {"5.e-1", plain, "0.5"},
        {" 1 e+0 2 ", plain, "100"},  // spaces are ignored, as the grammar ignores them
        {"e5", plain, "e5"},          // no mantissa: left for the grammar to refuse
        {"1e", plain, "1e"},
        {"1e+", plain, "1e+"},
        {"1e5.5", plain, "1e5.5"},
        {"--1e5", plain, "--1e5"},
        {"NA", plain, "NA"},  // on the command line NA is no missing value
        {"NA", csv, ""},
        {" NA ", csv, ""},
        {"NAN", csv, "NAN"},
        {"0,6", csv, "0,6"},
        {"0,6", csv2, "0.6"},
        {"-1,5e-1", csv2, "-0.15"},
        {"1.000,5", csv2, "1.000.5"},  // no thousands separators: the grammar refuses it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ReadableValue(row.text, row.forms), row.typed);
    }
    // A huge exponent stays bounded: the plain text still overflows (non-zero mantissa) or
    // reads as zero, as the full text would.
    const std::string big = ReadableValue("1e999999999999", plain);
    EXPECT_GT(big.size(), 400U);
    EXPECT_LT(big.size(), 6000U);
    EXPECT_EQ(big.front(), '1');
    const std::string tiny = ReadableValue("1e-999999999999", plain);
    EXPECT_EQ(tiny.substr(0, 4), "0.00");
    EXPECT_LT(tiny.size(), 6000U);
}

TEST(HeaderSeparator, SemicolonsOutsideQuotesOutnumberingCommas)
{
    EXPECT_EQ(HeaderSeparator("meanX,sdX,meanY\n1;2;3;4;5\n"), ',');
    EXPECT_EQ(HeaderSeparator("\"\";\"meanX\";\"sdX\"\r\n1,5;2,5;3\r\n"), ';');
    EXPECT_EQ(HeaderSeparator("\"a;b;c\",meanX\n"), ',');
    EXPECT_EQ(HeaderSeparator("\"a,b,c\";meanX;sdX\n"), ';');
    EXPECT_EQ(HeaderSeparator(""), ',');
}

TEST(MessageLine, OneLineWithControlCharactersEscaped)
{
    EXPECT_EQ(MessageLine("Errore di input\r(  X:  1\r\n\r\nok"), "Errore di input (  X:  1 ok");
    EXPECT_EQ(MessageLine(std::string("1\0002", 3)), "1\\x002");
    EXPECT_EQ(MessageLine("a\tb\x1b[2J\x7f"), "a\\x09b\\x1B[2J\\x7F");
    EXPECT_EQ(MessageLine("Numerosità"), "Numerosità");  // UTF-8 bytes are no control characters
}

}  // namespace
}  // namespace peltaro::cli
