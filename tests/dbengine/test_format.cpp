// Oracle conversions: number masks, date formats, text read as number or date.
#include <gtest/gtest.h>

#include "dbengine/OraFormat.h"

using namespace dbe::ora;

TEST(OraFormat, NumberMasks) {
    struct Case {
        double v;
        const char* mask;
        // Two characters, the decimal separator first and then the group separator, so ".," gives
        // " 1,234.50" and ",." gives " 1.234,50" for mask 9G999D99.
        const char* nls;
        const char* expected;
    };
    // Without FM the first position is kept for the sign: 1 in "00" gives " 01" and -5 gives
    // "-05". A value too wide fills mask length plus one with '#', so 100 in "00" gives "###". MI
    // moves the sign to the end, so -5 in "99MI" gives " 5-".
    const Case cases[] = {
        {1, "00", ".,", " 01"},
        {7, "00", ".,", " 07"},
        {99, "00", ".,", " 99"},
        {100, "00", ".,", "###"},  // overflow: mask length + 1
        {-5, "00", ".,", "-05"},
        {1, "999", ".,", "   1"},
        {-1, "999", ".,", "  -1"},
        {0, "999", ".,", "   0"},
        {1234.5, "9G999D99", ".,", " 1,234.50"},
        {1234.5, "9G999D99", ",.", " 1.234,50"},
        {0.5, "9.99", ".,", "  .50"},
        {-0.5, "9.99", ".,", " -.50"},
        {12345, "9,999", ".,", "######"},
        {42, "FM0000", ".,", "0042"},
        {2.675, "0.00", ".,", " 2.68"},
        {5, "S99", ".,", " +5"},
        {5, "99MI", ".,", " 5 "},
        {-5, "99MI", ".,", " 5-"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.mask, c.nls), c.expected) << c.v << " " << c.mask;
}

TEST(OraFormat, NumberToTextAndBack) {
    // Every digit, never an exponent below 10^40 (a wrong amount must not hide in 1e+15).
    const std::pair<double, const char*> texts[] = {
        {3, "3"},
        {0.5, ".5"},
        {-0.5, "-.5"},
        {0.1 + 0.2, ".3"},
        {1234567890123456, "1234567890123456"},
        {-9007199254740993.0, "-9007199254740992"},
        {1e20, "100000000000000000000"},
        {1.5e-7, ".00000015"},
        {123456.789, "123456.789"},
        {1e40, "1E+40"},
        {-2.5e-45, "-2.5E-45"},
        {0.0, "0"},
        {-0.0, "0"},
    };
    // -9007199254740993.0 cannot be held exactly by a double and is stored as -9007199254740992,
    // hence that expected text; 0.1 + 0.2 must still print ".3", and -0.0 prints "0".
    for (const auto& [v, text] : texts) EXPECT_EQ(NumberToText(v, ".,"), text) << v;
    EXPECT_EQ(NumberToText(-1.25, ",."), "-1,25");

    struct Case {
        const char* text;
        const char* nls;
        bool ok;
        double value;
    };
    // The decimal separator comes from nls, so "1.5" fails under ",."; group separators are
    // refused ("1,000.5"), while surrounding spaces and an exponent are accepted.
    const Case cases[] = {
        {"3", ",.", true, 3},     {"1,5", ",.", true, 1.5},  {" -2,25 ", ",.", true, -2.25},
        {"1.5", ".,", true, 1.5}, {"1.5", ",.", false, 0},   {"abc", ".,", false, 0},
        {"", ".,", false, 0},     {"1e3", ".,", true, 1000}, {"1,000.5", ".,", false, 0},
    };
    for (const auto& c : cases) {
        double d = 0;
        bool isInt = false;
        int64_t i = 0;
        // Only the double is checked here; isInt and i are outputs this test ignores.
        EXPECT_EQ(TextToNumber(c.text, c.nls, d, isInt, i), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.value) << c.text;
        }
    }
}

TEST(OraFormat, DatesFormatAndParse) {
    DateValue d;
    ASSERT_TRUE(ParseIso("2024-03-05 14:07:09", d));
    EXPECT_EQ(FormatDate(d, "DD/MM/YYYY"), "05/03/2024");
    EXPECT_EQ(FormatDate(d, "DD-MON-RR"), "05-MAR-24");
    // Month pads the name to nine characters, so "March" is followed by four spaces plus the space
    // from the format; HH12 turns 14 into 02, and AM prints as PM for an afternoon time.
    EXPECT_EQ(FormatDate(d, "Dy, DD Month YYYY HH12:MI:SS AM"), "Tue, 05 March     2024 02:07:09 PM");
    // Text inside double quotes is copied literally into the result.
    EXPECT_EQ(FormatDate(d, "YYYY\"T\"HH24MISS"), "2024T140709");
    EXPECT_EQ(ToIso(d), "2024-03-05 14:07:09");
    EXPECT_FALSE(ParseIso("2024-02-30 00:00:00", d));

    struct Case {
        const char* text;
        const char* fmt;
        int code;  // 0: parses
        const char* iso;
    };
    const Case cases[] = {
        {"05/03/2024", "DD/MM/YYYY", 0, "2024-03-05 00:00:00"},
        {"5-3-2024", "DD/MM/YYYY", 0, "2024-03-05 00:00:00"},  // punctuation may differ
        {"05/03/2024 10:20:30", "DD/MM/YYYY HH24:MI:SS", 0, "2024-03-05 10:20:30"},
        {"05-MAR-24", "DD-MON-RR", 0, "2024-03-05 00:00:00"},
        {"05-mar-1999", "DD-MON-YYYY", 0, "1999-03-05 00:00:00"},
        {"31/02/2024", "DD/MM/YYYY", 1847, ""},
        {"05/13/2024", "DD/MM/YYYY", 1843, ""},
        {"xx/03/2024", "DD/MM/YYYY", 1858, ""},
        {"05/03/2024 10:20", "DD/MM/YYYY", 1830, ""},
        {"05/03", "DD/MM/YYYY", 1840, ""},
        {"05/03/2024 25:00:00", "DD/MM/YYYY HH24:MI:SS", 1850, ""},
    };
    for (const auto& c : cases) {
        DateValue out;
        Failure f;
        bool ok = ParseDate(c.text, c.fmt, out, f);
        EXPECT_EQ(ok, c.code == 0) << c.text;
        if (ok) {
            EXPECT_EQ(ToIso(out), c.iso) << c.text;
        } else {
            // On failure only f.code is compared; f.text is printed just to explain a mismatch.
            EXPECT_EQ(f.code, c.code) << c.text << " " << f.text;
        }
    }
}

TEST(OraFormat, TextToDateTakesStoredFormOrNlsWithOptionalTime) {
    DateValue d;
    Failure f;
    // A text in the stored ISO form is accepted even though the NLS format given is DD/MM/YYYY;
    // the NLS form may add a time with or without seconds, but trailing text makes it fail.
    ASSERT_TRUE(TextToDate("2024-03-05 10:20:30", "DD/MM/YYYY", d, f));
    EXPECT_EQ(ToIso(d), "2024-03-05 10:20:30");
    ASSERT_TRUE(TextToDate("05/03/2024 10:20:30", "DD/MM/YYYY", d, f));
    EXPECT_EQ(ToIso(d), "2024-03-05 10:20:30");
    ASSERT_TRUE(TextToDate("05/03/2024 10:20", "DD/MM/YYYY", d, f));
    EXPECT_EQ(ToIso(d), "2024-03-05 10:20:00");
    EXPECT_FALSE(TextToDate("05/03/2024 10:20:30 xyz", "DD/MM/YYYY", d, f));
}

TEST(OraFormat, TruncDate) {
    DateValue d;
    Failure f;
    ASSERT_TRUE(ParseIso("2024-03-05 14:07:09", d));
    DateValue a = d, b = d, c = d;
    // TruncDate changes its argument in place; an empty format truncates to the day, and an
    // unknown one makes it return false.
    ASSERT_TRUE(TruncDate(a, "", f));
    ASSERT_TRUE(TruncDate(b, "MM", f));
    ASSERT_TRUE(TruncDate(c, "YYYY", f));
    EXPECT_EQ(ToIso(a), "2024-03-05 00:00:00");
    EXPECT_EQ(ToIso(b), "2024-03-01 00:00:00");
    EXPECT_EQ(ToIso(c), "2024-01-01 00:00:00");
    EXPECT_FALSE(TruncDate(d, "XYZ", f));
}
