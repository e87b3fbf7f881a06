/*
 * Checks core string helpers: integer parsing, trimming, ASCII-only case changes, quoting, the
 * plain-identifier test, and NAME=VALUE splitting. It also checks number formatting and parsing
 * under Brazilian settings, where '.' groups thousands and ',' marks decimals.
 * ScopedFormatSettings puts those settings in place for each test that needs them.
 */
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/FormatSettings.h"
#include "core/Strings.h"

using namespace core;

// Leading blanks and a sign are accepted, but trailing blanks, inner blanks and letters are not.
// "$" and "0x" mark hex, so "$1F" is 31. The range stops exactly at 32-bit limits: 2147483648 is
// rejected while -2147483648 is accepted.
TEST(Strings, IntegerParsingFollowsPlatformRules) {
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"3", true, 3},
        {"  7", true, 7},
        {"-12", true, -12},
        {"+5", true, 5},
        {"$1F", true, 31},
        {"0x10", true, 16},
        {"3 ", false, 0},
        {"   ", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"a12", false, 0},
        {"1 2", false, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", true, -2147483647 - 1},
        {"- 1", false, 0},
    };
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    try {
        StrToInt("3 ");
        FAIL();
    } catch (const EConvertError& e) {
        // StrToInt throws, quoting the exact text it got.
        EXPECT_STREQ(e.what(), "'3 ' is not a valid integer value");
    }
}

TEST(Strings, TrimAndAsciiCase) {
    EXPECT_EQ(Trim(" \t\r\n abc \x01"), "abc");
    // Only a..z and A..Z change case, so accented letters stay as they were.
    EXPECT_EQ(UpperAscii("Comércio Ltda"), "COMéRCIO LTDA");
    EXPECT_EQ(UpperAscii("ação"), "AçãO");
    EXPECT_EQ(LowerAscii("AÇÃO X"), "aÇÃo x");
    // A quote inside the text is doubled before the whole is wrapped in quotes.
    EXPECT_EQ(QuotedStr("d'agua"), "'d''agua'");
    EXPECT_EQ(QuotedIdent("a\"b"), "\"a\"\"b\"");
}

TEST(Strings, IdentifiersAndNameValueLines) {
    for (const char* ok : {"TARBO_USER", "a1", "X$#_"}) EXPECT_TRUE(IsPlainIdentifier(ok)) << ok;
    for (const char* bad : {"", "a b", "x;DROP", "se'gredo", "Ação", "a\"b"})
        EXPECT_FALSE(IsPlainIdentifier(bad)) << bad;
    // A name of 129 characters is refused even though each character on its own would pass.
    EXPECT_FALSE(IsPlainIdentifier(std::string(129, 'A')));
    std::string name, value;
    EXPECT_TRUE(SplitNameValue(" USER NAME = a=b ", name, value));
    EXPECT_EQ(name, " USER NAME ");
    EXPECT_EQ(value, " a=b ");
    EXPECT_FALSE(SplitNameValue("no sign", name, value));
    // A failed split leaves name and value untouched.
    EXPECT_EQ(name, " USER NAME ");
}

TEST(Strings, DisplayFormatsUnderBrazilianSettings) {
    ScopedFormatSettings br(FormatSettings::Brazilian());
    const struct {
        const char* fmt;
        double v;
        const char* out;
    } cases[] = {
        {"##,#0.00", 1234.5, "1.234,50"},
        {"##,#0.00", -1234.5, "-1.234,50"},
        {"##,#0.00", 0, "0,00"},
        {"##,#0.00", 0.125, "0,13"},
        {"##,#0.00", 1234567.891, "1.234.567,89"},
        {"##,#0.00", -0.001, "0,00"},
        {"##,#0.00", 999.995, "1.000,00"},
        {"#000", 1, "001"},
        {"#000", 1234, "1234"},
        {"Total:,0", 1234, "Total:1.234"},
        {"Total:,0", 7, "Total:7"},
        {",0", 1234, "1.234"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.fmt, c.v), c.out) << c.fmt << " " << c.v;
}

TEST(Strings, FloatTextUsesDecimalSeparator) {
    ScopedFormatSettings br(FormatSettings::Brazilian());
    EXPECT_EQ(FloatToStr(1234.5), "1234,5");
    EXPECT_EQ(FloatToStr(3), "3");
    EXPECT_EQ(FloatToStr(0.1), "0,1");
    EXPECT_EQ(FloatToStr(-2.25), "-2,25");
    EXPECT_EQ(FloatToFixed(1234567.8, 2), "1234567,80");
    EXPECT_DOUBLE_EQ(StrToFloat(" 1,5 "), 1.5);
    double v;
    // Under these settings '.' is not a decimal mark, so "1.5" and "1.234,5" both fail.
    EXPECT_FALSE(TryStrToFloat("1.5", v));
    EXPECT_FALSE(TryStrToFloat("1.234,5", v));
}
