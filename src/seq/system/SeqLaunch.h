#pragma once

#include "system/clApplication.h"

#include <cstdio>

// Builds sequence T in a free fiber slot, puts it on the draw list and runs frames until it ends;
// returns its next-sequence id. With every slot taken the frame loop still runs once without a
// fiber and its id is returned, so the flow branches as on any other end. `name` is printed as
// "[SEQ] <name>" when the sequence starts, so that the flow can be followed in the log.
template <typename T>
int RunFlowSequence(char const* name, void* argument = nullptr) {
    std::printf("[SEQ] %s\n", name);
    std::fflush(stdout);
    clApplication* const application = clApplication::getInstance();
    T* const sequence = application->m_fibers.Launch<T>(argument);
    if (sequence == nullptr) {
        std::printf("[SEQ] no free fiber slot for %s\n", name);
        return application->Exec(nullptr);
    }
    application->m_fibers.SetDraw(sequence);
    return application->Exec(sequence);
}
