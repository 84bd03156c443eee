// Tolerance and whole-number tests, the error funnel, powers and FloorInt.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "stats/distrib.h"
#include "stats_test_support.h"

namespace {

using distrib::Real;
using stats_test::ArgumentErrorText;
using stats_test::Message;

// The width lies between 4e-12 and 6e-12, so these two gaps around 1 pin it from both sides.
TEST(NearlyEqual, IsAnAbsoluteTestOfWidthFiveTimesTenToMinusTwelve)
{
    EXPECT_TRUE(distrib::NearlyEqual(1.0L, 1.0L + 4e-12L));
    EXPECT_FALSE(distrib::NearlyEqual(1.0L, 1.0L + 6e-12L));
    // The gap of 1e-3 is only 1e-12 of the value, so a scaled tolerance would accept it.
    EXPECT_FALSE(distrib::NearlyEqual(1e9L, 1e9L + 1e-3L));  // no relative form
    EXPECT_TRUE(distrib::NearlyEqual(-3.0L, -3.0L));
}

TEST(IsWholeNumber, WithinToleranceAndBelowTheRangeLimit)
{
    // The value is 1e-12 away from 3, inside the tolerance.
    EXPECT_TRUE(distrib::IsWholeNumber(3.000000000001L));
    EXPECT_FALSE(distrib::IsWholeNumber(2.5L));
    // Both 2147483647 and its negative are whole, yet they are refused: the limit itself is
    // excluded on either side, and -2147483646 is the first value accepted at the lower end.
    EXPECT_FALSE(distrib::IsWholeNumber(2147483647.0L));
    EXPECT_FALSE(distrib::IsWholeNumber(-2147483647.0L));
    EXPECT_TRUE(distrib::IsWholeNumber(-2147483646.0L));
    EXPECT_TRUE(distrib::IsWholeNumber(0.0L));
}

TEST(FormatArgument, PatternWithAtMostTwelveDecimals)
{
    struct Row {
        Real x;
        const char* text;
    };
    // Rounding goes by the thirteenth decimal: the 4 in 1.0000000000004 is dropped and the
    // trailing zeros vanish with the point, while the 6 in 0.1234567890126 lifts the last kept
    // digit from 2 to 3.
    const Row rows[] = {
        {0.0L, "0"},
        {1.0L, "1"},
        {0.5L, "0.5"},
        {2147483647.0L, "2147483647"},
        {-2147483647.0L, "-2147483647"},
        {-0.25L, "-0.25"},
        {1.0000000000004L, "1"},               // rounded at the twelfth decimal
        {0.1234567890126L, "0.123456789013"},  // rounded up at the twelfth decimal
        {-1e-14L, "0"},                        // rounds to zero: no sign
        {123.5L, "123.5"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(distrib::FormatArgument(row.x), row.text) << static_cast<double>(row.x);
    }
}

TEST(FormatArgument, UsesTheCallersDecimalSeparator)
{
    EXPECT_EQ(distrib::FormatArgument(0.5L, ','), "0,5");
    EXPECT_EQ(distrib::FormatArgument(-2147483647.0L, ','), "-2147483647");
    // a bound check's error gives its bound in the same form, and with a point by default
    try {
        distrib::CheckBound(1305, 0.0L, 0.25L);
        // A non-fatal failure, so the check after the handler still runs.
        ADD_FAILURE() << "no error";
    } catch (const distrib::EArgumentError& error) {
        // The same exception object is read with both separators, so the separator is chosen when
        // the text is asked for, not when the error is raised.
        EXPECT_EQ(error.Message(','), Message(1305, "0,25"));
        EXPECT_EQ(error.what(), Message(1305, "0.25"));
        EXPECT_EQ(error.Message('.'), Message(1305, "0.25"));
    }
    // Asking for a comma earlier must not change the default for later calls.
    EXPECT_EQ(distrib::FormatArgument(0.5L), "0.5");
}

TEST(MessageText, EveryNumberHasItsOwnText)
{
    // Both ends of the range are included; comparing each number only with the smaller ones covers
    // each pair once.
    for (std::int32_t n = 1297; n <= 1363; ++n) {
        const std::string text = distrib::MessageText(n);
        EXPECT_FALSE(text.empty()) << n;
        for (std::int32_t other = 1297; other < n; ++other) {
            EXPECT_NE(text, distrib::MessageText(other)) << n << " and " << other;
        }
    }
    // the bound reads on directly after the text of a bound check
    EXPECT_EQ(distrib::MessageText(1301) + distrib::FormatArgument(0.0L),
              "Parameter 1 must be greater than 0");
    EXPECT_EQ(distrib::MessageText(1315) + distrib::FormatArgument(1.0L),
              "Argument must not be greater than 1");
}

TEST(RaiseIf, RaisesTheMessageAloneWhenTheConditionHolds)
{
    // When the condition does not hold, the call returns true instead of raising.
    EXPECT_TRUE(distrib::RaiseIf(false, 1362));
    EXPECT_EQ(ArgumentErrorText([] { distrib::RaiseIf(true, 1362); }), Message(1362));
    EXPECT_EQ(ArgumentErrorText([] { distrib::RaiseIf(true, 1308); }), Message(1308));
}

TEST(CheckBound, RelationSelectedByTheMessageNumber)
{
    struct Row {
        std::int32_t n;
        Real value;
        Real bound;
        bool passes;
    };
    // Rows with value equal to bound tell strict relations from inclusive ones: 5 against 5 fails
    // for 1303, while 0 against 0 passes for 1302. Rows with unequal values fix the direction.
    const Row rows[] = {
        {1302, -0.1L, 0.0L, false}, {1302, 0.0L, 0.0L, true},   {1315, 1.0L, 1.0L, true},
        {1315, 1.5L, 1.0L, false},  {1303, 5.0L, 5.0L, false},  {1303, 4.0L, 5.0L, true},
        {1313, -1.0L, 0.0L, true},  {1301, 0.0L, 0.0L, false},  {1305, 0.0L, 0.0L, false},
        {1309, 1.0L, 0.0L, true},   {1306, 0.0L, 0.0L, true},   {1310, -1.0L, 0.0L, false},
        {1307, 3.0L, 3.0L, false},  {1311, 2.0L, 3.0L, true},   {1300, -9.0L, 0.0L, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        // The return value is checked only when the call comes back; if it raises, the expectation
        // is skipped and the helper hands over the error text, which is empty for a passing row.
        const std::string text =
            ArgumentErrorText([&] { EXPECT_TRUE(distrib::CheckBound(row.n, row.value, row.bound)); });
        if (row.passes) {
            EXPECT_EQ(text, "");
        } else {
            // the bound, not the offending value, and no blank in between
            EXPECT_EQ(text, Message(row.n, distrib::FormatArgument(row.bound)));
        }
    }
    EXPECT_EQ(ArgumentErrorText([] { distrib::CheckBound(1302, -0.1L, 0.0L); }),
              Message(1302, "0"));
}

TEST(EArgumentError, IsARuntimeError)
{
    // Catching by the base class shows that a general handler also receives the message text.
    try {
        distrib::RaiseIf(true, 1363);
        FAIL() << "nothing raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), Message(1363));
    }
}

TEST(IntegerPower, BinaryExponentiation)
{
    EXPECT_EQ(distrib::IntegerPower(2.0L, -3), 0.125L);
    EXPECT_EQ(distrib::IntegerPower(0.0L, 0), 1.0L);
    EXPECT_EQ(distrib::IntegerPower(7.0L, 0), 1.0L);
    EXPECT_EQ(distrib::IntegerPower(-3.0L, 3), -27.0L);
    EXPECT_EQ(distrib::IntegerPower(2.0L, 62), 4611686018427387904.0L);
    // With a 15-bit exponent the smallest normal value is 2^-16382, so this result is subnormal
    // but still exact.
    EXPECT_EQ(distrib::IntegerPower(0.5L, 16383), std::ldexp(1.0L, -16383));
}

// 16383 is fourteen one bits, so the last factor needed is 2^8192; squaring that once more gives
// 2^16384, just past the largest finite value.
TEST(IntegerPower, UnusedLastSquareDoesNotOverflow)
{
    // 2^16383 is finite, but one more square of the running power (2^16384)^2 would overflow.
    EXPECT_EQ(distrib::IntegerPower(2.0L, 16383), std::ldexp(1.0L, 16383));
    EXPECT_EQ(distrib::IntegerPower(2.0L, -16383), std::ldexp(1.0L, -16383));
}

TEST(IntegerPower, OverflowAndDivisionByZeroRaise)
{
    // The extended range ends near 1.2e4932, so 10^5000 does not fit.
    EXPECT_THROW(distrib::IntegerPower(10.0L, 5000), distrib::EArithmeticError);
    EXPECT_THROW(distrib::IntegerPower(0.0L, -1), distrib::EArithmeticError);
    // underflow is not a failure
    EXPECT_EQ(distrib::IntegerPower(1e-300L, 100), 0.0L);
}

// A zero exponent takes precedence over a zero base, so 0^0 is 1 and not 0. A negative base is
// accepted when the exponent is whole, as in (-8)^3 = -512.
TEST(RealPower, CasesInTheirOrder)
{
    EXPECT_EQ(distrib::RealPower(0.0L, 2.0L), 0.0L);
    EXPECT_EQ(distrib::RealPower(-5.0L, 0.0L), 1.0L);
    EXPECT_EQ(distrib::RealPower(0.0L, 0.0L), 1.0L);
    EXPECT_NEAR(distrib::RealPower(2.0L, 0.5L), std::sqrt(2.0L), 1e-18L);
    EXPECT_EQ(distrib::RealPower(-8.0L, 3.0L), -512.0L);
    EXPECT_EQ(distrib::RealPower(2.0L, -2.0L), 0.25L);
    EXPECT_NEAR(distrib::RealPower(1e-3000L, 0.5L), 1e-1500L, 1e-1515L);
}

TEST(RealPower, InvalidOperationsRaise)
{
    try {
        distrib::RealPower(-8.0L, 1.0L / 3.0L);  // negative base, non-whole exponent
        FAIL() << "nothing raised";
    } catch (const distrib::EArithmeticError& error) {
        EXPECT_EQ(std::string(error.what()), distrib::kInvalidOperationText);
    }
    EXPECT_THROW(distrib::RealPower(0.0L, -0.5L), distrib::EArithmeticError);
    // The half keeps the exponent from being whole, so overflow and underflow are checked here for
    // fractional powers too.
    EXPECT_THROW(distrib::RealPower(10.0L, 6000.5L), distrib::EArithmeticError);
    EXPECT_EQ(distrib::RealPower(10.0L, -6000.5L), 0.0L);  // underflow yields 0
}

TEST(FloorInt, GreatestIntegerNotAbove)
{
    // Negative values tell floor from truncation, which would give -2 here and 0 for -0.1.
    EXPECT_EQ(distrib::FloorInt(-2.5L), -3);
    EXPECT_EQ(distrib::FloorInt(2.5L), 2);
    EXPECT_EQ(distrib::FloorInt(-3.0L), -3);
    EXPECT_EQ(distrib::FloorInt(0.0L), 0);
    EXPECT_EQ(distrib::FloorInt(-0.1L), -1);
    // Both ends of the signed 32-bit range are accepted, and 3e9 beyond it raises.
    EXPECT_EQ(distrib::FloorInt(2147483647.0L), 2147483647);
    EXPECT_EQ(distrib::FloorInt(-2147483648.0L), -2147483648LL);
    EXPECT_THROW(distrib::FloorInt(3e9L), distrib::EArithmeticError);
    // NaN compares false with everything, so a check that only asks whether the value is too small
    // or too large would not catch it.
    EXPECT_THROW(distrib::FloorInt(std::numeric_limits<Real>::quiet_NaN()),
                 distrib::EArithmeticError);
}

}  // namespace
