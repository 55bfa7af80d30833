#pragma once

#include "common/teBound.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>

// The game's date-and-time value: a Gregorian date and a time of day to the microsecond, no time
// zone. Years stay inside a window whose top is 2099 and whose floor is 2010, or 1900 where the
// caller passes a non-zero year-range flag. Construction clamps out-of-range fields; arithmetic
// wraps the year around inside the window.
//
// The value is one signed 64-bit count of microseconds: the day number of the date (the Julian
// day number, as the boost gregorian calendar counts days) times 86,400,000,000 plus the
// microseconds since midnight. Arithmetic works on a wider day count internally, so that no
// offset, however large, overflows or leaves the window.
class clDateTime {
public:
    using tYear = teBound<int, 0, 9999, 2010>;
    using tMonth = teBound<int, 1, 12, 1>;

    // The current game time (see setLocalTime).
    clDateTime();
    clDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
               int yearRange);
    clDateTime(clDateTime const&) = default;
    clDateTime& operator=(clDateTime const&) = default;

    // The given whole seconds since 1970-01-01 00:00:00 as a value, outside the year window if so
    // (the game clock wraps it afterwards). Seconds past the end of the year 9999 count as its
    // last second.
    static clDateTime fromUnixSeconds(std::uint64_t seconds);

    // Replaces the value by the current game time: the system time plus the operator's clock
    // offsets (clLocale).
    void setLocalTime();

    // Splits seconds since 1970-01-01 00:00:00 into fields; no time zone is applied.
    static void setDate(std::uint64_t seconds, int* year, int* month, int* day, int* hour,
                        int* minute, int* second);

    clDateTime& addYear(int years, int yearRange);
    clDateTime& addMonth(int months, bool bounded, int yearRange);
    clDateTime& addDay(int days, bool bounded, int yearRange);
    clDateTime& addHour(int hours, bool bounded, int yearRange);
    clDateTime& addMinute(int minutes, bool bounded, int yearRange);
    clDateTime& addSecond(int seconds, int yearRange);
    clDateTime& addMilliSecond(int milliseconds);
    clDateTime& boundYear(int yearRange);

    int getYear() const;
    int getMonth() const;
    int getDay() const;
    int getWDay() const;
    int getHour() const;
    int getMinute() const;
    int getSecond() const;
    int getMilliSecond() const;
    int getMicroSecond() const;
    int getTotalSecond() const;
    char const* getWdayStr() const;
    char const* getWdayStrJpn() const;
    char const* getWdayStrChn() const;
    boost::posix_time::ptime getPtime() const;

    // "YYYY-MM-DD-hh-mm-sss-mmm-uuu": the second has three digits, then milli- and microseconds.
    std::string toString() const;

    // The value as it travels between linked cabinets (the first 8 of a 16-byte image).
    std::int64_t getImage() const { return m_ticks; }
    // A value from such an image; an image outside 1900-01-01 to 9999-12-31 23:59:59 (a broken or
    // hostile peer) is held at the nearer end, so that the getters stay inside the calendar.
    static clDateTime fromImage(std::int64_t image);

    bool operator==(clDateTime const& other) const { return m_ticks == other.m_ticks; }
    bool operator!=(clDateTime const& other) const { return m_ticks != other.m_ticks; }
    bool operator<(clDateTime const& other) const { return m_ticks < other.m_ticks; }
    bool operator<=(clDateTime const& other) const { return m_ticks <= other.m_ticks; }
    bool operator>(clDateTime const& other) const { return m_ticks > other.m_ticks; }
    bool operator>=(clDateTime const& other) const { return m_ticks >= other.m_ticks; }

    // This value minus the other in whole seconds; fractions of a second take no part.
    double operator-(clDateTime const& other) const;

    static bool isLeapYear(tYear year);
    static int getMonthDays(tMonth month, bool leap);

    static char const* const wday_str[7];
    static char const* const wday_str_jpn[7];
    static char const* const wday_str_chn[7];
    static int const Days[12];
    static int const LeapDays[12];

    // The working form of the arithmetic: days since 1970-01-01 and microseconds since midnight.
    struct stMoment {
        std::int64_t days;
        std::int64_t micros;
    };

private:
    explicit clDateTime(stMoment const& moment);
    stMoment moment() const;
    void store(stMoment const& moment);

    std::int64_t m_ticks;
};

// "2010-May-12 13:45:07" with ".123456" only when the fraction of the second is not zero.
std::ostream& operator<<(std::ostream& stream, clDateTime const& value);
