/*
 * Declares the last-play page, which keeps one record per course, filled at construction.
 */
#pragma once

#include "debug/quiber/testGhostSearchParts.h"
#include "game/ghost/stGhostLastPlayData.h"
#include "system/clFiber.h"

#include <array>
#include <string>
#include <vector>

class clDebugGhostSearchLast : public clFiber {
public:
    clDebugGhostSearchLast();
    ~clDebugGhostSearchLast() override = default;
    void Run(void* argument);
    void Draw() override;
    /* index must be 0-3, the course's position, one less than its course id. */
    stGhostLastPlayData const& last(int index) const { return m_last[static_cast<std::size_t>(index)]; }

private:
    std::array<stGhostLastPlayData, nsQuiberSearch::COURSES> m_last;
};

int SeqDebugQuiberGhostSearchLast(int ignored);
