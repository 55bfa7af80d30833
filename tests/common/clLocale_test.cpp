/*
 * Checks the game clock, which is the system clock plus the offsets kept in the operator settings.
 * The tests feed the system side from one global count of seconds and read the game side by
 * default-constructing a clDateTime. Offsets are either put straight into the settings or worked
 * out by clLocale::setDateTime, which also saves them. Reading is not free of effects: in a game
 * February a query can move the latch s_time_flag and the day offset, so the number and order of
 * queries matter in these tests.
 */
#include "common/clLocale.h"

#include "common/clDateTime.h"
#include "support/RecordingCommandRunner.h"
#include "support/ScopedSaveTrees.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

std::uint64_t g_systemSeconds = 0;

std::uint64_t FixedSystemSeconds() {
    return g_systemSeconds;
}

// Counts whole years, then whole months, then days, and turns the sum into seconds: 1970-02-01
// 00:00:00 is 31 days, or 2678400. The fields are not checked, so callers must pass a real date
// from 1970 on.
std::uint64_t UnixSeconds(int year, int month, int day, int hour, int minute, int second) {
    // Days from 1970-01-01 by counting, so that the test does not share the code under test.
    std::uint64_t days = 0;
    for (int y = 1970; y < year; ++y) {
        days += clDateTime::isLeapYear(y) ? 366 : 365;
    }
    for (int m = 1; m < month; ++m) {
        days += static_cast<std::uint64_t>(clDateTime::getMonthDays(m, clDateTime::isLeapYear(year)));
    }
    days += static_cast<std::uint64_t>(day - 1);
    return days * 86400 + static_cast<std::uint64_t>(hour * 3600 + minute * 60 + second);
}

std::string Text(clDateTime const& value) {
    char text[64];
    // The two fraction fields are joined into six digits: 12 milliseconds and 345 microseconds
    // print as .012345.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06d", value.getYear(),
                  value.getMonth(), value.getDay(), value.getHour(), value.getMinute(),
                  value.getSecond(), value.getMilliSecond() * 1000 + value.getMicroSecond());
    return text;
}

// Each call is a fresh query of the game clock and may change the latch and the day offset, so two
// calls in a row need not give the same text.
std::string Now() {
    return Text(clDateTime());
}

// A system clock the test sets, the game clock and, where a test asks for them, the operator
// settings' clock part.
class GameClock : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousSource = clLocale::SetSystemSecondsSource(&FixedSystemSeconds);
        // The latch is static and keeps what the last test left in it, so it is set on the way in
        // and on the way out.
        clLocale::s_time_flag = true;
        new clLocale();
    }

    void TearDown() override {
        clLocale::destroyInstance();
        // Also reached by tests that made no operator settings or have already destroyed them.
        clTestMode::destroyInstance();
        clLocale::SetSystemSecondsSource(m_previousSource);
        clLocale::s_time_flag = true;
    }

    static void SetSystemTime(int year, int month, int day, int hour, int minute, int second) {
        g_systemSeconds = UnixSeconds(year, month, day, hour, minute, second);
    }

    // The constructor registers the new object as the instance. It also takes up a clock setting
    // saved earlier in the same test, which is how the restart test works.
    static clTestMode& MakeOperatorSettings() {
        new clTestMode();
        return *clTestMode::getInstance();
    }

    // Writes the offsets past setDateTime, so nothing is saved and no month-length adjustment is
    // made. The seventh part stays 0.
    static void SetOffsets(clTestMode& setting, int years, int months, int days, int hours,
                           int minutes, int seconds) {
        setting.m_clock_offset = {years, months, days, hours, minutes, seconds, 0};
    }

    // Word `index` of the saved clock_difference.bin, or nothing while it was never saved.
    static bool SavedClockWord(int index, std::int32_t& word) {
        std::string body;
        if (!clFileSaveSystem::ReadCopy(0, clTestMode::CLOCK_FILE, body) || body.size() != 72) return false;
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[4 * index + i])) << (8 * i);
        word = static_cast<std::int32_t>(bits);
        return true;
    }

    stScopedSaveTrees m_saves;

private:
    clLocale::tfSystemSeconds m_previousSource = nullptr;
};

TEST_F(GameClock, WithoutOperatorSettingsTheGameTimeIsTheSystemTime) {
    SetSystemTime(2015, 8, 9, 10, 11, 12);
    EXPECT_EQ("2015-08-09 10:11:12.000000", Now());
    EXPECT_EQ(Now(), Now());

    // Without settings there is nowhere to keep an offset, so setting the clock has no effect.
    clLocale::getInstance()->setDateTime(clDateTime(2020, 1, 1, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ("2015-08-09 10:11:12.000000", Now());
}

// The window is 2010 to 2099. A year beyond one end becomes the year at the other end, not a
// remainder: 2105 gives 2010 rather than 2015. Month, day and time are kept.
TEST_F(GameClock, SystemTimeOutsideTheWindowIsWrapped) {
    SetSystemTime(2105, 3, 4, 5, 6, 7);
    EXPECT_EQ("2010-03-04 05:06:07.000000", Now());
    SetSystemTime(2001, 3, 4, 5, 6, 7);
    EXPECT_EQ("2099-03-04 05:06:07.000000", Now());
}

TEST_F(GameClock, SettingTheClockStoresOffsetsThatGiveTheWantedTime) {
    clTestMode& setting = MakeOperatorSettings();
    SetSystemTime(2012, 5, 10, 8, 0, 0);
    clLocale::getInstance()->setDateTime(clDateTime(2013, 1, 15, 9, 30, 0, 0, 0), 0);

    // Each part is the plain difference wanted minus system, signs included: month 1 - 5 = -4, day
    // 15 - 10 = 5, hour 9 - 8 = 1. No part borrows from the next.
    EXPECT_EQ((std::array<std::int32_t, 7>{1, -4, 5, 1, 30, 0, 0}), setting.m_clock_offset);
    EXPECT_EQ((std::array<std::int32_t, 7>{2013, 1, 15, 9, 30, 0, 0}), setting.m_clock_set_value);
    EXPECT_EQ("2012-05-10 08:00:00.000000", Text(setting.m_clock_set_real));
    EXPECT_EQ("2013-01-15 09:30:00.000000", Now());

    // Saved once, with what was stored.
    std::int32_t savedDays = 0;
    ASSERT_TRUE(SavedClockWord(clTestMode::CLOCK_DAY, savedDays));
    EXPECT_EQ(5, savedDays);

    // The game clock runs on with the system clock.
    SetSystemTime(2012, 5, 10, 8, 0, 42);
    EXPECT_EQ("2013-01-15 09:30:42.000000", Now());
}

TEST_F(GameClock, ZeroedSecondsStartTheGameMinuteNow) {
    clTestMode& setting = MakeOperatorSettings();
    SetSystemTime(2012, 5, 10, 8, 0, 42);
    clLocale::s_time_flag = true;
    // The last argument 1 drops the wanted 17 seconds and aims at second 0, so the offset is 0 -
    // 42 = -42. The latch is set just before so that its clearing can be seen.
    clLocale::getInstance()->setDateTime(clDateTime(2013, 1, 15, 9, 30, 17, 0, 0), 1);
    EXPECT_EQ(-42, setting.m_clock_offset[clTestMode::CLOCK_SECOND]);
    EXPECT_FALSE(clLocale::s_time_flag);
    EXPECT_EQ("2013-01-15 09:30:00.000000", Now());
}

TEST_F(GameClock, WantedDaysOfShorterMonthsAreReachedFromEveryLongerSystemDay) {
    struct Case {
        int systemYear, systemMonth, systemDay;
        int wantedYear, wantedMonth, wantedDay;
    };
    // The month step cuts the day to the length of the target month, so the day offset has to be
    // wanted - system + k, where k is the number of days cut off. From 2011-03-31 to 2011-02-01,
    // March 31 becomes February 28 and k is 3: the offset is 1 - 31 + 3 = -27, and 28 - 27 gives
    // day 1.
    Case const cases[] = {
        {2012, 5, 31, 2012, 4, 15},  // k = +1
        {2012, 5, 30, 2012, 4, 30},
        {2011, 3, 29, 2011, 2, 10},  // common February: +1
        {2011, 3, 30, 2011, 2, 28},  // +2
        {2011, 3, 31, 2011, 2, 1},   // +3
        {2011, 3, 30, 2012, 2, 29},  // leap February: +1
        {2011, 3, 31, 2012, 2, 3},   // +2
        {2012, 3, 28, 2011, 2, 14},
        {2011, 1, 28, 2012, 2, 28},  // wanted year leap, system year common: -1 only when it is not
        {2012, 1, 31, 2013, 2, 28},
    };
    for (Case const& c : cases) {
        MakeOperatorSettings();
        SetSystemTime(c.systemYear, c.systemMonth, c.systemDay, 12, 0, 0);
        clLocale::getInstance()->setDateTime(
            clDateTime(c.wantedYear, c.wantedMonth, c.wantedDay, 12, 0, 0, 0, 0), 0);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d 12:00:00.000000", c.wantedYear,
                      c.wantedMonth, c.wantedDay);
        EXPECT_EQ(expected, Now()) << "system day " << c.systemYear << "-" << c.systemMonth << "-"
                                   << c.systemDay;
        clTestMode::destroyInstance();
    }
}

TEST_F(GameClock, OffsetsApplyInTheirFixedOrder) {
    clTestMode& setting = MakeOperatorSettings();
    // Months before days: 2011-01-31 - 1 month is the last day of February, then + 1 day.
    SetOffsets(setting, 0, -1, 1, 0, 0, 0);
    SetSystemTime(2011, 3, 31, 6, 0, 0);
    EXPECT_EQ("2011-03-01 06:00:00.000000", Now());
    // Seconds carry into minutes, minutes into hours, hours into the date before the month step.
    SetOffsets(setting, 0, 1, 0, 1, 59, 30);
    SetSystemTime(2011, 1, 31, 22, 0, 30);
    EXPECT_EQ("2011-03-01 00:00:00.000000", Now());
}

TEST_F(GameClock, FebruaryCorrectionRaisesTheDayOffsetAtGameMidnight) {
    clTestMode& setting = MakeOperatorSettings();
    SetOffsets(setting, 0, -1, 0, 0, 0, 0);  // system March 2011 -> game February 2011
    clLocale::s_time_flag = false;

    // A February query away from midnight sets the latch, which arms the correction for the next
    // midnight.
    SetSystemTime(2011, 3, 28, 23, 59, 59);
    EXPECT_EQ("2011-02-28 23:59:59.000000", Now());
    EXPECT_TRUE(clLocale::s_time_flag);

    // March 29 less one month is cut to February 28 again, so the game would live through that day
    // twice. The query at midnight adds a day to the offset and clears the latch, which stops the
    // next midnight query from adding another.
    SetSystemTime(2011, 3, 29, 0, 0, 0);
    EXPECT_EQ("2011-02-28 00:00:00.000000", Now());  // takes effect from the next query
    EXPECT_EQ(1, setting.m_clock_offset[clTestMode::CLOCK_DAY]);
    EXPECT_FALSE(clLocale::s_time_flag);

    EXPECT_EQ("2011-03-01 00:00:00.000000", Now());
    EXPECT_EQ(1, setting.m_clock_offset[clTestMode::CLOCK_DAY]);
    std::int32_t savedDays = 0;
    EXPECT_FALSE(SavedClockWord(clTestMode::CLOCK_DAY, savedDays)) << "the correction is not saved";
}

TEST_F(GameClock, FebruaryCorrectionTable) {
    struct Case {
        int systemYear, systemMonth, systemDay;
        int yearOffset, monthOffset;
        int expectedShift;
    };
    // A shift of +1 belongs to days after which the month step would repeat the last February day:
    // 2011-04-28 less two months is February 28, and so is April 29. In 2012 April 29 still has a
    // February 29 to go to, so April 28 needs no shift and April 29 does. The -1 rows all have
    // system day 27 and exactly one leap year among system and game year.
    Case const cases[] = {
        {2012, 2, 28, -1, 0, 1},   // system leap, game common
        {2012, 2, 27, -1, 0, -1},
        {2011, 2, 27, 1, 0, -1},   // system common, game leap
        {2011, 2, 28, 1, 0, 0},
        {2011, 2, 27, 0, 0, 0},    // both common
        {2011, 4, 28, 0, -2, 1},   // thirty-day month
        {2011, 4, 29, 0, -2, 1},
        {2011, 4, 27, 1, -2, -1},
        {2012, 4, 28, 0, -2, 0},   // both leap
        {2012, 4, 29, 0, -2, 1},
        {2011, 5, 30, 0, -3, 1},   // thirty-one-day month
        {2011, 5, 27, 1, -3, -1},
        {2012, 5, 28, 0, -3, 0},
        {2012, 5, 30, 0, -3, 1},
        {2011, 5, 26, 0, -3, 0},
    };
    for (Case const& c : cases) {
        clTestMode& setting = MakeOperatorSettings();
        SetOffsets(setting, c.yearOffset, c.monthOffset, 0, 0, 0, 0);
        clLocale::s_time_flag = true;
        SetSystemTime(c.systemYear, c.systemMonth, c.systemDay, 0, 0, 0);
        // Constructing the object is the one query of the case; a second one would already see the
        // shifted offset.
        clDateTime const game;
        ASSERT_EQ(2, game.getMonth()) << c.systemYear << "-" << c.systemMonth << "-" << c.systemDay;
        EXPECT_EQ(c.expectedShift, setting.m_clock_offset[clTestMode::CLOCK_DAY])
            << c.systemYear << "-" << c.systemMonth << "-" << c.systemDay;
        // The latch is cleared exactly when a shift was made.
        EXPECT_EQ(c.expectedShift == 0, clLocale::s_time_flag);
        clTestMode::destroyInstance();
    }
}

// No earlier query arms the latch here; the value from SetUp is enough, as after a program start
// at midnight.
TEST_F(GameClock, LatchStartsSetSoTheFirstMidnightQueryCorrects) {
    clTestMode& setting = MakeOperatorSettings();
    SetOffsets(setting, 0, -1, 0, 0, 0, 0);
    SetSystemTime(2011, 3, 30, 0, 0, 0);
    clDateTime const first;
    EXPECT_EQ(1, setting.m_clock_offset[clTestMode::CLOCK_DAY]);
}

TEST_F(GameClock, OtherMonthsNeverTouchTheLatchOrTheDayOffset) {
    clTestMode& setting = MakeOperatorSettings();
    clLocale::s_time_flag = false;
    SetSystemTime(2011, 3, 29, 10, 0, 0);
    // Only the side effects count, so the text is dropped. In February the first query would have
    // set the latch.
    Now();
    SetSystemTime(2011, 3, 29, 0, 0, 0);
    Now();
    EXPECT_FALSE(clLocale::s_time_flag);
    EXPECT_EQ(0, setting.m_clock_offset[clTestMode::CLOCK_DAY]);
}

// The query at ten sets the latch as usual, but at midnight there is no day offset to change, so
// it stays set.
TEST_F(GameClock, WithoutOperatorSettingsFebruaryOnlyMovesTheLatch) {
    clLocale::s_time_flag = false;
    SetSystemTime(2011, 2, 10, 10, 0, 0);
    EXPECT_EQ("2011-02-10 10:00:00.000000", Now());
    EXPECT_TRUE(clLocale::s_time_flag);
    SetSystemTime(2011, 2, 11, 0, 0, 0);
    EXPECT_EQ("2011-02-11 00:00:00.000000", Now());
    EXPECT_TRUE(clLocale::s_time_flag);
}

TEST_F(GameClock, ExtremeSavedOffsetsGiveATimeInsideTheWindow) {
    clTestMode& setting = MakeOperatorSettings();
    // Neighbouring parts pull to opposite limits of the 32-bit range. The exact date does not
    // matter, only that the year ends up in 2010 to 2099.
    SetOffsets(setting, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN);
    SetSystemTime(2016, 2, 29, 0, 0, 0);
    clDateTime const game;
    EXPECT_GE(game.getYear(), 2010);
    EXPECT_LE(game.getYear(), 2099);
}

TEST_F(GameClock, SettingTheClockNeverRunsACommand) {
    // The recorder has to be in place before the clock is set, so that it covers both the setting
    // and the query after it.
    ScopedCommandRecorder const recorder;
    MakeOperatorSettings();
    SetSystemTime(2012, 5, 10, 8, 0, 0);
    clLocale::getInstance()->setDateTime(clDateTime(2014, 7, 1, 0, 0, 0, 0, 0), 1);
    Now();
    EXPECT_TRUE(recorder.commands().empty());
}

// The restart reads clock_difference.bin and lets the game clock run on from the setting by the
// real time since it, as one count of seconds: month ends stay where the days put them.
TEST_F(GameClock, ASettingSurvivesARestartThirtyDaysLaterAndRunsOnByExactlyThoseDays) {
    struct stCase {
        int year, month, day, hour;
        char const* expected;
    };
    stCase const cases[] = {
        {2013, 1, 15, 9, "2013-02-14 09:30:00.000000"},
        {2013, 2, 28, 12, "2013-03-30 12:30:00.000000"},
        {2013, 1, 31, 23, "2013-03-02 23:30:00.000000"},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.expected);
        SetSystemTime(2012, 5, 10, 8, 0, 0);
        MakeOperatorSettings();
        clLocale::getInstance()->setDateTime(clDateTime(c.year, c.month, c.day, c.hour, 30, 0, 0, 0), 0);
        clTestMode::destroyInstance();

        // Thirty days as seconds, 2592000. Reusing the separate offsets would fail the second
        // case: +1 year, -3 months and +18 days on 2012-06-09 give 2013-03-27, while 30 days after
        // February 28 is March 30.
        g_systemSeconds += 30 * 86400;
        MakeOperatorSettings();
        EXPECT_EQ(c.expected, Now());
        clTestMode::destroyInstance();
    }
}

}  // namespace
