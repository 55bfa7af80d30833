#pragma once

#include "common/teSingleton.h"

#include <cstdint>

class clDateTime;

// Where the operator's clock setting lives: the offsets the game clock adds to the system time,
// the wanted clock of the last setting and the system time it was set at. The test mode installs
// itself here while it exists; with nothing installed the game clock is the system clock and a
// setting is stored nowhere.
class clClockSettingStore {
public:
    enum emClockField : int { CLOCK_YEAR, CLOCK_MONTH, CLOCK_DAY, CLOCK_HOUR, CLOCK_MINUTE, CLOCK_SECOND, CLOCK_SPARE,
                              CLOCK_FIELD_COUNT };

    virtual ~clClockSettingStore() = default;

    // The CLOCK_FIELD_COUNT offsets, which the game clock reads and its February correction moves
    // under the clock's lock.
    virtual std::int32_t* ClockOffsets() = 0;
    // Takes a new setting: offsets and wanted clock of CLOCK_FIELD_COUNT words each, and the
    // system time of setting. Called under the clock's lock.
    virtual void TakeClockSetting(std::int32_t const* offsets, std::int32_t const* wanted, clDateTime const& setAt) = 0;
    // Stores the setting taken last.
    virtual void SaveClockSetting() = 0;

    // The store installed, or null.
    static clClockSettingStore* Current();
    // Installs store (not owned; null removes it) and returns the previous one; waits for a
    // reading of the game clock on another thread to end.
    static clClockSettingStore* Install(clClockSettingStore* store);
};

// The game clock. The operator may set the cabinet's clock, and the game may align it with a
// linked cabinet or a time server, but the system clock is never changed: the difference between
// the wanted time and the system time is kept as six offsets (years, months, days, hours,
// minutes, seconds) in the operator's clock setting, and every query of the current time
// (clDateTime::setLocalTime) adds them to the system time in a fixed order.
class clLocale : public teSingleton<clLocale> {
public:
    // Sets the messages locale to "en_US.UTF-8", then every category from the environment.
    clLocale();
    ~clLocale();
    clLocale(clLocale const&) = delete;
    clLocale& operator=(clLocale const&) = delete;

    // Makes the game clock show the wanted time from now on: stores the offsets, the wanted clock
    // and the system time of setting in the operator's clock setting and saves it. A non-zero
    // zeroSeconds makes the game clock's second start at 0 now. Without operator settings nothing
    // is stored.
    void setDateTime(clDateTime const& wanted, int zeroSeconds);
    // setDateTime without the save: the settings store's own restore at start-up writes nothing.
    // False when there is no settings store.
    static bool StoreSetting(clDateTime const& wanted, int zeroSeconds);

    // Whole seconds since 1970 of the system clock, as the game clock reads it (0 before 1970,
    // the end of the year 9999 at most).
    static std::uint64_t SystemSeconds();

    // Replaces the system clock reading, for tests; null restores gettimeofday. Returns the
    // previous source.
    using tfSystemSeconds = std::uint64_t (*)();
    static tfSystemSeconds SetSystemSecondsSource(tfSystemSeconds source);

    // Set when the game time is seen in February at any time but exactly midnight; cleared when
    // a February correction is applied or the clock is set with the seconds zeroed.
    static bool s_time_flag;

    // Frames in a row on which the game time stood at exactly 2010-01-01 00:00:00; the frame loop
    // keeps it.
    static std::int32_t m_time_count;
};
