#pragma once

#include "system/clFiber.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <memory>
#include <string>

// The power-on clock check: a cabinet whose clock lost its time (a UTC year before 2010) has its
// system and hardware clocks set to 2010-01-01 00:00:00, the operator's clock offset cleared, and
// stays on a notice asking for the clock to be set in the test mode until the test switch takes it
// there. A clock in order passes in the first frame, drawing nothing.
class clSeqClockCheckThread : public clFiber {
public:
    // The UTC clock the check reads; tests replace it.
    using ClockFunction = boost::posix_time::ptime (*)();

    clSeqClockCheckThread();
    ~clSeqClockCheckThread() override;
    void Run(void* argument);
    void Draw() override;

    bool isOutOfSync() const;

    // Installs a clock (null: the system's microsecond UTC clock); returns the one it replaces.
    static ClockFunction SetClockFunction(ClockFunction clock);
    // The two shell command lines that set both clocks to 2010-01-01 00:00:00 UTC.
    static std::string ResetCommands();

    static constexpr char const* NOTICE = "Clock settings out of sync. Reset the clock using the Test Mode settings.";
    static constexpr int FIRST_YEAR_IN_SYNC = 2010;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Launcher: runs the clock check; 0 when the clock is in order, else the id of the frame loop's
// move to the test mode (5).
int SeqClockCheckThread();
