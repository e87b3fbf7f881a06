/*
 * Checks core dates and times, where a date is a day count from an epoch day of 0 and the time is
 * the fraction of a day. It covers dd/mm/yyyy text that round-trips through parsing and
 * formatting, rejected text, and year-first ISO text.
 */
#include <gtest/gtest.h>

#include "core/DateTime.h"
#include "core/Exception.h"

using namespace core;

TEST(DateTime, EpochAndKnownDays) {
    // Days before the epoch are negative: the day before is -1. Three hours is 3/24 of a day,
    // which is 0.125.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2024, 3, 5), 45356);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    EXPECT_DOUBLE_EQ(EncodeTime(3, 0, 0), 0.125);
    // A day the calendar lacks throws EConvertError rather than rolling over into the next month.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
}

TEST(DateTime, TextRoundTrips) {
    const struct {
        const char* text;
        int y, m, d, h, n, s;
    } cases[] = {
        {"05/03/2024", 2024, 3, 5, 0, 0, 0},
        {"29/02/2024 23:59:59", 2024, 2, 29, 23, 59, 59},
        {"01/01/1900 00:00:01", 1900, 1, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        const TDateTime v = StrToDateTime(c.text);
        const DateParts p = DecodeDateTime(v);
        EXPECT_EQ(p.year, c.y) << c.text;
        EXPECT_EQ(p.month, c.m) << c.text;
        EXPECT_EQ(p.day, c.d) << c.text;
        EXPECT_EQ(p.hour, c.h) << c.text;
        EXPECT_EQ(p.minute, c.n) << c.text;
        EXPECT_EQ(p.second, c.s) << c.text;
        EXPECT_EQ(DateTimeToStr(v), c.text);
    }
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", StrToDateTime("07/08/2025 09:05:30")), "07/08/2025 09:05");
}

TEST(DateTime, RejectsBadText) {
    // The text is rejected for blanks, impossible days or months, letters, trailing characters and
    // a missing year.
    for (const char* bad : {"", "  ", "31/02/2024", "1/13/2024", "aa/bb/cccc", "05/03/2024x", "05/03"}) {
        TDateTime v;
        EXPECT_FALSE(TryStrToDateTime(bad, v)) << bad;
    }
    // StrToDate takes a date alone, so text with a time part throws.
    EXPECT_THROW(StrToDate("05/03/2024 10:00:00"), EConvertError);
}

TEST(DateTime, IsoTextSortsAndRoundTrips) {
    const TDateTime v = StrToDateTime("05/03/2024 10:20:30");
    // The year comes first, so the text sorts in time order. Text that has only a date parses to
    // midnight of that day.
    EXPECT_EQ(ToIsoText(v), "2024-03-05 10:20:30");
    TDateTime back = 0;
    ASSERT_TRUE(FromIsoText("2024-03-05 10:20:30", back));
    EXPECT_DOUBLE_EQ(back, v);
    ASSERT_TRUE(FromIsoText("2024-03-05", back));
    EXPECT_EQ(back, EncodeDate(2024, 3, 5));
    EXPECT_FALSE(FromIsoText("2024-13-05", back));
}
