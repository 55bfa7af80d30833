#include "common/clLocale.h"

#include "common/clDateTime.h"
#include "support/RecordingCommandRunner.h"
#include "testmode/clTestModeClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::uint64_t g_systemSeconds = 0;

std::uint64_t FixedSystemSeconds() {
    return g_systemSeconds;
}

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
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06d", value.getYear(),
                  value.getMonth(), value.getDay(), value.getHour(), value.getMinute(),
                  value.getSecond(), value.getMilliSecond() * 1000 + value.getMicroSecond());
    return text;
}

std::string Now() {
    return Text(clDateTime());
}

// A system clock the test sets, the game clock and, where a test asks for them, the operator
// settings' clock part.
class GameClock : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousSource = clLocale::SetSystemSecondsSource(&FixedSystemSeconds);
        clLocale::s_time_flag = true;
        new clLocale();
    }

    void TearDown() override {
        clLocale::destroyInstance();
        clTestModeClock::destroyInstance();
        clLocale::SetSystemSecondsSource(m_previousSource);
        clLocale::s_time_flag = true;
    }

    static void SetSystemTime(int year, int month, int day, int hour, int minute, int second) {
        g_systemSeconds = UnixSeconds(year, month, day, hour, minute, second);
    }

    static stClockSetting& MakeOperatorSettings() {
        new clTestModeClock();
        return clTestModeClock::getInstance()->m_clock;
    }

    static void SetOffsets(stClockSetting& setting, int years, int months, int days, int hours,
                           int minutes, int seconds) {
        std::int32_t const offsets[7] = {years, months, days, hours, minutes, seconds, 0};
        std::copy(offsets, offsets + 7, setting.offset);
    }

private:
    clLocale::tfSystemSeconds m_previousSource = nullptr;
};

TEST_F(GameClock, WithoutOperatorSettingsTheGameTimeIsTheSystemTime) {
    SetSystemTime(2015, 8, 9, 10, 11, 12);
    EXPECT_EQ("2015-08-09 10:11:12.000000", Now());
    EXPECT_EQ(Now(), Now());

    clLocale::getInstance()->setDateTime(clDateTime(2020, 1, 1, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ("2015-08-09 10:11:12.000000", Now());
}

TEST_F(GameClock, SystemTimeOutsideTheWindowIsWrapped) {
    SetSystemTime(2105, 3, 4, 5, 6, 7);
    EXPECT_EQ("2010-03-04 05:06:07.000000", Now());
    SetSystemTime(2001, 3, 4, 5, 6, 7);
    EXPECT_EQ("2099-03-04 05:06:07.000000", Now());
}

TEST_F(GameClock, SettingTheClockStoresOffsetsThatGiveTheWantedTime) {
    stClockSetting& setting = MakeOperatorSettings();
    SetSystemTime(2012, 5, 10, 8, 0, 0);
    clLocale::getInstance()->setDateTime(clDateTime(2013, 1, 15, 9, 30, 0, 0, 0), 0);

    EXPECT_EQ((std::vector<std::int32_t>{1, -4, 5, 1, 30, 0, 0}),
              std::vector<std::int32_t>(setting.offset, setting.offset + 7));
    EXPECT_EQ((std::vector<std::int32_t>{2013, 1, 15, 9, 30, 0, 0}),
              std::vector<std::int32_t>(setting.clock, setting.clock + 7));
    EXPECT_EQ("2012-05-10 08:00:00.000000", Text(setting.setTime));
    EXPECT_EQ("2013-01-15 09:30:00.000000", Now());

    // Saved once, with what was stored.
    ASSERT_EQ(1U, clTestModeClock::getInstance()->m_saved.size());
    EXPECT_EQ(5, clTestModeClock::getInstance()->m_saved[0].offset[stClockSetting::DAY]);

    // The game clock runs on with the system clock.
    SetSystemTime(2012, 5, 10, 8, 0, 42);
    EXPECT_EQ("2013-01-15 09:30:42.000000", Now());
}

TEST_F(GameClock, ZeroedSecondsStartTheGameMinuteNow) {
    stClockSetting& setting = MakeOperatorSettings();
    SetSystemTime(2012, 5, 10, 8, 0, 42);
    clLocale::s_time_flag = true;
    clLocale::getInstance()->setDateTime(clDateTime(2013, 1, 15, 9, 30, 17, 0, 0), 1);
    EXPECT_EQ(-42, setting.offset[stClockSetting::SECOND]);
    EXPECT_FALSE(clLocale::s_time_flag);
    EXPECT_EQ("2013-01-15 09:30:00.000000", Now());
}

TEST_F(GameClock, WantedDaysOfShorterMonthsAreReachedFromEveryLongerSystemDay) {
    struct Case {
        int systemYear, systemMonth, systemDay;
        int wantedYear, wantedMonth, wantedDay;
    };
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
        clTestModeClock::destroyInstance();
    }
}

TEST_F(GameClock, OffsetsApplyInTheirFixedOrder) {
    stClockSetting& setting = MakeOperatorSettings();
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
    stClockSetting& setting = MakeOperatorSettings();
    SetOffsets(setting, 0, -1, 0, 0, 0, 0);  // system March 2011 -> game February 2011
    clLocale::s_time_flag = false;

    SetSystemTime(2011, 3, 28, 23, 59, 59);
    EXPECT_EQ("2011-02-28 23:59:59.000000", Now());
    EXPECT_TRUE(clLocale::s_time_flag);

    SetSystemTime(2011, 3, 29, 0, 0, 0);
    EXPECT_EQ("2011-02-28 00:00:00.000000", Now());  // takes effect from the next query
    EXPECT_EQ(1, setting.offset[stClockSetting::DAY]);
    EXPECT_FALSE(clLocale::s_time_flag);

    EXPECT_EQ("2011-03-01 00:00:00.000000", Now());
    EXPECT_EQ(1, setting.offset[stClockSetting::DAY]);
    EXPECT_TRUE(clTestModeClock::getInstance()->m_saved.empty());  // the correction is not saved
}

TEST_F(GameClock, FebruaryCorrectionTable) {
    struct Case {
        int systemYear, systemMonth, systemDay;
        int yearOffset, monthOffset;
        int expectedShift;
    };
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
        stClockSetting& setting = MakeOperatorSettings();
        SetOffsets(setting, c.yearOffset, c.monthOffset, 0, 0, 0, 0);
        clLocale::s_time_flag = true;
        SetSystemTime(c.systemYear, c.systemMonth, c.systemDay, 0, 0, 0);
        clDateTime const game;
        ASSERT_EQ(2, game.getMonth()) << c.systemYear << "-" << c.systemMonth << "-" << c.systemDay;
        EXPECT_EQ(c.expectedShift, setting.offset[stClockSetting::DAY])
            << c.systemYear << "-" << c.systemMonth << "-" << c.systemDay;
        EXPECT_EQ(c.expectedShift == 0, clLocale::s_time_flag);
        clTestModeClock::destroyInstance();
    }
}

TEST_F(GameClock, LatchStartsSetSoTheFirstMidnightQueryCorrects) {
    stClockSetting& setting = MakeOperatorSettings();
    SetOffsets(setting, 0, -1, 0, 0, 0, 0);
    SetSystemTime(2011, 3, 30, 0, 0, 0);
    clDateTime const first;
    EXPECT_EQ(1, setting.offset[stClockSetting::DAY]);
}

TEST_F(GameClock, OtherMonthsNeverTouchTheLatchOrTheDayOffset) {
    stClockSetting& setting = MakeOperatorSettings();
    clLocale::s_time_flag = false;
    SetSystemTime(2011, 3, 29, 10, 0, 0);
    Now();
    SetSystemTime(2011, 3, 29, 0, 0, 0);
    Now();
    EXPECT_FALSE(clLocale::s_time_flag);
    EXPECT_EQ(0, setting.offset[stClockSetting::DAY]);
}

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
    stClockSetting& setting = MakeOperatorSettings();
    SetOffsets(setting, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN);
    SetSystemTime(2016, 2, 29, 0, 0, 0);
    clDateTime const game;
    EXPECT_GE(game.getYear(), 2010);
    EXPECT_LE(game.getYear(), 2099);
}

TEST_F(GameClock, SettingTheClockNeverRunsACommand) {
    ScopedCommandRecorder const recorder;
    MakeOperatorSettings();
    SetSystemTime(2012, 5, 10, 8, 0, 0);
    clLocale::getInstance()->setDateTime(clDateTime(2014, 7, 1, 0, 0, 0, 0, 0), 1);
    Now();
    EXPECT_TRUE(recorder.commands().empty());
}

}  // namespace
