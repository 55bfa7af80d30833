/*
 * Reads a replaceable UTC clock once and either ends the sequence at once or latches an
 * out-of-sync state, which Draw turns into a centred notice. Run sets that state before it tries
 * the reset, and from then on only yields, so the clock is not read again.
 */
#include "seq/system/clSeqClockCheckThread.h"

#include "common/clCommandRunner.h"
#include "common/clPoint2f.h"
#include "debug/PelnorText.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "testmode/clTestMode.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstdio>

namespace {

boost::posix_time::ptime SystemUtc() {
    return boost::posix_time::microsec_clock::universal_time();
}

// Shared by all instances and never null, since SetClockFunction swaps null for SystemUtc; Run
// calls it unchecked.
clSeqClockCheckThread::ClockFunction sm_clock = &SystemUtc;

constexpr int NOTICE_COLOUR = -1;  // white
constexpr int NOTICE_ANCHOR = 4;   // centred
constexpr int NOTICE_FONT = 5;

}  // namespace

struct clSeqClockCheckThread::stPimpl {
    bool m_out_of_sync = false;
    bool m_reset_allowed = true;
};

clSeqClockCheckThread::clSeqClockCheckThread() : m_pimpl(std::make_unique<stPimpl>()) {}

clSeqClockCheckThread::~clSeqClockCheckThread() = default;

clSeqClockCheckThread::ClockFunction clSeqClockCheckThread::SetClockFunction(ClockFunction clock) {
    ClockFunction const previous = sm_clock;
    sm_clock = clock != nullptr ? clock : &SystemUtc;
    return previous;
}

std::string clSeqClockCheckThread::ResetCommands() {
    char line[64];
    // The fields are month, day, hour, minute, year and seconds, giving "date 010100002010.00".
    std::snprintf(line, sizeof line, "su -c 'date %02d%02d%02d%02d%04d.%02d'", 1, 1, 0, 0, FIRST_YEAR_IN_SYNC, 0);
    // This must come second: hwclock copies the system time, which the first line has just set,
    // into the hardware clock.
    return std::string(line) + "\n" + "su -c 'hwclock --systohc'" + "\n";
}

bool clSeqClockCheckThread::isOutOfSync() const {
    return m_pimpl->m_out_of_sync;
}

void clSeqClockCheckThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    clTestMode* const testMode = clTestMode::getInstance();
    for (;;) {
        boost::posix_time::ptime const now = sm_clock();
        if (!m_pimpl->m_out_of_sync) {
            // A special value such as not_a_date_time has no usable year, so it is tested first
            // and counts as out of sync.
            if (!now.is_special() && now.date().year() >= FIRST_YEAR_IN_SYNC) {
                break;
            }
            // Only the test switch leads on from here, so the frame loop must watch it.
            application->m_watch_block = false;
            // Never cleared here. Without this latch the reset clock, now reading 2010, would pass
            // on the next turn and the notice would vanish.
            m_pimpl->m_out_of_sync = true;
            if (testMode != nullptr) {
                testMode->m_clock_error = true;
            }
            if (m_pimpl->m_reset_allowed) {
                int const status = clCommandRunner::Execute(ResetCommands());
                if (status != 0) {
                    // The notice stays either way: the operator sets the clock in the test mode.
                    std::printf("[CLOCK] resetting the clocks to 2010-01-01 failed (status %d)\n", status);
                }
                // The offset is cleared and saved even when the commands failed.
                if (testMode != nullptr) {
                    testMode->m_clock_offset.fill(0);
                    testMode->SaveClockDifference();
                }
            }
        }
        Yield();
    }
    // Reached only through the break, so a detected error keeps its flag.
    if (testMode != nullptr) {
        testMode->m_clock_error = false;
    }
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqClockCheckThread::Draw() {
    if (!m_pimpl->m_out_of_sync) {
        return;
    }
    clPoint2f const centre(static_cast<float>(SCREEN_W) * 0.5f, static_cast<float>(SCREEN_H) * 0.5f);
    nsPelnor::DrawPrintEx(centre, NOTICE, NOTICE_COLOUR, NOTICE_ANCHOR, NOTICE_FONT);
}

int SeqClockCheckThread() {
    return RunFlowSequence<clSeqClockCheckThread>("clock check");
}
