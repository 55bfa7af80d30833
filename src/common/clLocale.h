#pragma once

#include "common/teSingleton.h"

#include <cstdint>

class clDateTime;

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
