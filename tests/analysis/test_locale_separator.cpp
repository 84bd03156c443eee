// The programs take their decimal separator from the user's regional settings in the
// environment; ctest runs this once with an Italian and once with an English locale.
#include <cstdlib>
#include <string>

#include <locale.h>

#include <gtest/gtest.h>

#include "analysis/locale_separator.h"

namespace peltaro {
namespace {

TEST(LocaleDecimalSeparator, ComesFromTheEnvironment)
{
    const char* expected = std::getenv("EXPECTED_DECIMAL_SEPARATOR");
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(std::string(expected).size(), 1u);
    const locale_t named = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (named == static_cast<locale_t>(nullptr)) {
        GTEST_SKIP() << "the locale named by the environment is not installed";
    }
    freelocale(named);
    EXPECT_EQ(LocaleDecimalSeparator(), expected[0]);
}

TEST(LocaleDecimalSeparator, OnlyASinglePrintableCharacterIsUsed)
{
    struct Row {
        const char* text;
        char expected;
    };
    const Row rows[] = {
        {",", ','}, {".", '.'}, {"'", '\''},
        {"", '.'},                // no separator at all
        {"\xd9\xab", '.'},        // the Arabic decimal separator: two bytes in UTF-8
        {" ", '.'}, {"5", '.'},   // would read as part of the number
        {"\t", '.'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(UsableDecimalSeparator(row.text), row.expected);
    }
}

}  // namespace
}  // namespace peltaro
