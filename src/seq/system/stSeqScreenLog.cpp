#include "seq/system/stSeqScreenLog.h"

#include "system/clApplication.h"

#include <cstdio>

stSeqScreenLog::stSeqScreenLog(char const* name) : m_name(name) {
    std::printf("[SEQ] %s\n", m_name);
    std::fflush(stdout);
}

stSeqScreenLog::~stSeqScreenLog() {
    clApplication const* const application = clApplication::getInstance();
    int const id = application != nullptr ? static_cast<int>(application->GetNextSeqId()) : 0;
    std::printf("[SEQ] %s end %d\n", m_name, id);
    std::fflush(stdout);
}
