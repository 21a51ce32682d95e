/*
 * Tests the num parsing and formatting functions. It covers strict whole numbers, decimals with a
 * chosen separator, the plain-decimal route checked bit for bit against std::from_chars, error
 * texts, and two output formats. Most tests run tables of cases and stream the input, so a failure
 * names it. The decimal separator is process-wide state; the one test that installs ',' sets '.'
 * back at its end.
 */
#include "shell/error.h"
#include "shell/numbers.h"

#include <QStringList>
#include <bit>
#include <charconv>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace zunel;

// Only an optional sign and decimal digits within int range are accepted, with leading zeros
// allowed. Spaces, a decimal point, a comma, a hex prefix and a bare sign all fail. 2147483648 is
// one past the int maximum, so it fails.
TEST(WholeNumbers, AcceptOptionalSignAndDigitsOnly) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"0", true, 0},           {"17", true, 17},  {"-5", true, -5},
                 {"+8", true, 8},          {"007", true, 7},  {"2147483647", true, 2147483647},
                 {"2147483648", false, 0}, {"", false, 0},    {" 1", false, 0},
                 {"1 ", false, 0},         {"1.0", false, 0}, {"1,0", false, 0},
                 {"-", false, 0},          {"12a", false, 0}, {"0x10", false, 0}};
    for (const auto& c : cases) {
        // v starts at -99, and only the successful cases compare it, so what a failed parse leaves
        // in v is not tested.
        int v = -99;
        EXPECT_EQ(num::tryToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(WholeNumbers, ErrorNamesTheText) {
    try {
        num::toInt(QStringLiteral("6a"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("'6a' is not a valid integer value"));
    }
}

// Only the separator passed is accepted. An exponent may follow digits, and either the integer or
// the fraction part may be missing but not both. nan, inf and grouping are rejected. With 'e' as
// the separator, "5e1" reads as 5.1 and "1,5" fails.
TEST(Decimals, ParseWithTheGivenSeparatorOnly) {
    struct Case {
        const char* text;
        char sep;
        bool ok;
        double value;
    } cases[] = {{"21,5", ',', true, 21.5},  {"21.5", ',', false, 0},     {"21.5", '.', true, 21.5},
                 {"21,5", '.', false, 0},    {"-0,25", ',', true, -0.25}, {"180", ',', true, 180},
                 {"1,5E3", ',', true, 1500}, {"1e-2", '.', true, 0.01},   {"", ',', false, 0},
                 {"1.000,5", ',', false, 0}, {"nan", '.', false, 0},      {"inf", '.', false, 0},
                 {",5", ',', true, 0.5},     {"5,", ',', true, 5},        {",", ',', false, 0},
                 {"1,2,3", ',', false, 0},   {"e5", '.', false, 0},       {"-", ',', false, 0},
                 {"+5", ',', true, 5},       {"5-", ',', false, 0},       {"-,5", ',', true, -0.5},
                 {"--5", ',', false, 0},     {"1,5", 'e', false, 0},      {"5e1", 'e', true, 5.1}};
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(num::tryToDouble(QString::fromLatin1(c.text), QLatin1Char(c.sep), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// Plain decimals take a shorter road than the general reader; both must give the very same double,
// the one nearest the written value, down to the last bit and the sign of zero.
TEST(Decimals, PlainDecimalsGiveTheNearestDouble) {
    // Seed 7 makes the 20000 random texts the same on every run.
    std::mt19937_64 random(7);
    QStringList texts = {"0",
                         "-0",
                         "-0,0",
                         "0,1",
                         "0,3",
                         "185,3",
                         "180,1",
                         "999999999999999",
                         "0,000000000000001",
                         "-12345678,9012345",
                         "9007199254740993",
                         "1234567890123456",
                         "0,1234567890123456"};
    // Each text has 1 to 17 digits and a minus sign a quarter of the time. A comma goes before
    // digit number point, unless point is 0 or equals digits, in which case there is no comma.
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        QString text = random() % 4 == 0 ? QStringLiteral("-") : QString();
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) text += u',';
            text += QChar(u'0' + static_cast<char16_t>(random() % 10));
        }
        texts << text;
    }
    for (const QString& text : texts) {
        double v = 0;
        ASSERT_TRUE(num::tryToDouble(text, u',', v)) << qPrintable(text);
        const std::string plain = QString(text).replace(u',', u'.').toStdString();
        double expected = 0;
        std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        // Comparing bit patterns makes -0 against 0 and any last-bit rounding difference count.
        // For example, "9007199254740993" is 2^53 + 1, exactly halfway between two doubles.
        EXPECT_EQ(std::bit_cast<quint64>(v), std::bit_cast<quint64>(expected)) << plain;
    }
}

TEST(Decimals, ErrorNamesTheTextAndUsesTheInstalledSeparator) {
    num::setDecimalSeparator(u',');
    EXPECT_DOUBLE_EQ(num::toDouble(QStringLiteral("21,5")), 21.5);
    try {
        num::toDouble(QStringLiteral("21.5"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("'21.5' is not a valid floating point value"));
    }
    num::setDecimalSeparator(u'.');
}

// At most 15 significant digits, as short as possible, with an E exponent below 1e-5 or past 15
// integer digits. 185.3 - 180.1 is 5.2000000000000170…, which rounds at 15 digits to
// 5.20000000000002.
TEST(GeneralFormat, ShortestFormUpToFifteenDigits) {
    struct Case {
        double value;
        char sep;
        const char* text;
    } cases[] = {{185.3 - 180.1, ',', "5,20000000000002"},
                 {185.3 - 180.1, '.', "5.20000000000002"},
                 {21.5, ',', "21,5"},
                 {180.0, ',', "180"},
                 {0, ',', "0"},
                 {-3.25, '.', "-3.25"},
                 {0.1 + 0.2, '.', "0.3"},
                 {1.0 / 3.0, '.', "0.333333333333333"},
                 {0.00001, '.', "0.00001"},
                 {0.000001, '.', "1E-6"},
                 {123456789012345.0, '.', "123456789012345"},
                 {1234567890123456.0, '.', "1.23456789012346E15"},
                 {1e20, ',', "1E20"}};
    for (const auto& c : cases)
        EXPECT_EQ(num::formatGeneral(c.value, QLatin1Char(c.sep)), QLatin1String(c.text)) << c.text;
}

// Always two decimals and at least one integer digit, with no grouping. -0.001 rounds to zero and
// shows no minus sign.
TEST(FixedTwoDecimals, RoundsAndKeepsOneIntegerDigit) {
    EXPECT_EQ(num::formatFixed2(0.5, u','), QStringLiteral("0,50"));
    EXPECT_EQ(num::formatFixed2(12.345678, u'.'), QStringLiteral("12.35"));
    EXPECT_EQ(num::formatFixed2(-1.5, u','), QStringLiteral("-1,50"));
    EXPECT_EQ(num::formatFixed2(-0.001, u'.'), QStringLiteral("0.00"));
    EXPECT_EQ(num::formatFixed2(1234567.0, u'.'), QStringLiteral("1234567.00"));
}
