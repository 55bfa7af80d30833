/*
 * Writes a screen's progress to standard output. The constructor notes the frame count and the
 * time, and the destructor subtracts them to report the totals. Each method flushes, so a reader
 * on a pipe sees its output at once.
 */
#include "seq/system/stSeqScreenLog.h"

#include "system/FrameFigures.h"
#include "system/clApplication.h"

#include <cstdio>

// Only the pointer to the name is kept, so the text must outlive this object; the destructor still
// prints it.
stSeqScreenLog::stSeqScreenLog(char const* name)
    : m_name(name), m_first_frame(nsFrameFigures::FramesRun()), m_start(clApplication::Now()) {
    std::printf("[SEQ] %s\n", m_name);
    std::fflush(stdout);
}

void stSeqScreenLog::TakesInput() const { Step("takes input"); }

void stSeqScreenLog::Step(char const* const what) const {
    std::printf("[SEQ] %s %s\n", m_name, what);
    std::fflush(stdout);
}

void stSeqScreenLog::Digits(char const* const name, int const count) {
    std::printf("[SEQ] %s: %d digits shown\n", name, count);
    std::fflush(stdout);
}

stSeqScreenLog::~stSeqScreenLog() {
    clApplication const* const application = clApplication::getInstance();
    // Without an application the line reports id 0.
    int const id = application != nullptr ? static_cast<int>(application->GetNextSeqId()) : 0;
    std::printf("[SEQ] %s end %d\n", m_name, id);
    std::printf("[SEQ] %s: %llu frames in %.1f s, peak %d fiber slots\n", m_name,
                static_cast<unsigned long long>(nsFrameFigures::FramesRun() - m_first_frame), clApplication::Now() - m_start,
                nsFrameFigures::PeakFibers());
    std::fflush(stdout);
}
