#include "common/clLocale.h"

#include "common/clDateTime.h"

#include <sys/time.h>

#include <algorithm>
#include <clocale>
#include <climits>
#include <mutex>
#include <utility>

bool clLocale::s_time_flag = true;
std::int32_t clLocale::m_time_count = 0;

namespace {

// Guards the latch and the day offset that a query may change, so that the clock may be read
// from worker threads as well.
std::mutex g_clockMutex;

std::uint64_t GetTimeOfDaySeconds() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return now.tv_sec < 0 ? 0 : static_cast<std::uint64_t>(now.tv_sec);
}

clLocale::tfSystemSeconds g_systemSeconds = &GetTimeOfDaySeconds;

struct stSystemDate {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

stSystemDate SplitSeconds(std::uint64_t seconds) {
    stSystemDate date{};
    clDateTime::setDate(seconds, &date.year, &date.month, &date.day, &date.hour, &date.minute,
                        &date.second);
    return date;
}

clClockSettingStore* g_clockStore = nullptr;

// The operator's clock offsets, none while no store is installed. Caller holds g_clockMutex.
std::int32_t* FindClockOffsets() {
    return g_clockStore != nullptr ? g_clockStore->ClockOffsets() : nullptr;
}

bool IsThirtyDayMonth(int month) {
    return month == 4 || month == 6 || month == 9 || month == 11;
}

// When the game month is February, the month step of the offsets maps several system days onto
// its last day; at game midnight the day offset is moved by one to keep the game date walking.
// Returns the change of the day offset for the system month and day and the two leap years.
int FebruaryDayShift(int systemMonth, int systemDay, bool systemLeap, bool gameLeap) {
    if (systemMonth == 2) {
        if (systemLeap && !gameLeap) {
            return systemDay == 28 ? 1 : (systemDay == 27 ? -1 : 0);
        }
        if (!systemLeap && gameLeap) {
            return systemDay == 27 ? -1 : 0;
        }
        return 0;
    }
    bool const bothLeap = systemLeap && gameLeap;
    bool const raise = IsThirtyDayMonth(systemMonth)
                           ? (systemDay == 29 || (!bothLeap && systemDay == 28))
                           : (systemDay == 29 || systemDay == 30 || (!bothLeap && systemDay == 28));
    if (raise) {
        return 1;
    }
    bool const lower = !systemLeap && gameLeap && systemDay == 27;
    return lower ? -1 : 0;
}

void FebruaryCorrection(clDateTime const& game, stSystemDate const& system, std::int32_t* offsets) {
    if (game.getMonth() != 2) {
        return;
    }
    if (game.getTotalSecond() != 0) {
        clLocale::s_time_flag = true;
        return;
    }
    if (offsets == nullptr || !clLocale::s_time_flag) {
        return;
    }
    int const shift = FebruaryDayShift(system.month, system.day, clDateTime::isLeapYear(system.year),
                                       clDateTime::isLeapYear(game.getYear()));
    if (shift == 0) {
        return;
    }
    std::int32_t& days = offsets[clClockSettingStore::CLOCK_DAY];
    // An offset already at its limit stays there rather than overflowing.
    if ((shift > 0 && days < INT32_MAX) || (shift < 0 && days > INT32_MIN)) {
        days += shift;
    }
    clLocale::s_time_flag = false;
}

// The current game time for one reading of the system clock. Caller holds g_clockMutex.
clDateTime GameTime(std::uint64_t systemSeconds) {
    stSystemDate const system = SplitSeconds(systemSeconds);
    clDateTime game = clDateTime::fromUnixSeconds(systemSeconds);
    std::int32_t* const offset = FindClockOffsets();
    if (offset != nullptr) {
        game.addSecond(offset[clClockSettingStore::CLOCK_SECOND], 0);
        game.addMinute(offset[clClockSettingStore::CLOCK_MINUTE], false, 0);
        game.addHour(offset[clClockSettingStore::CLOCK_HOUR], false, 0);
        game.addMonth(offset[clClockSettingStore::CLOCK_MONTH], false, 0);
        game.addYear(offset[clClockSettingStore::CLOCK_YEAR], 0);
        game.addDay(offset[clClockSettingStore::CLOCK_DAY], false, 0);
    }
    FebruaryCorrection(game, system, offset);
    game.boundYear(0);
    return game;
}

// The correction of the day offset that keeps a wanted day of a shorter month reachable through
// the month step from the system day.
int DayCorrection(int wantedYear, int wantedMonth, int systemYear, int systemDay) {
    bool const wantedLeap = clDateTime::isLeapYear(wantedYear);
    if (wantedMonth == 2) {
        switch (systemDay) {
            case 28: return (wantedLeap && !clDateTime::isLeapYear(systemYear)) ? -1 : 0;
            case 29: return wantedLeap ? 0 : 1;
            case 30: return wantedLeap ? 1 : 2;
            case 31: return wantedLeap ? 2 : 3;
            default: return 0;
        }
    }
    return (IsThirtyDayMonth(wantedMonth) && systemDay == 31) ? 1 : 0;
}

}  // namespace

clLocale::clLocale() {
    sm_instance = this;
    std::setlocale(LC_MESSAGES, "en_US.UTF-8");
    std::setlocale(LC_ALL, "");
}

clLocale::~clLocale() = default;

std::uint64_t clLocale::SystemSeconds() {
    // 9999-12-31 23:59:59: the calendar arithmetic is defined up to there.
    std::uint64_t const last = 253402300799ULL;
    return std::min(g_systemSeconds(), last);
}

clLocale::tfSystemSeconds clLocale::SetSystemSecondsSource(tfSystemSeconds source) {
    std::lock_guard<std::mutex> const lock(g_clockMutex);
    tfSystemSeconds const previous = g_systemSeconds;
    g_systemSeconds = (source != nullptr) ? source : &GetTimeOfDaySeconds;
    return previous;
}

void clDateTime::setLocalTime() {
    std::lock_guard<std::mutex> const lock(g_clockMutex);
    *this = GameTime(clLocale::SystemSeconds());
}

clClockSettingStore* clClockSettingStore::Current() {
    std::lock_guard<std::mutex> const lock(g_clockMutex);
    return g_clockStore;
}

clClockSettingStore* clClockSettingStore::Install(clClockSettingStore* store) {
    std::lock_guard<std::mutex> const lock(g_clockMutex);
    return std::exchange(g_clockStore, store);
}

void clLocale::setDateTime(clDateTime const& wanted, int zeroSeconds) {
    if (StoreSetting(wanted, zeroSeconds)) {
        if (clClockSettingStore* const store = clClockSettingStore::Current()) {
            store->SaveClockSetting();
        }
    }
}

bool clLocale::StoreSetting(clDateTime const& wanted, int zeroSeconds) {
    std::lock_guard<std::mutex> const lock(g_clockMutex);
    // One reading of the system clock serves the query and the offsets, so that both see the
    // same second.
    std::uint64_t const seconds = SystemSeconds();
    // A query first: of its result only its effect on the latch and the day offset remains.
    GameTime(seconds);
    stSystemDate const system = SplitSeconds(seconds);

    std::int32_t offset[clClockSettingStore::CLOCK_FIELD_COUNT] = {};
    offset[clClockSettingStore::CLOCK_YEAR] = wanted.getYear() - system.year;
    offset[clClockSettingStore::CLOCK_MONTH] = wanted.getMonth() - system.month;
    offset[clClockSettingStore::CLOCK_DAY] =
        wanted.getDay() - system.day + DayCorrection(wanted.getYear(), wanted.getMonth(), system.year, system.day);
    offset[clClockSettingStore::CLOCK_HOUR] = wanted.getHour() - system.hour;
    offset[clClockSettingStore::CLOCK_MINUTE] = wanted.getMinute() - system.minute;
    if (zeroSeconds != 0) {
        offset[clClockSettingStore::CLOCK_SECOND] = -system.second;
        s_time_flag = false;
    } else {
        offset[clClockSettingStore::CLOCK_SECOND] = wanted.getSecond() - system.second;
    }

    if (g_clockStore == nullptr) {
        return false;
    }
    std::int32_t const clock[clClockSettingStore::CLOCK_FIELD_COUNT] = {
        wanted.getYear(), wanted.getMonth(), wanted.getDay(), wanted.getHour(), wanted.getMinute(), wanted.getSecond(), 0};
    g_clockStore->TakeClockSetting(
        offset, clock, clDateTime(system.year, system.month, system.day, system.hour, system.minute, system.second, 0, 0));
    return true;
}
