/*
 * Does the calendar arithmetic by unpacking the stored count into a day number and the
 * microseconds of that day, changing these and packing them again. Each add method takes the same
 * path: moment(), the step, in some a pull back into the enclosing unit, then BoundYear and
 * store(). The getters unpack the value anew at each call, so there is no cached field to keep in
 * step. Floor division throughout the conversions makes days before 1970 work like those after it.
 */
#include "common/clDateTime.h"

#include "common/PrintFormat.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ostream>
#include <sstream>

// The three weekday tables start at Sunday, matching the 0 to 6 that getWDay returns.
char const* const clDateTime::wday_str[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
char const* const clDateTime::wday_str_jpn[7] = {"日", "月", "火", "水", "木", "金", "土"};
char const* const clDateTime::wday_str_chn[7] = {"周日", "周一", "周二", "周三",
                                                 "周四", "周五", "周六"};
int const clDateTime::Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
int const clDateTime::LeapDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

using stMoment = clDateTime::stMoment;

std::int64_t const kMicrosPerSecond = 1000000;
std::int64_t const kMicrosPerMinute = 60 * kMicrosPerSecond;
std::int64_t const kMicrosPerHour = 60 * kMicrosPerMinute;
std::int64_t const kMicrosPerDay = 24 * kMicrosPerHour;
// The Julian day number of 1970-01-01, the day count the stored value uses.
std::int64_t const kDayNumberOf1970 = 2440588;
// The last year inside the window, itself allowed.
int const kWindowTop = 2099;

// Rounds towards minus infinity, where the / operator rounds towards zero: FloorDiv(-1, 12) is -1,
// not 0. The divisor must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t const q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// For a positive b the result lies in 0 to b - 1 even when a is negative: FloorMod(-1, 12) is 11.
std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
    return a - FloorDiv(a, b) * b;
}

struct stCivil {
    std::int64_t year;
    int month;
    int day;
};

// The proleptic Gregorian calendar for any year, so that intermediate results far outside the
// window stay exact until the year wrap brings them back.
bool IsGregorianLeap(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table directly.
int LastDayOf(std::int64_t year, int month) {
    return (IsGregorianLeap(year) ? clDateTime::LeapDays : clDateTime::Days)[month - 1];
}

// Counts years from 1 March, so that a leap day comes last in its year and shifts no other month.
// For 1970-01-01, y is 1969, era 4, yearOfEra 369 and dayOfYear 306; dayOfEra is then 135080, and
// 4 * 146097 + 135080 - 719468 gives 0.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    std::int64_t const y = year - (month <= 2 ? 1 : 0);
    std::int64_t const era = FloorDiv(y, 400);
    std::int64_t const yearOfEra = y - era * 400;
    // The fraction yields the days before a month counted from March as 0: 31 for April, 61 for
    // May.
    std::int64_t const dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, with the same eras of 400 years or 146097 days.
stCivil CivilFromDays(std::int64_t days) {
    std::int64_t const z = days + 719468;
    std::int64_t const era = FloorDiv(z, 146097);
    std::int64_t const dayOfEra = z - era * 146097;
    // The corrections take the leap days out before dividing by 365. Day 1460 of an era is a 29
    // February: 1460 / 365 would give year 4, but (1460 - 1) / 365 gives 3, the March-based year
    // it belongs to.
    std::int64_t const yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t const dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t const mp = (5 * dayOfYear + 2) / 153;
    int const day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    int const month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year that began before them, hence the added
    // 1.
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

void AddMicros(stMoment& moment, std::int64_t micros) {
    // Fold whole days out first: the sum of the two never comes near the 64-bit limit.
    moment.days += FloorDiv(micros, kMicrosPerDay);
    // Both parts are now under a day, but their sum may reach almost two, so a second fold is
    // needed. One minute back from midnight becomes -1 day plus 23:59.
    moment.micros += FloorMod(micros, kMicrosPerDay);
    moment.days += FloorDiv(moment.micros, kMicrosPerDay);
    moment.micros = FloorMod(moment.micros, kMicrosPerDay);
}

// The month rule: a last day of a month stays the last day of the target month; any other day is
// cut down to the target month's length. The time of day does not change.
void AddMonths(stMoment& moment, std::int64_t months) {
    stCivil const from = CivilFromDays(moment.days);
    // Months counted from year 0 let the division carry the year: December 2010 plus one is 24132,
    // which is year 2011, remainder 0, so January.
    std::int64_t const index = from.year * 12 + (from.month - 1) + months;
    std::int64_t const year = FloorDiv(index, 12);
    int const month = static_cast<int>(FloorMod(index, 12)) + 1;
    int const last = LastDayOf(year, month);
    // Steps therefore do not always undo each other: 30 January 2011 plus one month is 28
    // February, and one month back from there is 31 January.
    int const day = (from.day == LastDayOf(from.year, from.month)) ? last : std::min(from.day, last);
    moment.days = DaysFromCivil(year, month, day);
}

std::int64_t YearOf(stMoment const& moment) {
    return CivilFromDays(moment.days).year;
}

int MonthOf(stMoment const& moment) {
    return CivilFromDays(moment.days).month;
}

// Moves the year to the opposite end of the window, however far outside it was: with the 2010
// floor, 2105 becomes 2010 and 2009 becomes 2099. The move is made in whole years through
// AddMonths, so the month and time stay, and 29 February becomes 28 February where the target year
// is common.
void BoundYear(stMoment& moment, int yearRange) {
    std::int64_t const floor = (yearRange != 0) ? 1900 : 2010;
    std::int64_t year = YearOf(moment);
    if (year > kWindowTop) {
        AddMonths(moment, floor * 12 - year * 12);
        year = YearOf(moment);
    }
    if (year < floor) {
        AddMonths(moment, kWindowTop * 12 - year * 12);
    }
}

// The step direction decides which way a bounded step is moved back into its enclosing unit:
// forward steps past the end wrap to the start, backward steps past the start wrap to the end.
std::int64_t BackStep(int n) {
    // A zero step also gives 1, but it leaves the unit unchanged, so the callers then never apply
    // it.
    return n > 0 ? -1 : 1;
}

int Clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

clDateTime::clDateTime() : m_ticks(0) {
    setLocalTime();
}

clDateTime::clDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, int yearRange)
    : m_ticks(0) {
    // The year is settled first, then the month, because the day's limit depends on both: 2011, 2,
    // 31 becomes 28 February 2011.
    int const y = Clamp(year, (yearRange != 0) ? 1900 : 2010, kWindowTop);
    int const m = Clamp(month, 1, 12);
    int const d = Clamp(day, 1, LastDayOf(y, m));
    stMoment const moment{DaysFromCivil(y, m, d),
                          Clamp(hour, 0, 23) * kMicrosPerHour + Clamp(minute, 0, 59) * kMicrosPerMinute +
                              Clamp(second, 0, 59) * kMicrosPerSecond +
                              Clamp(millisecond, 0, 999) * std::int64_t{1000}};
    store(moment);
}

// Does not bound the year; fromUnixSeconds relies on this to hold years outside the window.
clDateTime::clDateTime(stMoment const& moment) : m_ticks(0) {
    store(moment);
}

clDateTime clDateTime::fromUnixSeconds(std::uint64_t seconds) {
    // 9999-12-31 23:59:59: later times would leave the range that a stored value can hold.
    std::uint64_t const last = 253402300799ULL;
    // The minimum is taken before the cast, since a count above the signed range would otherwise
    // turn negative.
    std::int64_t const s = static_cast<std::int64_t>(std::min(seconds, last));
    return clDateTime(stMoment{s / 86400, (s % 86400) * kMicrosPerSecond});
}

clDateTime clDateTime::fromImage(std::int64_t image) {
    // The year-range flag of 1 is needed here: with 0 the constructor would lift 1900 to 2010.
    static std::int64_t const first = clDateTime(1900, 1, 1, 0, 0, 0, 0, 1).m_ticks;
    static std::int64_t const last = fromUnixSeconds(253402300799ULL).m_ticks;
    clDateTime value = fromUnixSeconds(0);
    value.m_ticks = std::min(std::max(image, first), last);
    return value;
}

stMoment clDateTime::moment() const {
    return {FloorDiv(m_ticks, kMicrosPerDay) - kDayNumberOf1970, FloorMod(m_ticks, kMicrosPerDay)};
}

// The inverse of moment(). A signed 64-bit count of microseconds holds only about 106 million
// days, so the add methods must call BoundYear before they store: addYear with a very large step
// passes through day numbers far beyond that.
void clDateTime::store(stMoment const& moment) {
    m_ticks = (moment.days + kDayNumberOf1970) * kMicrosPerDay + moment.micros;
}

void clDateTime::setDate(std::uint64_t seconds, int* year, int* month, int* day, int* hour,
                         int* minute, int* second) {
    std::uint64_t days = seconds / 86400;
    std::uint64_t const rest = seconds % 86400;
    std::int64_t y = 1970;
    // Whole years first: the same result as stepping month by month, without a loop as long as
    // the number of months. From the year 9999 on the leap test sees 9999, a common year.
    while (y < 9999) {
        std::uint64_t const length = isLeapYear(static_cast<int>(y)) ? 366 : 365;
        if (days < length) {
            break;
        }
        days -= length;
        ++y;
    }
    // From here each year counts as 365 days, so the rest can be divided at once instead of looped
    // over.
    if (y >= 9999) {
        y += static_cast<std::int64_t>(days / 365);
        days %= 365;
    }
    int const* const lengths = isLeapYear(static_cast<int>(std::min<std::int64_t>(y, 9999))) ? LeapDays : Days;
    int m = 0;
    // The days left are fewer than the year's length, so the loop stops inside the table. With 31
    // days left it takes off January and ends at m = 1 and 0 days, the first of February.
    while (days >= static_cast<std::uint64_t>(lengths[m])) {
        days -= static_cast<std::uint64_t>(lengths[m]);
        ++m;
    }
    *year = static_cast<int>(std::min<std::int64_t>(y, INT_MAX));
    *month = m + 1;
    *day = static_cast<int>(days) + 1;
    *hour = static_cast<int>(rest / 3600);
    *minute = static_cast<int>((rest - static_cast<std::uint64_t>(*hour) * 3600) / 60);
    *second = static_cast<int>(rest % 60);
}

// Steps by whole years under the month-end rule: 2012-02-29 plus one year is 2013-02-28, and
// 2011-02-28 plus one year is 2012-02-29.
clDateTime& clDateTime::addYear(int years, int yearRange) {
    stMoment value = moment();
    AddMonths(value, std::int64_t{12} * years);
    BoundYear(value, yearRange);
    store(value);
    return *this;
}

clDateTime& clDateTime::addMonth(int months, bool bounded, int yearRange) {
    stMoment value = moment();
    std::int64_t const yearBefore = YearOf(value);
    AddMonths(value, months);
    // Bounded, December 2015 plus one month reaches January 2016 and is put back to January 2015.
    // The correction is a single year, which suits steps of up to twelve months.
    if (bounded && YearOf(value) != yearBefore) {
        AddMonths(value, 12 * BackStep(months));
    }
    BoundYear(value, yearRange);
    store(value);
    return *this;
}

clDateTime& clDateTime::addDay(int days, bool bounded, int yearRange) {
    stMoment value = moment();
    int const monthBefore = MonthOf(value);
    value.days += days;
    // Bounded, 31 January plus one day reaches 1 February and goes back to 1 January. Backwards, 1
    // March less one day reaches the last of February, and the month-end rule in AddMonths turns
    // that into 31 March.
    if (bounded && MonthOf(value) != monthBefore) {
        AddMonths(value, BackStep(days));
    }
    BoundYear(value, yearRange);
    store(value);
    return *this;
}

clDateTime& clDateTime::addHour(int hours, bool bounded, int yearRange) {
    stMoment value = moment();
    std::int64_t const dayBefore = CivilFromDays(value.days).day;
    // The product is 64-bit and fits for any int: the largest is about 7.7e18, under the limit of
    // about 9.2e18.
    AddMicros(value, hours * kMicrosPerHour);
    // Bounded, 23:30 plus one hour reaches 00:30 of the next day and then returns to the starting
    // date.
    if (bounded && CivilFromDays(value.days).day != dayBefore) {
        value.days += BackStep(hours);
    }
    BoundYear(value, yearRange);
    store(value);
    return *this;
}

clDateTime& clDateTime::addMinute(int minutes, bool bounded, int yearRange) {
    stMoment value = moment();
    std::int64_t const hourBefore = value.micros / kMicrosPerHour;
    AddMicros(value, minutes * kMicrosPerMinute);
    // Bounded, 10:59 plus one minute becomes 10:00, and 10:00 less one minute becomes 10:59. Going
    // through AddMicros also restores the date when the step crossed midnight.
    if (bounded && value.micros / kMicrosPerHour != hourBefore) {
        AddMicros(value, BackStep(minutes) * kMicrosPerHour);
    }
    BoundYear(value, yearRange);
    store(value);
    return *this;
}

clDateTime& clDateTime::addSecond(int seconds, int yearRange) {
    stMoment value = moment();
    AddMicros(value, seconds * kMicrosPerSecond);
    BoundYear(value, yearRange);
    store(value);
    return *this;
}

// Takes no year-range flag and applies the 2010 floor, so a value in an earlier year moves to
// 2099.
clDateTime& clDateTime::addMilliSecond(int milliseconds) {
    stMoment value = moment();
    AddMicros(value, milliseconds * std::int64_t{1000});
    BoundYear(value, 0);
    store(value);
    return *this;
}

clDateTime& clDateTime::boundYear(int yearRange) {
    stMoment value = moment();
    BoundYear(value, yearRange);
    store(value);
    return *this;
}

int clDateTime::getYear() const {
    return static_cast<int>(CivilFromDays(moment().days).year);
}

int clDateTime::getMonth() const {
    return CivilFromDays(moment().days).month;
}

int clDateTime::getDay() const {
    return CivilFromDays(moment().days).day;
}

// Sunday is 0. The floor remainder keeps days before 1970 right: day -1 gives 3, a Wednesday.
int clDateTime::getWDay() const {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(FloorMod(moment().days + 4, 7));
}

int clDateTime::getHour() const {
    return static_cast<int>(moment().micros / kMicrosPerHour);
}

int clDateTime::getMinute() const {
    return static_cast<int>(moment().micros / kMicrosPerMinute % 60);
}

int clDateTime::getSecond() const {
    return static_cast<int>(moment().micros / kMicrosPerSecond % 60);
}

int clDateTime::getMilliSecond() const {
    return static_cast<int>(moment().micros / 1000 % 1000);
}

// Gives just the three digits below the millisecond: for a fraction of .123456, getMilliSecond
// returns 123 and this returns 456.
int clDateTime::getMicroSecond() const {
    return static_cast<int>(moment().micros % 1000);
}

// Seconds since midnight, 0 to 86399, not since 1970.
int clDateTime::getTotalSecond() const {
    return static_cast<int>(moment().micros / kMicrosPerSecond);
}

char const* clDateTime::getWdayStr() const {
    return wday_str[getWDay()];
}

char const* clDateTime::getWdayStrJpn() const {
    return wday_str_jpn[getWDay()];
}

char const* clDateTime::getWdayStrChn() const {
    return wday_str_chn[getWDay()];
}

boost::posix_time::ptime clDateTime::getPtime() const {
    stMoment const value = moment();
    stCivil const civil = CivilFromDays(value.days);
    // Boost's gregorian dates cover the years 1400 to 9999 and throw outside them; the limits set
    // by the field constructor, fromUnixSeconds and fromImage lie within that range.
    boost::gregorian::date const date(static_cast<unsigned short>(civil.year),
                                      static_cast<unsigned short>(civil.month),
                                      static_cast<unsigned short>(civil.day));
    return boost::posix_time::ptime(date, boost::posix_time::microseconds(value.micros));
}

std::string clDateTime::toString() const {
    std::ostringstream stream;
    char const* p = "%04d-%02d-%02d-%02d-%02d-%03d-%03d-%03d";
    int const fields[8] = {getYear(),   getMonth(),  getDay(),         getHour(),
                           getMinute(), getSecond(), getMilliSecond(), getMicroSecond()};
    for (int const field : fields) {
        // Each call returns where to go on in the format, so p must be carried from field to
        // field; what remains after the eighth is written below.
        p = PrintFormatApply(stream, p);
        stream << field;
    }
    stream << p;
    return stream.str();
}

double clDateTime::operator-(clDateTime const& other) const {
    stMoment const mine = moment();
    stMoment const theirs = other.moment();
    // Each side is cut to its whole second before the subtraction: 10.9 s and 11.1 s differ by 1,
    // while 10.1 s and 10.9 s differ by 0.
    std::int64_t const seconds = (mine.days - theirs.days) * 86400 +
                                 (mine.micros / kMicrosPerSecond - theirs.micros / kMicrosPerSecond);
    return static_cast<double>(seconds);
}

bool clDateTime::isLeapYear(tYear year) {
    int const y = year;
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int clDateTime::getMonthDays(tMonth month, bool leap) {
    return (leap ? LeapDays : Days)[static_cast<int>(month) - 1];
}

std::ostream& operator<<(std::ostream& stream, clDateTime const& value) {
    static char const* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%s-%02d %02d:%02d:%02d", value.getYear(),
                  kMonthNames[value.getMonth() - 1], value.getDay(), value.getHour(),
                  value.getMinute(), value.getSecond());
    std::string result = text;
    // Joins both parts into one six-digit number: 5 ms and 20 us make 5020, printed as ".005020".
    int const fraction = value.getMilliSecond() * 1000 + value.getMicroSecond();
    if (fraction != 0) {
        std::snprintf(text, sizeof text, ".%06d", fraction);
        result += text;
    }
    // Written as one string, so that a field width set on the stream applies to the whole text.
    return stream << result;
}
