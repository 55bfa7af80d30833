/*
 * Checks clDateTime: clamping in the constructor, stepping by calendar units, weekdays, text and
 * conversions. Many tests build a value with At(), step it and compare its Text(). The year range
 * argument picks the window of years, 0 for 2010 to 2099 and 1 for 1900 to 2099; the constructor
 * clamps into the window, while steps wrap around its ends. The flag in the middle of some steps
 * chooses between carrying into the larger units and wrapping inside the enclosing one.
 */
#include "common/clDateTime.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// "YYYY-MM-DD hh:mm:ss.uuuuuu" of a value, for readable expectations.
std::string Text(clDateTime const& value) {
    // With a four-digit year the text has 26 characters. Milliseconds and microseconds are
    // separate fields of three digits each, printed side by side as one fraction.
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d%03d", value.getYear(),
                  value.getMonth(), value.getDay(), value.getHour(), value.getMinute(),
                  value.getSecond(), value.getMilliSecond(), value.getMicroSecond());
    return text;
}

// Milliseconds start at 0; tests that need them add them afterwards. A year before 2010 needs
// yearRange 1, or it is raised to 2010.
clDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
              int yearRange = 0) {
    return clDateTime(year, month, day, hour, minute, second, 0, yearRange);
}

// Fields are clamped one by one, with no carry: hour 25 becomes 23 and the day stays 31. Range 0
// lifts 2009 to 2010, while range 1 keeps it. Month and day have 1 as their lowest value, the time
// fields 0.
TEST(clDateTime, FieldConstructorClampsEveryField) {
    EXPECT_EQ("2010-12-31 23:59:59.999000", Text(clDateTime(2009, 13, 31, 25, 61, 61, 1000, 0)));
    EXPECT_EQ("2009-12-31 23:59:59.999000", Text(clDateTime(2009, 13, 31, 25, 61, 61, 1000, 1)));
    EXPECT_EQ("2010-01-01 00:00:00.000000", Text(clDateTime(-5, -5, -5, -5, -5, -5, -5, 0)));
    EXPECT_EQ("2099-01-01 00:00:00.000000", Text(clDateTime(3000, 1, 1, 0, 0, 0, 0, 1)));
}

// The year is clamped first, as it decides the length of February: 1899 becomes 1900, which is no
// leap year, so day 30 ends as 28.
TEST(clDateTime, DayIsClampedToTheMonthOfTheClampedYear) {
    EXPECT_EQ("1900-02-28 00:00:00.000000", Text(At(1899, 2, 30, 0, 0, 0, 1)));  // 1900 is common
    EXPECT_EQ("2012-02-29 00:00:00.000000", Text(At(2012, 2, 30)));
    EXPECT_EQ("2010-04-30 00:00:00.000000", Text(At(2010, 4, 31)));
}

// A day that is the last of its month stays the last: 28 February 2011 plus one month is 31 March.
// Another day keeps its number and is cut to the length of the target month, so 30 January gives
// 28 February.
TEST(clDateTime, MonthRuleKeepsLastDaysLast) {
    struct Case {
        clDateTime start;
        int months;
        char const* expected;
    };
    Case const cases[] = {
        {At(2011, 2, 28), 1, "2011-03-31 00:00:00.000000"},
        {At(2011, 1, 30), 1, "2011-02-28 00:00:00.000000"},
        {At(2011, 1, 31), 1, "2011-02-28 00:00:00.000000"},
        {At(2012, 1, 31), 1, "2012-02-29 00:00:00.000000"},
        {At(2012, 2, 29), 12, "2013-02-28 00:00:00.000000"},
        {At(2013, 2, 28), -12, "2012-02-29 00:00:00.000000"},
        {At(2011, 3, 15, 7, 8, 9), -14, "2010-01-15 07:08:09.000000"},
    };
    for (Case const& c : cases) {
        // The step changes the object itself, so it works on a copy and the start value stays
        // intact for the failure text.
        clDateTime value = c.start;
        value.addMonth(c.months, false, 0);
        EXPECT_EQ(c.expected, Text(value)) << Text(c.start) << " + " << c.months << " months";
    }
}

// A year past one end of the window lands on the other end, whatever the excess: 2050 plus 60 is
// 2110 and becomes 2010, not 2020. Month, day and time are kept.
TEST(clDateTime, AdditionWrapsTheYearInsideTheWindow) {
    clDateTime narrow = At(2099, 12, 31, 10);
    narrow.addDay(1, false, 0);
    EXPECT_EQ("2010-01-01 10:00:00.000000", Text(narrow));

    clDateTime wide = At(2099, 12, 31, 10);
    wide.addDay(1, false, 1);
    EXPECT_EQ("1900-01-01 10:00:00.000000", Text(wide));

    clDateTime back = At(2010, 1, 1);
    back.addDay(-1, false, 0);
    EXPECT_EQ("2099-12-31 00:00:00.000000", Text(back));

    clDateTime seconds = At(2099, 12, 31, 23, 59, 59);
    seconds.addSecond(1, 0);
    EXPECT_EQ("2010-01-01 00:00:00.000000", Text(seconds));

    clDateTime years = At(2050, 6, 1);
    years.addYear(60, 0);  // 2110: past the top, lands on the floor
    EXPECT_EQ("2010-06-01 00:00:00.000000", Text(years));
}

TEST(clDateTime, YearWrapKeepsTheLastDayOfFebruaryLast) {
    clDateTime value = At(2096, 2, 29);
    value.addYear(4, 0);  // 2100-02-28 (2100 is common), moved onto 2010
    EXPECT_EQ("2010-02-28 00:00:00.000000", Text(value));
}

TEST(clDateTime, HugeOffsetsStayDefinedAndInsideTheWindow) {
    clDateTime value = At(2020, 5, 17, 12);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    value.addDay(2147483647, false, 0).addHour(-2147483647 - 1, false, 0).addYear(2147483647, 0);
    value.addMinute(2147483647, false, 1).addMonth(-2147483647 - 1, false, 1);
    // The exact date is left open. The later steps use range 1, so the lower bound is 1900, and
    // getPtime() would throw if the fields did not form a real date.
    EXPECT_GE(value.getYear(), 1900);
    EXPECT_LE(value.getYear(), 2099);
    EXPECT_NO_THROW(value.getPtime());
}

TEST(clDateTime, TimeOfDayCarriesIntoTheDate) {
    clDateTime value = At(2011, 12, 31, 23, 30);
    value.addMinute(45, false, 0);
    EXPECT_EQ("2012-01-01 00:15:00.000000", Text(value));
    // 25 hours back from 00:15 on 1 January crosses two midnights and the turn of the year.
    value.addHour(-25, false, 0);
    EXPECT_EQ("2011-12-30 23:15:00.000000", Text(value));
    value.addMilliSecond(-1);
    EXPECT_EQ("2011-12-30 23:14:59.999000", Text(value));
}

// With the flag set, just the stepped field changes and the larger ones stay: 10:59:30 plus one
// minute is 10:00:30, not 11:00:30.
TEST(clDateTime, BoundedStepsWrapInsideTheirEnclosingUnit) {
    clDateTime minute = At(2011, 5, 5, 10, 59, 30);
    minute.addMinute(1, true, 0);
    EXPECT_EQ("2011-05-05 10:00:30.000000", Text(minute));

    clDateTime hour = At(2011, 5, 5, 23);
    hour.addHour(1, true, 0);
    EXPECT_EQ("2011-05-05 00:00:00.000000", Text(hour));

    clDateTime day = At(2011, 1, 31, 6);
    day.addDay(1, true, 0);
    EXPECT_EQ("2011-01-01 06:00:00.000000", Text(day));

    clDateTime month = At(2011, 12, 10);
    month.addMonth(1, true, 0);
    EXPECT_EQ("2011-01-10 00:00:00.000000", Text(month));

    // Backward steps past the start of the unit wrap to its end.
    clDateTime backMinute = At(2011, 5, 5, 10, 0, 30);
    backMinute.addMinute(-1, true, 0);
    EXPECT_EQ("2011-05-05 10:59:30.000000", Text(backMinute));

    // The wrap uses the length of the current month, so going back from 1 March gives 31 March
    // rather than the end of February.
    clDateTime backDay = At(2011, 3, 1);
    backDay.addDay(-1, true, 0);
    EXPECT_EQ("2011-03-31 00:00:00.000000", Text(backDay));
}

// Weekdays count from 0 for Sunday to 6 for Saturday. The date in 1900 needs range 1, or its year
// would be clamped to 2010.
TEST(clDateTime, WeekdayAndItsNames) {
    clDateTime const value = At(2010, 1, 1);
    EXPECT_EQ(5, value.getWDay());
    EXPECT_STREQ("FRI", value.getWdayStr());
    EXPECT_STREQ("金", value.getWdayStrJpn());
    EXPECT_STREQ("周五", value.getWdayStrChn());
    EXPECT_EQ(0, At(2012, 3, 4).getWDay());   // a Sunday
    EXPECT_EQ(6, At(1900, 1, 6, 0, 0, 0, 1).getWDay());  // a Saturday
}

// The split is not tied to the year windows: the cases run from 1970 to 9999. They include the
// leap day of 2000, a century year that is a leap year because 400 divides it, and the last second
// of 2099.
TEST(clDateTime, SetDateSplitsSecondsSince1970) {
    struct Case {
        std::uint64_t seconds;
        int fields[6];
    };
    Case const cases[] = {
        {0ULL, {1970, 1, 1, 0, 0, 0}},
        {951782400ULL, {2000, 2, 29, 0, 0, 0}},
        {1331000000ULL, {2012, 3, 6, 2, 13, 20}},
        {4102444799ULL, {2099, 12, 31, 23, 59, 59}},
        {253402300799ULL, {9999, 12, 31, 23, 59, 59}},
    };
    for (Case const& c : cases) {
        int f[6] = {};
        clDateTime::setDate(c.seconds, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(c.fields[i], f[i]) << c.seconds << " field " << i;
        }
    }
}

// The largest count is about 584 billion years, more than a 32-bit year can hold, so just a year
// above 9999 and a valid month are expected. Walking there year by year would show as a test that
// hardly ends.
TEST(clDateTime, SetDateOfTheLargestSecondsEndsQuickly) {
    int f[6] = {};
    clDateTime::setDate(~0ULL, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    EXPECT_GT(f[0], 9999);
    EXPECT_GE(f[1], 1);
    EXPECT_LE(f[1], 12);
}

TEST(clDateTime, ToStringGivesEveryFieldWithAThreeDigitSecond) {
    clDateTime value = At(2010, 5, 12, 13, 45, 7);
    value.addMilliSecond(123);
    EXPECT_EQ("2010-05-12-13-45-007-123-000", value.toString());
}

// The fraction is left out when it is zero and otherwise has six digits, so 250 milliseconds print
// as .250000.
TEST(clDateTime, StreamTextMatchesTheBoostPosixTimeText) {
    clDateTime whole = At(2010, 5, 12, 13, 45, 7);
    std::ostringstream wholeText;
    wholeText << whole;
    EXPECT_EQ("2010-May-12 13:45:07", wholeText.str());

    whole.addMilliSecond(250);
    std::ostringstream fraction;
    fraction << whole;
    EXPECT_EQ("2010-May-12 13:45:07.250000", fraction.str());
    EXPECT_EQ(boost::posix_time::to_simple_string(whole.getPtime()), fraction.str());
}

TEST(clDateTime, PtimeHoldsTheSameInstant) {
    clDateTime value = At(2012, 2, 29, 8, 9, 10);
    value.addMilliSecond(7);
    boost::posix_time::ptime const expected(boost::gregorian::date(2012, 2, 29),
                                            boost::posix_time::time_duration(8, 9, 10) +
                                                boost::posix_time::milliseconds(7));
    EXPECT_EQ(expected, value.getPtime());
}

// Comparison sees milliseconds, but the difference counts whole seconds: b is later than a, and
// yet b - a is 0.
TEST(clDateTime, ComparisonAndDifference) {
    clDateTime const a = At(2012, 3, 1, 0, 0, 5);
    clDateTime b = a;
    EXPECT_TRUE(a == b);
    b.addMilliSecond(1);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b >= a);
    EXPECT_EQ(0.0, b - a);  // same second

    clDateTime const earlier = At(2012, 2, 28, 23, 59, 59);
    // 2012 has a 29 February, so one second leads up to it, 86400 cover it and 5 follow: 86406 in
    // all.
    EXPECT_EQ(86400.0 + 6.0, a - earlier);
    EXPECT_EQ(-86406.0, earlier - a);
}

TEST(clDateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(clDateTime::isLeapYear(2000));
    EXPECT_FALSE(clDateTime::isLeapYear(1900));
    EXPECT_TRUE(clDateTime::isLeapYear(2012));
    EXPECT_FALSE(clDateTime::isLeapYear(2013));
    EXPECT_EQ(29, clDateTime::getMonthDays(2, true));
    EXPECT_EQ(28, clDateTime::getMonthDays(2, false));
    EXPECT_EQ(31, clDateTime::getMonthDays(0, false));   // clamps to January
    EXPECT_EQ(31, clDateTime::getMonthDays(13, false));  // clamps to December
}

}  // namespace
