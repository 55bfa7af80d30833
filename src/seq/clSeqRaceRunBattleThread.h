#pragma once

#include "seq/clSeqRaceRunSingleThread.h"

#include <cstdint>

// One LAN battle race of the developers' free run, after the battle wait has fixed the members
// and their cars: every cabinet waits at join state 20 until each member shows it, then all start
// together 15 frames later; the race runs as the free run's single race without the developer's
// aids, and tells the members join state 22 at its goal or time-up. The start wait has no time
// limit: a member that never arrives keeps the race waiting until the frame loop ends it.
// Main thread (one fiber).
class clSeqRaceRunBattleThread : public clSeqRaceRunSingleThread {
public:
    static constexpr int JOIN_WAIT = 20;
    static constexpr int JOIN_RACE = 21;
    static constexpr int JOIN_END = 22;
    static constexpr int SETTLE_FRAMES = 15;

    clSeqRaceRunBattleThread();

    void Run(void* argument);

    // The steps of Run before the race frames, for a caller that drives them: Start sets join
    // state 20; Waiting is true while a member (of the mask) does not show it; then SETTLE_FRAMES
    // frames and Begin (join state 21).
    void StartWait();
    bool Waiting() const;
    void Begin();

    uint8_t GetMemberMask() const { return m_member_mask; }

private:
    uint8_t const m_member_mask;
};

// Launches the free run's battle race and runs frames until it ends; the next-sequence id (0 at
// the end of the race).
emSeqId SeqRaceRunBattle();
